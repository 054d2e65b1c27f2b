#pragma once
// The symbol model's door to the state of the current run: the only way the
// element classes reach it. The run's string tables, compiler, identifier
// lists and the flag that parsing of the whole project has ended are read
// from the layer's own part of the run's state (TSymbolRunState,
// engine/symbols/SymbolRunState.h); the facts about source modules and
// locations (TSymbolRunHooks) and the questions about recorded expressions
// (TRefExpressionHooks) come through slots of that state, each group
// filled by the run state of the layer whose data answers it: the source
// layer's and the parser's.
// Between runs every accessor gives the answer named beside it, so the
// symbol model also works on its own.
#include <cstdint>
#include <string>

#include "engine/core/DelphiUtils.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/StringTable.h"
#include "engine/symbols/PredefinedDecls.h"

namespace korvane {

struct TIdentifierLists;

// The compiler of a run that has not set one, and between runs.
inline constexpr TCompilerVersion DefaultRunCompiler = TCompilerVersion::D12Win32;

// Whether a run is active.
bool RunActive();
// The active run's number, which no other run of the process shares; 0
// between runs.
std::uint64_t RunSerial();
// The run's compiler: what every layer sizes types, evaluates SizeOf and
// reads conditional directives for. Between runs DefaultRunCompiler.
TCompilerVersion RunCompiler();
// The run's case-insensitive string table (element names) and its
// case-sensitive one (literal texts); nil between runs.
TStringTable* RunStringTable();
TStringTable* RunStringTableCS();
// Parsing of the whole project has ended; false between runs.
bool RunAfterParsing();
// The identifier lists of the run; nil between runs.
TIdentifierLists* RunAllIds();

class TChainMemo;

// The run's records of long chain walks (engine/symbols/ChainMemo.h); nil
// between runs, when every walk goes to the chain's end.
TChainMemo* RunChainMemo();
// A PasType, Owner or name key of some element has changed; nothing between
// runs.
void RunNoteChainChange();
// An element carries the directive overload under the name key; nothing
// between runs.
void RunNoteOverloadedName(std::int32_t NameKey);
// Some element may carry the directive overload under the name key: false
// only when no element has done so in the run; true between runs.
bool RunNameMayBeOverloaded(std::int32_t NameKey);

struct TRenameLog;
struct TGainsLog;

// The run's log of element renames and of the interfaces its types gained;
// between runs a log of what happens outside any run. Never nil.
TRenameLog& RunRenameLog();
TGainsLog& RunInterfaceGains();

// --- The run's predefined declarations ------------------------------------
namespace symbolrun_detail {
// The predefined declarations of the installed run; between runs a
// process-wide set of its own, which no run reads or writes: every
// reference in it is nil, except what a caller outside any run (a test of
// the symbol model) sets there itself. Never nil.
extern TPredefinedDecls* GPredefined;
}  // namespace symbolrun_detail

// The references to the run's predefined declarations (the simple types,
// the root class and interface, the intrinsic routines), which the
// registration of predefined declarations sets and the parser and the
// checks compare elements with. One read of the installed state: cheap
// enough for the type tests of the parser and the checks. Between runs the
// set above: nil unless a caller outside any run set a reference.
inline TPredefinedDecls& RunPredefined() { return *symbolrun_detail::GPredefined; }

struct TSubCodeRanges;

// What the symbol model asks of the source layer about the run's modules,
// filled by the source layer's run state when it is made
// (TSymbolRunState::SymbolHooks).
struct TSymbolRunHooks {
  // The expanded line of the keyword implementation of the module numbered
  // Module; false when there is no such module. Unset: false.
  bool (*ImplementationLine)(TModIndex Module, TExpandedLine& Line) = nullptr;
  // The file name shown for a declaration location ("System" for module 1).
  // Unset: the empty text.
  std::string (*LocToUnitFileName)(TLoc Loc) = nullptr;
  // The number of lines from Start to Stop (both included) of the module
  // numbered Module that hold code; false when there is no such module.
  // Unset: false.
  bool (*ModuleLOC)(TModIndex Module, TExpandedLine Start, TExpandedLine Stop,
                    std::int32_t& LOC) = nullptr;
  // The name of the module numbered Module ("System" for module 1, empty
  // for a number the run does not know); false when the run has no module
  // list. Unset: false.
  bool (*ModuleName)(TModIndex Module, std::string& Name) = nullptr;
  // The code ranges of the subprograms of the module numbered Module (see
  // TSubCodeRanges, engine/symbols/ElementUtils.h); false without such a
  // module. Unset: false.
  bool (*SubCodeRanges)(TModIndex Module, TSubCodeRanges& Ranges) = nullptr;
  // A location's display text and the file line of an expanded line (see
  // LocDisplayText and LocRealLine, engine/symbols/SrcLoc.h). Unset: the
  // fallbacks named there.
  std::string (*LocDisplay)(TLoc Loc) = nullptr;
  TRealLine (*RealLine)(TExpandedLine Line, TModIndex Module) = nullptr;
};

// The answers of the run's slots (TSymbolRunState::SymbolHooks), with the
// fallbacks above; every slot empty between runs.
bool RunImplementationLine(TModIndex Module, TExpandedLine& Line);
std::string RunLocToUnitFileName(TLoc Loc);
bool RunModuleLOC(TModIndex Module, TExpandedLine Start, TExpandedLine Stop, std::int32_t& LOC);
bool RunModuleName(TModIndex Module, std::string& Name);

// The run's answers about recorded expressions (TSymbolRunState::
// RefExpressionHooks, see engine/symbols/SrcLoc.h); every slot empty
// between runs.
struct TRefExpressionHooks;
const TRefExpressionHooks& RunRefExpressionHooks();
// The text of a recorded expression, from the layer that records them;
// false when the run has no such answer (and between runs).
class TBaseExpression;
bool RunExpressionText(const TBaseExpression* Expression, std::string& Text);
// The code ranges of the subprograms of the module numbered Module
// (engine/symbols/ElementUtils.h); false without such a module, without
// the run's answer and between runs.
bool RunSubCodeRanges(TModIndex Module, TSubCodeRanges& Ranges);

}  // namespace korvane
