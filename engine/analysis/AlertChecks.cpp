#include "engine/analysis/AlertChecks.h"

#include <string>

#include "engine/analysis/CheckSteps.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/analysis/ReportPass.h"
#include "engine/analysis/VariableAlerts.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using R = TBrvReport;
using EC = TElementClass;

// The predicates of the checks that other parts of the engine decide,
// installed by them. An empty slot reports nothing.
TAlertPredicates GPredicates{};

const TCheckInfo& Check(R Family, std::int32_t Number) { return *FindCheck(Family, Number); }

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

}  // namespace

const TAlertPredicates& AlertPredicates() { return GPredicates; }

void SetAlertPredicates(const TAlertPredicates& Predicates) { GPredicates = Predicates; }

bool WARN2_IsExposedMember(const TAbsBaseElement* Element) {
  if (Element == nullptr) return false;
  // Members of classes and objects only, properties as every other kind.
  const TAbsTypedElement* Owner = Element->Owner();
  if (Owner == nullptr || !Owner->IsClassOrObject()) return false;
  if (Element->IsExactlyProperty()) {
    const auto* Prop = static_cast<const TPascalProperty*>(Element);
    return Prop->IsPublicOrPublishedMember() && Prop->Used() && Prop->IsInterfaced() &&
           !Prop->UsedFromOtherUnit() && !Prop->UsedOutsideUnit() && !Prop->FormRef() &&
           !UsedThroughInterfaceOutsideUnit(Prop);
  }
  return Element->IsPublicOrPublishedMember() && Element->Used() && Element->IsInterfaced() &&
         !Element->IsExactlyConstructor() &&
         !Element->IsExactlyDestructor() && !Element->UsedOutsideUnit() && !Element->FormRef() &&
         !Element->IsVirtual() && !Element->IsOverriding() &&
         !UsedThroughInterfaceOutsideUnit(Element);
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
  const TAlertPredicates& P = GPredicates;
  TCodeHandler* CH = Pass.CodeHandler();
  TCodePathsHandler* Paths = Pass.PathsHandler();
  constexpr TRunRule None = TRunRule::rrNone;
  constexpr TRunRule UnknownArg = TRunRule::rrUnknownArgument;
  auto* Base = E->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(E) : nullptr;

  // 1, 2.
  if (E->IsExactlyProperty() && P.STWA1_AccessInOwnAccessor)
    ElementCheck(Pass, E, Check(R::prStrongWarnings, 1), None,
                 [&] { return P.STWA1_AccessInOwnAccessor(As<TPascalProperty>(E)); });
  if (E->IsSubprog() && !E->IsExactlyConstructor() && !E->IsExactlyDestructor() &&
      P.STWA3_CallsItselfUnconditionally)
    ElementCheck(Pass, E, Check(R::prStrongWarnings, 3), None,
                 [&] { return P.STWA3_CallsItselfUnconditionally(As<TAbsSubprog>(E)); });

  // 3. Typed elements.
  if (E->IsTyped()) {
    auto* Typed = As<TAbsTypedElement>(E);
    if (P.STWA4_IndexErrors) {
      const TCheckInfo& C = Check(R::prStrongWarnings, 4);
      LocationListCheck(Pass, E, C, NamedTitle(C, E), [&](TLocList& Locs) {
        IAutoStringList Messages = TAutoStringList::Create();
        P.STWA4_IndexErrors(Typed, CH, Paths, Locs, nullptr, Messages->GetSL());
      });
    }
    if (P.STWA5_BadPointerUsage) {
      const TCheckInfo& C = Check(R::prStrongWarnings, 5);
      LocationListCheck(Pass, E, C, NamedTitle(C, E), [&](TLocList& Locs) {
        P.STWA5_BadPointerUsage(Typed, CH, Paths, Locs, nullptr);
      });
    }
    if (E->IsExactlyVariable()) {
      auto* Var = As<TAbsPascalVariable>(E);
      if (P.STWA6_BadTypecast) {
        const TCheckInfo& C = Check(R::prStrongWarnings, 6);
        LocationListCheck(Pass, E, C, NamedTitle(C, E), [&](TLocList& Locs) {
          P.STWA6_BadTypecast(Var, CH, Locs, nullptr);
        });
      }
      if (P.STWA8_SameVarInOutAndOtherParam) {
        const TCheckInfo& C = Check(R::prStrongWarnings, 8);
        LocationListCheck(Pass, E, C, NamedTitle(C, E), [&](TLocList& Locs) {
          P.STWA8_SameVarInOutAndOtherParam(Var, Locs, nullptr);
        });
      }
    }
    if (E->IsExactlyType()) {
      if (P.STWA9_GenericInterfaceWithGuid)
        ElementCheck(Pass, E, Check(R::prStrongWarnings, 9), None,
                     [&] { return P.STWA9_GenericInterfaceWithGuid(As<TPascalType>(E)); });
      if (P.STWA10_InterfaceWithoutGuid)
        ElementCheck(Pass, E, Check(R::prStrongWarnings, 10), None,
                     [&] { return P.STWA10_InterfaceWithoutGuid(As<TPascalType>(E)); });
    }
  }

  // 4. Interfaced identifiers, full-project runs only.
  if (Base != nullptr && Pass.FullRun() && Base->IsInterfaced()) {
    ElementCheck(Pass, E, Check(R::prWarnings, 1), None, [&] { return Base->WARN1_IsExposed(); });
    ElementCheck(Pass, E, Check(R::prWarnings, 2), None,
                 [&] { return WARN2_IsExposedMember(Base); });
  }

  // 5. Variables set and read.
  if (E->IsExactlyVariable()) {
    auto* Var = As<TAbsPascalVariable>(E);
    std::int32_t Unused = 0;
    ElementCheck(Pass, E, Check(R::prWarnings, 3), UnknownArg,
                 [&] { return WARN3_WARN4_ReadNeverSet(Var, CH, Paths, false); });
    ElementCheck(Pass, E, Check(R::prWarnings, 4), None,
                 [&] { return WARN3_WARN4_ReadNeverSet(Var, CH, Paths, true); });
    ElementCheck(Pass, E, Check(R::prWarnings, 5), UnknownArg,
                 [&] { return WARN5_SetNeverRead(Var, CH, Paths); });
    ElementCheck(Pass, E, Check(R::prWarnings, 6), None,
                 [&] { return WARN6_SetPossiblyNeverRead(Var); });
    ElementCheck(Pass, E, Check(R::prWarnings, 7), UnknownArg,
                 [&] { return WARN7_WARN8_ReadBeforeSet(Var, CH, Paths, Unused, false); });
    ElementCheck(Pass, E, Check(R::prWarnings, 8), None,
                 [&] { return WARN7_WARN8_ReadBeforeSet(Var, CH, Paths, Unused, true); });
  }

  // 6. Parameters.
  if (E->IsExactlyParameter()) {
    auto* Param = As<TPascalParameter>(E);
    if (P.WARN9_VarParamNeverSet)
      ElementCheck(Pass, E, Check(R::prWarnings, 9), UnknownArg,
                   [&] { return P.WARN9_VarParamNeverSet(Param); });
    if (P.WARN10_VarParamPossiblyNeverSet)
      ElementCheck(Pass, E, Check(R::prWarnings, 10), None,
                   [&] { return P.WARN10_VarParamPossiblyNeverSet(Param); });
    if (P.WARN11_ValueParamSet)
      ElementCheck(Pass, E, Check(R::prWarnings, 11), UnknownArg,
                   [&] { return P.WARN11_ValueParamSet(Param); });
    if (P.WARN12_ValueParamPossiblySet)
      ElementCheck(Pass, E, Check(R::prWarnings, 12), None,
                   [&] { return P.WARN12_ValueParamPossiblySet(Param); });
    if (P.WARN13_InterfaceParamNotConst)
      ElementCheck(Pass, E, Check(R::prWarnings, 13), None,
                   [&] { return P.WARN13_InterfaceParamNotConst(Param); });
  }

  // 7 to 12.
  if (E->IsAnyVariableKind() && P.WARN14_AbsoluteVariable)
    ElementCheck(Pass, E, Check(R::prWarnings, 14), None,
                 [&] { return P.WARN14_AbsoluteVariable(As<TAbsPascalVariable>(E)); });
  if (E->IsSubprog() && P.WARN15_NoInheritedCall)
    ElementCheck(Pass, E, Check(R::prWarnings, 15), None,
                 [&] { return P.WARN15_NoInheritedCall(As<TAbsSubprog>(E)); });
  if (E->IsExactlyDestructor() && P.WARN16_NoOverride)
    ElementCheck(Pass, E, Check(R::prWarnings, 16), None,
                 [&] { return P.WARN16_NoOverride(As<TPascalDestructor>(E)); });
  if (E->IsExactlyType() && P.WARN17_SeveralDestructors)
    ElementCheck(Pass, E, Check(R::prWarnings, 17), None,
                 [&] { return P.WARN17_SeveralDestructors(As<TPascalType>(E)); });
  if (E->IsAnyFunction() && P.WARN18_ResultNotSet)
    ElementCheck(Pass, E, Check(R::prWarnings, 18), None,
                 [&] { return P.WARN18_ResultNotSet(As<TPascalFunction>(E), CH, Paths); });
  if (E->IsSubprog() && P.WARN19_Recursive)
    ElementCheck(Pass, E, Check(R::prWarnings, 19), None,
                 [&] { return P.WARN19_Recursive(As<TAbsSubprog>(E)); });

  // 13. Labels: each dangerous place is its own line, with the fixed title.
  if (E->IsExactlyLabel() && CH != nullptr) {
    auto* Label = As<TJumpLabel>(E);
    if (P.WARN22_JumpIntoForLoop) {
      const TCheckInfo& C = Check(R::prWarnings, 22);
      LocationListCheck(Pass, E, C, C.Title, [&](TLocList& Locs) {
        P.WARN22_JumpIntoForLoop(Label, CH->Structures().ForStructures, Locs);
      });
    }
    if (P.WARN23_JumpIntoRepeatWhileLoop) {
      const TCheckInfo& C = Check(R::prWarnings, 23);
      LocationListCheck(Pass, E, C, C.Title, [&](TLocList& Locs) {
        P.WARN23_JumpIntoRepeatWhileLoop(Label, CH->Structures(), Locs);
      });
    }
  }

  // 14. Class data declared by class threadvar is thread-local too.
  if ((E->IsExactlyVariable() || E->IsExactlyField()) && P.WARN25_BadThreadVar)
    ElementCheck(Pass, E, Check(R::prWarnings, 25), None,
                 [&] { return P.WARN25_BadThreadVar(As<TAbsPascalVariable>(E)); });

  // 15. One finding per class the predicate names, on that class.
  if ((E->IsExactlyStrucFunction() || E->IsExactlyStrucProcedure()) &&
      P.WARN39_AbstractNotOverridden) {
    const TCheckInfo& C = Check(R::prWarnings, 39);
    if (Pass.MayAsk(C, E)) {
      IAutoStringList Entries = TAutoStringList::Create();
      P.WARN39_AbstractNotOverridden(As<TAbsSubprog>(E), Entries->GetSL());
      for (std::int32_t i = 0; i < Entries->GetCount(); ++i) {
        std::string Title(C.Title);
        Title += StrAfterFirstChar(U';', Entries->Get(i));
        Title += ')';
        Pass.ReportElement(static_cast<TAbsElement*>(Entries->GetObject(i)), C, Title);
      }
    }
  }

  // 16 to 19.
  if (E->IsExactlyStrucProcedure() && P.WARN62_OrphanEventHandler)
    ElementCheck(Pass, E, Check(R::prWarnings, 62), TRunRule::rrFullRun,
                 [&] { return P.WARN62_OrphanEventHandler(As<TPascalStrucProcedure>(E)); });
  if (E->IsExactlyConstructor() && P.WARN43_ConstructorNotPublic)
    ElementCheck(Pass, E, Check(R::prWarnings, 43), None,
                 [&] { return P.WARN43_ConstructorNotPublic(As<TPascalConstructor>(E)); });
  if (E->IsExactlyDestructor() && P.WARN43_DestructorNotPublic)
    ElementCheck(Pass, E, Check(R::prWarnings, 43), None,
                 [&] { return P.WARN43_DestructorNotPublic(As<TPascalDestructor>(E)); });
  if (E->IsExactlyFunction() && P.WARN44_CalledAsProcedure) {
    const TCheckInfo& C = Check(R::prWarnings, 44);
    LocationListCheck(Pass, E, C, NamedTitle(C, E), [&](TLocList& Locs) {
      P.WARN44_CalledAsProcedure(As<TPascalFunction>(E), Locs);
    });
  }
  if (E->IsExactlyProperty() && P.WARN45_MismatchedSpecifiers)
    ElementCheck(Pass, E, Check(R::prWarnings, 45), None,
                 [&] { return P.WARN45_MismatchedSpecifiers(As<TPascalProperty>(E)); });

  // 20.
  if (E->IsAnyVariableKind() && Pass.RuleHolds(UnknownArg, E) && !E->IsExactlyParameter() &&
      !E->IsExactlyProperty())
    ElementCheck(Pass, E, Check(R::prWarnings, 46), None,
                 [&] { return WARN46_SetNotLaterUsed(Base, CH, Paths); });

  // 21, 22.
  if (P.WARN49_RedeclaresSystemIdentifier && CH != nullptr)
    ElementCheck(Pass, E, Check(R::prWarnings, 49), None, [&] {
      return P.WARN49_RedeclaresSystemIdentifier(E, CH->PredefinedIdentifiers());
    });
  if (P.WARN50_KeywordName)
    ElementCheck(Pass, E, Check(R::prWarnings, 50), None, [&] { return P.WARN50_KeywordName(E); });

  // 23.
  if (Base != nullptr && Pass.RuleHolds(UnknownArg, E) && E->IsExactlyParameter() &&
      P.WARN51_OutParamReadBeforeSet)
    ElementCheck(Pass, E, Check(R::prWarnings, 51), None, [&] {
      return P.WARN51_OutParamReadBeforeSet(As<TPascalParameter>(E), CH, Paths);
    });

  // 24. Variables, fields, properties, parameters and constants, but no
  // instances.
  if (E->IsAnyVariableKind() && !E->IsExactlyFieldInstance() && !E->IsExactlyPropertyInstance()) {
    auto* Var = As<TAbsPascalVariable>(E);
    TLocList& Locs = Pass.Locations();
    if (P.WARN52_BadAssignment) {
      const TCheckInfo& C = Check(R::prWarnings, 52);
      const ILocList& AssignLocs = Pass.Analyzer().GetWarn52Locations();
      const IQuorList& AssignObjs = Pass.Analyzer().GetWarn52Objects();
      if (AssignLocs && AssignObjs && Pass.MayAsk(C, E)) {
        AssignLocs->Clear();
        AssignObjs->Clear();
        P.WARN52_BadAssignment(Var, *AssignLocs, *AssignObjs);
        Pass.ReportLocations(*AssignLocs, C, NamedTitle(C, E));
      }
    }
    if (P.WARN53_MixingInterfaceAndObject) {
      const TCheckInfo& C = Check(R::prWarnings, 53);
      LocationListCheck(Pass, E, C, NamedTitle(C, E), [&](TLocList& L) {
        P.WARN53_MixingInterfaceAndObject(Var, L);
      });
    }
    if (P.WARN54_SetBeforeOutParam)
      ElementCheck(Pass, E, Check(R::prWarnings, 54), None, [&] {
        Locs.Clear();
        return P.WARN54_SetBeforeOutParam(Var, CH, Paths, Locs);
      });
    if (P.WARN61_AssignedToItself)
      ElementCheck(Pass, E, Check(R::prWarnings, 61), None, [&] {
        Locs.Clear();
        return P.WARN61_AssignedToItself(Var, Locs);
      });
    // Each location is titled by the way its value crosses widths (a
    // location the predicate gives no direction for, by the element's own
    // width).
    if (P.WARN63_MismatchParameterSize) {
      const TCheckInfo& C = Check(R::prWarnings, 63);
      if (Pass.MayAsk(C, E)) {
        std::string Title(C.Title);
        Title += E->Name();
        const std::string SmallToLarge = Title + ") [32-bits passed to 64-bits]";
        const std::string LargeToSmall = Title + ") [64-bits passed to 32-bits]";
        Locs.Clear();
        TIntegerSizeDirections Directions;
        P.WARN63_MismatchParameterSize(Var, Locs, Directions);
        for (int i = 0; i < Locs.GetCount(); ++i) {
          const auto D = static_cast<std::size_t>(i);
          const bool Small = D < Directions.size()
                                 ? Directions[D] == TIntegerSizeDirection::sd32To64
                                 : IsIntegerKindUpTo32Bit(E);
          Pass.ReportLocation(Locs.GetLocation(i), C, Small ? SmallToLarge : LargeToSmall);
        }
      }
    }
  }

  // 25. Fields, properties, their instances and methods.
  if (E->IsExactlyField() || E->IsExactlyFieldInstance() || E->IsExactlyProperty() ||
      E->IsExactlyPropertyInstance() || E->IsMethod())
    ElementCheck(Pass, E, Check(R::prWarnings, 55), None,
                 [&] { return WARN55_RedeclaresAncestorMember(Base); });

  // 26. The place of the call is found but not reported.
  if (Base != nullptr)
    ElementCheck(Pass, E, Check(R::prWarnings, 56), None, [&] {
      TLocList& Locs = Pass.Locations();
      Locs.Clear();
      return WARN56_BadFreeAndNil(Base, Locs);
    });

  // 27. Object lifetimes.
  if (E->IsAnyVariableKind() && !E->IsExactlyParameter() && !E->IsExactlyProperty() &&
      CH != nullptr) {
    auto* Var = As<TAbsPascalVariable>(E);
    if (P.MEMO1_LocalUnprotectedFree)
      ElementCheck(Pass, E, Check(R::prMemory, 1), None,
                   [&] { return P.MEMO1_LocalUnprotectedFree(Var, CH); });
    if (P.MEMO2_NonLocalUnprotectedFree)
      ElementCheck(Pass, E, Check(R::prMemory, 2), None,
                   [&] { return P.MEMO2_NonLocalUnprotectedFree(Var, CH); });
    if (P.MEMO3_CreatedInTry)
      ElementCheck(Pass, E, Check(R::prMemory, 3), None,
                   [&] { return P.MEMO3_CreatedInTry(Var, CH->Structures()); });
    if (P.MEMO4_UnbalancedCreateFree)
      ElementCheck(Pass, E, Check(R::prMemory, 4), None,
                   [&] { return P.MEMO4_UnbalancedCreateFree(Var, CH, Paths); });
    if (P.MEMO5_CreatedTwice)
      ElementCheck(Pass, E, Check(R::prMemory, 5), None,
                   [&] { return P.MEMO5_CreatedTwice(Var, CH, Paths); });
    if (P.MEMO6_ReadBeforeCreate)
      ElementCheck(Pass, E, Check(R::prMemory, 6), None,
                   [&] { return P.MEMO6_ReadBeforeCreate(Var, CH, Paths); });
    if (P.MEMO7_ReadAfterFree)
      ElementCheck(Pass, E, Check(R::prMemory, 7), None,
                   [&] { return P.MEMO7_ReadAfterFree(Var, CH, Paths); });
  }
}

}  // namespace korvane
