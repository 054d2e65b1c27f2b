#include "engine/analysis/IdentifierChecks.h"

#include <string>

#include "engine/analysis/AbsElementHelper.h"
#include "engine/analysis/CheckSteps.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/ConstructorHelper.h"
#include "engine/analysis/FieldHelper.h"
#include "engine/analysis/FuncHelper.h"
#include "engine/analysis/JumpLabelHelper.h"
#include "engine/analysis/LocalVariableChecks.h"
#include "engine/analysis/ParameterChecks.h"
#include "engine/analysis/PropHelper.h"
#include "engine/analysis/ReportPass.h"
#include "engine/analysis/SubprogHelper.h"
#include "engine/analysis/SubprogOverrides.h"
#include "engine/analysis/TypeHelper.h"
#include "engine/source/ReportCodes.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "shared/AnalyzerOptions.h"

namespace korvane {

namespace {

constexpr TRunRule UnknownArg = TRunRule::rrUnknownArgument;
constexpr TRunRule InterfacedUnknownArg = TRunRule::rrInterfacedUnknownArgument;

bool ExactlyOneOf(const TAbsElement* E, std::initializer_list<TElementClass> Classes) {
  for (TElementClass C : Classes)
    if (E->IsExactly(C)) return true;
  return false;
}

// Exactly a function, a method function or an operator.
bool IsExactlyFunctionKind(const TAbsElement* E) {
  using EC = TElementClass;
  return ExactlyOneOf(E, {EC::ecPascalFunction, EC::ecPascalStrucFunction, EC::ecPascalOperator});
}

// OPTI7: reported once on the subprogram that holds local subprograms,
// however many it holds, on behalf of the local one the pass chose before
// the walk; selection and suppression are asked of the local one.
void ReportOuterSubprogram(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  if (!Pass.ReportsOuterSubprogram(E)) return;
  if (TAbsBaseElement* Outer = As<TAbsSubprog>(E)->SubProgOwner()) Pass.ReportElement(Outer, C);
}

// OPTI9: one finding at each call made before the implementation.
void ReportNotInlinedCalls(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  std::vector<TNotInlinedCall> Calls;
  OPTI9_NotInlined(As<TAbsSubprog>(E), Calls);
  for (const TNotInlinedCall& Call : Calls)
    Pass.ReportLocation(Call.Loc, C,
                        Call.Name + std::string(C.Title) + Call.UnitName + "(" +
                            std::to_string(Call.CallLine) + ")");
}

// CONV6: found through the property, reported on the field it exposes.
void ReportExposedField(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  TAbsBaseElement* Field = nullptr;
  if (CONV6_ExposedFieldWithoutF(As<TPascalProperty>(E), Field) && Field != nullptr)
    Pass.ReportElement(Field, C);
}

// CONV14: found through the property, reported on each visible accessor,
// the read accessor first.
void ReportVisibleAccessors(TReportPass& Pass, TAbsElement* E, const TCheckInfo& C) {
  TAbsBaseElement* ReadAccessor = nullptr;
  TAbsBaseElement* WriteAccessor = nullptr;
  if (!CONV14_VisibleAccessMethods(As<TPascalProperty>(E), ReadAccessor, WriteAccessor))
    return;
  if (ReadAccessor != nullptr) Pass.ReportElement(ReadAccessor, C);
  if (WriteAccessor != nullptr) Pass.ReportElement(WriteAccessor, C);
}

// CONV24 to CONV27: the parameter's name against the check's prefix
// option; an empty prefix turns the check off.
bool LacksPrefix(TAbsElement* E, const char16_t* Option,
                 bool (*Predicate)(TPascalParameter*, std::string_view)) {
  const std::string Prefix = lvx::OptionText(Option, lvx::LvxShortStringSize);
  return !Prefix.empty() && Predicate(As<TPascalParameter>(E), Prefix);
}

}  // namespace

// --- Reductions ------------------------------------------------------------------------

void ReductionChecks(TReportPass& Pass, TAbsElement* E) {
  if (E == nullptr) return;
  TElementWalk W(Pass, E);
  TCodeHandler* CH = Pass.CodeHandler();
  TCodePathsHandler* Paths = Pass.PathsHandler();
  const bool Base = E->IsAbsBaseElement();
  const bool AnyVariable = E->IsAnyVariableKind();
  const bool Parameter = E->IsExactlyParameter();
  const bool Property = E->IsExactlyProperty();
  const bool Field = E->IsExactlyField();
  const bool FieldInstance = E->IsExactlyFieldInstance();
  const bool Instance = FieldInstance || E->IsExactlyPropertyInstance();
  // What holds a value of its own: no parameter, no property.
  const bool Holder = AnyVariable && !Parameter && !Property;
  const auto B = [&] { return As<TAbsBaseElement>(E); };
  const auto Var = [&] { return As<TAbsPascalVariable>(E); };

  // An identifier that nothing uses. Outside a full-project run an
  // interfaced identifier may be used by a unit the run did not read, and
  // one passed to an unresolved parameter may be used by it.
  W.Ask(Redu(1), Base, InterfacedUnknownArg, [&] { return B()->REDU1_NotUsed(); });
  // A field reached through a variable or a pointer (V.F, P^.F) is part
  // of that variable, no local identifier of its own.
  W.Ask(Redu(2), Base && !FieldInstance, UnknownArg,
        [&] { return B()->REDU2_REDU3_LocalLowerScope(false); });
  W.Ask(Redu(3), Base && !FieldInstance, UnknownArg,
        [&] { return B()->REDU2_REDU3_LocalLowerScope(true); });
  W.Ask(Redu(4), Holder && !FieldInstance, UnknownArg,
        [&] { return REDU4_SetAndReadOnce(Var(), CH->Structures()); });
  W.Ask(Redu(5), AnyVariable && !Parameter,
        [&] { return REDU5_PossiblySetAndReadOnce(Var(), CH->Structures()); });
  W.Ask(Redu(6), AnyVariable && !Instance, TRunRule::rrFullRunUnknownArgument,
        REDU6_REDU7_SetTwice, CH, Paths, false);
  W.Ask(Redu(7), AnyVariable && !Instance, TRunRule::rrFullRun, REDU6_REDU7_SetTwice, CH, Paths,
        true);
  W.Ask(Redu(8), Field, REDU8_ZeroInitialized);
  W.Ask(Redu(9), Field, REDU9_PossiblyZeroInitialized);
  W.Ask(Redu(10), Holder, REDU10_EmptyStringInit);
  W.Ask(Redu(11), Holder, REDU11_PossiblyEmptyStringInit);
  W.Ask(Redu(12), Base && IsExactlyFunctionKind(E), InterfacedUnknownArg,
        REDU12_ResultAlwaysIgnored);
  W.Ask(Redu(13), E->IsExactlyProcedure() || E->IsExactlyFunction(), TRunRule::rrInterfaced,
        REDU13_CalledOnce);
  W.Ask(Redu(14), E->IsExactlyStrucProcedure() || E->IsExactlyStrucFunction(),
        TRunRule::rrInterfaced, REDU14_MethodCalledOnce);
  W.AtLocations(Redu(16), AnyVariable, TLocationTitle::ltNamed,
                [&](TLocList& Locs) { REDU16_BooleanAssignment(Var(), CH, Locs); });
  W.Ask(Redu(17), Field, REDU17_UsedInSingleMethod);
  W.Ask(Redu(18), AnyVariable, REDU18_ConsiderInterface);
  // A local identifier (not a parameter) that nothing uses: the same
  // question, asked of what a subprogram declares, without a run rule,
  // since nothing outside the subprogram can see it.
  W.Ask(Redu(24), Base && E->IsLocal() && !Parameter, [&] { return B()->REDU1_NotUsed(); });
}

// --- Optimisations -----------------------------------------------------------------------

TAbsBaseElement* OPTI7_OuterToReport(TReportPass& Pass, TAbsElement* E) {
  if (E == nullptr || !E->IsSubprog() || Pass.Options().OptimizationsEnabled == 0 ||
      !Pass.MayAsk(Opti(7), E))
    return nullptr;
  auto* Sub = As<TAbsSubprog>(E);
  return OPTI7_IsLocalSubprogram(Sub) ? Sub->SubProgOwner() : nullptr;
}

void OptimizationChecks(TReportPass& Pass, TAbsElement* E) {
  if (E == nullptr) return;
  TElementWalk W(Pass, E);
  TCodeHandler* CH = Pass.CodeHandler();
  TCodePathsHandler* Paths = Pass.PathsHandler();
  const bool Parameter = E->IsExactlyParameter();
  const bool Subprog = E->IsSubprog();
  const bool Variable = E->IsExactlyVariable();
  const auto Var = [&] { return As<TPascalVariable>(E); };

  W.Ask(Opti(1), Parameter, OPTI1_MissingConstString);
  W.Ask(Opti(2), Parameter, OPTI2_MissingConstRecord);
  W.Ask(Opti(3), Parameter, OPTI3_MissingConstArray);
  W.Ask(Opti(4), E->IsExactlyProperty(), OPTI4_ArrayPropertyInMethods);
  W.Ask(Opti(5), Subprog, InterfacedUnknownArg, OPTI5_VirtualNotOverridden);
  W.Ask(Opti(6), Subprog, OPTI6_UsesOuterLocals);
  W.Custom(Opti(7), Subprog, ReportOuterSubprogram);
  W.Ask(Opti(8), E->IsAbsBaseElement() && Parameter, InterfacedUnknownArg, OPTI8_VarCanBeOut, CH,
        Paths);
  W.Custom(Opti(9), Subprog, ReportNotInlinedCalls);
  W.Ask(Opti(10), Variable, [&] { return OPTI10_ManagedCanBeInline(Var(), CH->Structures()); });
  W.Ask(Opti(11), Variable, [&] { return OPTI11_ManagedInlineInLoop(Var(), CH->Structures()); });
}

// --- Conventions -------------------------------------------------------------------------

void ConventionChecks(TReportPass& Pass, TAbsElement* E) {
  if (E == nullptr || E->IsExactlyFieldInstance()) return;
  TElementWalk W(Pass, E);
  TCodeHandler* CH = Pass.CodeHandler();
  const lvx::TLvxAnalyzerOptions& O = Pass.Options();
  const bool Base = E->IsAbsBaseElement();
  const bool Type = E->IsExactlyType();
  const bool Field = E->IsExactlyField();
  const bool Property = E->IsExactlyProperty();
  const bool Parameter = E->IsExactlyParameter();
  const auto B = [&] { return As<TAbsBaseElement>(E); };
  const auto Prefixed = [E](const char16_t* Option,
                            bool (*Predicate)(TPascalParameter*, std::string_view)) {
    return [=] { return LacksPrefix(E, Option, Predicate); };
  };

  W.Ask(Conv(1), Type, CONV1_OrdinaryTypeWithoutT);
  W.Ask(Conv(2), Type, CONV2_ExceptionTypeWithoutE);
  W.Ask(Conv(3), Type, CONV3_PointerTypeWithoutP);
  W.Ask(Conv(4), Type, CONV4_InterfaceTypeWithoutI);
  W.Ask(Conv(5), Field, CONV5_NotPrivate);
  W.Custom(Conv(6), Property, ReportExposedField);
  W.Ask(Conv(7), Property, CONV7_EventPropertyName);
  W.Ask(Conv(8), Property, CONV8_ReadMethodWithoutGet);
  W.Ask(Conv(9), Property, CONV9_WriteMethodWithoutSet);
  W.Ask(Conv(10), E->IsExactlyConstructor(), CONV10_BadName);
  W.Ask(Conv(11), E->IsExactlyDestructor(), CONV11_BadName);
  W.Ask(Conv(12), Base, [&] { return CONV12_UnsuitableName(B(), CH->PredefinedIdentifiers()); });
  W.Custom(Conv(14), Property, ReportVisibleAccessors);
  W.Ask(Conv(15), Base, CONV15_HardToReadName);
  W.Ask(Conv(16), E->IsExactlyLabel(), CONV16_LabelUsed);
  W.Ask(Conv(17), Type, CONV17_BadVisibilityOrder);
  W.Ask(Conv(18), Base, CONV18_NameWithNumerals);
  W.Ask(Conv(19), Base, [&] { return B()->CONV19_Shadows(); });
  W.Ask(Conv(20), Base, [&] { return B()->CONV20_ShadowsMember(); });
  W.Ask(Conv(21), Base, [&] { return B()->CONV21_MemberNameCollision(); });
  W.Ask(Conv(22), Base && Field, CONV22_NotPrivateOrProtected);
  W.Ask(Conv(23), Base && Field, CONV23_NameWithoutF);
  W.Ask(Conv(24), Parameter, Prefixed(O.PrefixCONV24, CONV24_ValueParamPrefix));
  W.Ask(Conv(25), Parameter, Prefixed(O.PrefixCONV25, CONV25_ConstParamPrefix));
  W.Ask(Conv(26), Parameter, Prefixed(O.PrefixCONV26, CONV26_OutParamPrefix));
  W.Ask(Conv(27), Parameter, Prefixed(O.PrefixCONV27, CONV27_VarParamPrefix));
  W.Ask(Conv(28), IsExactlyFunctionKind(E), CONV28_OldStyleResult);
  W.Ask(Conv(30), Base, [&] { return B()->CONV30_PrivateToStrictPrivate(); });
  W.Ask(Conv(31), Base, [&] { return B()->CONV31_ProtectedToStrictProtected(); });
}

}  // namespace korvane
