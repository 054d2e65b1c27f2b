#include "engine/analysis/AlertChecks.h"

#include <string>

#include "engine/analysis/AbsElementHelper.h"
#include "engine/analysis/CheckSteps.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/ConstructorHelper.h"
#include "engine/analysis/FuncHelper.h"
#include "engine/analysis/JumpLabelHelper.h"
#include "engine/analysis/ObjectLifetimeChecks.h"
#include "engine/analysis/ParameterChecks.h"
#include "engine/analysis/PointerAlerts.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/analysis/PropHelper.h"
#include "engine/analysis/ReportPass.h"
#include "engine/analysis/SubprogHelper.h"
#include "engine/analysis/SubprogOverrides.h"
#include "engine/analysis/TypeHelper.h"
#include "engine/analysis/TypedElemHelper.h"
#include "engine/analysis/VarHelper.h"
#include "engine/analysis/VariableAlerts.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;

bool IsFieldInstanceClass(const TAbsElement* E) { return E->IsA(EC::ecPascalFieldInstance); }

// Element, a member of a descendant, hides Inherited, a member of the same
// name of an ancestor. It does not when the descendant cannot see the
// ancestor's member (strict private, or private to another unit), when
// Element is an overload of another parameter list, or when both handle
// messages (a handler replaces the ancestor's the way an override does).
bool Hides(const TAbsBaseElement* Element, const TAbsBaseElement* Inherited) {
  const TElementFlags Scope = Inherited->ClassScope();
  if (Scope == TElementFlags::efStrictPrivate_Member) return false;
  if (Scope == TElementFlags::efPrivate_Member &&
      Inherited->ModuleIndex() != Element->ModuleIndex())
    return false;
  if (Element->IsOverloaded() && Element->IsSubprog() && Inherited->IsSubprog() &&
      !SameParameterLists(static_cast<const TAbsSubprog*>(Element),
                          static_cast<const TAbsSubprog*>(Inherited), false))
    return false;
  return !(Element->IsMessage() && Inherited->IsMessage());
}

// Element hides a member of its name of Ancestor or of one of Ancestor's
// own ancestors.
bool HidesMemberOf(const TAbsBaseElement* Element, const TPascalType* Ancestor) {
  const std::int32_t Key = Element->NameKey();
  TChainGuard Guard;
  for (const TAbsTypedElement* A = Ancestor; A != nullptr && A->IsA(EC::ecPascalType);
       A = A->Owner()) {
    if (Guard.Revisits(A)) break;
    for (const TAbsBaseElement* Inherited : static_cast<const TPascalType*>(A)->Members())
      if (Inherited != nullptr && Inherited->NameKey() == Key && Hides(Element, Inherited))
        return true;
  }
  return false;
}

// Some reference of E lies in another module than Mod.
bool UsedOutsideModule(const TAbsBaseElement* E, TModIndex Mod) {
  const TRefList* Refs = E->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (Refs->GetLocation(i).Loc.Module != Mod) return true;
  return false;
}

// A method of the interface Intf or of one of its ancestors that Method,
// a method of a class that implements Intf, answers for (the same name,
// kind and parameter count) is called from outside Method's unit: those
// calls reach Method through the interface.
bool InterfaceMethodUsedOutside(const TAbsSubprog* Method, const TPascalType* Intf) {
  TChainGuard Guard;
  for (const TAbsTypedElement* I = Intf; I != nullptr && I->IsA(EC::ecPascalType);
       I = I->Owner()) {
    if (Guard.Revisits(I)) break;
    for (const TAbsBaseElement* M : static_cast<const TPascalType*>(I)->Members()) {
      if (M == nullptr || M->NameKey() != Method->NameKey() || !M->IsSubprog()) continue;
      const auto* Declared = static_cast<const TAbsSubprog*>(M);
      if (Declared->IsAnyFunction() == Method->IsAnyFunction() &&
          Declared->NumParameters() == Method->NumParameters() &&
          UsedOutsideModule(Declared, Method->ModuleIndex()))
        return true;
    }
  }
  return false;
}

// Element implements a member of an interface that code of another unit
// uses through the interface.
bool UsedThroughInterfaceOutsideUnit(const TAbsBaseElement* Element) {
  if (Element->IsExactlyProperty()) {
    const TPascalProperty* Declared =
        static_cast<const TPascalProperty*>(Element)->ImplInterfaceProperty();
    return Declared != nullptr && UsedOutsideModule(Declared, Element->ModuleIndex());
  }
  const TAbsTypedElement* Owner = Element->Owner();
  if (!Element->IsSubprog() || Owner == nullptr || !Owner->IsExactlyType()) return false;
  const auto* Type = static_cast<const TPascalType*>(Owner);
  for (std::int32_t i = 0; i < Type->NumInterfaces(); ++i)
    if (const TPascalType* Intf = Type->InterfaceItem(i);
        Intf != nullptr &&
        InterfaceMethodUsedOutside(static_cast<const TAbsSubprog*>(Element), Intf))
      return true;
  return false;
}

// A member of a generic type that code of another unit uses through an
// instance of the type (Q: TQueue<Integer>; Q.Trim): each instance has a
// member of its own standing for it.
bool UsedThroughInstanceOutsideUnit(const TAbsBaseElement* Element) {
  const TAbsTypedElement* Owner = Element->Owner();
  if (Owner == nullptr || !Owner->HasGenericParams()) return false;
  const TIdentifierLists* Ids = RunAllIds();
  const TIdList* Types = Ids != nullptr ? Ids->TypesList.get() : nullptr;
  if (Types == nullptr) return false;
  for (std::int32_t i = 0; i < Types->GetNumItems(); ++i) {
    const TAbsElement* E = Types->GetItem(i);
    if (E == nullptr || !E->IsExactlyType()) continue;
    const auto* Instance = static_cast<const TPascalType*>(E);
    if (Instance->BaseGenericType() != Owner) continue;
    for (const TMembers* L : {&Instance->Members(), &Instance->ClassMembers()})
      for (const TAbsBaseElement* M : *L)
        if (M != nullptr && M->BaseGenericType() == Element &&
            UsedOutsideModule(M, Element->ModuleIndex()))
          return true;
  }
  return false;
}

// WARN39: one finding per class the predicate names, on that class.
void ReportAbstractNotOverridden(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  IAutoStringList Entries = TAutoStringList::Create();
  WARN39_AbstractNotOverridden(As<TAbsSubprog>(E), Entries->GetSL());
  for (std::int32_t i = 0; i < Entries->GetCount(); ++i) {
    std::string Title(C.Title);
    Title += StrAfterFirstChar(U';', Entries->Get(i));
    Title += ')';
    Pass.ReportElement(static_cast<TAbsElement*>(Entries->GetObject(i)), C, Title);
  }
}

// WARN52: the places go to the analyzer's assignment lists, which exist
// while the check is selected.
void ReportBadAssignments(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  const ILocList& AssignLocs = Pass.Analyzer().GetWarn52Locations();
  const IQuorList& AssignObjs = Pass.Analyzer().GetWarn52Objects();
  if (!AssignLocs || !AssignObjs) return;
  AssignLocs->Clear();
  AssignObjs->Clear();
  WARN52_BadAssignment(As<TAbsPascalVariable>(E), *AssignLocs, *AssignObjs);
  if (AssignLocs->AnyItems()) Pass.ReportLocations(*AssignLocs, C, NamedTitle(C, E));
}

// WARN63: each location is titled by the way its value crosses widths (a
// location the predicate gives no direction for, by the element's own
// width).
void ReportIntegerSizeMismatches(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  TLocList& Locs = Pass.Locations();
  Locs.Clear();
  TIntegerSizeDirections Directions;
  WARN63_MismatchParameterSize(As<TAbsPascalVariable>(E), Locs, Directions);
  if (!Locs.AnyItems()) return;  // most variables have none: no titles to make
  std::string Title(C.Title);
  Title += E->Name();
  const std::string SmallToLarge = Title + ") [32-bits passed to 64-bits]";
  const std::string LargeToSmall = Title + ") [64-bits passed to 32-bits]";
  for (int i = 0; i < Locs.GetCount(); ++i) {
    const auto D = static_cast<std::size_t>(i);
    const bool Small = D < Directions.size() ? Directions[D] == TIntegerSizeDirection::sd32To64
                                             : IsIntegerKindUpTo32Bit(E);
    Pass.ReportLocation(Locs.GetLocation(i), C, Small ? SmallToLarge : LargeToSmall);
  }
}

}  // namespace

bool WARN2_IsExposedMember(const TAbsBaseElement* Element) {
  if (Element == nullptr) return false;
  // Members of classes and objects only, properties as every other kind.
  const TAbsTypedElement* Owner = Element->Owner();
  if (Owner == nullptr || !Owner->IsClassOrObject()) return false;
  if (Element->IsExactlyProperty()) {
    const auto* Prop = static_cast<const TPascalProperty*>(Element);
    return Prop->IsPublicOrPublishedMember() && Prop->Used() && Prop->IsInterfaced() &&
           !Prop->UsedFromOtherUnit() && !Prop->UsedOutsideUnit() && !Prop->FormRef() &&
           !UsedThroughInterfaceOutsideUnit(Prop) && !UsedThroughInstanceOutsideUnit(Prop);
  }
  return Element->IsPublicOrPublishedMember() && Element->Used() && Element->IsInterfaced() &&
         !Element->IsExactlyConstructor() &&
         !Element->IsExactlyDestructor() && !Element->UsedOutsideUnit() && !Element->FormRef() &&
         !Element->IsVirtual() && !Element->IsOverriding() &&
         !UsedThroughInterfaceOutsideUnit(Element) && !UsedThroughInstanceOutsideUnit(Element);
}

bool WARN55_RedeclaresAncestorMember(const TAbsBaseElement* Element) {
  if (Element == nullptr || IsFieldInstanceClass(Element)) return false;
  const TAbsTypedElement* Owner = Element->Owner();
  if (!Element->IsMember() || Owner == nullptr) return false;
  if (Element->IsOverriding() || Element->IsExactlyConstructor()) return false;
  if (Element->IsA(EC::ecPascalDestructor) && Element->IsClassMethod()) return false;
  if (Owner->IsInterface()) return false;

  // A property written without a type stays the inherited one.
  if (Element->IsExactlyProperty() &&
      static_cast<const TPascalProperty*>(Element)->RedeclaresInherited())
    return false;

  if (!Element->IsReintroduced() && !Element->HasGenericArgs() && !Owner->HasGenericArgs()) {
    const TAbsTypedElement* NestedOuter =
        Owner->IsExactlyType() ? static_cast<const TPascalType*>(Owner)->NestedOuter() : nullptr;
    // A type nested in another (a record declared inside a class) has the
    // enclosing type as its owner, not as an ancestor: the members of the
    // enclosing type's ancestors are no members it inherits.
    const TAbsTypedElement* Ancestor = Owner->Owner();
    if (Ancestor != nullptr && Ancestor != NestedOuter && Ancestor->IsExactlyType() &&
        !Ancestor->HasGenericArgs() &&
        HidesMemberOf(Element, static_cast<const TPascalType*>(Ancestor)))
      return true;
  }
  // A helper's method that repeats a member of the type it helps. (The
  // helper's own member list holds the method itself, so the helped type is
  // the one to search.)
  if (Element->IsMethod() && Owner->IsHelper()) {
    const std::int32_t Key = Element->NameKey();
    const TPascalType* Helped = static_cast<const TPascalType*>(Owner)->Helps();
    if (Helped != nullptr &&
        (Helped->Members().ExistsMember(Key) || Helped->ClassMembers().ExistsMember(Key)))
      return true;
  }
  return false;
}

bool WARN56_BadFreeAndNil(const TAbsBaseElement* Element, TLocList& Locs) {
  if (Element == nullptr || Element->IsClassOrObject()) return false;
  const TRefList* Refs = Element->RefList();
  if (Refs == nullptr) return false;
  const std::int32_t FreeAndNilKey = PredefinedIdentifierKey(TPredefinedIdentifier::pi_freeandnil);
  const bool IsInterface = Element->IsInterface();
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsImplicit() || R.IsElementFollows() || R.Tag3 == nullptr) continue;
    if (!IsInterface && !R.IsFreed()) continue;
    if (!R.Tag3->IsExactlyParameter()) continue;
    const auto* Param = static_cast<const TPascalParameter*>(R.Tag3);
    const TAbsBaseElement* Sub = Param->SubProgOwner();
    if (Sub == nullptr || FreeAndNilKey < 0 || Sub->NameKey() != FreeAndNilKey) continue;
    const std::string Unit = AsciiUpperCase(LocToUnitFileName(Param->DeclarationBeginsLoc()));
    if (Unit.find("SYSUTILS") == std::string::npos) continue;
    Locs.AddLocation(R.Loc);
    return true;
  }
  return false;
}

void ReportAlertChecks(TReportPass& Pass, TAbsElement* E) {
  TElementWalk W(Pass, E);
  TCodeHandler* CH = Pass.CodeHandler();
  TCodePathsHandler* Paths = Pass.PathsHandler();
  constexpr TRunRule UnknownArg = TRunRule::rrUnknownArgument;
  constexpr TLocationTitle Named = TLocationTitle::ltNamed;
  constexpr TLocationTitle Fixed = TLocationTitle::ltFixed;
  const bool Base = E->IsAbsBaseElement();
  const bool Typed = E->IsTyped();
  const bool Variable = E->IsExactlyVariable();
  const bool Parameter = E->IsExactlyParameter();
  const bool Property = E->IsExactlyProperty();
  const bool Type = E->IsExactlyType();
  const bool Subprog = E->IsSubprog();
  const bool AnyVariable = E->IsAnyVariableKind();
  // Interfaced identifiers, full-project runs only.
  const bool Exposed = Base && Pass.FullRun() && E->IsInterfaced();
  // Labels: each dangerous place is its own line, with the fixed title.
  const bool Label = E->IsExactlyLabel() && CH != nullptr;
  // Variables, fields, properties, parameters and constants, but no
  // instances.
  const bool Assignable =
      AnyVariable && !E->IsExactlyFieldInstance() && !E->IsExactlyPropertyInstance();
  // What holds a value of its own: no parameter, no property.
  const bool Holder = AnyVariable && !Parameter && !Property;
  std::int32_t Unused = 0;
  const auto Var = [&] { return As<TAbsPascalVariable>(E); };

  W.Ask(Stwa(1), Property, STWA1_AccessInOwnAccessor);
  W.Ask(Stwa(3), Subprog && !E->IsExactlyConstructor() && !E->IsExactlyDestructor(),
        STWA3_CallsItselfUnconditionally);
  W.AtLocations(Stwa(4), Typed, Named, [&](TLocList& Locs) {
    IAutoStringList Messages = TAutoStringList::Create();
    STWA4_IndexErrors(As<TAbsTypedElement>(E), CH, Paths, Locs, nullptr, Messages->GetSL());
  });
  W.AtLocations(Stwa(5), Typed, Named, [&](TLocList& Locs) {
    STWA5_BadPointerUsage(As<TAbsTypedElement>(E), CH, Paths, Locs, nullptr);
  });
  W.AtLocations(Stwa(6), Variable, Named,
                [&](TLocList& Locs) { STWA6_BadTypecast(Var(), CH, Locs, nullptr); });
  W.AtLocations(Stwa(8), Variable, Named,
                [&](TLocList& Locs) { STWA8_SameVarInOutAndOtherParam(Var(), Locs, nullptr); });
  W.Ask(Stwa(9), Type, STWA9_GenericInterfaceWithGuid);
  W.Ask(Stwa(10), Type, STWA10_InterfaceWithoutGuid);
  W.Ask(Warn(1), Exposed, [&] { return As<TAbsBaseElement>(E)->WARN1_IsExposed(); });
  W.Ask(Warn(2), Exposed, WARN2_IsExposedMember);
  W.Ask(Warn(3), Variable, UnknownArg, WARN3_WARN4_ReadNeverSet, CH, Paths, false);
  W.Ask(Warn(4), Variable, WARN3_WARN4_ReadNeverSet, CH, Paths, true);
  W.Ask(Warn(5), Variable, UnknownArg, WARN5_SetNeverRead, CH, Paths);
  W.Ask(Warn(6), Variable, WARN6_SetPossiblyNeverRead);
  W.Ask(Warn(7), Variable, UnknownArg, WARN7_WARN8_ReadBeforeSet, CH, Paths, Unused, false);
  W.Ask(Warn(8), Variable, WARN7_WARN8_ReadBeforeSet, CH, Paths, Unused, true);
  W.Ask(Warn(9), Parameter, UnknownArg, WARN9_VarParamNeverSet);
  W.Ask(Warn(10), Parameter, WARN10_VarParamPossiblyNeverSet);
  W.Ask(Warn(11), Parameter, UnknownArg, WARN11_ValueParamSet);
  W.Ask(Warn(12), Parameter, WARN12_ValueParamPossiblySet);
  W.Ask(Warn(13), Parameter, WARN13_InterfaceParamNotConst);
  W.Ask(Warn(14), AnyVariable, WARN14_AbsoluteVariable);
  W.Ask(Warn(15), Subprog, WARN15_NoInheritedCall);
  W.Ask(Warn(16), E->IsExactlyDestructor(), WARN16_NoOverride);
  W.Ask(Warn(17), Type, WARN17_SeveralDestructors);
  W.Ask(Warn(18), E->IsAnyFunction(), WARN18_ResultNotSet, CH, Paths);
  W.Ask(Warn(19), Subprog, WARN19_Recursive);
  W.AtLocations(Warn(22), Label, Fixed, [&](TLocList& Locs) {
    WARN22_JumpIntoForLoop(As<TJumpLabel>(E), CH->Structures().ForStructures, Locs);
  });
  W.AtLocations(Warn(23), Label, Fixed, [&](TLocList& Locs) {
    WARN23_JumpIntoRepeatWhileLoop(As<TJumpLabel>(E), CH->Structures(), Locs);
  });
  // Class data declared by class threadvar is thread-local too.
  W.Ask(Warn(25), Variable || E->IsExactlyField(), WARN25_BadThreadVar);
  W.Custom(Warn(39), E->IsExactlyStrucFunction() || E->IsExactlyStrucProcedure(),
           ReportAbstractNotOverridden);
  W.Ask(Warn(62), E->IsExactlyStrucProcedure(), TRunRule::rrFullRun, WARN62_OrphanEventHandler);
  W.Ask(Warn(43), E->IsExactlyConstructor(), WARN43_ConstructorNotPublic);
  W.Ask(Warn(43), E->IsExactlyDestructor(), WARN43_DestructorNotPublic);
  W.AtLocations(Warn(44), E->IsExactlyFunction(), Named, [&](TLocList& Locs) {
    WARN44_CalledAsProcedure(As<TPascalFunction>(E), Locs);
  });
  W.Ask(Warn(45), Property, WARN45_MismatchedSpecifiers);
  W.Ask(Warn(46), Holder, UnknownArg, WARN46_SetNotLaterUsed, CH, Paths);
  W.Ask(Warn(49), CH != nullptr,
        [&] { return WARN49_RedeclaresSystemIdentifier(E, CH->PredefinedIdentifiers()); });
  W.Ask(Warn(50), true, WARN50_KeywordName);
  W.Ask(Warn(51), Base && Parameter, UnknownArg, WARN51_OutParamReadBeforeSet, CH, Paths);
  W.Custom(Warn(52), Assignable, ReportBadAssignments);
  W.AtLocations(Warn(53), Assignable, Named,
                [&](TLocList& Locs) { WARN53_MixingInterfaceAndObject(Var(), Locs); });
  // The places WARN54 and WARN61 find are not reported.
  W.Ask(Warn(54), Assignable,
        [&] { return WARN54_SetBeforeOutParam(Var(), CH, Paths, W.ClearedLocations()); });
  W.Ask(Warn(61), Assignable,
        [&] { return WARN61_AssignedToItself(Var(), W.ClearedLocations()); });
  W.Custom(Warn(63), Assignable, ReportIntegerSizeMismatches);
  W.Ask(Warn(55),
        E->IsExactlyField() || E->IsExactlyFieldInstance() || Property ||
            E->IsExactlyPropertyInstance() || E->IsMethod(),
        WARN55_RedeclaresAncestorMember);
  // The place of the call is found but not reported.
  W.Ask(Warn(56), Base,
        [&] { return WARN56_BadFreeAndNil(As<TAbsBaseElement>(E), W.ClearedLocations()); });
  W.Ask(Memo(1), Holder && CH != nullptr, MEMO1_LocalUnprotectedFree, CH);
  W.Ask(Memo(2), Holder && CH != nullptr, MEMO2_NonLocalUnprotectedFree, CH);
  W.Ask(Memo(3), Holder && CH != nullptr,
        [&] { return MEMO3_CreatedInTry(Var(), CH->Structures()); });
  W.Ask(Memo(4), Holder && CH != nullptr, MEMO4_UnbalancedCreateFree, CH, Paths);
  W.Ask(Memo(5), Holder && CH != nullptr, MEMO5_CreatedTwice, CH, Paths);
  W.Ask(Memo(6), Holder && CH != nullptr, MEMO6_ReadBeforeCreate, CH, Paths);
  W.Ask(Memo(7), Holder && CH != nullptr, MEMO7_ReadAfterFree, CH, Paths);
}

}  // namespace korvane
