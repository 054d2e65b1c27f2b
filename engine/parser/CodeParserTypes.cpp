// Type specifications: what follows the name in a type, variable, field,
// constant, parameter or property declaration. Type names, subranges,
// enumerations, sets, files, strings, arrays, pointers, procedural types
// and anonymous records are read here; the structured types (class,
// object, record, interface, dispinterface) go to the body parsers. The
// effect of a specification is the kind and type it gives to the element
// being declared or to the pending identifiers.
//
// Also here: the generic parameter list of a declaration and the generic
// argument list of a use, which makes (or finds) the generic instance.
#include <string>
#include <vector>

#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/CodeParserDeclHelpers.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using D = TDeclParsing;
using KT = TPascalKindOfType;
using EC = TElementClass;
using CV = TCompilerVersion;
using SE = TSyntaxError;

bool CompilerIs(std::initializer_list<CV> Set) {
  const CV C = ParsingCompiler();
  for (CV V : Set)
    if (C == V) return true;
  return false;
}

// The .NET compilers, which know no typed files and no old-style objects.
bool IsDotNetCompiler() {
  return CompilerIs({CV::D8NET, CV::D2005NET, CV::D2006NET, CV::D2007NET});
}

// Every compiler from Delphi 2007 for .NET on (generics).
TCompilerVersionSet GenericsCompilers() {
  TCompilerVersionSet S;
  for (int C = static_cast<int>(CV::D2007NET); C < CompilerVersionCount; ++C)
    S.Include(static_cast<CV>(C));
  return S;
}

TCompilerVersionSet MultiDimDynArrayCompilers() {
  TCompilerVersionSet S;
  S.Include(CV::D2005NET);
  S.Include(CV::D2006NET);
  S.Include(CV::D2007NET);
  return S;
}

std::string_view BeforeLessThan(std::string_view S) {
  const auto P = S.find('<');
  return P == std::string_view::npos ? S : S.substr(0, P);
}

// The element classes of which the object handler makes a generic
// instance.
bool CanInstantiate(TElementClass C) {
  switch (C) {
    case EC::ecPascalType:
    case EC::ecPascalStrucProcedure:
    case EC::ecPascalStrucFunction:
    case EC::ecPascalConstructor:
    case EC::ecPascalDestructor:
    case EC::ecPascalProperty:
    case EC::ecPascalField:
    case EC::ecPascalOperator:
    case EC::ecPascalConstant:
      return true;
    default:
      return false;
  }
}

const TPascalIdKindSet& TypeKinds() {
  static const TPascalIdKindSet K{TPascalIdKind::ikType};
  return K;
}

const TPascalIdKindSet& ConstOrTypeKinds() {
  static const TPascalIdKindSet K{TPascalIdKind::ikConst, TPascalIdKind::ikType};
  return K;
}

// The ordinal of a literal bound of a subrange: an integer, or a string
// of exactly one character.
bool LiteralOrdinal(TToken Token, std::string_view Text, std::int64_t& Value) {
  if (Token == TToken::toInteger) return TryTextToInt64(Text, Value);
  if (Token != TToken::toAnsiString && Token != TToken::toUnicodeString) return false;
  std::size_t i = 0;
  if (Text.empty()) return false;
  const char32_t Cp = DecodeUtf8(Text, i);
  if (i != Text.size()) return false;
  Value = static_cast<std::int64_t>(Cp);
  return true;
}

}  // namespace

// The subrange starting at the current literal is two literals (0..7,
// 'a'..'z', -1..1 after a minus sign) and nothing more: the types being
// declared keep its bounds, a set type those of its elements.
void TCodeParser::NoteLiteralRange(bool Negated) {
  TParserContext& C = *FContext;
  std::int64_t Low = 0, High = 0;
  if (!LiteralOrdinal(C.CurrToken(), C.CurrTokenString(), Low)) return;
  if (C.PeekNextTokenNoFill2(0) != TToken::toDoubleDot) return;
  std::string Text;
  TToken Next = C.PeekNextTokenNoFill(Text, 1);
  bool HighNegated = false;
  std::int32_t Ahead = 1;
  if (Next == TToken::toMinus) {
    HighNegated = true;
    Next = C.PeekNextTokenNoFill(Text, ++Ahead);
  }
  if (!LiteralOrdinal(Next, Text, High)) return;
  // Only the literal ends the bound: no operator, call or dot after it.
  switch (C.PeekNextTokenNoFill2(Ahead + 1)) {
    case TToken::toSemicolon:
    case TToken::toRightPar:
    case TToken::toRightBrack:
    case TToken::toComma:
    case TToken::toSymbol:
    case TToken::toNone:
      break;
    default:
      return;
  }
  if (Negated) Low = -Low;
  if (HighNegated) High = -High;
  if (Low > High) return;
  for (void* P : C.PendingIds())
    if (TPascalType* T = AsType(static_cast<TAbsElement*>(P))) T->SetLiteralRange(Low, High);
}

// --- One type specification --------------------------------------------------------

TAbsTypedElement* TCodeParser::ParseTypeSpec(TAbsBaseElement* Elem, bool Flag) {
  const TNestingGuard Nesting(*this);
  TParserContext& C = *FContext;
  C.PushMinorDeclType(TMinorDeclType::dtTypeSpecification);
  TPascalType* ElemType = AsType(Elem);
  bool Pointer = false;
  TAbsTypedElement* Result = nullptr;

  bool Complete = false;
  // The token before the current one in the specification: a sign before
  // a literal bound.
  TToken Before = TToken::toNone;
  for (TToken T = TToken::toNone; !Complete; Before = T) {
    ReadNext();
    Leave();
    T = C.CurrToken();
    if (T == TToken::toSymbol && D::Word(*this) != TCodeKind::sNone) {
      switch (D::Word(*this)) {
        case TCodeKind::sArray:
          ParseArrayType(false);
          Complete = true;
          break;
        case TCodeKind::sClass:
          if (ElemType == nullptr) {
            // A class reference declared in place (var C: class of T) is
            // an anonymous class-reference type.
            TToken Next;
            const std::string& NextText = FStatementBuf->PeekNext(Next);
            if (!(Next == TToken::toSymbol && SameTextAscii(NextText, "of")))
              RaiseSyntaxError(SE::seClassTypeWithoutName);
            TPascalType* Anon =
                FObjectHandler->AddType("@T" + C.GetNextTypeNumber(), nullptr, Location());
            ParseClassBody(Anon);
            AssignTypeToPendingIds(Anon);
            Result = Anon;
          } else {
            ParseClassBody(ElemType);
            // A reference to the class met before its declaration.
            const std::string Name = ElemType->Name();
            for (std::int32_t I = 0; I < FUnknownTypeRef->GetCount(); ++I) {
              if (!SameTextAscii(FUnknownTypeRef->GetCaption(I), Name)) continue;
              FRefRegistrator->AddReference(FUnknownTypeRef->GetLocation(I), ElemType,
                                            D::ReadKinds(), Name);
              FUnknownTypeRef->Delete(I);
              break;
            }
            Result = ElemType;
          }
          Complete = true;
          break;
        case TCodeKind::sDispInterface:
        case TCodeKind::sInterface: {
          const bool IsDisp = D::Word(*this) == TCodeKind::sDispInterface;
          if (ElemType == nullptr)
            RaiseSyntaxError(IsDisp ? SE::seDispInterfaceWithoutName : SE::seInterfaceWithoutName);
          ParseInterfaceType(ElemType, IsDisp);
          Result = ElemType;
          Complete = true;
          break;
        }
        case TCodeKind::sFile:
          ParseFileType();
          Complete = true;
          break;
        case TCodeKind::sFunction:
        case TCodeKind::sProcedure:
          ParseProceduralType(D::Word(*this) == TCodeKind::sFunction);
          Complete = true;
          break;
        case TCodeKind::sObject:
          if (IsDotNetCompiler()) RaiseSyntaxError(SE::seObjectTypeForDotNet);
          if (ElemType == nullptr) RaiseSyntaxError(SE::seObjectTypeWithoutName);
          ParseObjectType(ElemType);
          Result = ElemType;
          Complete = true;
          break;
        case TCodeKind::sPacked:
          break;
        case TCodeKind::sRecord:
          if (ElemType != nullptr) {
            ParseRecordType(ElemType);
            Result = ElemType;
          } else {
            TPascalType* Anon =
                FObjectHandler->AddType("@T" + C.GetNextTypeNumber(), nullptr, Location());
            Anon->SetPasTypeKind(KT::ktRecord);
            AssignTypeToPendingIds(Anon);
            ParseRecordType(Anon);
            Result = Anon;
          }
          Complete = true;
          break;
        case TCodeKind::sSet:
          ParseSetType();
          Complete = true;
          break;
        case TCodeKind::sString:
          Result = ParseStringType(Flag);
          Complete = true;
          break;
        case TCodeKind::sType:
          // type of ...; otherwise a distinct type (type Integer).
          if (D::PeekWord(*this) == TCodeKind::sOf) {
            ReadNext();
            ParseTypeOf();
            Complete = true;
          }
          break;
        default:
          RaiseSyntaxError(SE::seTypeSpecToken);
      }
      continue;
    }

    switch (T) {
      case TToken::toSymbol: {
        // An anonymous-method reference type: reference to procedure ...
        if (SameTextAscii(C.CurrTokenString(), "reference") && ParsingCompiler() >= CV::D2009Win) {
          std::string NextText;
          if (D::PeekTok(*this, &NextText) == TToken::toSymbol && SameTextAscii(NextText, "to")) {
            ReadNext();
            break;
          }
        }
        const std::string Name = C.CurrTokenString();
        TAbsBaseElement* Found = D::Designator(*this, ConstOrTypeKinds());
        TAbsTypedElement* Typed = nullptr;
        if (Found != nullptr && (Found->IsA(EC::ecPascalType) || Found->IsExactlyConstant()))
          Typed = static_cast<TAbsTypedElement*>(Found);
        Result = Typed;
        // A pointer whose target is declared later.
        if (Pointer && Found == nullptr) FUnknownPointerTypes->AddObject(Name, Elem);

        if (D::Word(*this) == TCodeKind::sString) {
          // System.string
          Result = ParseStringType(Flag);
          Complete = true;
          break;
        }
        if (C.CurrToken() == TToken::toLeftChevron) {
          TAbsBaseElement* G = Found;
          ParseGenericArgs(G);
          Result = AsTyped(G);
          if (TPascalType* Inst = AsType(G)) AssignTypeToPendingIds(Inst);
          TToken Next;
          FStatementBuf->PeekNext(Next);
          if (Next == TToken::toSemicolon) ReadNext();
        } else if (C.CurrToken() == TToken::toLeftPar) {
          // Low(X)..High(X): a call in a bound.
          ParseExpression(TExpressionMode::emArgument, nullptr, nullptr, -1);
          ReadNext();
          if (C.CurrToken() == TToken::toDoubleDot) break;
        } else if (TPascalType* Typ = AsType(Result)) {
          AssignTypeToPendingIds(Typ);
        }
        const TToken Now = C.CurrToken();
        if (Now == TToken::toDiv || Now == TToken::toMultiply || Now == TToken::toPlus ||
            Now == TToken::toMinus || Now == TToken::toDoubleDot)
          break;  // the subrange goes on
        if (Now == TToken::toRightChevron) ReadNext();
        ParseHintDirectives(nullptr);
        Leave();
        Complete = true;
        break;
      }
      case TToken::toAnsiString:
      case TToken::toUnicodeString:
      case TToken::toInteger:
      case TToken::toFloat:
        // A subrange of constants.
        NoteLiteralRange(Before == TToken::toMinus);
        ParseExpression(TExpressionMode::emBracketed, nullptr, nullptr, -1);
        Leave();
        Complete = true;
        break;
      case TToken::toLeftPar:
        ParseEnumType(Elem);
        Complete = true;
        break;
      case TToken::toCaret:
        SetPendingIdsKind(KT::ktPointer);
        Pointer = true;
        break;
      case TToken::toComma:
        Complete = true;
        break;
      case TToken::toDiv:
      case TToken::toMultiply:
      case TToken::toPlus:
      case TToken::toMinus:
      case TToken::toRightChevron:
      case TToken::toDoubleDot:
        break;
      case TToken::toLeftChevron: {
        TAbsBaseElement* G = Result;
        ParseGenericArgs(G);
        Result = AsTyped(G);
        ReadNextIfConsumed();
        Leave();
        Complete = true;
        break;
      }
      default:
        RaiseSyntaxError(SE::seTypeSpecToken);
    }
  }

  if (Result != nullptr) {
    if (Elem != nullptr)
      Elem->SetDeclarationEndsLine(C.CurrLine());
    else
      SetPendingIdsEndLine();
  }
  C.PopMinorDeclType(TMinorDeclType::dtTypeSpecification);
  return Result;
}

// --- A type name (ancestors, class references) ----------------------------------------

TPascalType* TCodeParser::ParseTypeReference(TPascalKindOfType Kind, bool IsForward) {
  TParserContext& C = *FContext;
  ReadNext();
  if (C.CurrToken() != TToken::toSymbol || D::Word(*this) != TCodeKind::sNone) {
    Leave();
    return nullptr;
  }
  const std::string Name = C.CurrTokenString();
  const std::int32_t Key = C.CurrStringKey();
  const TLoc NameLoc = Location();
  TAbsBaseElement* Found = D::Designator(*this, TypeKinds());
  if (TPascalType* Typ = AsType(Found)) return Typ;
  if (C.CurrToken() == TToken::toRightChevron) return nullptr;

  FUnknownTypeRef->AddLocation(Name, NameLoc);
  bool IsSelf = false;
  TAbsElement* Symbol =
      Key > 0 ? FSymbolFinder->FindSymbol(Key, IsSelf, FWithStack.get()) : nullptr;
  TPascalType* Typ = AsType(Symbol);
  if (Symbol != nullptr && Typ == nullptr) return nullptr;

  const KT MadeKind = IsForward ? KT::ktClassRef : Kind;
  if (Typ != nullptr) {
    if (Typ->PasTypeKind() == KT::ktUnknown) Typ->SetPasTypeKind(MadeKind);
  } else {
    // A placeholder, declared nowhere, until a declaration of the name
    // turns up.
    const TElementFlags Scope = C.CurrScope();
    Typ = NewPascalType(Name, UndefinedLoc, Scope, MadeKind);
    if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->TypesList)
      Ids->TypesList->AddId(Typ);
    if (Scope == TElementFlags::efInterfaced_Scope && C.InterfacedIds())
      C.InterfacedIds()->Add(Typ);
    if (Scope != TElementFlags::efLocal_Scope) FSymbolFinder->AddSymbol(Typ);
  }
  if (IsForward && (!Typ->Declared() || Typ->PasTypeKind() == KT::ktClassRef)) {
    // The class named by a class reference is not known yet.
    Typ->SetPasTypeKind(KT::ktClassUndefined);
    FPostponedTypes->Add(Typ);
  }
  return Typ;
}

// --- Enumerations, sets, files ----------------------------------------------------------

void TCodeParser::ParseEnumType(TAbsBaseElement* Owner) {
  TParserContext& C = *FContext;
  SetPendingIdsKind(KT::ktEnum);
  ReadNext();
  Consume();
  std::int32_t Depth = 1;
  bool First = true;
  for (;;) {
    if (!First) Advance();
    First = false;
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seEnumEndOfFile);
    if (T == TToken::toSymbol) {
      if (D::IsReserved(*this)) RaiseSyntaxError(SE::seEnumReservedWord);
      FObjectHandler->AddEnumConst(Location(), Owner);
      continue;
    }
    switch (T) {
      case TToken::toEquals:
        // An explicit value: a = 1.
        RequireCompiler(CV::D6);
        ParseConstValue(nullptr, nullptr, false, false, true);
        break;
      case TToken::toLeftPar:
        ++Depth;
        break;
      case TToken::toRightPar:
        if (Depth == 1) {
          ReadNext();
          Leave();
          return;
        }
        --Depth;
        break;
      case TToken::toSemicolon:
      case TToken::toComma:
        break;
      default:
        if (D::IsStringLiteral(T) || T == TToken::toInteger || T == TToken::toFloat ||
            D::IsOperatorToken(T))
          break;
        RaiseSyntaxError(SE::seEnumToken);
    }
  }
}

void TCodeParser::ParseSetType() {
  SetPendingIdsKind(KT::ktSet);
  ExpectKeyword("of");
  ParseTypeSpec(nullptr, false);
}

void TCodeParser::ParseFileType() {
  TParserContext& C = *FContext;
  for (;;) {
    ReadNext();
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seFileTypeEndOfFile);
    if (T == TToken::toSymbol && D::Word(*this) == TCodeKind::sOf) {
      if (IsDotNetCompiler()) RaiseSyntaxError(SE::seTypedFileForDotNet);
      SetPendingIdsKind(KT::ktFileTyped);
      ParseTypeSpec(nullptr, false);
      C.ClearPendingIds();
      if (D::Directive(*this) == TCodeKind::sAbsolute) ParseAbsolute();
      // The last field of a record may end at the record's end.
      if (C.CurrToken() != TToken::toSemicolon && D::Word(*this) != TCodeKind::sEnd)
        RaiseSyntaxError(SE::seFileTypeSemicolonMissing);
      Leave();
      return;
    }
    if (T == TToken::toRightPar || T == TToken::toSemicolon ||
        (T == TToken::toSymbol && D::Word(*this) == TCodeKind::sEnd)) {
      SetPendingIdsKind(KT::ktFileUntyped);
      C.ClearPendingIds();
      Leave();
      return;
    }
    if (D::IsIdentifier(*this)) continue;
    RaiseSyntaxError(SE::seFileTypeToken);
  }
}

// --- Strings ---------------------------------------------------------------------------

TPascalType* TCodeParser::ParseStringType(bool InResult) {
  TParserContext& C = *FContext;
  TPascalType* Typ = D::DefaultStringType();
  auto GiveType = [&] {
    if (!InResult) AssignTypeToPendingIds(Typ);
  };
  Consume();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    if (T == TToken::toSymbol) {
      // The word after the type belongs to what follows (absolute, a hint,
      // index / read / write of a property, end of a record ...).
      GiveType();
      if (D::Word(*this) != TCodeKind::sOf) {
        if (D::Directive(*this) == TCodeKind::sAbsolute) ParseAbsolute();
        ParseHintDirectives(nullptr);
      }
      Leave();
      return Typ;
    }
    switch (T) {
      case TToken::toLeftBrack:
        // string[n]
        Typ = RunPredefined().PredefinedShortString;
        ParseExpression(TExpressionMode::emBracketed, nullptr, nullptr, -1);
        Consume();
        break;
      case TToken::toAssignment:
        // An inline variable with its initial value.
        if (ParsingCompiler() < CV::D103Win32) RaiseSyntaxError(SE::seStringTypeToken);
        if (FPendingInlineVar != nullptr) FSymbolIsAssigned = true;
        // The declared type, before the initial value could infer another.
        GiveType();
        ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
        Leave();
        break;
      case TToken::toSemicolon:
      case TToken::toEquals:
      case TToken::toRightPar:
      case TToken::toRightBrack:
        GiveType();
        Leave();
        return Typ;
      case TToken::toInteger:
      case TToken::toRightChevron:
        break;
      default:
        RaiseSyntaxError(T == TToken::toEndOfFile ? SE::seStringTypeEndOfFile
                                                  : SE::seStringTypeToken);
    }
  }
}

// --- Arrays ----------------------------------------------------------------------------

void TCodeParser::ParseArrayType(bool IsParamType) {
  TParserContext& C = *FContext;
  bool Bracket = false;
  Consume();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    switch (T) {
      case TToken::toLeftBrack: {
        if (IsParamType) RaiseSyntaxError(SE::seArrayBoundsInParameter);
        if (D::PeekTok(*this) == TToken::toComma) {
          // array[,] of T: a multi-dimensional dynamic array.
          RequireCompilerIn(MultiDimDynArrayCompilers());
          SetPendingIdsKind(KT::ktArrayDyn);
        } else {
          SetPendingIdsKind(KT::ktArrayStat);
        }
        ParseExpression(TExpressionMode::emBracketed, nullptr, nullptr, -1);
        Consume();
        Bracket = true;
        break;
      }
      case TToken::toSymbol: {
        const TCodeKind W = D::Word(*this);
        if (W == TCodeKind::sOf) {
          if (!Bracket) SetPendingIdsKind(KT::ktArrayDyn);
          if (D::PeekWord(*this) == TCodeKind::sConst) {
            // array of const: an open array of any values.
            ReadNext();
            ReadNext();
            Leave();
            return;
          }
          ParseTypeSpec(nullptr, false);
          return;
        }
        if (W == TCodeKind::sEnd) {
          Leave();
          return;
        }
        if (W != TCodeKind::sNone) RaiseSyntaxError(SE::seArrayReservedWord);
        if (D::Directive(*this) == TCodeKind::sAbsolute) {
          ParseAbsolute();
          break;
        }
        Leave();
        return;
      }
      case TToken::toEquals:
      case TToken::toRightPar:
      case TToken::toRightBrack:
      case TToken::toSemicolon:
        C.ClearPendingIds();
        Leave();
        return;
      case TToken::toRightChevron:
        Leave();
        return;
      default:
        RaiseSyntaxError(T == TToken::toEndOfFile ? SE::seArrayEndOfFile : SE::seArrayToken);
    }
  }
}

// --- Procedural types ---------------------------------------------------------------------

void TCodeParser::ParseProceduralType(bool IsFunction) {
  TParserContext& C = *FContext;
  SetPendingIdsKind(KT::ktProceduralType);

  // The signature is an unnamed routine of its own.
  const TLoc Loc = Location();
  const TElementFlags Scope = C.CurrScope();
  TAbsSubprog* Sub = nullptr;
  TIdentifierLists* Ids = RunAllIds();
  if (IsFunction) {
    TPascalFunction* F = NewPascalFunction("", Loc, Scope);
    if (Ids != nullptr && Ids->FuncsList) Ids->FuncsList->AddId(F);
    Sub = F;
  } else {
    TPascalProcedure* Pr = NewPascalProcedure("", Loc, Scope);
    if (Ids != nullptr && Ids->ProcsList) Ids->ProcsList->AddId(Pr);
    Sub = Pr;
  }
  Sub->SetIsProcTypeSub(true);
  // The parameter list takes the pending identifiers for its parameters;
  // the elements being declared are kept aside and given back at the end.
  std::vector<void*> Pending(C.PendingIds().begin(), C.PendingIds().end());

  bool Done = false;
  Consume();
  while (!Done) {
    Advance();
    const TToken T = C.CurrToken();
    switch (T) {
      case TToken::toLeftPar:
        ParseParameterList(Sub, false);
        if (C.CurrToken() == TToken::toRightPar) Consume();
        break;
      case TToken::toColon:
        if (!IsFunction) RaiseSyntaxError(SE::seProcTypeResultOnProcedure);
        ParseResultType(Sub);
        ConsumeOrLeave(C.CurrToken() == TToken::toRightChevron);
        break;
      case TToken::toLeftBrack:
        D::Attribute(*this);
        break;
      case TToken::toSemicolon:
        break;
      case TToken::toEquals:
      case TToken::toRightPar:
        Leave();
        Done = true;
        break;
      case TToken::toSymbol: {
        const TCodeKind W = D::Word(*this);
        if (W == TCodeKind::sOf) {
          // procedure of object: a method pointer
          RequireCompiler(CV::D1);
          ExpectKeyword("object");
          Sub->SetIsMethodPointerSub(true);
          break;
        }
        if (W != TCodeKind::sNone) {
          // A reserved word begins what follows the type.
          Leave();
          Done = true;
          break;
        }
        const TCodeKind Dir = D::Directive(*this);
        switch (Dir) {
          case TCodeKind::sCdecl:
          case TCodeKind::sExport:
          case TCodeKind::sFar:
          case TCodeKind::sNear:
          case TCodeKind::sPascal:
          case TCodeKind::sRegister:
          case TCodeKind::sSafecall:
          case TCodeKind::sStdcall:
            // A calling convention with the rest of its clause; stdcall
            // before of object leaves of to be read next.
            if (Dir == TCodeKind::sStdcall && D::PeekWord(*this) == TCodeKind::sOf) break;
            ParseConstValue(nullptr, nullptr, true, false, false);
            break;
          case TCodeKind::sNone:
          case TCodeKind::sPrivate:
          case TCodeKind::sProtected:
          case TCodeKind::sPublic:
          case TCodeKind::sPublished:
          case TCodeKind::sRead:
          case TCodeKind::sStrict:
          case TCodeKind::sWrite:
            Leave();
            Done = true;
            break;
          default: {
            // A name spelled like a directive that starts the next
            // declaration (Name: string) belongs to what follows.
            const TToken Next = D::PeekTok(*this);
            if (Next == TToken::toColon || Next == TToken::toComma) {
              Leave();
            } else {
              ParseConstValue(nullptr, nullptr, true, false, false);
            }
            Done = true;
            break;
          }
        }
        break;
      }
      default:
        RaiseSyntaxError(T == TToken::toEndOfFile ? SE::seProcTypeEndOfFile : SE::seProcTypeToken);
    }
  }

  TQuorList& Ids2 = C.PendingIds();
  C.ClearPendingIds();
  for (void* P : Pending) {
    Ids2.Add(P);
    auto* E = static_cast<TAbsBaseElement*>(P);
    TAbsTypedElement* Typed = AsTyped(E);
    if (Typed == nullptr) continue;
    Typed->SetProcTypeSub(Sub);
    if (TPascalType* Typ = AsType(E)) Sub->SetPasType(Typ);
  }
}

// --- type of ------------------------------------------------------------------------------

void TCodeParser::ParseTypeOf() {
  ReadNext();
  if (FContext->CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seTypeOfToken);
  if (D::Word(*this) == TCodeKind::sNone) {
    D::Designator(*this, TypeKinds());
    return;
  }
  if (D::Word(*this) == TCodeKind::sInterface) {
    ExpectSemicolon();
    Leave();
    return;
  }
  RaiseSyntaxError(SE::seTypeOfWord);
}

// --- Generics ------------------------------------------------------------------------------

std::int32_t TCodeParser::ParseGenericParams(TAbsBaseElement* Elem) {
  TParserContext& C = *FContext;
  C.PushMinorCodeType(TMinorCodeType::mtGenericsDefinition);
  RequireCompilerIn(GenericsCompilers());
  std::int32_t Count = 0;
  bool InConstraint = false;
  TAbsBaseElement* LastFound = nullptr;
  Consume();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    switch (T) {
      case TToken::toSymbol: {
        if (D::Word(*this) != TCodeKind::sNone) {
          // A constraint word (class, record, constructor); before the
          // colon a parameter of its own.
          if (!InConstraint) ++Count;
          break;
        }
        if (!InConstraint) ++Count;
        TAbsBaseElement* Found = D::Designator(*this, TypeKinds());
        if (TPascalType* Typ = AsType(Found); Typ != nullptr && Elem != nullptr) {
          if (InConstraint)
            Elem->ReplaceGenericParam(Typ);
          else
            Elem->AddGenericParam(Typ);
        }
        if (Found != nullptr) FCurrGenericTypeParams->Add(Found->Name());
        LastFound = Found;
        break;
      }
      case TToken::toColon:
        InConstraint = true;
        break;
      case TToken::toSemicolon:
        InConstraint = false;
        break;
      case TToken::toComma:
        break;
      case TToken::toRightChevron:
        if (Elem != nullptr) Elem->SetNumGenericParams(static_cast<std::uint8_t>(Count));
        Consume();
        C.PopMinorCodeType(TMinorCodeType::mtGenericsDefinition);
        C.PopSteer();
        return Count;
      case TToken::toLeftChevron:
        // A constraint with arguments of its own (T: IComparer<T>) that the
        // designator left: the arguments are read and the list goes on.
        ParseGenericArgs(LastFound);
        break;
      default:
        if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seGenericParamsEndOfFile);
        if (D::IsOperatorToken(T)) break;
        RaiseSyntaxError(SE::seGenericParamsToken);
    }
  }
}

void TCodeParser::ParseGenericArgs(TAbsBaseElement*& Elem) {
  TParserContext& C = *FContext;
  const TNestingGuard Nesting(*this);
  RequireCompilerIn(GenericsCompilers());
  C.PushMinorCodeType(TMinorCodeType::mtInGenericsUse);
  std::vector<TPascalType*> Args;
  Consume();
  bool Ended = false;
  while (!Ended) {
    Advance();
    const TToken T = C.CurrToken();
    switch (T) {
      case TToken::toSymbol: {
        const TCodeKind W = D::Word(*this);
        if (W == TCodeKind::sString) {
          Args.push_back(D::DefaultStringType());
          break;
        }
        if (W != TCodeKind::sNone) {
          Leave();
          Ended = true;
          break;
        }
        Args.push_back(AsType(D::Designator(*this, TypeKinds())));
        const TToken Now = C.CurrToken();
        if (!(Now == TToken::toComma || Now == TToken::toRightChevron ||
              Now == TToken::toLeftChevron || Now == TToken::toColon ||
              Now == TToken::toLeftPar || Now == TToken::toRightPar))
          Ended = true;
        break;
      }
      case TToken::toLeftChevron: {
        // Arguments of the argument before: TList<TPair<K, V>>.
        TAbsBaseElement* Last = Args.empty() ? nullptr : Args.back();
        ParseGenericArgs(Last);
        if (!Args.empty()) Args.back() = AsType(Last);
        break;
      }
      case TToken::toColon:
      case TToken::toLeftPar:
      case TToken::toRightPar:
      case TToken::toComma:
        break;
      case TToken::toRightChevron:
        Consume();
        Ended = true;
        break;
      default:
        // The end of the file, or a token that cannot stand in the list.
        Leave();
        Ended = true;
        break;
    }
  }
  C.PopMinorCodeType(TMinorCodeType::mtInGenericsUse);

  if (C.InMinorDeclType(TMinorDeclType::dtAncestorList)) return;
  if (Elem == nullptr || Args.empty()) return;
  if (TAbsBaseElement* Existing = FSymbolFinder->ExistsGenericInstance(Elem, Args)) {
    Elem = Existing;
    return;
  }
  const std::string InstanceName = TAbsBaseElement::GetGenericInstanceFullName(Elem, Args);
  // The template naming itself with its own parameters.
  const std::string SelfName =
      std::string(BeforeLessThan(Elem->Name())) + Elem->GetGenericTypeFullName();
  if (SameTextAscii(InstanceName, SelfName)) return;
  for (const TPascalType* A : Args)
    if (A != nullptr && FCurrGenericTypeParams->IndexOf(A->Name()) >= 0) return;
  // Only the classes the object handler makes can be instantiated (a
  // generic plain routine stays itself).
  if (!CanInstantiate(Elem->ElementClass())) return;

  const TLoc Loc = Location();
  TAbsBaseElement* Inst = FObjectHandler->AddAnObject(Elem->ElementClass(), InstanceName, Loc,
                                                      Elem->Scope(), Elem->IsInterface());
  if (Inst == nullptr) return;
  Inst->Clone(*Elem, FObjectHandler.get(), Loc, FContext.get());
  Inst->SetName(InstanceName);
  for (TPascalType* A : Args) Inst->AddGenericArg(A);
  if (Elem->IsA(EC::ecPascalType) && Inst->IsA(EC::ecPascalType) && Elem->HasGenericParams()) {
    auto* InstType = static_cast<TPascalType*>(Inst);
    const std::vector<TPascalType*> Params = *Elem->GenericParams();
    const std::size_t N = static_cast<std::size_t>(Elem->NumGenericParams());
    for (std::size_t I = 0; I < N && I < Params.size() && I < Args.size(); ++I)
      if (Params[I] != nullptr && Args[I] != nullptr && Params[I] != Args[I])
        InstType->ReplaceMemberType(Params[I], Args[I]);
  }
  Inst->ClearGenericParams();
  // An array, pointer or the like of one argument leads to that argument
  // when indexed or dereferenced; a record, object or interface keeps its
  // members behind a dot.
  if (TAbsTypedElement* Typed = AsTyped(Inst);
      Typed != nullptr && !IsStructuredOwnerKind(Typed->PasTypeKind(), false) &&
      Args.size() == 1 && Args[0] != nullptr) {
    Typed->SetBaseType(Args[0]);
    Typed->SetBaseTypeKind(Args[0]->PasTypeKind());
  }
  FSymbolFinder->AddSymbol(Inst);
  Elem = Inst;
}

}  // namespace korvane
