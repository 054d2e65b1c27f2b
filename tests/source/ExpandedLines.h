#pragma once

// Locations of file lines for tests that mark the places they look at by
// the line an editor shows.

#include <cstdint>

#include "engine/source/CodeLines.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

// The first expanded line of Lines read from line LineIndex (0-based) of
// the module's file FileIndex; -1 when none.
inline std::int32_t ExpandedLineOf(const TCodeLines& Lines, std::int32_t FileIndex,
                                   std::int32_t LineIndex) {
  for (std::int32_t i = 0; i < Lines.Count(); ++i)
    if (Lines.GetFileIndex(i) == FileIndex && Lines.GetLineIndex(i) == LineIndex) return i;
  return -1;
}

// The location of line LineIndex (0-based) of module Module's main file.
inline TLoc MainFileLineLoc(TModIndex Module, std::int32_t LineIndex) {
  ISourceModuleEntry* M = ModuleIndexToEntry(Module);
  return TLoc{Module, M != nullptr ? ExpandedLineOf(M->GetCodeLines(), 0, LineIndex) : -1};
}

}  // namespace korvane
