/*
 * Maps a compiler value to the routine that registers the System declarations for that compiler.
 * The core is a constant table with one row per compiler value from D2007Win on, in the same order
 * as the enumeration, so a lookup is a subtraction and an index rather than a search. Two
 * compile-time checks hold the table to that shape, and the lookup relies on them without testing
 * the row it finds. FindSystemMember returns the raw row, while SystemMemberOf builds on it and
 * reduces the answer to a routine that can be called or nullptr. A process-wide switch, set
 * through EnableSystemMembers, affects only that second step.
 */
#include "engine/predef/SystemMembers.h"

#include <array>

#include "engine/predef/system/SystemMemberRoutines.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;

// The enumeration value that row 0 of kMembers stands for; it is subtracted from a compiler value
// to get its row. Going by the order of kSetOfCompiler, D2007Win is 13, so D2009Win, at 15, is row
// 2.
constexpr int kFirst = static_cast<int>(CV::D2007Win);

// Members are entered here as they are built (the routines live in
// engine/predef/system).
constexpr TSystemMemberEntry kMembers[] = {
    {CV::D2007Win, "DeclareSystemD2007Win", &DeclareSystemD2007Win},
    {CV::D2007NET, "DeclareSystemD2007NET", &DeclareSystemD2007NET},
    {CV::D2009Win, "DeclareSystemD2009Win", &DeclareSystemD2009Win},
    {CV::D2010Win, "DeclareSystemD2010Win", &DeclareSystemD2010Win},
    {CV::DXEWin, "DeclareSystemDXEWin", &DeclareSystemDXEWin},
    {CV::DXE2Win32, "DeclareSystemDXE2Win32", &DeclareSystemDXE2Win32},
    {CV::DXE2Win64, "DeclareSystemDXE2Win64", &DeclareSystemDXE2Win64},
    {CV::DXE2OSX, "DeclareSystemDXE2OSX", &DeclareSystemDXE2OSX},
    {CV::DXE3Win32, "DeclareSystemDXE3Win32", &DeclareSystemDXE3Win32},
    {CV::DXE3Win64, "DeclareSystemDXE3Win64", &DeclareSystemDXE3Win64},
    {CV::DXE3OSX, "DeclareSystemDXE3OSX", &DeclareSystemDXE3OSX},
    {CV::DXE4Win32, "DeclareSystemDXE4Win32", &DeclareSystemDXE4Win32},
    {CV::DXE4Win64, "DeclareSystemDXE4Win64", &DeclareSystemDXE4Win64},
    {CV::DXE4OSX, "DeclareSystemDXE4OSX", &DeclareSystemDXE4OSX},
    {CV::DXE4iOSDev, "DeclareSystemDXE4iOSDev", &DeclareSystemDXE4iOSDev},
    {CV::DXE4iOSSim, "DeclareSystemDXE4iOSSim", &DeclareSystemDXE4iOSSim},
    {CV::DXE5Win32, "DeclareSystemDXE5Win32", &DeclareSystemDXE5Win32},
    {CV::DXE5Win64, "DeclareSystemDXE5Win64", &DeclareSystemDXE5Win64},
    {CV::DXE5OSX, "DeclareSystemDXE5OSX", &DeclareSystemDXE5OSX},
    {CV::DXE5iOSDev, "DeclareSystemDXE5iOSDev", &DeclareSystemDXE5iOSDev},
    {CV::DXE5iOSSim, "DeclareSystemDXE5iOSSim", &DeclareSystemDXE5iOSSim},
    {CV::DXE5Android, "DeclareSystemDXE5Android", &DeclareSystemDXE5Android},
    {CV::DXE6Win32, "DeclareSystemDXE6Win32", &DeclareSystemDXE6Win32},
    {CV::DXE6Win64, "DeclareSystemDXE6Win64", &DeclareSystemDXE6Win64},
    {CV::DXE6OSX, "DeclareSystemDXE6OSX", &DeclareSystemDXE6OSX},
    {CV::DXE6iOSDev, "DeclareSystemDXE6iOSDev", &DeclareSystemDXE6iOSDev},
    {CV::DXE6iOSSim, "DeclareSystemDXE6iOSSim", &DeclareSystemDXE6iOSSim},
    {CV::DXE6Android, "DeclareSystemDXE6Android", &DeclareSystemDXE6Android},
    {CV::DXE7Win32, "DeclareSystemDXE7Win32", &DeclareSystemDXE7Win32},
    {CV::DXE7Win64, "DeclareSystemDXE7Win64", &DeclareSystemDXE7Win64},
    {CV::DXE7OSX, "DeclareSystemDXE7OSX", &DeclareSystemDXE7OSX},
    {CV::DXE7iOSDev, "DeclareSystemDXE7iOSDev", &DeclareSystemDXE7iOSDev},
    {CV::DXE7iOSSim, "DeclareSystemDXE7iOSSim", &DeclareSystemDXE7iOSSim},
    {CV::DXE7Android, "DeclareSystemDXE7Android", &DeclareSystemDXE7Android},
    {CV::DXE8Win32, "DeclareSystemDXE8Win32", &DeclareSystemDXE8Win32},
    {CV::DXE8Win64, "DeclareSystemDXE8Win64", &DeclareSystemDXE8Win64},
    {CV::DXE8OSX, "DeclareSystemDXE8OSX", &DeclareSystemDXE8OSX},
    {CV::DXE8iOSDev, "DeclareSystemDXE8iOSDev", &DeclareSystemDXE8iOSDev},
    {CV::DXE8iOSDev64, "DeclareSystemDXE8iOSDev64", &DeclareSystemDXE8iOSDev64},
    {CV::DXE8iOSSim, "DeclareSystemDXE8iOSSim", &DeclareSystemDXE8iOSSim},
    {CV::DXE8Android, "DeclareSystemDXE8Android", &DeclareSystemDXE8Android},
    {CV::D10Win32, "DeclareSystemD10Win32", &DeclareSystemD10Win32},
    {CV::D10Win64, "DeclareSystemD10Win64", &DeclareSystemD10Win64},
    {CV::D10OSX, "DeclareSystemD10OSX", &DeclareSystemD10OSX},
    {CV::D10iOSDev, "DeclareSystemD10iOSDev", &DeclareSystemD10iOSDev},
    {CV::D10iOSDev64, "DeclareSystemD10iOSDev64", &DeclareSystemD10iOSDev64},
    {CV::D10iOSSim, "DeclareSystemD10iOSSim", &DeclareSystemD10iOSSim},
    {CV::D10Android, "DeclareSystemD10Android", &DeclareSystemD10Android},
    {CV::D101Win32, "DeclareSystemD101Win32", &DeclareSystemD101Win32},
    {CV::D101Win64, "DeclareSystemD101Win64", &DeclareSystemD101Win64},
    {CV::D101OSX, "DeclareSystemD101OSX", &DeclareSystemD101OSX},
    {CV::D101iOSDev, "DeclareSystemD101iOSDev", &DeclareSystemD101iOSDev},
    {CV::D101iOSDev64, "DeclareSystemD101iOSDev64", &DeclareSystemD101iOSDev64},
    {CV::D101iOSSim, "DeclareSystemD101iOSSim", &DeclareSystemD101iOSSim},
    {CV::D101Android, "DeclareSystemD101Android", &DeclareSystemD101Android},
    {CV::D102Win32, "DeclareSystemD102Win32", &DeclareSystemD102Win32},
    {CV::D102Win64, "DeclareSystemD102Win64", &DeclareSystemD102Win64},
    {CV::D102OSX, "DeclareSystemD102OSX", &DeclareSystemD102OSX},
    {CV::D102iOSDev, "DeclareSystemD102iOSDev", &DeclareSystemD102iOSDev},
    {CV::D102iOSDev64, "DeclareSystemD102iOSDev64", &DeclareSystemD102iOSDev64},
    {CV::D102iOSSim, "DeclareSystemD102iOSSim", &DeclareSystemD102iOSSim},
    {CV::D102Android, "DeclareSystemD102Android", &DeclareSystemD102Android},
    {CV::D102Linux64, "DeclareSystemD102Linux64", &DeclareSystemD102Linux64},
    {CV::D103Win32, "DeclareSystemD103Win32", &DeclareSystemD103Win32},
    {CV::D103Win64, "DeclareSystemD103Win64", &DeclareSystemD103Win64},
    {CV::D103OSX, "DeclareSystemD103OSX", &DeclareSystemD103OSX},
    {CV::D103iOSDev, "DeclareSystemD103iOSDev", &DeclareSystemD103iOSDev},
    {CV::D103iOSDev64, "DeclareSystemD103iOSDev64", &DeclareSystemD103iOSDev64},
    {CV::D103iOSSim, "DeclareSystemD103iOSSim", &DeclareSystemD103iOSSim},
    {CV::D103Android, "DeclareSystemD103Android", &DeclareSystemD103Android},
    {CV::D103Android64, "DeclareSystemD103Android64", &DeclareSystemD103Android64},
    {CV::D103Linux64, "DeclareSystemD103Linux64", &DeclareSystemD103Linux64},
    {CV::D103OSX64, "DeclareSystemD103OSX64", &DeclareSystemD103OSX64},
    {CV::D104Win32, "DeclareSystemD104Win32", &DeclareSystemD104Win32},
    {CV::D104Win64, "DeclareSystemD104Win64", &DeclareSystemD104Win64},
    {CV::D104OSX, {}, nullptr},
    {CV::D104iOSDev, {}, nullptr},
    {CV::D104iOSDev64, "DeclareSystemD104iOSDev64", &DeclareSystemD104iOSDev64},
    {CV::D104iOSSim, "DeclareSystemD104iOSSim", &DeclareSystemD104iOSSim},
    {CV::D104Android, "DeclareSystemD104Android", &DeclareSystemD104Android},
    {CV::D104Android64, "DeclareSystemD104Android64", &DeclareSystemD104Android64},
    {CV::D104Linux64, "DeclareSystemD104Linux64", &DeclareSystemD104Linux64},
    {CV::D104OSX64, "DeclareSystemD104OSX64", &DeclareSystemD104OSX64},
    {CV::D11Win32, "DeclareSystemD11Win32", &DeclareSystemD11Win32},
    {CV::D11Win64, "DeclareSystemD11Win64", &DeclareSystemD11Win64},
    {CV::D11OSX, {}, nullptr},
    {CV::D11iOSDev, {}, nullptr},
    {CV::D11iOSDev64, "DeclareSystemD11iOSDev64", &DeclareSystemD11iOSDev64},
    {CV::D11iOSSim64, "DeclareSystemD11iOSSim64", &DeclareSystemD11iOSSim64},
    {CV::D11Android, "DeclareSystemD11Android", &DeclareSystemD11Android},
    {CV::D11Android64, "DeclareSystemD11Android64", &DeclareSystemD11Android64},
    {CV::D11Linux64, "DeclareSystemD11Linux64", &DeclareSystemD11Linux64},
    {CV::D11OSX64, "DeclareSystemD11OSX64", &DeclareSystemD11OSX64},
    {CV::D11OSXARM64, "DeclareSystemD11OSXARM64", &DeclareSystemD11OSXARM64},
    {CV::D12Win32, "DeclareSystemD12Win32", &DeclareSystemD12Win32},
    {CV::D12Win64, "DeclareSystemD12Win64", &DeclareSystemD12Win64},
    {CV::D12OSX, {}, nullptr},
    {CV::D12iOSDev, {}, nullptr},
    {CV::D12iOSDev64, "DeclareSystemD12iOSDev64", &DeclareSystemD12iOSDev64},
    {CV::D12iOSSim64, "DeclareSystemD12iOSSim64", &DeclareSystemD12iOSSim64},
    {CV::D12Android, "DeclareSystemD12Android", &DeclareSystemD12Android},
    {CV::D12Android64, "DeclareSystemD12Android64", &DeclareSystemD12Android64},
    {CV::D12Linux64, "DeclareSystemD12Linux64", &DeclareSystemD12Linux64},
    {CV::D12OSX64, "DeclareSystemD12OSX64", &DeclareSystemD12OSX64},
    {CV::D12OSXARM64, "DeclareSystemD12OSXARM64", &DeclareSystemD12OSXARM64},
};
// Every value from kFirst to the end of the enumeration needs a row, even one without a member,
// which gets an empty name and nullptr (as D104OSX does). A new compiler value therefore stops the
// build here until its row is added. The count alone would not notice two swapped rows or a
// duplicate; InEnumerationOrder covers those.
static_assert(std::size(kMembers) == CompilerVersionCount - kFirst);

// Compares only the Compiler column with the row's position. Name and Declare are not looked at,
// so the three columns of a row have to be kept in step by hand.
constexpr bool InEnumerationOrder() {
  // Row i must hold the value kFirst + i: row 11, for example, must be 13 + 11 = 24, which is
  // DXE4Win32.
  for (std::size_t i = 0; i < std::size(kMembers); ++i)
    if (static_cast<int>(kMembers[i].Compiler) != kFirst + static_cast<int>(i)) return false;
  return true;
}
// Evaluated by the compiler, so a misplaced row is a build error and costs nothing at run time.
// FindSystemMember depends on it: with rows out of order it would hand back another compiler's
// entry.
static_assert(InEnumerationOrder());

// Read by SystemMemberOf alone, so the rows FindSystemMember returns are the same whether members
// are on or off.
bool GMembersEnabled = true;

}  // namespace

// The result points into the constant table, so it stays valid for the whole process and is not
// the caller's to free. A non-null result does not mean there is a routine: D12OSX yields a row
// whose Declare is nullptr.
const TSystemMemberEntry* FindSystemMember(TCompilerVersion Compiler) {
  // Signed arithmetic lets values before D2007Win come out negative instead of wrapping round: D7,
  // at 7, gives 7 - 13 = -6 and is rejected by the next test.
  const int i = static_cast<int>(Compiler) - kFirst;
  // The upper bound catches integers cast to the enumeration from beyond its last value.
  if (i < 0 || i >= static_cast<int>(std::size(kMembers))) return nullptr;
  return &kMembers[i];
}

// Switched off, outside the table, and without a member all give the same nullptr, so a caller
// must test the result before calling it and cannot tell from it which case applied.
TDeclareSystemProc SystemMemberOf(TCompilerVersion Compiler) {
  if (!GMembersEnabled) return nullptr;
  const TSystemMemberEntry* E = FindSystemMember(Compiler);
  // The null test has to come first, since E is nullptr for the older compilers and Name is read
  // through it. A row with a name but no routine yet also ends as nullptr, because its Declare is
  // returned as it stands.
  return E != nullptr && !E->Name.empty() ? E->Declare : nullptr;
}

// Calls do not nest: the last one wins, so two switch-offs are undone by a single switch-on. A
// routine already obtained from SystemMemberOf can still be called after a switch-off.
void EnableSystemMembers(bool Enabled) { GMembersEnabled = Enabled; }

}  // namespace korvane
