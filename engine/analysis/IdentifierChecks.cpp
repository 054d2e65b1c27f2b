#include "engine/analysis/IdentifierChecks.h"

#include <string>

#include "engine/analysis/CheckSteps.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/ReportPass.h"
#include "engine/source/ReportCodes.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "shared/AnalyzerOptions.h"

namespace korvane {

namespace {

using R = TBrvReport;

TReductionPredicates GReductions{};
TOptimizationPredicates GOptimizations{};
TConventionPredicates GConventions{};

const TCheckInfo& Check(R Family, std::int32_t Number) { return *FindCheck(Family, Number); }

// The element check of a predicate slot: an empty slot is never asked.
template <typename TSlot, typename TElement, typename... TArgs>
void SlotCheck(TReportPass& Pass, TElement* E, const TCheckInfo& C, TRunRule Rule, TSlot Slot,
               TArgs&&... Args) {
  if (Slot != nullptr && Pass.MayAsk(C, E, Rule) && Slot(E, std::forward<TArgs>(Args)...))
    Pass.ReportElement(E, C);
}

bool ExactlyOneOf(const TAbsElement* E, std::initializer_list<TElementClass> Classes) {
  for (TElementClass C : Classes)
    if (E->IsExactly(C)) return true;
  return false;
}

const TCodeStructures& Structures(const TReportPass& Pass) {
  return Pass.CodeHandler()->Structures();
}

}  // namespace

const TReductionPredicates& ReductionPredicates() { return GReductions; }
const TOptimizationPredicates& OptimizationPredicates() { return GOptimizations; }
const TConventionPredicates& ConventionPredicates() { return GConventions; }
void SetReductionPredicates(const TReductionPredicates& Predicates) { GReductions = Predicates; }
void SetOptimizationPredicates(const TOptimizationPredicates& Predicates) {
  GOptimizations = Predicates;
}
void SetConventionPredicates(const TConventionPredicates& Predicates) {
  GConventions = Predicates;
}

// --- Reductions ------------------------------------------------------------------------

void ReductionChecks(TReportPass& Pass, TAbsElement* Element) {
  if (Element == nullptr) return;
  const TReductionPredicates& P = GReductions;
  using EC = TElementClass;
  const auto C = [](std::int32_t N) -> const TCheckInfo& { return Check(R::prReduction, N); };

  if (Element->IsAbsBaseElement()) {
    auto* Base = As<TAbsBaseElement>(Element);
    // An identifier that nothing uses. Outside a full-project run an
    // interfaced identifier may be used by a unit the run did not read, and
    // one passed to an unresolved parameter may be used by it.
    ElementCheck(Pass, Element, C(1), TRunRule::rrInterfacedUnknownArgument,
                 [&] { return Base->REDU1_NotUsed(); });
    // A field reached through a variable or a pointer (V.F, P^.F) is part
    // of that variable, no local identifier of its own.
    if (!Element->IsExactlyFieldInstance() &&
        Pass.RuleHolds(TRunRule::rrUnknownArgument, Element)) {
      ElementCheck(Pass, Element, C(2), TRunRule::rrNone,
                   [&] { return Base->REDU2_REDU3_LocalLowerScope(false); });
      ElementCheck(Pass, Element, C(3), TRunRule::rrNone,
                   [&] { return Base->REDU2_REDU3_LocalLowerScope(true); });
    }
  }

  if (Element->IsAnyVariableKind()) {
    auto* Var = As<TAbsPascalVariable>(Element);
    if (!Element->IsExactlyParameter() && !Element->IsExactlyProperty() &&
        !Element->IsExactlyFieldInstance())
      SlotCheck(Pass, Var, C(4), TRunRule::rrUnknownArgument, P.REDU4_SetAndReadOnce,
                Structures(Pass));
    if (!Element->IsExactlyParameter())
      SlotCheck(Pass, Var, C(5), TRunRule::rrNone, P.REDU5_PossiblySetAndReadOnce,
                Structures(Pass));
    if (!Element->IsExactlyFieldInstance() && !Element->IsExactlyPropertyInstance()) {
      SlotCheck(Pass, Var, C(6), TRunRule::rrFullRunUnknownArgument, P.REDU6_REDU7_SetTwice,
                Pass.CodeHandler(), Pass.PathsHandler(), false);
      SlotCheck(Pass, Var, C(7), TRunRule::rrFullRun, P.REDU6_REDU7_SetTwice,
                Pass.CodeHandler(), Pass.PathsHandler(), true);
    }
  }

  if (Element->IsExactlyField()) {
    auto* Field = As<TPascalField>(Element);
    SlotCheck(Pass, Field, C(8), TRunRule::rrNone, P.REDU8_ZeroInitialized);
    SlotCheck(Pass, Field, C(9), TRunRule::rrNone, P.REDU9_PossiblyZeroInitialized);
  }

  if (Element->IsAnyVariableKind() && !Element->IsExactlyParameter() &&
      !Element->IsExactlyProperty()) {
    auto* Var = As<TAbsPascalVariable>(Element);
    SlotCheck(Pass, Var, C(10), TRunRule::rrNone, P.REDU10_EmptyStringInit);
    SlotCheck(Pass, Var, C(11), TRunRule::rrNone, P.REDU11_PossiblyEmptyStringInit);
  }

  if (Element->IsAbsBaseElement() &&
      ExactlyOneOf(Element, {EC::ecPascalFunction, EC::ecPascalStrucFunction,
                             EC::ecPascalOperator}))
    SlotCheck(Pass, As<TPascalFunction>(Element), C(12), TRunRule::rrInterfacedUnknownArgument,
              P.REDU12_ResultAlwaysIgnored);

  if (Element->IsSubprog()) {
    auto* Sub = As<TAbsSubprog>(Element);
    if (Element->IsExactlyProcedure() || Element->IsExactlyFunction())
      SlotCheck(Pass, Sub, C(13), TRunRule::rrInterfaced, P.REDU13_CalledOnce);
    if (Element->IsExactlyStrucProcedure() || Element->IsExactlyStrucFunction())
      SlotCheck(Pass, Sub, C(14), TRunRule::rrInterfaced, P.REDU14_MethodCalledOnce);
  }

  if (Element->IsAnyVariableKind() && P.REDU16_BooleanAssignment != nullptr)
    LocationListCheck(Pass, Element, C(16), NamedTitle(C(16), Element), [&](TLocList& Locs) {
      P.REDU16_BooleanAssignment(As<TAbsPascalVariable>(Element), Pass.CodeHandler(), Locs);
    });

  if (Element->IsExactlyField())
    SlotCheck(Pass, As<TPascalField>(Element), C(17), TRunRule::rrNone,
              P.REDU17_UsedInSingleMethod);

  if (Element->IsAnyVariableKind())
    SlotCheck(Pass, As<TAbsPascalVariable>(Element), C(18), TRunRule::rrNone,
              P.REDU18_ConsiderInterface);

  // A local identifier (not a parameter) that nothing uses: the same
  // question, asked of what a subprogram declares, without a run rule,
  // since nothing outside the subprogram can see it.
  if (Element->IsAbsBaseElement() && Element->IsLocal() && !Element->IsExactlyParameter()) {
    auto* Base = As<TAbsBaseElement>(Element);
    ElementCheck(Pass, Element, C(24), TRunRule::rrNone, [&] { return Base->REDU1_NotUsed(); });
  }
}

// --- Optimisations -----------------------------------------------------------------------

void OptimizationChecks(TReportPass& Pass, TAbsElement* Element) {
  if (Element == nullptr) return;
  const TOptimizationPredicates& P = GOptimizations;
  const auto C = [](std::int32_t N) -> const TCheckInfo& {
    return Check(R::prOptimization, N);
  };

  if (Element->IsExactlyParameter()) {
    auto* Param = As<TPascalParameter>(Element);
    SlotCheck(Pass, Param, C(1), TRunRule::rrNone, P.OPTI1_MissingConstString);
    SlotCheck(Pass, Param, C(2), TRunRule::rrNone, P.OPTI2_MissingConstRecord);
    SlotCheck(Pass, Param, C(3), TRunRule::rrNone, P.OPTI3_MissingConstArray);
  }

  if (Element->IsExactlyProperty())
    SlotCheck(Pass, As<TPascalProperty>(Element), C(4), TRunRule::rrNone,
              P.OPTI4_ArrayPropertyInMethods);

  if (Element->IsSubprog()) {
    auto* Sub = As<TAbsSubprog>(Element);
    SlotCheck(Pass, Sub, C(5), TRunRule::rrInterfacedUnknownArgument,
              P.OPTI5_VirtualNotOverridden);
    SlotCheck(Pass, Sub, C(6), TRunRule::rrNone, P.OPTI6_UsesOuterLocals);
    // Reported once on the subprogram that holds local subprograms, however
    // many it holds; selection and suppression are asked of the local one.
    const TCheckInfo& C7 = C(7);
    if (P.OPTI7_IsLocalSubprogram != nullptr && Pass.MayAsk(C7, Element) &&
        P.OPTI7_IsLocalSubprogram(Sub)) {
      TAbsBaseElement* Outer = Sub->SubProgOwner();
      if (Outer != nullptr && !Outer->Flag1()) {
        Pass.ReportElement(Outer, C7);
        Outer->SetFlag1(true);
      }
    }
  }

  if (Element->IsAbsBaseElement() && Element->IsExactlyParameter() &&
      Pass.RuleHolds(TRunRule::rrInterfacedUnknownArgument, Element))
    SlotCheck(Pass, As<TPascalParameter>(Element), C(8), TRunRule::rrNone, P.OPTI8_VarCanBeOut,
              Pass.CodeHandler(), Pass.PathsHandler());

  if (Element->IsSubprog() && P.OPTI9_NotInlined != nullptr) {
    const TCheckInfo& C9 = C(9);
    if (Pass.MayAsk(C9, Element)) {
      std::vector<TNotInlinedCall> Calls;
      P.OPTI9_NotInlined(As<TAbsSubprog>(Element), Calls);
      for (const TNotInlinedCall& Call : Calls)
        Pass.ReportLocation(Call.Loc, C9,
                            Call.Name + std::string(C9.Title) + Call.UnitName + "(" +
                                std::to_string(Call.CallLine) + ")");
    }
  }

  if (Element->IsExactlyVariable()) {
    auto* Var = As<TPascalVariable>(Element);
    SlotCheck(Pass, Var, C(10), TRunRule::rrNone, P.OPTI10_ManagedCanBeInline,
              Structures(Pass));
    SlotCheck(Pass, Var, C(11), TRunRule::rrNone, P.OPTI11_ManagedInlineInLoop,
              Structures(Pass));
  }
}

// --- Conventions -------------------------------------------------------------------------

void ConventionChecks(TReportPass& Pass, TAbsElement* Element) {
  if (Element == nullptr || Element->IsExactlyFieldInstance()) return;
  const TConventionPredicates& P = GConventions;
  using EC = TElementClass;
  const auto C = [](std::int32_t N) -> const TCheckInfo& { return Check(R::prConvention, N); };
  const bool Base = Element->IsAbsBaseElement();

  if (Element->IsExactlyType()) {
    auto* Type = As<TPascalType>(Element);
    SlotCheck(Pass, Type, C(1), TRunRule::rrNone, P.CONV1_OrdinaryTypeWithoutT);
    SlotCheck(Pass, Type, C(2), TRunRule::rrNone, P.CONV2_ExceptionTypeWithoutE);
    SlotCheck(Pass, Type, C(3), TRunRule::rrNone, P.CONV3_PointerTypeWithoutP);
    SlotCheck(Pass, Type, C(4), TRunRule::rrNone, P.CONV4_InterfaceTypeWithoutI);
  }

  if (Element->IsExactlyField())
    SlotCheck(Pass, As<TPascalField>(Element), C(5), TRunRule::rrNone, P.CONV5_NotPrivate);

  if (Element->IsExactlyProperty()) {
    auto* Prop = As<TPascalProperty>(Element);
    // Found through the property, reported on the field it exposes.
    const TCheckInfo& C6 = C(6);
    TAbsBaseElement* Field = nullptr;
    if (P.CONV6_ExposedFieldWithoutF != nullptr && Pass.MayAsk(C6, Element) &&
        P.CONV6_ExposedFieldWithoutF(Prop, Field) && Field != nullptr)
      Pass.ReportElement(Field, C6);
    SlotCheck(Pass, Prop, C(7), TRunRule::rrNone, P.CONV7_EventPropertyName);
    SlotCheck(Pass, Prop, C(8), TRunRule::rrNone, P.CONV8_ReadMethodWithoutGet);
    SlotCheck(Pass, Prop, C(9), TRunRule::rrNone, P.CONV9_WriteMethodWithoutSet);
  }

  if (Element->IsExactlyConstructor())
    SlotCheck(Pass, As<TPascalConstructor>(Element), C(10), TRunRule::rrNone, P.CONV10_BadName);
  if (Element->IsExactlyDestructor())
    SlotCheck(Pass, As<TPascalDestructor>(Element), C(11), TRunRule::rrNone, P.CONV11_BadName);

  if (Base && P.CONV12_UnsuitableName != nullptr)
    SlotCheck(Pass, As<TAbsBaseElement>(Element), C(12), TRunRule::rrNone,
              P.CONV12_UnsuitableName, Pass.CodeHandler()->PredefinedIdentifiers());

  if (Element->IsExactlyProperty() && P.CONV14_VisibleAccessMethods != nullptr) {
    // Found through the property, reported on each visible accessor, the
    // read accessor first.
    const TCheckInfo& C14 = C(14);
    TAbsBaseElement* ReadAccessor = nullptr;
    TAbsBaseElement* WriteAccessor = nullptr;
    if (Pass.MayAsk(C14, Element) &&
        P.CONV14_VisibleAccessMethods(As<TPascalProperty>(Element), ReadAccessor,
                                      WriteAccessor)) {
      if (ReadAccessor != nullptr) Pass.ReportElement(ReadAccessor, C14);
      if (WriteAccessor != nullptr) Pass.ReportElement(WriteAccessor, C14);
    }
  }

  if (Base)
    SlotCheck(Pass, As<TAbsBaseElement>(Element), C(15), TRunRule::rrNone,
              P.CONV15_HardToReadName);
  if (Element->IsExactlyLabel())
    SlotCheck(Pass, As<TJumpLabel>(Element), C(16), TRunRule::rrNone, P.CONV16_LabelUsed);
  if (Element->IsExactlyType())
    SlotCheck(Pass, As<TPascalType>(Element), C(17), TRunRule::rrNone,
              P.CONV17_BadVisibilityOrder);
  if (Base)
    SlotCheck(Pass, As<TAbsBaseElement>(Element), C(18), TRunRule::rrNone,
              P.CONV18_NameWithNumerals);

  if (Base) {
    auto* B = As<TAbsBaseElement>(Element);
    ElementCheck(Pass, Element, C(19), TRunRule::rrNone, [&] { return B->CONV19_Shadows(); });
    ElementCheck(Pass, Element, C(20), TRunRule::rrNone,
                 [&] { return B->CONV20_ShadowsMember(); });
    ElementCheck(Pass, Element, C(21), TRunRule::rrNone,
                 [&] { return B->CONV21_MemberNameCollision(); });
    if (Element->IsExactlyField()) {
      auto* Field = As<TPascalField>(Element);
      SlotCheck(Pass, Field, C(22), TRunRule::rrNone, P.CONV22_NotPrivateOrProtected);
      SlotCheck(Pass, Field, C(23), TRunRule::rrNone, P.CONV23_NameWithoutF);
    }
  }

  if (Element->IsExactlyParameter()) {
    // An empty prefix option turns its check off.
    auto* Param = As<TPascalParameter>(Element);
    const lvx::TLvxAnalyzerOptions& O = Pass.Options();
    const struct {
      std::int32_t Number;
      const char16_t* Prefix;
      bool (*Slot)(TPascalParameter*, std::string_view);
    } Prefixed[] = {{24, O.PrefixCONV24, P.CONV24_ValueParamPrefix},
                    {25, O.PrefixCONV25, P.CONV25_ConstParamPrefix},
                    {26, O.PrefixCONV26, P.CONV26_OutParamPrefix},
                    {27, O.PrefixCONV27, P.CONV27_VarParamPrefix}};
    for (const auto& Row : Prefixed) {
      const TCheckInfo& CP = C(Row.Number);
      if (Row.Slot == nullptr || !Pass.MayAsk(CP, Element)) continue;
      const std::string Prefix = lvx::OptionText(Row.Prefix, lvx::LvxShortStringSize);
      if (!Prefix.empty() && Row.Slot(Param, Prefix)) Pass.ReportElement(Element, CP);
    }
  }

  if (ExactlyOneOf(Element,
                   {EC::ecPascalFunction, EC::ecPascalStrucFunction, EC::ecPascalOperator}))
    SlotCheck(Pass, As<TPascalFunction>(Element), C(28), TRunRule::rrNone,
              P.CONV28_OldStyleResult);

  if (Base) {
    auto* B = As<TAbsBaseElement>(Element);
    ElementCheck(Pass, Element, C(30), TRunRule::rrNone,
                 [&] { return B->CONV30_PrivateToStrictPrivate(); });
    ElementCheck(Pass, Element, C(31), TRunRule::rrNone,
                 [&] { return B->CONV31_ProtectedToStrictProtected(); });
  }
}

}  // namespace korvane
