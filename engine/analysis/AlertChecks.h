#pragma once
// The alert checks (strong warnings, warnings, memory warnings) that the
// identifier walk asks of each element when alerts are enabled, in their
// fixed order: which elements each check looks at, which run rule applies,
// what its predicate is given and how the finding is reported.
//
// The predicates of most checks belong to other parts of the engine; they
// are reached through TAlertPredicates, which the part that provides a
// predicate fills in once at start-up (process-wide). A slot left empty
// answers "no finding" without being called. The variable set/read
// predicates and the three whose tests live with the walk (WARN2, WARN55,
// WARN56) are built in.
#include <cstdint>
#include <vector>

#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsTypedElement;
class TAbsPascalVariable;
class TAbsSubprog;
class TCodeHandler;
class TCodePathsHandler;
class TJumpLabel;
class TPascalConstructor;
class TPascalDestructor;
class TPascalFunction;
class TPascalParameter;
class TPascalProperty;
class TPascalStrucProcedure;
class TPascalType;
class TPascalVariable;
class TQuorDictionaryString;
class TReportPass;
class TStringList;
struct TCodeStructures;

// How a value of one integer width meets a place of the other at a
// location of WARN63: a value of at most 32 bits passed (or assigned) to a
// 64-bit place, or the reverse.
enum class TIntegerSizeDirection : std::uint8_t { sd32To64, sd64To32 };
using TIntegerSizeDirections = std::vector<TIntegerSizeDirection>;

// Each answers true for a finding; the location predicates append what they
// found to the location list (and, given one, the element list, once per
// location).
struct TAlertPredicates {
  // Property checks.
  bool (*STWA1_AccessInOwnAccessor)(TPascalProperty* Prop) = nullptr;
  bool (*WARN45_MismatchedSpecifiers)(TPascalProperty* Prop) = nullptr;
  // Subprogram call checks.
  bool (*STWA3_CallsItselfUnconditionally)(TAbsSubprog* Sub) = nullptr;
  bool (*WARN15_NoInheritedCall)(TAbsSubprog* Sub) = nullptr;
  bool (*WARN19_Recursive)(TAbsSubprog* Sub) = nullptr;
  bool (*WARN62_OrphanEventHandler)(TPascalStrucProcedure* Sub) = nullptr;
  // Index-error check.
  bool (*STWA4_IndexErrors)(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                            TLocList& Locs, TQuorList* Elements, TStringList& Messages) = nullptr;
  // Pointer, typecast and assignment alerts.
  bool (*STWA5_BadPointerUsage)(TAbsTypedElement* Element, TCodeHandler* CH,
                                TCodePathsHandler* Paths, TLocList& Locs,
                                TQuorList* Elements) = nullptr;
  bool (*STWA6_BadTypecast)(TAbsPascalVariable* Var, TCodeHandler* CH, TLocList& Locs,
                            TQuorList* Elements) = nullptr;
  bool (*STWA8_SameVarInOutAndOtherParam)(TAbsPascalVariable* Var, TLocList& Locs,
                                          TQuorList* Elements) = nullptr;
  bool (*WARN14_AbsoluteVariable)(TAbsPascalVariable* Var) = nullptr;
  bool (*WARN25_BadThreadVar)(TAbsPascalVariable* Var) = nullptr;
  bool (*WARN52_BadAssignment)(TAbsPascalVariable* Var, TLocList& Locs,
                               TQuorList& Objects) = nullptr;
  bool (*WARN53_MixingInterfaceAndObject)(TAbsPascalVariable* Var, TLocList& Locs) = nullptr;
  bool (*WARN54_SetBeforeOutParam)(TAbsPascalVariable* Var, TCodeHandler* CH,
                                   TCodePathsHandler* Paths, TLocList& Locs) = nullptr;
  // Type checks.
  bool (*STWA9_GenericInterfaceWithGuid)(TPascalType* Type) = nullptr;
  bool (*STWA10_InterfaceWithoutGuid)(TPascalType* Type) = nullptr;
  bool (*WARN17_SeveralDestructors)(TPascalType* Type) = nullptr;
  // Parameter alerts.
  bool (*WARN9_VarParamNeverSet)(TPascalParameter* Param) = nullptr;
  bool (*WARN10_VarParamPossiblyNeverSet)(TPascalParameter* Param) = nullptr;
  bool (*WARN11_ValueParamSet)(TPascalParameter* Param) = nullptr;
  bool (*WARN12_ValueParamPossiblySet)(TPascalParameter* Param) = nullptr;
  bool (*WARN13_InterfaceParamNotConst)(TPascalParameter* Param) = nullptr;
  bool (*WARN51_OutParamReadBeforeSet)(TPascalParameter* Param, TCodeHandler* CH,
                                       TCodePathsHandler* Paths) = nullptr;
  // Constructor and destructor checks.
  bool (*WARN16_NoOverride)(TPascalDestructor* Destructor) = nullptr;
  bool (*WARN43_ConstructorNotPublic)(TPascalConstructor* Constructor) = nullptr;
  bool (*WARN43_DestructorNotPublic)(TPascalDestructor* Destructor) = nullptr;
  // Function checks.
  bool (*WARN18_ResultNotSet)(TPascalFunction* Function, TCodeHandler* CH,
                              TCodePathsHandler* Paths) = nullptr;
  bool (*WARN44_CalledAsProcedure)(TPascalFunction* Function, TLocList& Locs) = nullptr;
  // Identifier-name and label checks.
  bool (*WARN22_JumpIntoForLoop)(TJumpLabel* Label, const IQuorList& ForStructures,
                                 TLocList& Locs) = nullptr;
  bool (*WARN23_JumpIntoRepeatWhileLoop)(TJumpLabel* Label, const TCodeStructures& Structures,
                                         TLocList& Locs) = nullptr;
  bool (*WARN49_RedeclaresSystemIdentifier)(TAbsElement* Element,
                                            TQuorDictionaryString& PredefinedIds) = nullptr;
  bool (*WARN50_KeywordName)(TAbsElement* Element) = nullptr;
  // Override and abstract-method checks: fills Entries with one line per
  // class concerned ("<anything>;<text>", the class as the entry's object).
  bool (*WARN39_AbstractNotOverridden)(TAbsSubprog* Sub, TStringList& Entries) = nullptr;
  // Self-assignment and integer-size checks. WARN63 gives, for each
  // location it appends, the direction in which the value crosses widths.
  bool (*WARN61_AssignedToItself)(TAbsPascalVariable* Var, TLocList& Locs) = nullptr;
  bool (*WARN63_MismatchParameterSize)(TAbsPascalVariable* Var, TLocList& Locs,
                                       TIntegerSizeDirections& Directions) = nullptr;
  // Object lifetime checks.
  bool (*MEMO1_LocalUnprotectedFree)(TAbsPascalVariable* Var, TCodeHandler* CH) = nullptr;
  bool (*MEMO2_NonLocalUnprotectedFree)(TAbsPascalVariable* Var, TCodeHandler* CH) = nullptr;
  bool (*MEMO3_CreatedInTry)(TAbsPascalVariable* Var, const TCodeStructures& Structures) = nullptr;
  bool (*MEMO4_UnbalancedCreateFree)(TAbsPascalVariable* Var, TCodeHandler* CH,
                                     TCodePathsHandler* Paths) = nullptr;
  bool (*MEMO5_CreatedTwice)(TAbsPascalVariable* Var, TCodeHandler* CH,
                             TCodePathsHandler* Paths) = nullptr;
  bool (*MEMO6_ReadBeforeCreate)(TAbsPascalVariable* Var, TCodeHandler* CH,
                                 TCodePathsHandler* Paths) = nullptr;
  bool (*MEMO7_ReadAfterFree)(TAbsPascalVariable* Var, TCodeHandler* CH,
                              TCodePathsHandler* Paths) = nullptr;
};
const TAlertPredicates& AlertPredicates();
// Replaces every slot; not while a run is reporting.
void SetAlertPredicates(const TAlertPredicates& Predicates);

// Every alert check on Element, in order (the caller has tested that alerts
// are enabled and that the element belongs to the reported module).
void ReportAlertChecks(TReportPass& Pass, TAbsElement* Element);

// WARN2: an interfaced, public or published member of a class that is used,
// but never outside its unit.
bool WARN2_IsExposedMember(const TAbsBaseElement* Element);
// WARN55: a member that repeats the name of a member of an ancestor (not
// overriding it), or a helper's method that repeats a member of the type it
// helps.
bool WARN55_RedeclaresAncestorMember(const TAbsBaseElement* Element);
// WARN56: a value that is not an object passed to FreeAndNil of a SysUtils
// unit; Locs receives the place of the call.
bool WARN56_BadFreeAndNil(const TAbsBaseElement* Element, TLocList& Locs);

}  // namespace korvane
