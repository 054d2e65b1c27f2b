#pragma once
// Routines that write into an argument. When source code passes a variable
// to a routine of the Windows API (or of a few run-time library units) that
// fills a buffer or a record it is handed, the variable is being set, not
// read: GetWindowsDirectory writes the folder into the buffer passed as its
// first argument, ReadFile the data into its second and the byte count into
// its fourth. The reference registration asks, for each argument of a call,
// whether the called routine fills the argument at that position.
//
// The table holds lower-case routine names with the 0-based positions of
// the arguments each fills, and for a few names a second mark on some
// positions (extra information about the buffer argument, such as the size
// argument of GetComputerName). Routines are told apart by name key and by
// the unit that declares them (the module name without its unit scope:
// "Winapi.Windows" counts as "Windows", compared without regard to case).
//
// The names are interned once per run into the case-insensitive string
// table, so the tests compare integer keys only; the keys are the run's
// (TParserRunState::ApiBufferRoutines) and go with it. Until the names are
// registered in a run, and between runs, every test answers false.
#include <cstdint>
#include <unordered_map>

namespace korvane {

class TAbsElement;
class TStringTable;

// One routine of the table: bit p of Positions when it fills argument p,
// bit p of Marks when position p carries the second mark; Unit numbers the
// unit that declares it.
struct TApiBufferEntry {
  std::uint16_t Positions = 0;
  std::uint16_t Marks = 0;
  std::uint8_t Unit = 0;
};
// The registered routines by the keys of their names.
using TApiBufferRoutineMap = std::unordered_map<std::int32_t, TApiBufferEntry>;

// Interns every routine name of the table into Table (AddString) and keeps
// the keys in the run: first the 676 names of the Windows unit
// (RegisterWindowsApiBufferRoutineNames), then the 27 names of the other
// units. Called by the code handler once per run, after the string tables
// exist; a later call replaces the keys of an earlier one. Between runs
// the names are interned and no key is kept.
void RegisterApiBufferRoutineNames(TStringTable& Table);
// The same with the run's case-insensitive string table; nothing while no
// run is active.
void RegisterApiBufferRoutineNames();
// Interns the names of the Windows unit alone (the keys of the other units
// are dropped until the next RegisterApiBufferRoutineNames).
void RegisterWindowsApiBufferRoutineNames(TStringTable& Table);
// Forgets every key of the run: every test answers false until the next
// registration.
void ClearApiBufferRoutineNames();

// True when Routine (the called routine's element) fills the argument at
// ParamIndex (from 0). Mark is the second mark of that position, false
// unless the table sets it (it may be set while the answer is false). The
// predefined SetString fills its first argument (the string it sets). A
// routine of another unit than its table entry, an unknown routine or
// position, and nil answer false.
bool IsApiOutBufferParam(const TAbsElement* Routine, std::int32_t ParamIndex, bool& Mark);
// The same for routines of the Windows unit, from the Windows table alone
// (the routine's unit is not looked at).
bool IsWindowsApiOutBufferParam(const TAbsElement* Routine, std::int32_t ParamIndex, bool& Mark);

}  // namespace korvane
