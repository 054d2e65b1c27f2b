#include "engine/analysis/EngineChecks.h"

#include <mutex>

#include "engine/analysis/AlertChecks.h"
#include "engine/analysis/CodeStructureReports.h"
#include "engine/analysis/ControlWarnings.h"
#include "engine/analysis/FuncHelper.h"
#include "engine/analysis/IdentifierChecks.h"
#include "engine/analysis/ReportPass.h"
#include "engine/analysis/UsageInSub.h"

namespace korvane {

namespace {

// Every walk and every predicate slot, in table order. A slot set to
// nullptr has no predicate in the engine yet: its check is never asked.
void InstallAll() {
  // The structure, loop, code-path and usage queries the expression checks
  // ask.
  InstallCodeAnalysisHooks();

  TReportPassFamilies Families;
  Families.ReductionChecks = &ReductionChecks;
  Families.OptimizationChecks = &OptimizationChecks;
  Families.ConventionChecks = &ConventionChecks;
  Families.ControlWarnings = &ReportControlWarnings;
  Families.CodeStructuresBeforeDuplicateLines = &ReportCodeStructuresBeforeDuplicateLines;
  Families.CodeStructuresAfterDuplicateLines = &ReportCodeStructuresAfterDuplicateLines;
  Families.ExpressionRemarks = &ReportExpressionRemarks;
  SetReportPassFamilies(Families);

  TAlertPredicates Alerts;
  Alerts.STWA1_AccessInOwnAccessor = nullptr;
  Alerts.WARN45_MismatchedSpecifiers = nullptr;
  Alerts.STWA3_CallsItselfUnconditionally = nullptr;
  Alerts.WARN15_NoInheritedCall = nullptr;
  Alerts.WARN19_Recursive = nullptr;
  Alerts.WARN62_OrphanEventHandler = nullptr;
  Alerts.STWA4_IndexErrors = nullptr;
  Alerts.STWA5_BadPointerUsage = nullptr;
  Alerts.STWA6_BadTypecast = nullptr;
  Alerts.STWA8_SameVarInOutAndOtherParam = nullptr;
  Alerts.WARN14_AbsoluteVariable = nullptr;
  Alerts.WARN25_BadThreadVar = nullptr;
  Alerts.WARN52_BadAssignment = nullptr;
  Alerts.WARN53_MixingInterfaceAndObject = nullptr;
  Alerts.WARN54_SetBeforeOutParam = nullptr;
  Alerts.STWA9_GenericInterfaceWithGuid = nullptr;
  Alerts.STWA10_InterfaceWithoutGuid = nullptr;
  Alerts.WARN17_SeveralDestructors = nullptr;
  Alerts.WARN9_VarParamNeverSet = nullptr;
  Alerts.WARN10_VarParamPossiblyNeverSet = nullptr;
  Alerts.WARN11_ValueParamSet = nullptr;
  Alerts.WARN12_ValueParamPossiblySet = nullptr;
  Alerts.WARN13_InterfaceParamNotConst = nullptr;
  Alerts.WARN51_OutParamReadBeforeSet = nullptr;
  Alerts.WARN16_NoOverride = nullptr;
  Alerts.WARN43_ConstructorNotPublic = nullptr;
  Alerts.WARN43_DestructorNotPublic = nullptr;
  Alerts.WARN18_ResultNotSet = &WARN18_ResultNotSet;
  Alerts.WARN44_CalledAsProcedure = &WARN44_CalledAsProcedure;
  Alerts.WARN22_JumpIntoForLoop = nullptr;
  Alerts.WARN23_JumpIntoRepeatWhileLoop = nullptr;
  Alerts.WARN49_RedeclaresSystemIdentifier = nullptr;
  Alerts.WARN50_KeywordName = nullptr;
  Alerts.WARN39_AbstractNotOverridden = nullptr;
  Alerts.WARN61_AssignedToItself = nullptr;
  Alerts.WARN63_MismatchParameterSize = nullptr;
  Alerts.MEMO1_LocalUnprotectedFree = nullptr;
  Alerts.MEMO2_NonLocalUnprotectedFree = nullptr;
  Alerts.MEMO3_CreatedInTry = nullptr;
  Alerts.MEMO4_UnbalancedCreateFree = nullptr;
  Alerts.MEMO5_CreatedTwice = nullptr;
  Alerts.MEMO6_ReadBeforeCreate = nullptr;
  Alerts.MEMO7_ReadAfterFree = nullptr;
  SetAlertPredicates(Alerts);

  TReductionPredicates Reductions;
  Reductions.REDU4_SetAndReadOnce = nullptr;
  Reductions.REDU5_PossiblySetAndReadOnce = nullptr;
  Reductions.REDU6_REDU7_SetTwice = nullptr;
  Reductions.REDU8_ZeroInitialized = nullptr;
  Reductions.REDU9_PossiblyZeroInitialized = nullptr;
  Reductions.REDU10_EmptyStringInit = nullptr;
  Reductions.REDU11_PossiblyEmptyStringInit = nullptr;
  Reductions.REDU12_ResultAlwaysIgnored = &REDU12_ResultAlwaysIgnored;
  Reductions.REDU13_CalledOnce = nullptr;
  Reductions.REDU14_MethodCalledOnce = nullptr;
  Reductions.REDU16_BooleanAssignment = nullptr;
  Reductions.REDU17_UsedInSingleMethod = nullptr;
  Reductions.REDU18_ConsiderInterface = nullptr;
  SetReductionPredicates(Reductions);

  TOptimizationPredicates Optimizations;
  Optimizations.OPTI1_MissingConstString = nullptr;
  Optimizations.OPTI2_MissingConstRecord = nullptr;
  Optimizations.OPTI3_MissingConstArray = nullptr;
  Optimizations.OPTI4_ArrayPropertyInMethods = nullptr;
  Optimizations.OPTI5_VirtualNotOverridden = nullptr;
  Optimizations.OPTI6_UsesOuterLocals = nullptr;
  Optimizations.OPTI7_IsLocalSubprogram = nullptr;
  Optimizations.OPTI8_VarCanBeOut = nullptr;
  Optimizations.OPTI9_NotInlined = nullptr;
  Optimizations.OPTI10_ManagedCanBeInline = nullptr;
  Optimizations.OPTI11_ManagedInlineInLoop = nullptr;
  SetOptimizationPredicates(Optimizations);

  TConventionPredicates Conventions;
  Conventions.CONV1_OrdinaryTypeWithoutT = nullptr;
  Conventions.CONV2_ExceptionTypeWithoutE = nullptr;
  Conventions.CONV3_PointerTypeWithoutP = nullptr;
  Conventions.CONV4_InterfaceTypeWithoutI = nullptr;
  Conventions.CONV5_NotPrivate = nullptr;
  Conventions.CONV6_ExposedFieldWithoutF = nullptr;
  Conventions.CONV7_EventPropertyName = nullptr;
  Conventions.CONV8_ReadMethodWithoutGet = nullptr;
  Conventions.CONV9_WriteMethodWithoutSet = nullptr;
  Conventions.CONV10_BadName = nullptr;
  Conventions.CONV11_BadName = nullptr;
  Conventions.CONV12_UnsuitableName = nullptr;
  Conventions.CONV14_VisibleAccessMethods = nullptr;
  Conventions.CONV15_HardToReadName = nullptr;
  Conventions.CONV16_LabelUsed = nullptr;
  Conventions.CONV17_BadVisibilityOrder = nullptr;
  Conventions.CONV18_NameWithNumerals = nullptr;
  Conventions.CONV22_NotPrivateOrProtected = nullptr;
  Conventions.CONV23_NameWithoutF = nullptr;
  Conventions.CONV24_ValueParamPrefix = nullptr;
  Conventions.CONV25_ConstParamPrefix = nullptr;
  Conventions.CONV26_OutParamPrefix = nullptr;
  Conventions.CONV27_VarParamPrefix = nullptr;
  Conventions.CONV28_OldStyleResult = &CONV28_OldStyleResult;
  SetConventionPredicates(Conventions);
}

}  // namespace

void InstallEngineChecks() {
  static std::once_flag Once;
  std::call_once(Once, InstallAll);
}

}  // namespace korvane
