// The bodies of structured types: classes (with class references, forward
// declarations and helpers), old-style objects, records (with methods,
// helpers and variant parts) and interfaces and dispinterfaces. A body
// declares the members of the type element its type declaration made;
// method headings and properties are read by the heading parser
// (CodeParserHeadings.cpp).
//
// Every body parser is called with its introducing word (class, object,
// record, interface, dispinterface) current and ends on the token after its
// end, or on the semicolon of a declaration without body, with
// ReadNextToken false.
//
// Bodies nest (a class declared inside a class, an anonymous record in a
// field): the class or record being declared, the visibility of its
// members and its method-resolution clauses belong to one body, so each
// body keeps the enclosing body's values and gives them back at its end.
#include <cassert>
#include <string>

#include "engine/core/Guid.h"
#include "engine/core/ScopedValue.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/CodeParserMembersSupport.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

using namespace members;

namespace {

using EF = TElementFlags;
using KT = TPascalKindOfType;
using K = TCodeKind;
using TK = TToken;
using SE = TSyntaxError;

// The state one body owns, given back to the enclosing body when this one
// ends (also when a syntax error leaves it).
class TBodyScope {
 public:
  TBodyScope(TParserContext& C, TElementFlags& StructScope, IAutoStringList& Resolutions,
             bool OwnResolutions)
      : FContext(C),
        FSavedType(C.CurrClassRecordType()),
        FStructScope(StructScope),
        FSavedScope(StructScope),
        FResolutions(Resolutions),
        FSavedResolutions(Resolutions),
        FOwnResolutions(OwnResolutions) {
    if (!OwnResolutions) return;
    // An enclosing class keeps its clauses; the nested one starts empty.
    if (FResolutions && FResolutions->AnyItems())
      FResolutions = TAutoStringList::Create();
    else if (FResolutions)
      FResolutions->Clear();
    else
      FResolutions = TAutoStringList::Create();
  }
  ~TBodyScope() {
    FContext.SetCurrClassRecordType(FSavedType);
    FStructScope = FSavedScope;
    if (FOwnResolutions) FResolutions = FSavedResolutions;
  }
  TBodyScope(const TBodyScope&) = delete;
  TBodyScope& operator=(const TBodyScope&) = delete;

 private:
  TParserContext& FContext;
  TPascalType* FSavedType;
  TElementFlags& FStructScope;
  TElementFlags FSavedScope;
  IAutoStringList& FResolutions;
  IAutoStringList FSavedResolutions;
  bool FOwnResolutions;
};

// The explicit visibility sections of one body in the order met. A section
// more hidden than one opened before it (private after public, protected
// after published) marks the type's sections as out of order. The members
// before the first visibility word are no section of their own; two
// sections of one rank may come in either order.
class TSectionOrder {
 public:
  explicit TSectionOrder(TPascalType* Typ) : FType(Typ) {}
  void Opened(TElementFlags Visibility) {
    const int Rank = VisibilityRank(Visibility);
    if (Rank == 0) return;
    if (Rank < FHighest && FType != nullptr) FType->SetBadClassScopeOrder(true);
    if (Rank > FHighest) FHighest = Rank;
  }

 private:
  TPascalType* FType;
  int FHighest = 0;
};

constexpr TKindSet ReadKind{TKindType::kfRead};

// E, an entry of the type list, is a pointer type that points at a type of
// Typ's name that was never declared.
bool PointsAtUndeclaredNamesake(const TAbsElement* E, const TPascalType* Typ) {
  if (E == nullptr || !E->IsExactlyType() || E == Typ) return false;
  const auto* P = static_cast<const TPascalType*>(E);
  if (!IsPointerKind(P->PasTypeKind())) return false;
  const TPascalType* Target = P->BaseType();
  return Target != nullptr && Target != Typ && !Target->Declared() &&
         Target->NameKey() == Typ->NameKey();
}

// Pointer types declared before Typ whose target was not declared yet and
// has Typ's name now point at Typ; a declared pointer type reads Typ at its
// declaration.
void FixUpPointersTo(TPascalType* Typ, TRefRegistrator& Registrator) {
  TIdentifierLists* Ids = RunAllIds();
  if (Typ == nullptr || Ids == nullptr || Ids->TypesList == nullptr) return;
  const std::int32_t Key = Typ->NameKey();
  const TIdList& Types = *Ids->TypesList;
  // Such a target is a type of the name that was never declared, and every
  // type the parser makes, placeholders included, is listed: without one
  // there is nothing to fix, and the list is not walked (it would be for
  // every record and object type of the run).
  bool AnyUndeclared = false;
  for (const std::int32_t I : Types.PositionsOfKey(Key)) {
    const TAbsElement* E = Types.GetItem(I);
    if (E != nullptr && E != Typ && E->IsExactlyType() && E->NameKey() == Key && !E->Declared())
      AnyUndeclared = true;
  }
  if (!AnyUndeclared) {
#ifndef NDEBUG
    for (std::int32_t I = 0; I < Types.NumItems(); ++I)
      assert(!PointsAtUndeclaredNamesake(Types.GetItem(I), Typ) &&
             "a pointer's undeclared target is not in the type list");
#endif
    return;
  }
  for (std::int32_t I = 0; I < Types.NumItems(); ++I) {
    TAbsElement* E = Types.GetItem(I);
    if (!PointsAtUndeclaredNamesake(E, Typ)) continue;
    auto* P = static_cast<TPascalType*>(E);
    P->SetBaseType(Typ);
    if (P->Declared())
      Registrator.AddReference(P->DeclarationBeginsLoc(), Typ, ReadKind, {});
  }
}

// The case-sensitive text of a constant's value; empty when none was kept.
std::string ConstantValueText(const TAbsBaseElement* E) {
  const TStringTable* Table = RunStringTableCS();
  if (E == nullptr || !E->IsExactlyConstant() || Table == nullptr) return {};
  const std::int32_t Key = static_cast<const TPascalConstant*>(E)->ValueKey();
  if (Key < 0 || Key >= Table->Count()) return {};
  return Table->GetString(Key);
}

// The type's name without the generic part ("IList<T>" gives "IList").
std::string_view BaseName(std::string_view Name) {
  const std::size_t P = Name.find('<');
  return P == std::string_view::npos ? Name : Name.substr(0, P);
}

// The token after the current one is the word for or "(" (the helper
// forms).
bool NextIsForOrLeftPar(TStatementBuf& Buf) {
  TToken Next;
  TCodeKind Keyword;
  Buf.PeekNextKeywordToken(Next, Keyword);
  return Keyword == K::sFor || Next == TK::toLeftPar;
}

// Attributes that only instruct the compiler ([Weak] FOwner: TObject;)
// leave nothing for run-time type information to find.
bool IsCompilerAttribute(std::string_view Name) {
  for (std::string_view W : {"weak", "unsafe", "volatile", "ref", "align", "hppgen", "hfa",
                             "result"})
    if (SameTextAscii(Name, W)) return true;
  return false;
}

// Attributes written before a member ([Test] procedure Run;): the members
// that the next declaration of the body adds to its type carry them. A
// type's member lists grow in declaration order while its body is read, so
// what one step of the body declared is what the lists hold beyond their
// lengths at the start of that step.
class TPendingAttributes {
 public:
  explicit TPendingAttributes(const TPascalType* Typ) : FType(Typ) { Remember(); }

  // "[" is current: notes the attribute the body is about to read.
  void Read(TParserContext& C) {
    std::string Name;
    if (C.PeekNextTokenNoFill(Name, 0) == TK::toSymbol && IsCompilerAttribute(Name)) return;
    FPending = true;
  }
  // At the start of each step of the body: the members the last step
  // declared carry the attributes read before it.
  void Step() {
    if (FType == nullptr) return;
    if (FPending) {
      const bool Members = MarkFrom(FType->Members(), FMembers);
      const bool ClassMembers = MarkFrom(FType->ClassMembers(), FClassMembers);
      if (Members || ClassMembers) FPending = false;
    }
    Remember();
  }

 private:
  static bool MarkFrom(const TMembers& L, std::int32_t From) {
    bool Any = false;
    for (std::int32_t I = From; I < L.Count(); ++I) {
      if (L[I] == nullptr) continue;
      L[I]->SetHasAttribute(true);
      Any = true;
    }
    return Any;
  }
  void Remember() {
    if (FType == nullptr) return;
    FMembers = FType->Members().Count();
    FClassMembers = FType->ClassMembers().Count();
  }

  const TPascalType* FType;
  bool FPending = false;
  std::int32_t FMembers = 0;
  std::int32_t FClassMembers = 0;
};

}  // namespace

// --- Classes and objects ------------------------------------------------------

void TCodeParser::ParseClassBody(TPascalType* Typ) { ParseClassOrObjectBody(Typ, false); }

void TCodeParser::ParseObjectType(TPascalType* Typ) { ParseClassOrObjectBody(Typ, true); }

void TCodeParser::ParseClassOrObjectBody(TPascalType* Typ, bool IsObject) {
  const TPredefinedDecls& Predef = RunPredefined();
  const TNestingGuard Nesting(*this);
  TParserContext& C = *FContext;
  if (Typ == nullptr) RaiseSyntaxError(IsObject ? SE::seObjectBodyToken : SE::seClassBodyToken);
  TBodyScope Scope(C, FStructScope, FMethodResolutions, true);
  C.SetCurrClassRecordType(Typ);
  if (IsObject) {
    Typ->SetPasTypeKind(KT::ktObject);
    FixUpPointersTo(Typ, *FRefRegistrator);
    FStructScope = EF::efPublic_Member;
  } else {
    if (Typ != Predef.PredefinedTObject) Typ->SetOwner(Predef.PredefinedTObject);
    Typ->SetPasTypeKind(KT::ktClass);
    FStructScope = EF::efPubOrPub_Member;
  }
  const TPascalIdKind ConstructorKind = TPascalIdKind::ikClassConstructor;
  bool AncestorsSeen = false;
  // Something besides the ancestors was declared (a ";" then is no end).
  bool AnyMember = false;
  bool ClassVar = false;
  // Which word began the class data: threadvar or var.
  bool ClassThreadVar = false;
  bool IsHelper = false;
  TPendingAttributes Attributes(Typ);
  TSectionOrder Sections(Typ);

  ReadNext();
  if (!IsObject && ParsingCompiler() >= CV::D8NET) {
    if (IsWord(C, "abstract")) {
      Typ->SetAbstractClass(true);
      ReadNext();
    } else if (IsWord(C, "sealed")) {
      Typ->SetSealedClass(true);
      ReadNext();
    }
  }

  for (;;) {
    Consume();
    Attributes.Step();
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile)
      RaiseSyntaxError(IsObject ? SE::seObjectBodyEndOfFile : SE::seClassBodyEndOfFile);
    if (Tok != TK::toLeftPar && Tok != TK::toSemicolon) AnyMember = true;
    const TCodeKind Word = ReservedWord(C);

    if (Tok == TK::toSymbol && Word != K::sNone) {
      switch (Word) {
        case K::sClass: {
          ReadNext();
          const TCodeKind Next = ReservedWord(C);
          if (Next == K::sVar) {
            RequireCompilerIn(CompilersFrom(CV::D8NET));
            ClassVar = true;
            ClassThreadVar = false;
          } else if (Next == K::sThreadVar) {
            RequireCompiler(CV::D2010Win);
            ClassVar = true;
            ClassThreadVar = true;
          } else if (Next == K::sProperty) {
            RequireCompilerIn(CompilersFrom(CV::D8NET));
            ClassVar = false;
            C.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
            Leave();
          } else if (IsWord(C, "operator")) {
            RequireCompilerIn(NetCompilers());
            ClassVar = false;
            ParseMemberHeading(TPascalIdKind::ikClassOperator, Typ);
          } else if (Next == K::sConstructor || Next == K::sDestructor) {
            TCompilerVersionSet Allowed = CompilerRange(CV::D2005NET, CV::D2007NET);
            Allowed += CompilersFrom(CV::D2010Win);
            Allowed.Include(CV::D8NET);
            RequireCompilerIn(Allowed);
            C.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
            Leave();
          } else if (Next == K::sFunction || Next == K::sProcedure) {
            C.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
            Leave();
          } else {
            RaiseSyntaxError(SE::seClassWordNotAllowed);
          }
          break;
        }
        case K::sConst:
          RequireCompiler(CV::D8NET);
          ClassVar = false;
          Typ->SetHasNestedConstants(true);
          ParseConstSection(Typ);
          break;
        case K::sType:
          RequireCompiler(CV::D8NET);
          ClassVar = false;
          Typ->SetHasNestedTypes(true);
          ParseTypeSection(Typ);
          break;
        case K::sVar:
          RequireCompilerIn(CompilersFrom(CV::D8NET));
          ClassVar = false;
          break;
        case K::sConstructor:
          ClassVar = false;
          ParseMemberHeading(ConstructorKind, Typ);
          break;
        case K::sDestructor:
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikClassDestructor, Typ);
          break;
        case K::sFunction:
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikClassFunc, Typ);
          break;
        case K::sProcedure:
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikClassProc, Typ);
          break;
        case K::sProperty:
          ClassVar = false;
          ParseProperty(Typ->PasTypeKind(), Typ);
          break;
        case K::sOf:
          if (IsObject) RaiseSyntaxError(SE::seObjectBodyReservedWord);
          // A class reference: "class of" and the class it refers to.
          Typ->SetPasTypeKind(KT::ktClassRef);
          Typ->SetOwner(ParseTypeReference(KT::ktClass, true));
          Leave();
          return;
        case K::sEnd:
          ReadNext();
          ParseHintDirectives(Typ);
          ApplyMethodResolutions(Typ);
          if (IsObject && C.CurrToken() != TK::toSemicolon)
            RaiseSyntaxError(SE::seObjectSemicolonMissing);
          Leave();
          return;
        default:
          RaiseSyntaxError(IsObject ? SE::seObjectBodyReservedWord : SE::seClassBodyReservedWord);
      }
    } else if (Tok == TK::toSymbol) {
      const std::string& Text = C.CurrTokenString();
      if (const EF Visibility = VisibilityOfWord(Text); Visibility != EF::efNone) {
        if (IsObject && Visibility == EF::efPublished_Member)
          RaiseSyntaxError(SE::sePublishedInObject);
        if (IsObject && Visibility == EF::efAutomated_Member)
          RaiseSyntaxError(SE::seAutomatedInObject);
        FStructScope = Visibility;
        Sections.Opened(Visibility);
        ClassVar = false;
      } else if (SameTextAscii(Text, "strict") && ParsingCompiler() >= CV::D8NET) {
        ReadNext();
        FStructScope = StrictVisibilityOfToken(C);
        if (FStructScope == EF::efNone) RaiseSyntaxError(SE::seStrictWithoutVisibility);
        Sections.Opened(FStructScope);
        ClassVar = false;
      } else if (!IsObject && SameTextAscii(Text, "helper") &&
                 NextIsForOrLeftPar(*FStatementBuf)) {
        // "class helper for T" and "class helper (TBaseHelper) for T".
        RequireCompiler(CV::D8NET);
        IsHelper = true;
        ReadNext();
        if (C.CurrToken() == TK::toLeftPar) {
          ParseAncestorList(true, Typ);
          ReadNext();
        }
        if (ReservedWord(C) != K::sFor) RaiseSyntaxError(SE::seClassHelperForMissing);
        ReadNext();
        if (C.CurrToken() != TK::toSymbol || ReservedWord(C) != K::sNone)
          RaiseSyntaxError(SE::seClassHelperTypeMissing);
        while (C.NextToken() == TK::toDot) {
          ReadNext();
          ReadNext();
        }
        bool IsSelf = false;
        TPascalType* Helped = AsType(FSymbolFinder->FindSymbol(C.CurrStringKey(), IsSelf));
        const TLoc NameLoc = Location();
        if (C.NextToken() == TK::toLeftChevron) {
          // A helper of a generic instance: its arguments.
          ReadNext();
          TAbsBaseElement* Instance = Helped;
          ParseGenericArgs(Instance);
          if (TPascalType* T = AsType(Instance)) Helped = T;
          if (C.CurrToken() != TK::toRightChevron) Leave();
        }
        if (Helped != nullptr) {
          Typ->SetHelps(Helped);
          Helped->AddHelpedBy(Typ);
          FRefRegistrator->AddPlainRead(NameLoc, Helped, false, false);
        }
      } else {
        if (IsHelper && !ClassVar) RaiseSyntaxError(SE::seClassHelperField);
        ParseFieldList(true, Typ, ClassVar, ClassVar && ClassThreadVar);
      }
    } else {
      switch (Tok) {
        case TK::toLeftPar:
          ParseAncestorList(!IsObject, Typ);
          AncestorsSeen = true;
          break;
        case TK::toLeftBrack:
          Attributes.Read(C);
          ParseAttribute();
          if (C.CurrToken() == TK::toRightBrack) Consume();
          break;
        case TK::toSemicolon:
          // Right after the heading a ";" ends the declaration: a forward
          // declaration, or a class that only names its ancestors. Later a
          // stray ";" between members is read over.
          if (AnyMember) break;
          if (!AncestorsSeen) {
            Typ->SetPasTypeKind(KT::ktClassUndefined);
            FPostponedTypes->Add(Typ);
          }
          ApplyMethodResolutions(Typ);
          Leave();
          return;
        case TK::toLeftChevron:
          ParseGenericParams(Typ);
          break;
        case TK::toRightChevron:
          Leave();
          return;
        default:
          RaiseSyntaxError(IsObject ? SE::seObjectBodyToken : SE::seClassBodyToken);
      }
    }
    ReadNextIfConsumed();
  }
}

// --- Ancestors ---------------------------------------------------------------------

void TCodeParser::ParseAncestorList(bool AllowInterfaces, TPascalType* Typ) {
  TParserContext& C = *FContext;
  C.PushMinorDeclType(TMinorDeclType::dtAncestorList);
  const KT Own = Typ != nullptr ? Typ->PasTypeKind() : KT::ktUnknown;
  const KT FirstKind =
      (Own == KT::ktClass || Own == KT::ktInterface || Own == KT::ktObject) ? Own : KT::ktInterface;
  TPascalType* First = ParseTypeReference(FirstKind, false);
  // An ancestor named through an alias (TAlias = TMid) is the aliased type,
  // with its ancestors.
  if (First != nullptr) {
    if (TPascalType* Aliased = First->BottomType();
        Aliased != nullptr && Aliased != First &&
        IsStructuredOwnerKind(Aliased->PasTypeKind(), false))
      First = Aliased;
  }
  if (Typ != nullptr && First != nullptr && First != Typ) {
    Typ->SetOwner(First);
    Typ->SetDefaultProperty(First->DefaultProperty());
  }
  for (;;) {
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toComma) {
      if (!AllowInterfaces || ParsingCompiler() < CV::D3) RaiseSyntaxError(SE::seSecondAncestor);
      TPascalType* Intf = ParseTypeReference(KT::ktInterface, false);
      if (Typ != nullptr && Intf != nullptr && Intf != Typ) Typ->AddInterface(Intf);
      continue;
    }
    if (Tok == TK::toRightPar) {
      C.PopMinorDeclType(TMinorDeclType::dtAncestorList);
      Consume();
      return;
    }
    if (Tok == TK::toEndOfFile) {
      C.PopMinorDeclType(TMinorDeclType::dtAncestorList);
      return;
    }
    ReadNext();
  }
}

// --- Fields -------------------------------------------------------------------------

void TCodeParser::ParseFieldList(bool IsClass, TPascalType* Typ, bool IsClassData,
                                 bool IsThreadVar) {
  TParserContext& C = *FContext;
  C.ClearPendingIds();
  TPascalField* Last = nullptr;
  for (;;) {
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) RaiseSyntaxError(SE::seFieldGroupEndOfFile);
    if (Tok == TK::toColon) break;
    if (Tok == TK::toSymbol) {
      const TCodeKind Word = ReservedWord(C);
      if (Word == K::sCase) {
        if (IsClass) RaiseSyntaxError(SE::seCaseInClassFields);
        ParseVariantPart(Typ);
        return;
      }
      if (Word != K::sNone) RaiseSyntaxError(SE::seFieldGroupToken);
      Last = FObjectHandler->AddField(Location(), C.CurrTokenString(), FStructScope, IsClassData);
      if (IsThreadVar) Last->SetIsThreadVar(true);
      if (Typ != nullptr) {
        Last->SetOwner(Typ);
        Typ->SetHasField(true);
      }
      C.PendingIds().Add(Last);
    } else if (Tok == TK::toRightPar) {
      Leave();
      return;
    } else if (Tok != TK::toComma) {
      RaiseSyntaxError(SE::seFieldGroupToken);
    }
    ReadNext();
  }

  ParseTypeSpec(nullptr, false);
  C.ClearPendingIds();
  if (C.CurrToken() == TK::toInteger) ReadNext();
  ParseHintDirectives(Last);
  if (ReservedWord(C) == K::sEnd) {
    Leave();
    return;
  }
  if (C.CurrToken() != TK::toSemicolon) {
    Leave();
    return;
  }
  // Hint words written after the semicolon of the group; a word that is
  // the name of the next field (Local: Boolean) is left to it.
  ReadNext();
  if (C.CurrToken() == TK::toSymbol &&
      (IsWord(C, "deprecated") || IsWord(C, "experimental") || IsWord(C, "platform"))) {
    const TToken Next = C.NextToken();
    if (Next == TK::toSemicolon || Next == TK::toAnsiString || Next == TK::toUnicodeString)
      ParseHintDirectives(Last);
  }
  Leave();
}

// --- Variant parts of records -----------------------------------------------------

void TCodeParser::ParseVariantPart(TPascalType* Typ) {
  TParserContext& C = *FContext;
  const TNestingGuard Nesting(*this);
  ReadNext();
  if (C.CurrToken() == TK::toEndOfFile) RaiseSyntaxError(SE::seVariantPartEndOfFile);
  if (C.CurrToken() == TK::toSymbol && ReservedWord(C) == K::sNone &&
      C.NextToken() == TK::toColon) {
    // A tag field: "case Kind: TKind of".
    TPascalField* Tag =
        FObjectHandler->AddField(Location(), C.CurrTokenString(), FStructScope, false);
    if (Typ != nullptr) {
      Tag->SetOwner(Typ);
      Typ->SetHasField(true);
    }
    ReadNext();
    ReadNext();
    if (C.CurrToken() == TK::toSymbol && ReservedWord(C) == K::sNone) {
      TAbsBaseElement* T = ParseDesignator(TypeKindsOnly, nullptr,
                                           nullptr, -1, nullptr);
      if (TPascalType* TagType = AsType(T)) Tag->SetPasType(TagType);
    } else if (C.CurrToken() == TK::toLeftPar) {
      C.ClearPendingIds();
      C.PendingIds().Add(Tag);
      ParseEnumType(nullptr);
      C.ClearPendingIds();
    } else {
      RaiseSyntaxError(SE::seVariantTagToken);
    }
    if (ReservedWord(C) != K::sOf) RaiseSyntaxError(SE::seVariantTagOfMissing);
  } else {
    // The tag type alone: "case Integer of".
    if (C.CurrToken() == TK::toSymbol && ReservedWord(C) == K::sNone)
      ParseDesignator(TypeKindsOnly, nullptr, nullptr, -1, nullptr);
    if (C.CurrToken() == TK::toEndOfFile) RaiseSyntaxError(SE::seVariantPartEndOfFile);
    if (ReservedWord(C) != K::sOf) RaiseSyntaxError(SE::seVariantOfMissing);
  }
  while (ParseVariantBranch(Typ)) {
  }
}

bool TCodeParser::ParseVariantBranch(TPascalType* Typ) {
  TParserContext& C = *FContext;
  std::int16_t BranchIndex = 1;
  // The first labels, up to the ":" (or ",") that the scan consumes.
  ParseConstValue(nullptr, nullptr, true, true, true);
  for (;;) {
    Advance();
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) RaiseSyntaxError(SE::seVariantBranchEndOfFile);
    if (Tok == TK::toSymbol) {
      switch (ReservedWord(C)) {
        case K::sNone: {
          if (C.NextToken() == TK::toLeftPar)
            ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
          else
            ParseDesignator(ConstKindsOnly, nullptr, nullptr, -1,
                            nullptr);
          Leave();
          break;
        }
        case K::sAnd:
        case K::sDiv:
        case K::sMod:
        case K::sNil:
        case K::sNot:
        case K::sOr:
        case K::sShl:
        case K::sShr:
        case K::sXor:
          break;
        case K::sEnd:
          Leave();
          return false;
        default:
          RaiseSyntaxError(SE::seVariantBranchReservedWord);
      }
      continue;
    }
    switch (Tok) {
      case TK::toAnsiString:
      case TK::toUnicodeString:
      case TK::toInteger:
      case TK::toFloat:
      case TK::toColon:
      case TK::toSemicolon:
      case TK::toComma:
      case TK::toMinus:
      case TK::toPlus:
      case TK::toDoubleDot:
        break;
      case TK::toRightPar:
        // The ")" of the branch that holds this (nested) variant part.
        Leave();
        return false;
      case TK::toLeftPar: {
        if (!ParseVariantFields(Typ, BranchIndex)) {
          Leave();
          return false;
        }
        if (BranchIndex < INT16_MAX) ++BranchIndex;
        // The fields' ")" is consumed; a ";" may follow, and then the end
        // of the record or of the enclosing branch.
        if (C.CurrToken() == TK::toRightPar && C.NextToken() == TK::toSemicolon) ReadNext();
        TToken Next;
        TCodeKind NextKeyword;
        FStatementBuf->PeekNextKeywordToken(Next, NextKeyword);
        if (NextKeyword == K::sEnd || Next == TK::toRightPar) {
          ReadNext();
          Leave();
          return false;
        }
        break;
      }
      default:
        RaiseSyntaxError(SE::seVariantBranchToken);
    }
  }
}

bool TCodeParser::ParseVariantFields(TPascalType* Typ, std::int16_t BranchIndex) {
  TParserContext& C = *FContext;
  const TScopedValue<std::int32_t> ParenLevel(FVariantParenLevel, C.NumPendingParens());

  C.ClearPendingIds();
  ReadNext();
  for (;;) {
    Consume();
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) RaiseSyntaxError(SE::seVariantFieldsEndOfFile);
    if (Tok == TK::toRightPar) return true;
    if (Tok == TK::toSymbol) {
      const TCodeKind Word = ReservedWord(C);
      if (Word == K::sCase) {
        ParseVariantPart(Typ);
        continue;
      }
      if (Word == K::sEnd) {
        Leave();
        return false;
      }
      if (Word != K::sNone) RaiseSyntaxError(SE::seVariantFieldsToken);
      TPascalField* F =
          FObjectHandler->AddField(Location(), C.CurrTokenString(), FStructScope, false);
      if (Typ != nullptr) {
        F->SetOwner(Typ);
        Typ->SetHasField(true);
      }
      C.PendingIds().Add(F);
      F->SetCaseBranchIndex(BranchIndex);
      F->SetIsVariantField(true);
      if (ScanVariantFieldRest()) return true;
      ReadNextIfConsumed();
      continue;
    }
    if (Tok == TK::toLeftBrack) {
      ParseAttribute();
      if (C.CurrToken() == TK::toRightBrack) ReadNext();
      continue;
    }
    RaiseSyntaxError(SE::seVariantFieldsToken);
  }
}

bool TCodeParser::ScanVariantFieldRest() {
  TParserContext& C = *FContext;
  for (;;) {
    ReadNext();
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) RaiseSyntaxError(SE::seVariantFieldTypeEndOfFile);
    if (Tok == TK::toSymbol) {
      if (ReservedWord(C) == K::sEnd) {
        Leave();
        return false;
      }
      continue;
    }
    if (Tok == TK::toComma || Tok == TK::toRightPar) {
      // The fields go on with the next token.
      Consume();
      return false;
    }
    if (Tok != TK::toColon) RaiseSyntaxError(SE::seVariantFieldTypeToken);
    ParseTypeSpec(nullptr, false);
    C.ClearPendingIds();
    if (C.CurrToken() == TK::toRightPar) {
      // The branch's ")" closes the group; it stays current.
      if (C.NumPendingParens() < FVariantParenLevel) return true;
      Consume();
      return false;
    }
    if (C.CurrToken() == TK::toSemicolon) {
      // A ")" before the ";" that closed the branch itself ends it.
      const bool BranchClosed =
          C.PrevToken() == TK::toRightPar && C.NumPendingParens() < FVariantParenLevel;
      Consume();
      return BranchClosed;
    }
    Leave();
    return false;
  }
}

// --- Records ------------------------------------------------------------------------

void TCodeParser::ParseRecordType(TPascalType* Typ) {
  const TNestingGuard Nesting(*this);
  TParserContext& C = *FContext;
  TBodyScope Scope(C, FStructScope, FMethodResolutions, false);
  C.SetCurrClassRecordType(Typ);
  SetPendingIdsKind(KT::ktRecord);
  if (Typ != nullptr && Typ->PasTypeKind() == KT::ktUnknown) Typ->SetPasTypeKind(KT::ktRecord);
  FStructScope = EF::efPublic_Member;
  if (Typ != nullptr) FixUpPointersTo(Typ, *FRefRegistrator);

  C.ClearPendingIds();
  ReadNext();
  if (C.CurrToken() == TK::toSemicolon) {
    // A forward record declaration (.NET).
    RequireCompilerIn(TCompilerVersionSet{CV::D2005NET, CV::D2006NET, CV::D2007NET});
    Leave();
    return;
  }

  const bool MethodsAllowed = Typ != nullptr && C.CurrScope() != EF::efLocal_Scope &&
                              InSet(RecordMethodCompilers());
  bool ClassVar = false;
  // Which word began the class data: threadvar or var.
  bool ClassThreadVar = false;
  bool IsHelper = false;
  TPendingAttributes Attributes(Typ);
  TSectionOrder Sections(Typ);

  for (;;) {
    Consume();
    Attributes.Step();
    const TToken Tok = C.CurrToken();
    const TCodeKind Word = ReservedWord(C);
    if (Tok == TK::toSymbol && Word != K::sNone) {
      switch (Word) {
        case K::sCase:
          ParseVariantPart(Typ);
          Leave();
          break;
        case K::sClass: {
          if (!MethodsAllowed) RaiseSyntaxError(SE::seRecordClassMember);
          ReadNext();
          const TCodeKind Next = ReservedWord(C);
          if (Next == K::sVar) {
            ClassVar = true;
            ClassThreadVar = false;
          } else if (Next == K::sThreadVar) {
            RequireCompiler(CV::D2010Win);
            ClassVar = true;
            ClassThreadVar = true;
          } else if (IsWord(C, "operator")) {
            RequireCompilerIn(CompilersFrom(CV::D2005NET));
            ClassVar = false;
            ParseMemberHeading(TPascalIdKind::ikRecordOperator, Typ);
          } else {
            // class property, class function, class constructor ...: the
            // member that follows is a class member.
            if (Next == K::sProperty) ClassVar = false;
            C.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
            Leave();
          }
          break;
        }
        case K::sConst:
        case K::sType:
        case K::sVar:
          RequireCompilerIn(RecordMethodCompilers());
          ClassVar = false;
          if (Word == K::sConst) {
            if (Typ != nullptr) Typ->SetHasNestedConstants(true);
            ParseConstSection(Typ);
          } else if (Word == K::sType) {
            if (Typ != nullptr) Typ->SetHasNestedTypes(true);
            ParseTypeSection(Typ);
          }
          break;
        case K::sConstructor:
          if (!MethodsAllowed) RaiseSyntaxError(SE::seRecordConstructor);
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikRecordConstructor, Typ);
          break;
        case K::sDestructor:
          if (!MethodsAllowed) RaiseSyntaxError(SE::seRecordDestructor);
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikRecordDestructor, Typ);
          break;
        case K::sFunction:
          if (!MethodsAllowed) RaiseSyntaxError(SE::seRecordFunction);
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikRecordFunc, Typ);
          break;
        case K::sProcedure:
          if (!MethodsAllowed) RaiseSyntaxError(SE::seRecordProcedure);
          ClassVar = false;
          ParseMemberHeading(TPascalIdKind::ikRecordProc, Typ);
          break;
        case K::sProperty:
          if (!MethodsAllowed) RaiseSyntaxError(SE::seRecordProperty);
          ClassVar = false;
          ParseProperty(Typ->PasTypeKind(), Typ);
          break;
        case K::sEnd: {
          ReadNext();
          if (IsWord(C, "align")) {
            RequireCompiler(CV::DXE2Win32);
            ReadNext();
            if (C.CurrToken() == TK::toLeftPar) {
              ReadNext();
              if (C.CurrToken() != TK::toInteger) RaiseSyntaxError(SE::seRecordAlignValue);
              ReadNext();
              if (C.CurrToken() != TK::toRightPar) RaiseSyntaxError(SE::seRecordAlignValue);
            } else if (C.CurrToken() != TK::toInteger) {
              RaiseSyntaxError(SE::seRecordAlignValue);
            }
            ReadNext();
          }
          if (ReservedWord(C) == K::sEnd) {
            // The end of an enclosing record follows at once.
            C.ClearPendingIds();
          } else if (IsWord(C, "absolute")) {
            ParseAbsolute();
          } else {
            ParseHintDirectives(Typ);
            const TToken After = C.CurrToken();
            if (After != TK::toEquals && After != TK::toRightPar && After != TK::toSemicolon &&
                After != TK::toDot)
              RaiseSyntaxError(SE::seRecordTokenAfterEnd);
            C.ClearPendingIds();
          }
          if (Typ != nullptr) Typ->CheckManagedFields();
          Leave();
          return;
        }
        default:
          RaiseSyntaxError(SE::seRecordBodyReservedWord);
      }
    } else if (Tok == TK::toSymbol) {
      const std::string& Text = C.CurrTokenString();
      // Records know visibility from Delphi 8 on, and no automated section.
      const bool Visibility = ParsingCompiler() >= CV::D8NET;
      const EF Opened = Visibility ? VisibilityOfWord(Text) : EF::efNone;
      if (Opened != EF::efNone && Opened != EF::efAutomated_Member) {
        FStructScope = Opened;
        Sections.Opened(Opened);
        ClassVar = false;
      } else if (Visibility && SameTextAscii(Text, "strict")) {
        ReadNext();
        FStructScope = StrictVisibilityOfToken(C);
        if (FStructScope == EF::efNone) RaiseSyntaxError(SE::seRecordStrictWithoutVisibility);
        Sections.Opened(FStructScope);
        ClassVar = false;
      } else if (SameTextAscii(Text, "helper") &&
                 NextIsForOrLeftPar(*FStatementBuf)) {
        // "record helper for T".
        if (ParsingCompiler() < CV::D2005Win) RaiseSyntaxError(SE::seRecordHelperTooOld);
        IsHelper = true;
        ReadNext();
        if (C.CurrToken() == TK::toLeftPar) {
          ParseAncestorList(true, Typ);
          ReadNext();
        }
        if (ReservedWord(C) != K::sFor) RaiseSyntaxError(SE::seRecordHelperForMissing);
        const TLoc NameLoc{FModIndex, FStatementBuf->PeekNextSourceLine()};
        TPascalType* Helped = AsType(ParseTypeSpec(nullptr, false));
        if (Helped != nullptr && Typ != nullptr) {
          Typ->SetHelps(Helped);
          Helped->AddHelpedBy(Typ);
          FRefRegistrator->AddPlainRead(NameLoc, Helped, false, false);
        }
      } else {
        if (IsHelper && !ClassVar) RaiseSyntaxError(SE::seRecordHelperField);
        ParseFieldList(false, Typ, ClassVar, ClassVar && ClassThreadVar);
      }
    } else {
      switch (Tok) {
        case TK::toLeftPar: {
          const bool Named = Typ != nullptr && !Typ->Name().starts_with('@');
          if (!Named || C.CurrScope() == EF::efLocal_Scope || !InSet(RecordMethodCompilers()))
            RaiseSyntaxError(SE::seRecordAncestors);
          ParseAncestorList(true, Typ);
          break;
        }
        case TK::toLeftBrack:
          Attributes.Read(C);
          ParseAttribute();
          if (C.CurrToken() == TK::toRightBrack) Consume();
          break;
        case TK::toColon:
        case TK::toSemicolon:
          break;
        default:
          RaiseSyntaxError(SE::seRecordBodyToken);
      }
    }
    ReadNextIfConsumed();
  }
}

// --- Interfaces ---------------------------------------------------------------------

void TCodeParser::ParseInterfaceType(TPascalType* Typ, bool IsDispInterface) {
  const TGuidSource Source =
      IsDispInterface ? TGuidSource::gsDispInterface : TGuidSource::gsInterface;
  TParserContext& C = *FContext;
  C.SetMajorCodeType(TMajorCodeType::ctDeclaration);
  if (C.CurrScope() == EF::efLocal_Scope) RaiseSyntaxError(SE::seInterfaceInRoutine);
  if (Typ == nullptr) RaiseSyntaxError(SE::seInterfaceBodyToken);
  // Interface members are public whatever visibility the body before
  // ended with.
  TBodyScope Scope(C, FStructScope, FMethodResolutions, false);
  FStructScope = EF::efPublic_Member;
  Typ->SetPasTypeKind(IsDispInterface ? KT::ktDispInterface : KT::ktInterface);
  const TPascalIdKind FuncKind =
      IsDispInterface ? TPascalIdKind::ikDispInterfaceFunc : TPascalIdKind::ikInterfaceFunc;
  const TPascalIdKind ProcKind =
      IsDispInterface ? TPascalIdKind::ikDispInterfaceProc : TPascalIdKind::ikInterfaceProc;
  const KT PropKind = IsDispInterface ? KT::ktDispInterface : KT::ktInterface;
  bool AncestorsSeen = false;
  bool AnyMember = false;

  ReadNext();
  for (;;) {
    Consume();
    const TToken Tok = C.CurrToken();
    if (Tok == TK::toEndOfFile) RaiseSyntaxError(SE::seInterfaceBodyEndOfFile);
    if (Tok != TK::toLeftPar && Tok != TK::toSemicolon) AnyMember = true;
    if (Tok == TK::toSymbol) {
      switch (ReservedWord(C)) {
        case K::sEnd:
          ReadNext();
          ParseHintDirectives(Typ);
          if (C.CurrToken() != TK::toSemicolon) RaiseSyntaxError(SE::seInterfaceSemicolonMissing);
          Leave();
          return;
        case K::sFunction:
          ParseMemberHeading(FuncKind, Typ);
          break;
        case K::sProcedure:
          ParseMemberHeading(ProcKind, Typ);
          break;
        case K::sProperty:
          ParseProperty(PropKind, Typ);
          break;
        default:
          RaiseSyntaxError(SE::seInterfaceBodyWord);
      }
    } else {
      switch (Tok) {
        case TK::toLeftPar:
          if (IsDispInterface) RaiseSyntaxError(SE::seDispInterfaceAncestors);
          ParseAncestorList(true, Typ);
          AncestorsSeen = true;
          break;
        case TK::toLeftBrack: {
          std::string Text;
          const TToken Next = C.PeekNextTokenNoFill(Text, 0);
          if (Next == TK::toAnsiString || Next == TK::toUnicodeString) {
            // The interface's GUID.
            {
              const TScopedValue<TGuidSource> GuidSource(FGuidSource, Source);
              ParseConstValue(nullptr, nullptr, false, false, false);
            }
            if (IsGUIDString(Text)) Typ->SetHasGuid(true);
          } else {
            const TLoc AttributeLoc = Location();
            if (ParseAttribute()) {
              // [SID_IFoo]: a constant that holds the GUID text; the GUID is
              // the interface's, where the attribute names it.
              const std::string GuidText = ConstantValueText(C.LastFound());
              if (IsGUIDString(GuidText)) {
                Typ->SetHasGuid(true);
                TGuid Guid;
                if (LocIsReportable(AttributeLoc) && RunActive() &&
                    TryStringToGUID(GuidText, Guid))
                  RunGuidFound(Guid, AttributeLoc, Source);
              }
            }
          }
          if (C.CurrToken() == TK::toRightBrack) Consume();
          break;
        }
        case TK::toSemicolon:
          if (AnyMember) break;
          if (IsDispInterface || !AncestorsSeen) {
            Typ->SetPasTypeKind(IsDispInterface ? KT::ktDispInterfaceUndefined
                                                : KT::ktInterfaceUndefined);
            FPostponedTypes->Add(Typ);
          }
          Leave();
          return;
        default:
          RaiseSyntaxError(SE::seInterfaceBodyToken);
      }
    }
    ReadNextIfConsumed();
  }
}

// --- Method-resolution clauses ------------------------------------------------------

void TCodeParser::AddMethodResolution(TPascalType* Typ, std::string_view InterfaceName,
                                      std::string_view MethodName,
                                      std::string_view ImplementingName, bool IsFunction) {
  const TStringTable* Table = RunStringTable();
  if (Typ == nullptr || Table == nullptr) return;
  TPascalType* Intf = nullptr;
  for (std::int32_t I = 0; I < Typ->NumInterfaces() && Intf == nullptr; ++I) {
    TPascalType* T = Typ->InterfaceItem(I);
    if (T != nullptr && SameTextAscii(BaseName(T->Name()), BaseName(InterfaceName)) &&
        (InterfaceName.find('<') == std::string_view::npos ||
         SameTextAscii(T->Name(), InterfaceName) || T->Name().find('<') != std::string::npos))
      Intf = T;
  }
  if (Intf == nullptr) return;
  const std::int32_t Key = Table->GetKey(MethodName);
  TIdentifierLists* Ids = RunAllIds();
  if (Key < 0 || Ids == nullptr) return;
  const TIdList* List = IsFunction ? Ids->StrucFuncsList.get() : Ids->StrucProcsList.get();
  if (List == nullptr) return;
  for (std::int32_t I = 0; I < List->NumItems(); ++I) {
    TAbsElement* E = List->GetItem(I);
    if (E == nullptr || E->NameKey() != Key || !E->IsAbsBaseElement()) continue;
    if (static_cast<TAbsBaseElement*>(E)->Owner() != Intf) continue;
    FMethodResolutions->AddObject(ImplementingName, E);
    return;
  }
}

void TCodeParser::ApplyMethodResolutions(TPascalType* Typ) {
  TIdentifierLists* Ids = RunAllIds();
  const TStringTable* Table = RunStringTable();
  if (Typ == nullptr || Ids == nullptr || FMethodResolutions == nullptr || Table == nullptr)
    return;
  for (std::int32_t R = 0; R < FMethodResolutions->GetCount(); ++R) {
    auto* IntfMethod = static_cast<TAbsElement*>(FMethodResolutions->GetObject(R));
    if (IntfMethod == nullptr) continue;
    const std::int32_t Key = Table->GetKey(FMethodResolutions->Get(R));
    if (Key < 0) continue;
    const bool IsFunction = IntfMethod->IsExactlyStrucFunction();
    const TIdList* List = IsFunction ? Ids->StrucFuncsList.get() : Ids->StrucProcsList.get();
    if (List == nullptr) continue;
    // The implementing method of Owner with the name, if any.
    auto Find = [&](const TAbsTypedElement* Owner, bool SkipPrivate) -> TAbsElement* {
      for (std::int32_t I = 0; I < List->NumItems(); ++I) {
        TAbsElement* E = List->GetItem(I);
        if (E == nullptr || E->NameKey() != Key || !E->IsAbsBaseElement()) continue;
        auto* B = static_cast<TAbsBaseElement*>(E);
        if (B->Owner() != Owner) continue;
        if (SkipPrivate && B->ClassScope() == EF::efPrivate_Member) continue;
        return E;
      }
      return nullptr;
    };
    TAbsElement* Impl = Find(Typ, false);
    TChainGuard Guard;
    for (TAbsTypedElement* A = Typ->Owner(); Impl == nullptr && A != nullptr; A = A->Owner()) {
      if (Guard.Revisits(A)) break;
      Impl = Find(A, IsFunction);
    }
    if (Impl == nullptr) continue;
    if (IsFunction && Impl->IsExactlyStrucFunction())
      static_cast<TPascalStrucFunction*>(Impl)->SetImplInterfaceFunction(
          static_cast<TPascalStrucFunction*>(IntfMethod));
    else if (!IsFunction && Impl->IsExactlyStrucProcedure() &&
             IntfMethod->IsExactlyStrucProcedure())
      static_cast<TPascalStrucProcedure*>(Impl)->SetImplInterfaceProcedure(
          static_cast<TPascalStrucProcedure*>(IntfMethod));
  }
}

}  // namespace korvane
