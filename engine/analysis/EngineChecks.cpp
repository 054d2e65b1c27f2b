#include "engine/analysis/EngineChecks.h"

#include <mutex>

#include "engine/analysis/AbsElementHelper.h"
#include "engine/analysis/AlertChecks.h"
#include "engine/analysis/CodeStructureReports.h"
#include "engine/analysis/ConstructorHelper.h"
#include "engine/analysis/ControlWarnings.h"
#include "engine/analysis/FieldHelper.h"
#include "engine/analysis/FuncHelper.h"
#include "engine/analysis/IdentifierChecks.h"
#include "engine/analysis/PropHelper.h"
#include "engine/analysis/ParameterChecks.h"
#include "engine/analysis/PointerAlerts.h"
#include "engine/analysis/LocalVariableChecks.h"
#include "engine/analysis/JumpLabelHelper.h"
#include "engine/analysis/ObjectLifetimeChecks.h"
#include "engine/analysis/ReportPass.h"
#include "engine/analysis/SubprogOverrides.h"
#include "engine/analysis/TypeHelper.h"
#include "engine/analysis/TypedElemHelper.h"
#include "engine/analysis/SubprogHelper.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/analysis/VarHelper.h"

namespace korvane {

namespace {

// Every walk and every predicate slot, in table order. A slot set to
// nullptr has no predicate in the engine yet: its check is never asked.
void InstallAll() {
  // The structure, loop, code-path and usage queries the expression checks
  // ask.
  InstallCodeAnalysisHooks();
  // A nil test between two references of a list counts a call of Assigned.
  TRefListHooks RefHooks = RefListHooks();
  RefHooks.IsParamToAssigned = &IsParamToAssigned;
  SetRefListHooks(RefHooks);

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
  Alerts.STWA1_AccessInOwnAccessor = &STWA1_AccessInOwnAccessor;
  Alerts.WARN45_MismatchedSpecifiers = &WARN45_MismatchedSpecifiers;
  Alerts.STWA3_CallsItselfUnconditionally = &STWA3_CallsItselfUnconditionally;
  Alerts.WARN15_NoInheritedCall = &WARN15_NoInheritedCall;
  Alerts.WARN19_Recursive = &WARN19_Recursive;
  Alerts.WARN62_OrphanEventHandler = &WARN62_OrphanEventHandler;
  Alerts.STWA4_IndexErrors = &STWA4_IndexErrors;
  Alerts.STWA5_BadPointerUsage = &STWA5_BadPointerUsage;
  Alerts.STWA6_BadTypecast = &STWA6_BadTypecast;
  Alerts.STWA8_SameVarInOutAndOtherParam = &STWA8_SameVarInOutAndOtherParam;
  Alerts.WARN14_AbsoluteVariable = &WARN14_AbsoluteVariable;
  Alerts.WARN25_BadThreadVar = &WARN25_BadThreadVar;
  Alerts.WARN52_BadAssignment = &WARN52_BadAssignment;
  Alerts.WARN53_MixingInterfaceAndObject = &WARN53_MixingInterfaceAndObject;
  Alerts.WARN54_SetBeforeOutParam = &WARN54_SetBeforeOutParam;
  Alerts.STWA9_GenericInterfaceWithGuid = &STWA9_GenericInterfaceWithGuid;
  Alerts.STWA10_InterfaceWithoutGuid = &STWA10_InterfaceWithoutGuid;
  Alerts.WARN17_SeveralDestructors = &WARN17_SeveralDestructors;
  Alerts.WARN9_VarParamNeverSet = &WARN9_VarParamNeverSet;
  Alerts.WARN10_VarParamPossiblyNeverSet = &WARN10_VarParamPossiblyNeverSet;
  Alerts.WARN11_ValueParamSet = &WARN11_ValueParamSet;
  Alerts.WARN12_ValueParamPossiblySet = &WARN12_ValueParamPossiblySet;
  Alerts.WARN13_InterfaceParamNotConst = &WARN13_InterfaceParamNotConst;
  Alerts.WARN51_OutParamReadBeforeSet = &WARN51_OutParamReadBeforeSet;
  Alerts.WARN16_NoOverride = &WARN16_NoOverride;
  Alerts.WARN43_ConstructorNotPublic = &WARN43_ConstructorNotPublic;
  Alerts.WARN43_DestructorNotPublic = &WARN43_DestructorNotPublic;
  Alerts.WARN18_ResultNotSet = &WARN18_ResultNotSet;
  Alerts.WARN44_CalledAsProcedure = &WARN44_CalledAsProcedure;
  Alerts.WARN22_JumpIntoForLoop = &WARN22_JumpIntoForLoop;
  Alerts.WARN23_JumpIntoRepeatWhileLoop = &WARN23_JumpIntoRepeatWhileLoop;
  Alerts.WARN49_RedeclaresSystemIdentifier = &WARN49_RedeclaresSystemIdentifier;
  Alerts.WARN50_KeywordName = &WARN50_KeywordName;
  Alerts.WARN39_AbstractNotOverridden = &WARN39_AbstractNotOverridden;
  Alerts.WARN61_AssignedToItself = &WARN61_AssignedToItself;
  Alerts.WARN63_MismatchParameterSize = &WARN63_MismatchParameterSize;
  Alerts.MEMO1_LocalUnprotectedFree = &MEMO1_LocalUnprotectedFree;
  Alerts.MEMO2_NonLocalUnprotectedFree = &MEMO2_NonLocalUnprotectedFree;
  Alerts.MEMO3_CreatedInTry = &MEMO3_CreatedInTry;
  Alerts.MEMO4_UnbalancedCreateFree = &MEMO4_UnbalancedCreateFree;
  Alerts.MEMO5_CreatedTwice = &MEMO5_CreatedTwice;
  Alerts.MEMO6_ReadBeforeCreate = &MEMO6_ReadBeforeCreate;
  Alerts.MEMO7_ReadAfterFree = &MEMO7_ReadAfterFree;
  SetAlertPredicates(Alerts);

  TReductionPredicates Reductions;
  Reductions.REDU4_SetAndReadOnce = &REDU4_SetAndReadOnce;
  Reductions.REDU5_PossiblySetAndReadOnce = &REDU5_PossiblySetAndReadOnce;
  Reductions.REDU6_REDU7_SetTwice = &REDU6_REDU7_SetTwice;
  Reductions.REDU8_ZeroInitialized = &REDU8_ZeroInitialized;
  Reductions.REDU9_PossiblyZeroInitialized = &REDU9_PossiblyZeroInitialized;
  Reductions.REDU10_EmptyStringInit = &REDU10_EmptyStringInit;
  Reductions.REDU11_PossiblyEmptyStringInit = &REDU11_PossiblyEmptyStringInit;
  Reductions.REDU12_ResultAlwaysIgnored = &REDU12_ResultAlwaysIgnored;
  Reductions.REDU13_CalledOnce = &REDU13_CalledOnce;
  Reductions.REDU14_MethodCalledOnce = &REDU14_MethodCalledOnce;
  Reductions.REDU16_BooleanAssignment = &REDU16_BooleanAssignment;
  Reductions.REDU17_UsedInSingleMethod = &REDU17_UsedInSingleMethod;
  Reductions.REDU18_ConsiderInterface = &REDU18_ConsiderInterface;
  SetReductionPredicates(Reductions);

  TOptimizationPredicates Optimizations;
  Optimizations.OPTI1_MissingConstString = &OPTI1_MissingConstString;
  Optimizations.OPTI2_MissingConstRecord = &OPTI2_MissingConstRecord;
  Optimizations.OPTI3_MissingConstArray = &OPTI3_MissingConstArray;
  Optimizations.OPTI4_ArrayPropertyInMethods = &OPTI4_ArrayPropertyInMethods;
  Optimizations.OPTI5_VirtualNotOverridden = &OPTI5_VirtualNotOverridden;
  Optimizations.OPTI6_UsesOuterLocals = &OPTI6_UsesOuterLocals;
  Optimizations.OPTI7_IsLocalSubprogram = &OPTI7_IsLocalSubprogram;
  Optimizations.OPTI8_VarCanBeOut = &OPTI8_VarCanBeOut;
  Optimizations.OPTI9_NotInlined = &OPTI9_NotInlined;
  Optimizations.OPTI10_ManagedCanBeInline = &OPTI10_ManagedCanBeInline;
  Optimizations.OPTI11_ManagedInlineInLoop = &OPTI11_ManagedInlineInLoop;
  SetOptimizationPredicates(Optimizations);

  TConventionPredicates Conventions;
  Conventions.CONV1_OrdinaryTypeWithoutT = &CONV1_OrdinaryTypeWithoutT;
  Conventions.CONV2_ExceptionTypeWithoutE = &CONV2_ExceptionTypeWithoutE;
  Conventions.CONV3_PointerTypeWithoutP = &CONV3_PointerTypeWithoutP;
  Conventions.CONV4_InterfaceTypeWithoutI = &CONV4_InterfaceTypeWithoutI;
  Conventions.CONV5_NotPrivate = &CONV5_NotPrivate;
  Conventions.CONV6_ExposedFieldWithoutF = &CONV6_ExposedFieldWithoutF;
  Conventions.CONV7_EventPropertyName = &CONV7_EventPropertyName;
  Conventions.CONV8_ReadMethodWithoutGet = &CONV8_ReadMethodWithoutGet;
  Conventions.CONV9_WriteMethodWithoutSet = &CONV9_WriteMethodWithoutSet;
  Conventions.CONV10_BadName = &CONV10_BadName;
  Conventions.CONV11_BadName = &CONV11_BadName;
  Conventions.CONV12_UnsuitableName = &CONV12_UnsuitableName;
  Conventions.CONV14_VisibleAccessMethods = &CONV14_VisibleAccessMethods;
  Conventions.CONV15_HardToReadName = &CONV15_HardToReadName;
  Conventions.CONV16_LabelUsed = &CONV16_LabelUsed;
  Conventions.CONV17_BadVisibilityOrder = &CONV17_BadVisibilityOrder;
  Conventions.CONV18_NameWithNumerals = &CONV18_NameWithNumerals;
  Conventions.CONV22_NotPrivateOrProtected = &CONV22_NotPrivateOrProtected;
  Conventions.CONV23_NameWithoutF = &CONV23_NameWithoutF;
  Conventions.CONV24_ValueParamPrefix = &CONV24_ValueParamPrefix;
  Conventions.CONV25_ConstParamPrefix = &CONV25_ConstParamPrefix;
  Conventions.CONV26_OutParamPrefix = &CONV26_OutParamPrefix;
  Conventions.CONV27_VarParamPrefix = &CONV27_VarParamPrefix;
  Conventions.CONV28_OldStyleResult = &CONV28_OldStyleResult;
  SetConventionPredicates(Conventions);
}

}  // namespace

void InstallEngineChecks() {
  static std::once_flag Once;
  std::call_once(Once, InstallAll);
}

}  // namespace korvane
