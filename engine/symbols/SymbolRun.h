#pragma once
// What the element classes read from the state of the current run. The
// case-insensitive string table that holds every element name and the flag
// that parsing of the whole project has ended come from the run's analysis
// globals. The identifier lists and two facts about source modules come
// through hooks that the run state installs once (answered from its current
// instance); an unset hook gives the answer named beside it, so the symbol
// model also works on its own.
#include <string>

#include "engine/core/SrcLoc.h"

namespace korvane {

class TStringTable;
struct TIdentifierLists;

struct TSymbolRunHooks {
  // The identifier lists of the run. Unset: nil (no lists).
  TIdentifierLists* (*AllIds)() = nullptr;
  // The expanded line of the keyword implementation of the module numbered
  // Module; false when there is no such module. Unset: false.
  bool (*ImplementationLine)(TModIndex Module, TExpandedLine& Line) = nullptr;
  // The file name shown for a declaration location ("System" for module 1).
  // Unset: the empty text.
  std::string (*LocToUnitFileName)(TLoc Loc) = nullptr;
};

void SetSymbolRunHooks(const TSymbolRunHooks& Hooks);
const TSymbolRunHooks& SymbolRunHooks();

// The run's case-insensitive string table; nil between runs (names cannot
// be stored then).
TStringTable* RunStringTable();
// Parsing of the whole project has ended; false between runs.
bool RunAfterParsing();
// The answers of the hooks, with the fallbacks above.
TIdentifierLists* RunAllIds();
bool RunImplementationLine(TModIndex Module, TExpandedLine& Line);
std::string RunLocToUnitFileName(TLoc Loc);

}  // namespace korvane
