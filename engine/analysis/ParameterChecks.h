#pragma once
// The checks of formal parameters: the warnings about var parameters that
// are read but never set, value parameters that are assigned, interface
// parameters without const and out parameters read before they are set;
// the hints that a value parameter could be const and a var parameter out;
// and the naming conventions that want a prefix per passing kind.
//
// Several of them leave a parameter alone when its subprogram's parameter
// list is not the subprogram's own to change: an event handler (the event
// type fixes it), an override (the ancestor fixes it), a method that
// implements an interface method, a message handler, a virtual method that
// descendants override.
//
// Each predicate answers true for a finding on the parameter and changes
// nothing in the model. Those that follow the parameter along the code
// paths answer false when the usage analysis has nothing complete to say
// (no code, or too complex).
#include <string_view>

namespace korvane {

class TAbsSubprog;
class TCodeHandler;
class TCodePathsHandler;
class TPascalParameter;
class TRefList;

// Sub's parameter list is bound by its descendants or by a dispatch: a
// message handler, a dynamic method, or a virtual method that some method
// of a descendant class overrides.
bool MessageOrVirtualInDescendants(const TAbsSubprog* Sub);

// WARN9: a typed var parameter that is read and never set, neither here nor
// by a routine it is handed on to.
bool WARN9_VarParamNeverSet(TPascalParameter* Param);
// WARN10: a typed var parameter that is read, never set here, and passed to
// a parameter whose kind is not known (which may set it).
bool WARN10_VarParamPossiblyNeverSet(TPascalParameter* Param);
// WARN11: a value parameter that is assigned.
bool WARN11_ValueParamSet(TPascalParameter* Param);
// WARN12: a value parameter passed to a parameter whose kind is not known.
bool WARN12_ValueParamPossiblySet(TPascalParameter* Param);
// WARN13: an interface passed by value (without const).
bool WARN13_InterfaceParamNotConst(TPascalParameter* Param);
// WARN51: on some path of its subprogram that does not end in a raise, a
// typed out parameter is never set, or read before it is set.
bool WARN51_OutParamReadBeforeSet(TPascalParameter* Param, TCodeHandler* CH,
                                  TCodePathsHandler* Paths);
// The path test of WARN51 on the out parameter's references along one path:
// the path reads it (unsafely, not through a typecast) before anything sets
// it, or never sets it. A path that raises needs no value; passing the
// parameter to a routine not known or taking its address may set it.
bool OutParamUnsetOnPath(const TRefList& Refs);

// OPTI1, OPTI2, OPTI3: a string, record or array value parameter that is
// used and never changed, in a subprogram whose parameter list is its own.
bool OPTI1_MissingConstString(TPascalParameter* Param);
bool OPTI2_MissingConstRecord(TPascalParameter* Param);
bool OPTI3_MissingConstArray(TPascalParameter* Param);
// OPTI8: a var parameter that every path of its subprogram sets before
// reading it: its value going in is never used.
bool OPTI8_VarCanBeOut(TPascalParameter* Param, TCodeHandler* CH, TCodePathsHandler* Paths);

// CONV24 .. CONV27: a value, const, out or var parameter (typed or untyped)
// whose name, as declared, does not start with Prefix (case-sensitive).
bool CONV24_ValueParamPrefix(TPascalParameter* Param, std::string_view Prefix);
bool CONV25_ConstParamPrefix(TPascalParameter* Param, std::string_view Prefix);
bool CONV26_OutParamPrefix(TPascalParameter* Param, std::string_view Prefix);
bool CONV27_VarParamPrefix(TPascalParameter* Param, std::string_view Prefix);

}  // namespace korvane
