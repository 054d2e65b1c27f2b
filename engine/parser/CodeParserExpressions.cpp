// Expressions, designators and identifier references of the code parser.
//
// Everything in code and in declarations that names something goes through
// ParseDesignator: it reads a (possibly unit-qualified, dotted, indexed,
// dereferenced, called or generic) designator, resolves each identifier
// through the symbol finder and registers the reference with the call that
// fits its use (read, write, argument, plain read); the element's AddRef
// derives the remaining kinds from the parser context. ParseExpression walks
// an expression token by token around the designators: it keeps bracket
// depths, hands calls to the call parser, records literals for the report
// pass, recognises comparisons with True and False, infers the type of
// inline variables and notices assignments that only repeat the zero value
// a field or a local string already has. No expression tree is built here;
// the expressions the analysis wants are recorded through the context.
//
// Token protocol: a routine that stops on a token it did not consume leaves
// the context's ReadNextToken false; the next reader then takes that token
// again instead of reading on.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/ScopedValue.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/OverloadedCalls.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

// The state of the designator being read. Designators nest (an index, a
// typecast argument, a generic argument holds designators of its own), so
// every ParseDesignator keeps its own state and makes it the current one
// while it runs.
struct TCodeParser::TDesignatorState {
  // Only types are looked up (the expected kinds are exactly {ikType}).
  bool TypeOnly = false;
  // The expected kinds are exactly {ikConst, ikRecordField}.
  bool ConstOrRecordField = false;
  TAbsBaseElement* Owner = nullptr;
  std::int32_t ParamIndex = -1;
  TAbsSubprog* Callee = nullptr;
  // The element resolved last.
  TAbsBaseElement* Found = nullptr;
  // Identifiers of the designator are still resolved.
  bool Pending = true;
  // A "." was met while resolving was pending (cleared when a lookup after
  // it finds nothing), and the token handled just before was that ".".
  bool DotMet = false;
  bool PrevWasDot = false;
  // Some "." was met (DotMet may be cleared again).
  bool Dotted = false;
  // The unit a qualifier named (-1 none) and the qualifier's text.
  TModIndex UnitModIndex = -1;
  std::string UnitName;
  // Generic arguments were read.
  bool GenericsSeen = false;
  // Where the current symbol stands.
  TLoc SymbolLoc = UndefinedLoc;
  // The designator began after the "." of something before it (F(X).Count).
  bool AfterOuterDot = false;
  // Found is Self (the method's class stands for it).
  bool FoundIsSelf = false;
  // The type of the typecast read last (TFoo(X)); nil when none.
  TAbsBaseElement* Typecast = nullptr;
  // The token handled last was the ")" of that typecast.
  bool CastEnded = false;
  // The type of what an index of Found reads through a default property
  // (List[I]): what a member after the index is reached through. Nil when
  // Found was not indexed so.
  TPascalType* IndexedType = nullptr;
};

namespace {

using EC = TElementClass;
using KD = TKindType;
using KT = TPascalKindOfType;
using M = TMinorCodeType;
using IK = TPascalIdKind;
using CV = TCompilerVersion;
using SE = TSyntaxError;


// The key of a name in the run's case-insensitive string table; -1 when it
// was never interned.
std::int32_t NameKeyOf(std::string_view Name) {
  TStringTable* T = RunStringTable();
  return T != nullptr ? T->GetKey(Name) : -1;
}

// The part of a dotted name after its last dot.
std::string_view AfterLastDot(std::string_view Name) {
  const std::size_t P = Name.rfind('.');
  return P == std::string_view::npos ? Name : Name.substr(P + 1);
}

bool StartsWithText(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && SameTextAscii(S.substr(0, Prefix.size()), Prefix);
}

TPascalParameter* ParamAt(const TAbsSubprog* Sub, std::int32_t Index) {
  if (Sub == nullptr || Index < 0) return nullptr;
  const std::vector<TPascalParameter*>* L = Sub->ParamList();
  if (L == nullptr || Index >= static_cast<std::int32_t>(L->size())) return nullptr;
  return (*L)[static_cast<std::size_t>(Index)];
}

// The array a pointer variable points at (nil for any other variable).
TPascalType* PointedArray(const TAbsPascalVariable* V) {
  if (V->PasTypeKind() != KT::ktPointer) return nullptr;
  TPascalType* Arr = V->BaseType();
  return Arr != nullptr && IsArrayKind(Arr->PasTypeKind()) && Arr->BaseType() != nullptr ? Arr
                                                                                        : nullptr;
}

// The signature a routine variable, field, property or parameter calls
// (the routine of its procedural type); nil for anything else.
TAbsSubprog* ProceduralSignature(TAbsBaseElement* E) {
  if (E == nullptr || !E->IsTyped() || E->IsSubprog()) return nullptr;
  auto* Typed = static_cast<TAbsTypedElement*>(E);
  TAbsBaseElement* PT = Typed->ProcTypeSub();
  if (PT == nullptr && Typed->PasType() != nullptr) PT = Typed->PasType()->ProcTypeSub();
  return AsSubprog(PT);
}

bool IsStringToken(TToken T) {
  return T == TToken::toAnsiString || T == TToken::toUnicodeString;
}

// A reserved word as the designator sees it: every keyword code but that of
// on, which is reserved only inside an except part.
bool IsDesignatorReservedWord(TCodeKind K) { return K != TCodeKind::sNone && K != TCodeKind::sOn; }

// The operand of an "@" has ended: its kind leaves the stack, also when a
// "[" after the operand's name made it mtAfterAtBeforeBrackets (which is
// then on top again, the brackets being closed).
void EndAddressOperand(TParserContext& C) {
  C.PopMinorCodeType(TMinorCodeType::mtAfterAt);
  if (C.MinorCodeTypeStack().Top() == TMinorCodeType::mtAfterAtBeforeBrackets)
    C.PopMinorCodeType(TMinorCodeType::mtAfterAtBeforeBrackets);
}

// The argument of a typecast to the TMethod record is parsed: the
// registrator knows it while the argument lasts, also when an exception
// leaves it.
class TMethodRecordCastScope {
 public:
  TMethodRecordCastScope(TRefRegistrator& R, bool Value)
      : FR(R), FOuter(R.SetInMethodRecordCast(Value)) {}
  ~TMethodRecordCastScope() { FR.SetInMethodRecordCast(FOuter); }
  TMethodRecordCastScope(const TMethodRecordCastScope&) = delete;
  TMethodRecordCastScope& operator=(const TMethodRecordCastScope&) = delete;

 private:
  TRefRegistrator& FR;
  bool FOuter;
};

}  // namespace

// --- Designators ---------------------------------------------------------------------

bool TCodeParser::ResolvePendingSymbol(bool AsAssignTarget, std::int32_t GenericCount) {
  TDesignatorState& D = *FDesignator;
  if (!D.Pending || FContext->CurrSymbol().empty()) return false;
  if (D.Found != nullptr && !FContext->AnySymbolToResolve()) return false;
  D.Found = ResolveDesignatorSymbol(AsAssignTarget, GenericCount);
  return true;
}

TAbsBaseElement* TCodeParser::ParseDesignator(const TPascalIdKindSet& Kinds,
                                              TAbsTypedElement* ExpectedType,
                                              TAbsBaseElement* Owner, std::int32_t ParamIndex,
                                              TAbsSubprog* Callee) {
  TParserContext& C = *FContext;
  TDesignatorState D;
  D.TypeOnly = Kinds.Count() == 1 && Kinds.Contains(IK::ikType);
  D.ConstOrRecordField =
      Kinds.Count() == 2 && Kinds.Contains(IK::ikConst) && Kinds.Contains(IK::ikRecordField);
  D.Owner = Owner;
  D.ParamIndex = ParamIndex;
  D.Callee = Callee;
  // The enclosing designator's state comes back when this one ends.
  const TScopedValue<TDesignatorState*> Scope(FDesignator, &D);

  if (TPascalType* T = AsType(ExpectedType)) C.PushSteer(T, TPurpose::puNone);
  // A member after the "." of something before this designator
  // (F(X).Count): when nothing says what stood before the dot, it is a
  // member of a type not known, and no name of the scope.
  D.AfterOuterDot = C.PrevToken() == TToken::toDot;
  if (D.AfterOuterDot && ExpectedType == nullptr &&
      (C.CurrSteerType() == nullptr || C.CurrSteerTypePurpose() == TPurpose::puWithBlock))
    D.Pending = false;
  C.SetCurrModuleIndex(-1);
  C.SetCurrSymbol(C.CurrTokenString());
  D.SymbolLoc = Location();
  ReadNext();
  Consume();
  if (C.CurrToken() == TToken::toDot) {
    TModIndex Unit = -1;
    if (DetectUnitQualifier(Unit)) {
      D.UnitModIndex = Unit;
      C.SetCurrModuleIndex(Unit);
    }
  }

  auto EndHere = [this]() { Leave(); };

  for (bool First = true;; First = false) {
    if (!First) Advance();
    const TToken T = C.CurrToken();
    const bool AfterDot = D.PrevWasDot;
    D.PrevWasDot = false;
    const bool AfterCast = D.CastEnded;
    D.CastEnded = false;
    switch (T) {
      case TToken::toEndOfFile:
        EndHere();
        return D.Found;

      case TToken::toSymbol: {
        const TCodeKind K = C.CurrKeyword();
        const bool MemberWord = AfterDot && ParsingCompiler() >= CV::D8NET;
        if (IsDesignatorReservedWord(K) && !MemberWord) {
          ResolvePendingSymbol(false, 0);
          if (K != TCodeKind::sDo && K != TCodeKind::sOf && C.AnySteerType() &&
              C.CurrSteerTypePurpose() != TPurpose::puWithBlock)
            C.PopSteer();
          EndHere();
          return D.Found;
        }
        if (!AfterDot) {
          const std::string& Text = C.CurrTokenString();
          TCodeKind Dir = GetDirectiveKind(Text);
          if ((C.InPropertyRead() || C.InPropertyWrite()) &&
              (SameTextAscii(Text, "dynamic") || SameTextAscii(Text, "contains")))
            Dir = TCodeKind::sNone;
          if (Dir != TCodeKind::sNone && C.NextToken() != TToken::toDot) {
            // A directive of the declaration (read X write Y).
            ResolvePendingSymbol(false, 0);
            EndHere();
            return D.Found;
          }
        } else {
          // The left side of the dot first.
          ResolvePendingSymbol(false, 0);
        }
        C.SetCurrSymbol(C.CurrTokenString());
        D.SymbolLoc = Location();
        break;
      }

      case TToken::toInteger:
      case TToken::toLeftBrack:
      case TToken::toRightBrack:
      case TToken::toSemicolon:
      case TToken::toDoubleDot:
        // (The elements being declared stay pending at "..": an array's
        // upper bound is recorded for them too.)
        ResolvePendingSymbol(false, 0);
        if (T == TToken::toLeftBrack) {
          ParseDesignatorIndex(D);
          C.SetCurrSymbol("");
          if (C.NextToken() == TToken::toDoubleDot) {
            // An upper bound follows: it is a designator of its own.
            ReadNext();
            ReadNext();
            if (C.CurrToken() == TToken::toSymbol) {
              const TNestingGuard Nesting(*this);
              return ParseDesignator(Kinds, ExpectedType, Owner, ParamIndex, Callee);
            }
            EndHere();
            return D.Found;
          }
          break;
        }
        if (T == TToken::toDoubleDot) break;
        EndHere();
        return D.Found;

      case TToken::toColon:
        ResolvePendingSymbol(D.ConstOrRecordField, 0);
        EndHere();
        return D.Found;

      case TToken::toEquals:
      case TToken::toComma:
        if (T == TToken::toComma && C.InMinorCodeType(M::mtWithHeader)) {
          if (++FMultiWithID >= 2) {
            if (FReported) FStructures.MultiWithVariables->AddLocation(Location());
            FMultiWithID = 0;
          }
        }
        ResolvePendingSymbol(false, 0);
        EndHere();
        return D.Found;

      case TToken::toLeftPar: {
        if (C.NextToken() == TToken::toRightPar) {
          // Empty parentheses.
          ReadNext();
          break;
        }
        if (!D.Pending) {
          EndHere();
          return D.Found;
        }
        // After TKeyEvent(P^) the parentheses call the procedural value
        // the typecast gives, with the parameters of its type.
        if (const TAbsTypedElement* Cast = AsTyped(D.Found);
            AfterCast && Cast != nullptr && D.Found == D.Typecast) {
          if (TAbsSubprog* Signature = AsSubprog(Cast->ProcTypeSub())) {
            EndHere();
            ParseCall(Signature);
            break;
          }
        }
        ResolvePendingSymbol(false, 0);
        TPascalType* Typ = D.Found != nullptr && D.Found->IsExactlyType()
                               ? static_cast<TPascalType*>(D.Found)
                               : nullptr;
        if (Typ == nullptr) {
          // A call: the caller parses it.
          EndHere();
          return D.Found;
        }
        if (FInAttribute) {
          // An attribute's arguments go to the constructor of its class.
          TAbsSubprog* Ctor = AsSubprog(Typ->GetConstructor(C.NumCallParams()));
          if (Ctor != nullptr) {
            FRefRegistrator->AddReadRef(Location(), Ctor, Ctor->Name(), Typ, TKindSet{});
            EndHere();
            ParseCall(Ctor);
          } else {
            EndHere();
          }
          return D.Found;
        }
        // A typecast.
        TAbsBaseElement* LF = C.LastFound();
        const bool MethodRecord =
            RunPredefined().PredefinedTMethod != nullptr &&
            (LF == RunPredefined().PredefinedTMethod ||
             (LF != nullptr && LF->PasType() == RunPredefined().PredefinedTMethod));
        D.Typecast = Typ;
        if (!MethodRecord) C.StartTypecast(Typ);
        {
          // A variable written through its TMethod view is written.
          const TMethodRecordCastScope MethodCast(
              *FRefRegistrator, MethodRecord && Typ == RunPredefined().PredefinedTMethod);
          ParseExpression(TExpressionMode::emArgument, D.Callee, Typ, D.ParamIndex);
        }
        if (!MethodRecord) C.StopTypecast();
        D.CastEnded = true;
        break;
      }

      case TToken::toRightPar:
        ResolvePendingSymbol(false, 0);
        EndHere();
        return D.Found;

      case TToken::toAssignment:
        if (FPendingInlineVar != nullptr) FSymbolIsAssigned = true;
        ResolvePendingSymbol(true, 0);
        ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
        return D.Found;

      case TToken::toCaret:
        if (!C.CurrSymbol().empty()) {
          ResolvePendingSymbol(false, 0);
          if (TAbsTypedElement* Typed = AsTyped(D.Found)) {
            if (TPascalType* Deref = Typed->DereferencedType())
              C.PushSteer(Deref, TPurpose::puNone);
          }
        } else if (TPascalType* S = C.CurrSteerType(); S != nullptr && S->BaseType() != nullptr) {
          C.ChangeCurrSteerType(S->BaseType());
        }
        break;

      case TToken::toDot:
        if (D.Pending && !C.CurrSymbol().empty()) {
          if (SameTextAscii(C.CurrSymbol(), "System")) C.SetCurrModuleIndex(-2);
          ResolvePendingSymbol(false, 0);
          if (D.Found != nullptr) D.Found->SetHasDotMember(true);
          if (D.Found == nullptr && C.CurrModuleIndex() < 0) D.Pending = false;
          if (TPascalFunction* F = AsFunction(D.Found)) {
            // A call without arguments whose result the "." reaches; of an
            // overloaded function, the overload without arguments.
            TAbsBaseElement* CalledOn = FLastMember == F ? FLastMemberOf : nullptr;
            if (CollectingCall(F) != nullptr)
              if (TPascalFunction* Chosen = AsFunction(ResolveOverloadedCall(F, CalledOn))) {
                F = Chosen;
                D.Found = Chosen;
              }
            F->SetCalledAsFunc(true);
            EnterInCallGraph(F);
            if (TPascalType* Result = CallResultType(F, CalledOn))
              C.PushSteer(Result, TPurpose::puFuncCalled);
          }
        }
        if (D.Pending) D.DotMet = true;
        D.PrevWasDot = true;
        D.Dotted = true;
        break;

      default: {
        std::int32_t NumGeneric = 0;
        if (T == TToken::toLeftChevron && C.PossibleGenericsUse(NumGeneric, false)) {
          ParseDesignatorGenerics(D, NumGeneric);
          if (C.InPropertyDeclaration()) return D.Found;
          break;
        }
        if (!IsBinaryOperatorToken(T)) break;  // any other token: read on
        if (D.GenericsSeen) {
          EndHere();
          return D.Found;
        }
        if (D.Pending) {
          ResolvePendingSymbol(false, 0);
          if (C.NextToken() == TToken::toInteger) {
            ReadNext();
            Leave();  // the integer ends the designator
            break;
          }
          EndHere();
          return D.Found;
        }
        C.SetLastFound(nullptr);
        C.PopSteer();
        EndHere();
        return D.Found;
      }
    }
  }
}

void TCodeParser::ParseDesignatorIndex(TDesignatorState& D) {
  TParserContext& C = *FContext;
  const bool InWithHeader = C.InMinorCodeType(M::mtWithHeader);
  TAbsBaseElement* E = D.Found;
  // The default property of a class type indexed directly.
  auto DefaultProperty = [](TAbsElement* Typ) -> TAbsTypedElement* {
    TPascalType* T = AsType(Typ);
    return T != nullptr ? T->DefaultProperty() : nullptr;
  };
  auto SteerToProperty = [&](TAbsTypedElement* Prop) {
    TPascalType* Target = Prop->BaseType() != nullptr ? Prop->BaseType() : Prop->PasType();
    if (Target != nullptr) C.PushSteer(Target, TPurpose::puNone);
    if (InWithHeader) UpdateWithStack(Prop, Target, false);
    return Target;
  };
  if (TAbsPascalVariable* V = AsVariable(E)) {
    if (V->IsArray()) {
      if (InWithHeader) UpdateWithStack(V, C.CurrSteerType(), false);
    } else if (TPascalType* Arr = PointedArray(V)) {
      // A pointer to an array indexed (P^[I], or P[I] without the caret):
      // a member that follows belongs to the element.
      TPascalType* Element = Arr->BaseType();
      if (C.CurrSteerType() == Arr) C.ChangeCurrSteerType(Element);
      if (InWithHeader) UpdateWithStack(V, Element, false);
    } else if (TAbsTypedElement* Prop = DefaultProperty(V->PasType())) {
      D.IndexedType = SteerToProperty(Prop);
    }
  } else if (TAbsTypedElement* Prop = DefaultProperty(E)) {
    SteerToProperty(Prop);
  }
  ParseExpression(TExpressionMode::emBracketed, nullptr, D.Owner, -1);
}

void TCodeParser::ParseDesignatorGenerics(TDesignatorState& D, std::int32_t NumGeneric) {
  TParserContext& C = *FContext;
  if (D.Pending && !C.CurrSymbol().empty()) {
    // A generic declaration is named after its parameter count
    // ("Name<2>"); a name never declared so is looked up as written.
    const std::int32_t Count =
        GenericNameKey(C.CurrSymbol(), NumGeneric) >= 0 ? NumGeneric : 0;
    D.Found = ResolveDesignatorSymbol(false, Count);
  }
  TAbsBaseElement* Elem = D.Found;
  TAbsBaseElement* const Template = Elem;
  ParseGenericArgs(Elem);
  D.GenericsSeen = true;
  // A call of an overloaded generic routine (Pick<Integer>(A, B)) names the
  // template found first: its arguments choose among the templates.
  const TAbsSubprog* Routine = AsSubprog(Template);
  if (Elem != nullptr && (Routine == nullptr || !Routine->IsOverloaded())) D.Found = Elem;
  // The instance, not its template, steers a member that follows.
  if (Elem != nullptr && Elem != Template && C.NextToken() == TToken::toDot) {
    if (TPascalType* S = AsType(Elem) != nullptr ? AsType(Elem) : Elem->SteeringType())
      C.PushSteer(S, TPurpose::puNone);
  }
  Consume();
}

TAbsBaseElement* TCodeParser::ResolveDesignatorSymbol(bool AsAssignTarget,
                                                      std::int32_t GenericCount) {
  TParserContext& C = *FContext;
  TDesignatorState Fallback;
  TDesignatorState& D = FDesignator != nullptr ? *FDesignator : Fallback;
  FUnresolvedIo = TIoRoutine::ioNone;
  if (C.CurrSymbol().empty()) return nullptr;
  C.BeforeIdentifierResolved();
  std::string Symbol = C.CurrSymbol();
  const TLoc Loc = D.SymbolLoc.Line >= 0 ? D.SymbolLoc : Location();
  TAbsBaseElement* const Before = D.Found;
  const bool BeforeIsSelf = D.FoundIsSelf;
  const TPascalType* const IndexedBefore = D.IndexedType;
  D.IndexedType = nullptr;

  // 1. The lookup.
  TAbsElement* Found = nullptr;
  std::int32_t Key = -1;
  bool IsSelf = false;
  if (D.DotMet && !C.AnySteerType() && !D.PrevWasDot) {
    // A member of something whose type is not known: not looked up.
    D.DotMet = false;
  } else {
    Key = GenericCount > 0 ? GenericNameKey(Symbol, GenericCount) : NameKeyOf(Symbol);
    const TModIndex Force = C.CurrModuleIndex() >= 0 ? C.CurrModuleIndex() : -1;
    Found = FSymbolFinder->FindSymbol(Key, IsSelf, FWithStack.get(), Force, false, D.TypeOnly);
    if (Found == nullptr && D.UnitModIndex >= 0 && D.UnitModIndex != 1 && !D.UnitName.empty()) {
      // Not declared in the unit named: the unit's own name is looked up.
      Symbol = std::string(AfterLastDot(D.UnitName));
      C.SetCurrSymbol(Symbol);
      Key = NameKeyOf(GenericCount > 0 ? Symbol + "<>" : Symbol);
      Found = FSymbolFinder->FindSymbol(Key, IsSelf, FWithStack.get(), -1, false, D.TypeOnly);
    }
    if (IsSelf) C.SetLastFoundWasSelf(true);
  }
  TAbsBaseElement* E = AsBase(Found);

  // 2. An unknown argument of an overloaded call still takes its place.
  if (Found == nullptr && D.Callee != nullptr && D.Callee->IsOverloaded() &&
      FOverloadCalls->CallFor(D.Callee) != nullptr)
    AddOverloadIdentifierParam(D.Callee, nullptr, D.ParamIndex, nullptr, -1);

  // 3. The reference.
  if (Found != nullptr && E == nullptr) {
    // An element that takes no references (a form object) still uses its
    // unit.
    FRefRegistrator->AddReadRef(Loc, Found, Symbol, C.LastFound(), TKindSet{});
  } else if (E != nullptr) {
    RegisterDesignatorReference(D, E, Loc, Symbol, AsAssignTarget || C.InAssignmentLeft());
    C.SetCurrModuleIndex(-1);
    if (FReported && C.MajorCodeType() == TMajorCodeType::ctCode) {
      if (!D.Dotted && !D.AfterOuterDot && D.UnitModIndex < 0 && !IsSelf)
        RecordAmbiguousUnitRef(E, Loc);
      if (E->IsSubprog() && IsNewInstance(E) && C.LastAssigned() != nullptr)
        FNewInstanceTargets.push_back(C.LastAssigned());
      // After List[I] the constructor is called on what the default
      // property reads: an object is created again, a class reference
      // makes a new one.
      if (E->IsExactlyConstructor() && D.DotMet && IndexedBefore != nullptr) {
        if (IndexedBefore->IsClassType() && FStructures.BadObjCreate)
          FStructures.BadObjCreate->AddLocation(Loc);
      } else if (E->IsExactlyConstructor() && D.DotMet && Before != nullptr)
        RecordObjectCreation(Before, BeforeIsSelf && Before != D.Typecast, Before == D.Typecast,
                             Loc);
    }
  } else {
    // 4. Not found.
    C.CheckUnresolvedIdentifier(FWithStack.get());
    // A write or read routine of a compiler without intrinsics: a plain
    // name, not a member of something unknown.
    if (!D.Dotted && D.UnitModIndex < 0) FUnresolvedIo = IoRoutineNamed(Symbol);
    if (D.UnitModIndex >= 0 && C.CurrModuleIndex() == -1) D.DotMet = false;
    // 5. Where a type is expected an unknown name becomes a placeholder.
    if (D.TypeOnly && (D.UnitModIndex < 0 || C.CurrModuleIndex() == -1)) {
      E = MakePlaceholderType(Symbol, Loc, Key);
      D.Pending = false;
    }
  }

  // 6. FreeAndNil releases its argument.
  if (SameTextAscii(Symbol, "FreeAndNil") && ParsingCompiler() >= CV::D5)
    C.PushMinorCodeType(M::mtInFreeAndNil);

  // 7. What a with header item makes visible.
  if (E != nullptr) {
    bool Typecasted = false;
    TAbsTypedElement* TypecastType = AsTyped(C.CurrTypecast());
    if (C.UpdateWithStackNeeded(E, Typecasted, TypecastType))
      UpdateWithStack(E, TypecastType, Typecasted);
  }

  // 8. A call through a procedural variable reads the routine it holds.
  if (E != nullptr && C.MajorCodeType() == TMajorCodeType::ctCode)
    if (TAbsSubprog* Held = RoutineHeldBy(E, Loc)) E = Held;

  D.FoundIsSelf = IsSelf;
  // The element and what was before its dot, for a call that follows.
  FLastMember = E;
  FLastMemberOf = D.DotMet ? Before : nullptr;
  C.AfterIdentifierResolved(E);
  return E;
}

void TCodeParser::RegisterDesignatorReference(TDesignatorState& D, TAbsBaseElement* E, TLoc Loc,
                                              const std::string& Name, bool AssignTarget) {
  TParserContext& C = *FContext;
  const bool DotFollows = C.CurrToken() == TToken::toDot;
  if (AssignTarget) {
    const TStatementBuf* Buf = C.StatBuf();
    const bool Assigned = Buf != nullptr && Buf->LastSymbolIsAssigned();
    if (!Assigned || (E->IsClass() && C.CurrToken() == TToken::toLeftBrack))
      FRefRegistrator->AddReadRef(Loc, E, Name, C.LastFound(), TKindSet{});
    else
      FRefRegistrator->AddSetRef(Loc, E, Name, TKindSet{});
    if (!DotFollows) C.SetLastAssigned(E);
    return;
  }
  if (D.Callee == nullptr && D.ParamIndex == -1) {
    if (C.InPropertyWrite() && !E->IsSubprog())
      FRefRegistrator->AddSetRef(Loc, E, Name, TKindSet{});
    else
      FRefRegistrator->AddReadRef(Loc, E, Name, C.LastFound(), TKindSet{});
    if (C.MajorCodeType() == TMajorCodeType::ctCode) RegisterFreeCall(E);
    return;
  }
  if (FArgumentExpression) {
    // A name inside an argument expression: read, whatever the parameter.
    // An overloaded call still learns what the argument is.
    if (D.Callee != nullptr && D.Callee->IsOverloaded()) {
      TAbsSubprog* Caller = C.CurrSubProg();
      if (!FOverloadCalls->ExistsCall(D.Callee, Caller))
        FOverloadCalls->Push(std::make_unique<TOverloadCall>(D.Callee, Caller));
      AddOverloadIdentifierParam(D.Callee, E, D.ParamIndex, nullptr, -1);
    }
    FRefRegistrator->AddReadRef(Loc, E, Name, C.LastFound(), TKindSet{});
    return;
  }
  if (D.ParamIndex >= 0 && FIoCall.Kind != TIoRoutine::ioNone && FIoCall.Sub == D.Callee &&
      RegisterIoArgumentReference(D.ParamIndex, E, Loc, Name))
    return;
  if (D.Callee != nullptr && D.Callee->IsOverloaded()) {
    TAbsSubprog* Caller = C.CurrSubProg();
    if (!FOverloadCalls->ExistsCall(D.Callee, Caller))
      FOverloadCalls->Push(std::make_unique<TOverloadCall>(D.Callee, Caller));
    // The argument gets a reference of its own now (an argument passed to
    // a routine not known yet); once the overload is chosen exactly that
    // reference takes the kinds of the chosen parameter.
    TAbsBaseElement* Accessor = nullptr;
    if (E->IsExactlyProperty()) {
      auto* Prop = static_cast<TPascalProperty*>(E);
      Accessor = Prop->HasReadObj() ? Prop->ReadObj() : Prop->WriteObj();
    }
    const std::int32_t Before = E->NumRefs();
    const std::int32_t AccessorBefore = Accessor != nullptr ? Accessor->NumRefs() : 0;
    FRefRegistrator->AddParamRef(Loc, E, nullptr, Name, -1);
    AddOverloadIdentifierParam(D.Callee, E, D.ParamIndex, nullptr,
                               E->NumRefs() > Before ? E->NumRefs() - 1 : -1);
    if (Accessor != nullptr) {
      const std::int32_t AccessorRef =
          Accessor->NumRefs() > AccessorBefore ? Accessor->NumRefs() - 1 : -1;
      if (TOverloadCall* Call = FOverloadCalls->CallFor(D.Callee))
        if (TOverloadCallParam* P = Call->Param(D.ParamIndex);
            P != nullptr && !Accessor->IsExactlyType())
          P->AddObj(Accessor, AccessorRef);
    }
    return;
  }
  if (TPascalParameter* Param = ParamAt(D.Callee, D.ParamIndex)) {
    FRefRegistrator->AddParamRef(Loc, E, Param, Name, D.ParamIndex);
    if (Param->AnyVarOrOut() && !DotFollows) C.SetLastAssigned(E);
    return;
  }
  FRefRegistrator->AddParamRef(Loc, E, nullptr, Name, -1);
}

void TCodeParser::RecordAmbiguousUnitRef(TAbsBaseElement* E, TLoc Loc) {
  std::string Units;
  if (!FSymbolFinder->AmbiguousUnitReference(E, Units)) return;
  if (!FStructures.AmbiguousUnitRefLoc || !FStructures.AmbiguousUnitRefObj ||
      !FStructures.AmbiguousUnitRefUnits)
    return;
  FStructures.AmbiguousUnitRefLoc->AddLocation(Loc);
  FStructures.AmbiguousUnitRefObj->Add(E);
  FStructures.AmbiguousUnitRefUnits->Add(Units);
}

void TCodeParser::RecordObjectCreation(TAbsBaseElement* CalledOn, bool CalledOnSelf,
                                       bool CalledOnTypecast, TLoc Loc) {
  TParserContext& C = *FContext;
  // inherited Create runs the ancestor's constructor on the object being
  // made; a typecast may stand for an object or a class reference.
  if (C.InMinorCodeType(M::mtInInherited) || CalledOnTypecast) return;
  if (CalledOnSelf) {
    // Self is the class in a class method (a new instance of whatever class
    // Self is) and the object being made in a constructor (one constructor
    // calling another); in any other method the constructor runs again on
    // the object.
    const TCurrentSubProg* Bottom = C.GetBottomSubprogsStack();
    const TAbsSubprog* Method = Bottom != nullptr ? Bottom->Sub() : nullptr;
    if (Method == nullptr || Method->IsClassMethod() || Method->IsExactlyConstructor() ||
        Method->Owner() == nullptr || !Method->Owner()->IsClassType())
      return;
    if (FStructures.BadObjCreate) FStructures.BadObjCreate->AddLocation(Loc);
    return;
  }
  if (CalledOn->IsClassType()) {
    // A class named as a type: the instance made has its abstract methods.
    if (AbstractMethodLeftOpen(static_cast<TPascalType*>(CalledOn)) == nullptr) return;
    if (!FStructures.AbsClassCreatedLoc || !FStructures.AbsClassCreatedObj) return;
    FStructures.AbsClassCreatedLoc->AddLocation(Loc);
    FStructures.AbsClassCreatedObj->Add(CalledOn);
    return;
  }
  // An object of a class (not a class reference, not an old-style object,
  // whose constructor is called through its variable, not a record) whose
  // constructor runs again; unless the object is new memory that
  // NewInstance handed out, which the constructor is called on to make it
  // an instance.
  if (!CalledOn->IsAnyVariableKind() || CalledOn->IsExactlyConstant() || !CalledOn->IsClass())
    return;
  if (std::find(FNewInstanceTargets.begin(), FNewInstanceTargets.end(), CalledOn) !=
      FNewInstanceTargets.end())
    return;
  if (FStructures.BadObjCreate) FStructures.BadObjCreate->AddLocation(Loc);
}

bool TCodeParser::IsNewInstance(const TAbsBaseElement* E) {
  if (FNewInstanceKey < 0) FNewInstanceKey = NameKeyOf("newinstance");
  return FNewInstanceKey >= 0 && E->NameKey() == FNewInstanceKey;
}

TAbsBaseElement* TCodeParser::MakePlaceholderType(const std::string& Name, TLoc Loc,
                                                  std::int32_t Key) {
  TParserContext& C = *FContext;
  FUnknownTypeRef->AddLocation(Name, Loc);
  bool IsSelf = false;
  TAbsElement* Again =
      Key >= 0 ? FSymbolFinder->FindSymbol(Key, IsSelf, FWithStack.get(), -1, false, false)
               : nullptr;
  if (Again != nullptr) return AsType(Again);
  TPascalType* T = NewPascalType(Name, UndefinedLoc, C.CurrScope(), KT::ktUnknown);
  if (T == nullptr) return nullptr;
  if (TIdentifierLists* Ids = RunAllIds(); Ids != nullptr && Ids->TypesList != nullptr)
    Ids->TypesList->AddId(T);
  if (C.CurrScope() == TElementFlags::efInterfaced_Scope && FInterfacedIds != nullptr)
    FInterfacedIds->Add(T);
  if (C.CurrScope() != TElementFlags::efLocal_Scope) FSymbolFinder->AddSymbol(T);
  return T;
}

TAbsSubprog* TCodeParser::RoutineHeldBy(TAbsBaseElement* E, TLoc Loc) {
  TAbsPascalVariable* V = AsVariable(E);
  if (V == nullptr || !V->IsProceduralTypeVariable()) return nullptr;
  TAbsSubprog* Held = AsSubprog(V->LastSetAs());
  if (Held == nullptr) return nullptr;
  TAbsSubprog* Signature = AsSubprog(V->ProcTypeSub());
  if (Signature == nullptr && V->PasType() != nullptr)
    Signature = AsSubprog(V->PasType()->ProcTypeSub());
  if (Signature == nullptr || !SameParameterLists(Held, Signature, false)) return nullptr;
  const TRefList* Refs = V->RefList();
  if (Refs == nullptr) return nullptr;
  const TAbsSubprog* Current = FContext->CurrSubProg();
  for (std::int32_t I = Refs->Count() - 1; I >= 0; --I) {
    const TRef R = Refs->GetLocation(I);
    if (!R.IsSet() || R.Tag4 != Held) continue;
    // Only an assignment made in the code of the routine being parsed.
    if (Current == nullptr || !LocAtOrAfter(R.Loc, Current->CodeBeginsLoc())) return nullptr;
    TKindSet K;
    K.Include(KD::kfRead);
    Held->AddRef(Loc, K, FContext.get());
    return Held;
  }
  return nullptr;
}

bool TCodeParser::DetectUnitQualifier(TModIndex& ModIndex) {
  TParserContext& C = *FContext;
  ModIndex = -1;
  std::string Text = C.CurrSymbol();
  TModIndex Best = -1;
  std::int32_t BestDots = 0;  // the dots that belong to the best qualifier
  std::string BestText;
  std::int32_t Dots = 1;      // the dots met so far (the current token is one)
  std::int32_t Ahead = 0;     // the token after the current dot
  for (;;) {
    if (FSymbolFinder->InSymbolTable(NameKeyOf(Text))) return false;
    const TModIndex M = UnitQualifierToModIndex(Text);
    if (M >= 0) {
      Best = M;
      BestDots = Dots;
      BestText = Text;
    }
    std::string Name;
    if (C.PeekNextTokenNoFill(Name, Ahead) != TToken::toSymbol) break;
    // The last name is the member, never part of the qualifier.
    std::string Dummy;
    if (C.PeekNextTokenNoFill(Dummy, Ahead + 1) != TToken::toDot) break;
    Text += '.';
    Text += Name;
    Ahead += 2;
    ++Dots;
  }
  if (Best < 0) return false;
  C.PushMinorCodeType(M::mtInUnitRef);
  // Read the qualifier: up to its last dot, then the name after it, which
  // becomes the current symbol; the token after the name is current.
  for (std::int32_t I = 1; I < BestDots; ++I) {
    ReadNext();  // a name of the qualifier
    ReadNext();  // its dot
  }
  ReadNext();
  if (C.CurrToken() != TToken::toSymbol) {
    Leave();
    return false;
  }
  C.SetCurrSymbol(C.CurrTokenString());
  if (FDesignator != nullptr) {
    FDesignator->SymbolLoc = Location();
    FDesignator->UnitName = BestText;
  }
  ReadNext();
  ModIndex = Best;
  return true;
}

bool TCodeParser::UnitNameMatches(std::string_view UnitName, std::string_view Name) const {
  const std::string_view Short = AfterLastDot(UnitName);
  const std::size_t LastDot = UnitName.rfind('.');
  const std::string_view Namespace =
      LastDot == std::string_view::npos ? std::string_view() : UnitName.substr(0, LastDot);
  if (SameTextAscii(Name, Short)) {
    if (Namespace.empty()) return true;
    if (const TNamespaceHandler* NS = RunNamespaceHandler();
        NS != nullptr && NS->IsNameSpace(Namespace))
      return true;
  }
  if (StartsWithText(Name, "System.") && SameTextAscii(Name.substr(7), Short)) return true;
  return SameTextAscii(Name, UnitName);
}

void TCodeParser::MakeQualifierTargets() {
  FQualifierTargets.clear();
  auto Lower = [](std::string_view S) {
    std::string L(S);
    for (char& C : L) C = AsciiLower(C);
    return L;
  };
  // The names UnitNameMatches accepts for UnitName: its short name (while
  // the part before it is a namespace), "System." and the short name, and
  // the name itself.
  auto AddTargets = [&](std::string_view UnitName, TModIndex M) {
    const std::string_view Short = AfterLastDot(UnitName);
    const std::size_t LastDot = UnitName.rfind('.');
    const std::string_view Namespace =
        LastDot == std::string_view::npos ? std::string_view() : UnitName.substr(0, LastDot);
    FQualifierTargets[Lower(Short)].push_back({M, std::string(Namespace)});
    FQualifierTargets["system." + Lower(Short)].push_back({M, std::string()});
    FQualifierTargets[Lower(UnitName)].push_back({M, std::string()});
  };
  const TSourceModuleList* Modules = RunSrcModules();
  for (const IAutoStringList* List : {&FUsesIntf, &FUsesImpl}) {
    if (*List == nullptr) continue;
    for (std::int32_t I = 0; I < (*List)->GetCount(); ++I) {
      const std::string& Entry = (*List)->Get(I);
      if (SameTextAscii(Entry, "System")) {
        AddTargets("System", 1);
        continue;
      }
      const TModIndex M = UsesEntryModIndex((*List)->GetObject(I));
      if (M < 0) continue;
      // The module's own name (a uses entry may name it without its unit
      // scope).
      std::string_view UnitName = Entry;
      if (Modules != nullptr)
        if (const TSourceModule* S = Modules->GetSrcModule(M)) UnitName = S->Name();
      AddTargets(UnitName, M);
    }
  }
}

TModIndex TCodeParser::UnitQualifierToModIndex(std::string_view Name) {
  if (!FModuleName.empty() && UnitNameMatches(FModuleName, Name)) return FModIndex;
  const TQualifierTargetsStamp Stamp{
      FUsesChanges, FUsesIntf.get(), FUsesImpl.get(),
      FUsesIntf != nullptr ? FUsesIntf->GetCount() : -1,
      FUsesImpl != nullptr ? FUsesImpl->GetCount() : -1};
  if (!(Stamp == FQualifierTargetsStamp)) {
    MakeQualifierTargets();
    FQualifierTargetsStamp = Stamp;
  }
  std::string Key(Name);
  for (char& C : Key) C = AsciiLower(C);
  if (const auto It = FQualifierTargets.find(Key); It != FQualifierTargets.end()) {
    const TNamespaceHandler* NS = nullptr;
    bool NSAsked = false;
    for (const TQualifierTarget& T : It->second) {
      if (T.Namespace.empty()) return T.Module;
      if (!NSAsked) {
        NS = RunNamespaceHandler();
        NSAsked = true;
      }
      if (NS != nullptr && NS->IsNameSpace(T.Namespace)) return T.Module;
    }
  }
  if (SameTextAscii(Name, "System")) return 1;
  return -1;
}

// --- Expressions ------------------------------------------------------------------------

void TCodeParser::ParseExpression(TExpressionMode Mode, TAbsSubprog* Callee,
                                  TAbsBaseElement* Owner, std::int32_t ParamIndex) {
  using EM = TExpressionMode;
  TParserContext& C = *FContext;
  const TNestingGuard Nesting(*this);
  // The argument index of the enclosing call is given back at the end, so
  // that an index or a typecast inside an argument does not lose it.
  const std::int32_t OuterParamIndex = C.PeekCallParamIndexStack();
  C.PokeCallParamIndexStack(ParamIndex);
  std::int32_t ParenDepth = 0;
  std::int32_t BrackDepth = 0;
  bool AfterIdent = false;
  // What inline-variable inference needs: the last designator's result and
  // the kind of a string literal met.
  TAbsBaseElement* LastResult = nullptr;
  TToken LastString = TToken::toNone;
  // A minus sign that starts an argument makes the literal after it
  // negative.
  bool NegateLiteral = false;
  auto Collecting = [&]() { return CollectingCall(Callee) != nullptr; };

  ReadNext();
  Consume();
  if (C.CurrToken() == TToken::toLeftBrack && Collecting())
    AddOverloadLiteralParam(Callee, TToken::toLeftBrack, ParamIndex, false);

  auto EndHere = [this](bool Consumed) { ConsumeOrLeave(Consumed); };

  // An identifier (or a reserved word taken as one): a designator, and a
  // call when it names a routine.
  auto Identifier = [&]() {
    AfterIdent = true;
    const bool AfterAt = C.PrevToken() == TToken::toAt;
    TAbsBaseElement* E = ParseDesignator(TPascalIdKindSet{}, nullptr, Owner, ParamIndex, Callee);
    LastResult = E;
    LastString = TToken::toNone;
    if (AfterAt)
      EndAddressOperand(C);
    else
      C.PopMinorCodeType(M::mtAfterAt);
    if (FReported && E != nullptr && C.LastAssigned() != nullptr &&
        C.LastAssigned()->IsExactlyField()) {
      if (E->NameKey() >= 0 && E->NameKey() == NameKeyOf("false")) CheckZeroInitFalse();
      if (SameTextAscii(E->Name(), "Unassigned")) CheckZeroInitUnassigned();
    }
    if (TAbsSubprog* Sub = AsSubprog(E)) {
      if (TPascalFunction* F = AsFunction(Sub)) F->SetCalledAsFunc(true);
      if (!AfterAt) {
        ParseCall(Sub);
      } else if (Sub->IsOverloaded()) {
        // A routine only named (its address taken) is no call: the record
        // its name pushed is dropped, so that it cannot collect the
        // arguments of a later call.
        FOverloadCalls->PopCall(Sub);
      }
    }
  };

  for (bool First = true;; First = false) {
    if (!First) Advance();
    const TToken T = C.CurrToken();
    const bool Negate = NegateLiteral;
    NegateLiteral = false;

    if (T == TToken::toSymbol && IsDesignatorReservedWord(C.CurrKeyword()) &&
        C.PrevToken() != TToken::toDot) {
      const TCodeKind K = C.CurrKeyword();
      AfterIdent = false;
      bool Ends = false;
      switch (K) {
        case TCodeKind::sAnd:
        case TCodeKind::sAs:
        case TCodeKind::sDiv:
        case TCodeKind::sFile:
        case TCodeKind::sIn:
        case TCodeKind::sInherited:
        case TCodeKind::sIs:
        case TCodeKind::sMod:
        case TCodeKind::sNot:
        case TCodeKind::sOr:
        case TCodeKind::sShl:
        case TCodeKind::sShr:
        case TCodeKind::sXor:
          break;
        case TCodeKind::sDo:
        case TCodeKind::sDownTo:
        case TCodeKind::sOf:
        case TCodeKind::sThen:
        case TCodeKind::sTo:
          EndAddressOperand(C);
          if (K == TCodeKind::sDo) FMultiWithID = 0;
          EndHere(true);
          Ends = true;
          break;
        case TCodeKind::sElse:
        case TCodeKind::sEnd:
        case TCodeKind::sExcept:
        case TCodeKind::sFinalization:
        case TCodeKind::sFinally:
        case TCodeKind::sUntil:
          EndAddressOperand(C);
          if (Mode != EM::emPlain) {
            const CV Compiler = ParsingCompiler();
            if (Compiler == CV::BP7 || Compiler == CV::D1)
              RaiseSyntaxError(SE::seArgumentEndsAtWordTooOld);
            if (K != TCodeKind::sEnd) {
              Identifier();
              break;
            }
          }
          EndHere(false);
          Ends = true;
          break;
        case TCodeKind::sFunction:
        case TCodeKind::sProcedure:
          if (ParsingCompiler() < CV::D2009Win)
            RaiseSyntaxError(K == TCodeKind::sFunction ? SE::seAnonymousFunctionTooOld
                                                       : SE::seAnonymousProcedureTooOld);
          if (Collecting()) AddOverloadLiteralParam(Callee, TToken::toSymbol, ParamIndex, false);
          ParseAnonymousMethod(K == TCodeKind::sFunction);
          break;
        case TCodeKind::sNil:
          if (Collecting()) AddOverloadLiteralParam(Callee, TToken::toSymbol, ParamIndex, false);
          break;
        case TCodeKind::sTry:
          ParseTryStatement();
          break;
        default:
          Identifier();
          break;
      }
      if (Ends) break;
      continue;
    }

    bool Ends = false;
    switch (T) {
      case TToken::toSymbol:
        Identifier();
        break;

      case TToken::toAnsiString:
      case TToken::toUnicodeString:
        AfterIdent = false;
        if (FReported) CheckZeroInitLiteral();
        if (Utf16Length(C.CurrTokenString()) >= 2 && LocIsReportable(Location()))
          FStructures.CodeLitStrings->AddLocation(C.CurrTokenString(), Location());
        if (Collecting()) AddOverloadLiteralParam(Callee, T, ParamIndex, false);
        LastString = T;
        break;

      case TToken::toInteger:
      case TToken::toFloat:
      case TToken::toEquals:
      case TToken::toDoubleDot:
      case TToken::toDot:
      case TToken::toDiv:
      case TToken::toMultiply:
      case TToken::toPlus:
      case TToken::toMinus:
      case TToken::toLeftChevron:
      case TToken::toRightChevron:
        AfterIdent = false;
        if (FReported) CheckZeroInitLiteral();
        if (T == TToken::toInteger && C.CurrTokenString() != "0" && LocIsReportable(Location()))
          FStructures.CodeLitNumbers->AddLocation(C.CurrTokenString(), Location());
        if (T == TToken::toEquals) RecordBoolCompare();
        if ((T == TToken::toInteger || T == TToken::toFloat) && Collecting())
          AddOverloadLiteralParam(Callee, T, ParamIndex, Negate);
        if (T == TToken::toMinus && First && Collecting()) {
          const TToken Next = C.NextToken();
          NegateLiteral = Next == TToken::toInteger || Next == TToken::toFloat;
        }
        break;

      case TToken::toColon:
      case TToken::toBackslash:
        AfterIdent = false;
        break;

      case TToken::toLeftPar:
        if (AfterIdent) {
          // A call through a routine variable, with the signature of its
          // type; of an unresolved name, of no known routine.
          Leave();
          ParseCall(ProceduralSignature(LastResult));
        } else {
          ++ParenDepth;
        }
        break;

      case TToken::toRightPar:
        EndAddressOperand(C);
        if (ParenDepth == 0 && BrackDepth == 0 &&
            (Mode == EM::emPlain || Mode == EM::emArgument)) {
          if (C.InMinorCodeType(M::mtInFreeAndNil)) C.PopMinorCodeType(M::mtInFreeAndNil);
          EndHere(true);
          Ends = true;
          break;
        }
        --ParenDepth;
        break;

      case TToken::toLeftBrack:
        if (AfterIdent)
          ParseExpression(EM::emBracketed, nullptr, Owner, -1);
        else
          ++BrackDepth;
        break;

      case TToken::toRightBrack:
        C.PopMinorCodeType(M::mtAfterAt);
        if (ParenDepth == 0 && BrackDepth == 0 &&
            (Mode == EM::emPlain || Mode == EM::emBracketed)) {
          EndHere(true);
          Ends = true;
          break;
        }
        --BrackDepth;
        AfterIdent = false;
        break;

      case TToken::toAssignment:
      case TToken::toSemicolon:
        if (FPendingInlineVar != nullptr) InferInlineVarType(LastResult, LastString);
        EndHere(false);
        Ends = true;
        break;

      case TToken::toCaret:
        if (TPascalType* S = C.CurrSteerType(); S != nullptr && S->BaseType() != nullptr)
          C.ChangeCurrSteerType(S->BaseType());
        break;

      case TToken::toComma:
        AfterIdent = false;
        EndAddressOperand(C);
        if (Mode == EM::emPlain && C.InMinorCodeType(M::mtWithHeader)) {
          if (ParenDepth == 0 && BrackDepth == 0) ++FWithItem;
          if (FMultiWithID++ == 1) {
            if (FReported) FStructures.MultiWithVariables->AddLocation(Location());
            FMultiWithID = 0;
          }
        }
        if (Mode == EM::emArgument && ParenDepth == 0 && BrackDepth == 0) {
          EndHere(true);
          Ends = true;
        }
        break;

      case TToken::toAt:
        AfterIdent = false;
        C.PushMinorCodeType(M::mtAfterAt);
        break;

      case TToken::toEndOfFile:
        EndHere(false);
        Ends = true;
        break;

      default:
        RaiseSyntaxError(SE::seExpressionToken);
    }
    if (Ends) break;
  }
  C.PopMinorCodeType(M::mtInExpression);
  C.PokeCallParamIndexStack(OuterParamIndex);
}

void TCodeParser::InferInlineVarType(TAbsBaseElement* E, TToken LastString) {
  const TPredefinedDecls& Predef = RunPredefined();
  TPascalVariable* V = FPendingInlineVar;
  if (V == nullptr) return;
  if (E == nullptr) {
    if (V->PasType() != nullptr) return;
    if (LastString == TToken::toAnsiString && Predef.PredefinedAnsiString != nullptr)
      V->SetPasType(Predef.PredefinedAnsiString);
    else if (LastString == TToken::toUnicodeString && Predef.PredefinedUnicodeString != nullptr)
      V->SetPasType(Predef.PredefinedUnicodeString);
    return;
  }
  if (E->IsExactlyConstructor()) {
    if (V->PasType() == nullptr) V->SetPasType(AsType(E->Owner()));
    if (V->NumRefs() == 1) {
      TRef R = V->LastRef();
      R.Kind.Include(KD::kfCreated);
      R.Tag2 = E;
      V->SetLastRef(R);
    } else if (V->NumRefs() == 0) {
      TKindSet K;
      K.Include(KD::kfSet);
      K.Include(KD::kfCreated);
      V->AddRef(Location(), K, FContext.get());
      if (V->NumRefs() > 0) {
        TRef R = V->LastRef();
        R.Tag2 = E;
        V->SetLastRef(R);
      }
    }
    return;
  }
  // A declared type stays.
  if (V->PasType() != nullptr) return;
  if (TPascalFunction* F = AsFunction(E))
    V->SetPasType(F->ResultType());
  else if (TPascalType* T = AsType(E))
    V->SetPasType(T);
  else
    V->SetPasType(E->PasType());
}

bool TCodeParser::ParseAttribute() {
  TParserContext& C = *FContext;
  struct TAttributeFlag {
    TCodeParser& P;
    explicit TAttributeFlag(TCodeParser& AP) : P(AP) {
      P.FInAttribute = true;
      P.FContext->SetInAttribute(true);
    }
    ~TAttributeFlag() {
      P.FInAttribute = false;
      P.FContext->SetInAttribute(false);
    }
  } Flag(*this);
  const bool Closed = C.PeekNextTokenNoFill2(1) == TToken::toRightBrack;
  TAbsBaseElement* const Before = C.LastFound();
  ParseExpression(TExpressionMode::emBracketed, nullptr, nullptr, -1);
  return Closed && C.LastFound() != Before;
}

// --- With stack, object release and writes ------------------------------------------------

void TCodeParser::UpdateWithStack(TAbsBaseElement* Item, TAbsTypedElement* Typ, bool Typecasted) {
  TParserContext& C = *FContext;
  if (Item == nullptr) return;
  if (Typ == nullptr && Item->IsA(EC::ecPascalType)) Typ = static_cast<TPascalType*>(Item);
  // One entry per item of the header: the items are told apart by their
  // position in it.
  if (FWithItemHeader != C.NumPendingWith()) {
    FWithItemHeader = C.NumPendingWith();
    FWithItem = 0;
  }
  const std::int32_t Idx = FWithStack->Exists(C.NumPendingWith(), FWithItem);
  if (Idx < 0)
    FWithStack->Push(Item, Typ, C.NumPendingWith(), FWithItem, Typecasted, Location());
  else if (!FWithStack->PeekTypecasted(Idx) && Typ != nullptr)
    FWithStack->PokeItem(Idx, Item, Typ, Typecasted);
}

void TCodeParser::RegisterFreeCall(TAbsBaseElement* Elem) {
  TParserContext& C = *FContext;
  if (Elem == nullptr || Elem != RunPredefined().PredefinedTObjectFree) return;
  if (C.MajorCodeType() != TMajorCodeType::ctCode || C.InMinorCodeType(M::mtInInherited)) return;
  if (IsClassOrObjectVariable(C.LastFound())) {
    static_cast<TAbsPascalVariable*>(C.LastFound())->RegisterFreed();
    return;
  }
  TAbsBaseElement* Obj = FWithStack->GetFirstClassObj();
  if (!IsClassOrObjectVariable(Obj)) return;
  TKindSet K;
  K.Include(KD::kfRead);
  K.Include(KD::kfAlsoMemberAccess);
  K.Include(KD::kfFreed);
  if (C.InIfMain())
    K.Include(KD::kfInIfMain);
  else if (C.InIfElse())
    K.Include(KD::kfInIfElse);
  Obj->AddRef(Location(), K, FContext.get());
}

// --- Findings of literals -------------------------------------------------------------------

void TCodeParser::RecordBoolCompare() {
  TParserContext& C = *FContext;
  if (!FReported) return;
  std::string Next;
  if (C.PeekNextTokenNoFill(Next, 0) != TToken::toSymbol) return;
  const std::int32_t Key = NameKeyOf(Next);
  if (Key < 0 || (Key != NameKeyOf("true") && Key != NameKeyOf("false"))) return;
  if (IsStringToken(C.PeekNextTokenNoFill2(1))) return;
  const TLoc Loc = Location();
  if (!FStructures.BoolCompare->ExistsLocation(Loc)) FStructures.BoolCompare->AddLocation(Loc);
}

bool TCodeParser::ZeroInitCheckApplies() const {
  const TParserContext& C = *FContext;
  if (C.LastAssigned() == nullptr || !LocIsReportable(Location()) || C.InLoop()) return false;
  const TToken Next = C.NextToken();
  return Next != TToken::toRightPar && Next != TToken::toRightBrack && Next != TToken::toComma;
}

void TCodeParser::MarkZeroInit(TAbsPascalVariable* V, bool IsString) {
  const TAbsSubprog* Sub = FContext->CurrSubProg();
  if (V == nullptr || Sub == nullptr) return;
  const TLoc CodeStart = Sub->CodeBeginsLoc();
  const TRefList* Refs = V->RefList();
  bool UnknownPassed = false;
  if (Refs != nullptr) {
    for (std::int32_t I = 0; I + 1 < Refs->Count(); ++I) {
      const TRef R = Refs->GetLocation(I);
      if (!LocAtOrAfter(R.Loc, CodeStart)) continue;
      if (R.IsSet()) return;  // set earlier in this routine
      if (R.IsUnkParam()) UnknownPassed = true;
    }
  }
  if (IsString)
    V->SetZeroInit(UnknownPassed ? TElementFlags::efProbably_ZeroInitString
                                 : TElementFlags::efZeroInitString);
  else
    V->SetZeroInit(UnknownPassed ? TElementFlags::efProbably_ZeroInitField
                                 : TElementFlags::efZeroInitField);
}

void TCodeParser::CheckZeroInitLiteral() {
  TParserContext& C = *FContext;
  // Only a literal that is the whole value given: "not 0" and "1 shl 0"
  // are no zero.
  if (!ZeroInitCheckApplies() || C.PrevToken() != TToken::toAssignment) return;
  TAbsPascalVariable* V = AsVariable(C.LastAssigned());
  if (V == nullptr) return;
  const bool IsString = IsStringToken(C.CurrToken());
  const bool Empty = IsString && C.CurrTokenString().empty();
  const CV Compiler = ParsingCompiler();
  if (Compiler >= CV::D2 && Empty && V->IsExactlyVariable() && V->IsLocal()) {
    const KT K = V->PasTypeKind();
    if (K == KT::ktAnsiString || K == KT::ktUnicodeString || K == KT::ktWideString)
      MarkZeroInit(V, true);
    return;
  }
  if (!V->IsExactlyField() || V->PasTypeKind() == KT::ktVariant || Compiler == CV::BP7) return;
  if (!FContext->CurrSubProg() || !FContext->CurrSubProg()->IsExactlyConstructor()) return;
  const std::string& Text = C.CurrTokenString();
  const bool Zero = Empty || (!IsString && (C.CurrToken() == TToken::toInteger ||
                                            C.CurrToken() == TToken::toFloat) &&
                              (Text == "0" || Text == "0.0"));
  if (Zero) MarkZeroInit(V, false);
}

void TCodeParser::CheckZeroInitFalse() {
  TParserContext& C = *FContext;
  if (!ZeroInitCheckApplies() || ParsingCompiler() == CV::BP7) return;
  if (!C.CurrSubProg() || !C.CurrSubProg()->IsExactlyConstructor()) return;
  // The field is the assignment's target (":=" moved it from LastFound
  // to PrevLastFound).
  if (C.LastAssigned() != C.LastFound() && C.LastAssigned() != C.PrevLastFound()) return;
  TAbsPascalVariable* V = AsVariable(C.LastAssigned());
  if (V != nullptr && V->IsExactlyField()) MarkZeroInit(V, false);
}

void TCodeParser::CheckZeroInitUnassigned() {
  TParserContext& C = *FContext;
  if (!ZeroInitCheckApplies() || ParsingCompiler() == CV::BP7) return;
  if (!C.CurrSubProg() || !C.CurrSubProg()->IsExactlyConstructor()) return;
  TAbsPascalVariable* V = AsVariable(C.LastAssigned());
  if (V != nullptr && V->IsExactlyField() && V->PasTypeKind() == KT::ktVariant)
    MarkZeroInit(V, false);
}

}  // namespace korvane
