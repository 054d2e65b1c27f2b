#pragma once
// The System and SysInit declarations of each compiler: one member routine
// per compiler value from D2007Win to D12OSXARM64, named DeclareSystem
// followed by the value's name (DeclareSystemD12Win32), 99 in all. The
// values before D2007Win and D104OSX, D104iOSDev, D11OSX, D11iOSDev,
// D12OSX and D12iOSDev have none. A member takes no argument and registers
// through the operations of engine/predef/PredefinedRegistration.h only;
// RegisterPredefinedDeclarations calls the member of the run's compiler
// last, after the simple types, the intrinsic routines and "T".
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/DelphiUtils.h"

namespace korvane {

using TDeclareSystemProc = void (*)();

// One compiler value of the member table: the member's name (empty for a
// value without a member) and its routine (nil while the member is not
// built).
struct TSystemMemberEntry {
  TCompilerVersion Compiler;
  std::string_view Name;
  TDeclareSystemProc Declare;
};

// The entry of a compiler value, one per value from D2007Win to D12OSXARM64;
// nil before D2007Win and outside the enumeration.
const TSystemMemberEntry* FindSystemMember(TCompilerVersion Compiler);

// The routine that registers the System declarations of a compiler value;
// nil when the value has no member (or its member is not built), and for
// every value while the members are switched off.
TDeclareSystemProc SystemMemberOf(TCompilerVersion Compiler);

// Switches the System members off or back on for the whole process (on
// unless switched off): tests of what the registration entry does before
// the member switch them off around the entry.
void EnableSystemMembers(bool Enabled);

}  // namespace korvane
