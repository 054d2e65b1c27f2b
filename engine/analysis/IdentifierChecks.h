#pragma once
// The reduction (REDU), optimisation (OPTI) and convention (CONV) checks
// that the identifier walk asks of each element after the alert checks,
// each family when it is enabled, in their fixed order: which elements each
// check looks at, which run rule applies, what its predicate is given and
// how the finding is reported.
//
// The predicates that the walk does not decide itself are reached through
// the three slot tables below, filled once at start-up (process-wide) by
// InstallEngineChecks. A slot left empty answers "no finding" without being
// called.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LocList.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsPascalVariable;
class TAbsSubprog;
class TCodeHandler;
class TCodePathsHandler;
class TJumpLabel;
class TPascalConstructor;
class TPascalDestructor;
class TPascalField;
class TPascalFunction;
class TPascalParameter;
class TPascalProperty;
class TPascalType;
class TPascalVariable;
class TQuorDictionaryString;
class TReportPass;
struct TCodeStructures;

// One call of an inline routine made before the routine's implementation,
// where the compiler cannot inline it.
struct TNotInlinedCall {
  // The routine's name and the unit that declares it.
  std::string Name;
  std::string UnitName;
  // The file line of the call, as shown to the user.
  std::int32_t CallLine = 0;
  // The call's location; UndefinedLoc when it is not known.
  TLoc Loc = UndefinedLoc;
};

struct TReductionPredicates {
  bool (*REDU4_SetAndReadOnce)(TAbsPascalVariable* Var, const TCodeStructures& S) = nullptr;
  bool (*REDU5_PossiblySetAndReadOnce)(TAbsPascalVariable* Var,
                                       const TCodeStructures& S) = nullptr;
  bool (*REDU6_REDU7_SetTwice)(TAbsPascalVariable* Var, TCodeHandler* CH,
                               TCodePathsHandler* Paths, bool IsREDU7) = nullptr;
  bool (*REDU8_ZeroInitialized)(TPascalField* Field) = nullptr;
  bool (*REDU9_PossiblyZeroInitialized)(TPascalField* Field) = nullptr;
  bool (*REDU10_EmptyStringInit)(TAbsPascalVariable* Var) = nullptr;
  bool (*REDU11_PossiblyEmptyStringInit)(TAbsPascalVariable* Var) = nullptr;
  bool (*REDU12_ResultAlwaysIgnored)(TPascalFunction* Function) = nullptr;
  bool (*REDU13_CalledOnce)(TAbsSubprog* Sub) = nullptr;
  bool (*REDU14_MethodCalledOnce)(TAbsSubprog* Sub) = nullptr;
  // Appends the place of each assignment that can be shortened.
  bool (*REDU16_BooleanAssignment)(TAbsPascalVariable* Var, TCodeHandler* CH,
                                   TLocList& Locs) = nullptr;
  bool (*REDU17_UsedInSingleMethod)(TPascalField* Field) = nullptr;
  bool (*REDU18_ConsiderInterface)(TAbsPascalVariable* Var) = nullptr;
};

struct TOptimizationPredicates {
  bool (*OPTI1_MissingConstString)(TPascalParameter* Param) = nullptr;
  bool (*OPTI2_MissingConstRecord)(TPascalParameter* Param) = nullptr;
  bool (*OPTI3_MissingConstArray)(TPascalParameter* Param) = nullptr;
  bool (*OPTI4_ArrayPropertyInMethods)(TPascalProperty* Prop) = nullptr;
  bool (*OPTI5_VirtualNotOverridden)(TAbsSubprog* Sub) = nullptr;
  bool (*OPTI6_UsesOuterLocals)(TAbsSubprog* Sub) = nullptr;
  // Sub is a local subprogram (declared inside another).
  bool (*OPTI7_IsLocalSubprogram)(TAbsSubprog* Sub) = nullptr;
  bool (*OPTI8_VarCanBeOut)(TPascalParameter* Param, TCodeHandler* CH,
                            TCodePathsHandler* Paths) = nullptr;
  // Appends one entry per call of the inline routine Sub that comes before
  // its implementation.
  bool (*OPTI9_NotInlined)(TAbsSubprog* Sub, std::vector<TNotInlinedCall>& Calls) = nullptr;
  bool (*OPTI10_ManagedCanBeInline)(TPascalVariable* Var, const TCodeStructures& S) = nullptr;
  bool (*OPTI11_ManagedInlineInLoop)(TPascalVariable* Var, const TCodeStructures& S) = nullptr;
};

struct TConventionPredicates {
  bool (*CONV1_OrdinaryTypeWithoutT)(TPascalType* Type) = nullptr;
  bool (*CONV2_ExceptionTypeWithoutE)(TPascalType* Type) = nullptr;
  bool (*CONV3_PointerTypeWithoutP)(TPascalType* Type) = nullptr;
  bool (*CONV4_InterfaceTypeWithoutI)(TPascalType* Type) = nullptr;
  bool (*CONV5_NotPrivate)(TPascalField* Field) = nullptr;
  // Gives the field the property exposes, on which the finding is made.
  bool (*CONV6_ExposedFieldWithoutF)(TPascalProperty* Prop, TAbsBaseElement*& Field) = nullptr;
  bool (*CONV7_EventPropertyName)(TPascalProperty* Prop) = nullptr;
  bool (*CONV8_ReadMethodWithoutGet)(TPascalProperty* Prop) = nullptr;
  bool (*CONV9_WriteMethodWithoutSet)(TPascalProperty* Prop) = nullptr;
  bool (*CONV10_BadName)(TPascalConstructor* Constructor) = nullptr;
  bool (*CONV11_BadName)(TPascalDestructor* Destructor) = nullptr;
  bool (*CONV12_UnsuitableName)(TAbsBaseElement* Element,
                                TQuorDictionaryString& PredefinedIds) = nullptr;
  // Gives the accessors that are visible (either may stay nil); a finding
  // is made on each one given.
  bool (*CONV14_VisibleAccessMethods)(TPascalProperty* Prop, TAbsBaseElement*& ReadAccessor,
                                      TAbsBaseElement*& WriteAccessor) = nullptr;
  bool (*CONV15_HardToReadName)(TAbsBaseElement* Element) = nullptr;
  bool (*CONV16_LabelUsed)(TJumpLabel* Label) = nullptr;
  bool (*CONV17_BadVisibilityOrder)(TPascalType* Type) = nullptr;
  bool (*CONV18_NameWithNumerals)(TAbsBaseElement* Element) = nullptr;
  bool (*CONV22_NotPrivateOrProtected)(TPascalField* Field) = nullptr;
  bool (*CONV23_NameWithoutF)(TPascalField* Field) = nullptr;
  // Prefix is the option's text, never empty.
  bool (*CONV24_ValueParamPrefix)(TPascalParameter* Param, std::string_view Prefix) = nullptr;
  bool (*CONV25_ConstParamPrefix)(TPascalParameter* Param, std::string_view Prefix) = nullptr;
  bool (*CONV26_OutParamPrefix)(TPascalParameter* Param, std::string_view Prefix) = nullptr;
  bool (*CONV27_VarParamPrefix)(TPascalParameter* Param, std::string_view Prefix) = nullptr;
  bool (*CONV28_OldStyleResult)(TPascalFunction* Function) = nullptr;
};

const TReductionPredicates& ReductionPredicates();
const TOptimizationPredicates& OptimizationPredicates();
const TConventionPredicates& ConventionPredicates();
// Each replaces every slot of its table; not while a run is reporting.
void SetReductionPredicates(const TReductionPredicates& Predicates);
void SetOptimizationPredicates(const TOptimizationPredicates& Predicates);
void SetConventionPredicates(const TConventionPredicates& Predicates);

// Every check of a family on Element, in order (the caller has tested that
// the family is enabled and that the element belongs to the reported
// module; conventions are never asked of a field instance).
void ReductionChecks(TReportPass& Pass, TAbsElement* Element);
void OptimizationChecks(TReportPass& Pass, TAbsElement* Element);
void ConventionChecks(TReportPass& Pass, TAbsElement* Element);

}  // namespace korvane
