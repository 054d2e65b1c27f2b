#pragma once
// The texts users see for a source location (file name, line number, source
// text), and whether a location may be reported at all.
//
// A location (TLoc) is a module index of the run's module list
// (TSourceRunState::SrcModules) and an expanded line of that module (its
// main file with the include files put in place of their directives). The
// line shown to users is the line's own 1-based number in the file it came
// from, so a location inside an include file shows the include file's path
// and line. Module 1 is the System unit; the undefined location has module
// -1 and line -1.
//
// A location in System, in a module outside the reported folders, on a line
// whose comment carries the suppression marker, or undefined is never
// reported.
//
// Nothing here raises: a module index outside the list (or no active run)
// and a line outside the module's lines give the texts and answers named for
// a missing module or line.
#include <cstdint>
#include <string>

#include "engine/core/SrcLoc.h"
#include "engine/source/ReportCodes.h"

namespace korvane {

class TAbsElement;
class TSourceModule;
class ISourceModuleEntry;

// --- Text of a location -----------------------------------------------------------

// "<undefined>" for line -1; "<System>" for module 1; otherwise the file the
// line is shown under (the module's Namespace, else its Name, for a line of
// the main file; the include file's path for an include file's line) +
// "(" + the real line number + ")". A module outside the list shows as
// "???".
std::string LocToDisplayString(TLoc Loc);

// "System" for module 1; otherwise the name part of the file the line is
// shown under, without a ".pas" extension (any letter case).
std::string LocToUnitFileName(TLoc Loc);
inline void LocToUnitFileName(TLoc Loc, std::string& Name) { Name = LocToUnitFileName(Loc); }

// The path of the file that holds the line: the module's source path at the
// line's file index (the main file's path for index 0); empty for a line
// without file (file index -1, or outside the module's lines); "???" for an
// index beyond the module's source paths.
std::string LocToFilePath(TLoc Loc);

// The processed text of the line; empty when there is no such line.
std::string LocToSourceLine(TLoc Loc);

// The processed text of Module from byte column FromCol of line FromLine up
// to byte column ToCol of line ToLine, the lines joined by a line break.
// Columns count the bytes the parser reads (a module read as ANSI text is
// handed to the parser in its code page). Empty when the range does not lie
// in the module's lines.
std::string LocToSourceText(TModIndex Module, TExpandedLine FromLine, std::int32_t FromCol,
                            TExpandedLine ToLine, std::int32_t ToCol);

// Empty for line -1; otherwise the trimmed text of the line. With
// SkipElseBegin, a line that reads only "else" or "begin" (any letter case)
// gives the trimmed text of the next expanded line instead.
std::string LocToTrimmedSourceLine(TLoc Loc, bool SkipElseBegin);

// The 1-based line number of the line in its own file; 0 when there is no
// such line.
TRealLine LocToRealLine(TLoc Loc);
TRealLine ExpandedLineToRealLine(TExpandedLine Line, TModIndex ModuleIndex);

// The location of the expanded line that holds the main file's line
// LineIndex (0-based); line -1 when that line was removed (or the module is
// not in the list).
TLoc RealLineToLoc(TModIndex ModuleIndex, std::int32_t LineIndex);

// The 1-based line number of a location in the module's form file; 0 when
// there is no such line.
TRealLine FormLocToRealLine(TLoc Loc);

// The line lies before the module's keyword implementation.
bool LocInInterfaceSection(TLoc Loc);

// --- Modules by index -----------------------------------------------------------------

// The module; nil for -1 and for an index outside the list.
TSourceModule* ModuleIndexToSrcModule(TModIndex Index);
// The same as the list holds it (what the location texts read).
ISourceModuleEntry* ModuleIndexToEntry(TModIndex Index);
// "System" for 1, empty for -1 (and outside the list), else the module's
// Name.
std::string ModuleIndexToName(TModIndex Index);
// Empty for -1 (and outside the list), else the module's main path.
std::string ModuleIndexToMainPath(TModIndex Index);
// False for -1 (and outside the list), else the module's Reported.
bool ModuleIndexIsReported(TModIndex Index);

// --- Suppression --------------------------------------------------------------------------
// Section is a check number of the report family; 0 stands for every check.

// False for an undefined location and for System; true when the module is
// reported and the line is not totally suppressed (its marker stands alone,
// or the line lies outside the module's lines).
bool LocIsReportable(TLoc Loc);
// The opposite of LocIsReportable.
bool LocIsSuppressed(TLoc Loc);
// True for an undefined location, System and a module outside the list;
// otherwise true unless the module is reported and the line's marker does
// not list Report with section 0 or with Section.
bool LocIsSuppressedForSection(TLoc Loc, TBrvReport Report, std::int64_t Section);
// True for an undefined location and System, for a module that is not
// reported and for a totally suppressed line; otherwise, when Report is
// given (not prNone), LocIsSuppressedForSection; else false.
bool LocIsSuppressedForReport(TLoc Loc, TBrvReport Report, std::int64_t Section);
// Whether LocIsSuppressedForSection gives one answer at Loc whatever the
// report and section (all but a line whose marker lists reports): true with
// that answer in Suppressed.
bool LocSuppressionIsFixed(TLoc Loc, bool& Suppressed);
// When Report is given, LocIsSuppressedForSection at the location where the
// element's declaration begins (nil counts as undefined); else false.
bool ElementIsSuppressedForSection(const TAbsElement* Element, TBrvReport Report,
                                   std::int64_t Section);

}  // namespace korvane
