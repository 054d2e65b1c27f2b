#pragma once
// TAnalysisGlobals: the state of one analysis run that nearly every engine
// unit reads — the chosen compiler, the settings that apply to all modules,
// the two string tables, the include-file cache, the search results, the
// duplicate-statement list and the two progress callbacks.
//
// Exactly one instance exists while a run is active, reached through the
// library-wide variable AnalysisGlobals (nullptr between runs). The code
// handler creates it at the start of a run, fills the settings before
// parsing and frees it at the end; it is the only writer of the variable
// (SetAnalysisGlobals).
//
// Each layer below owns its part of the state, and the part of each layer
// extends the one of the layer below it: the symbol model's
// (engine/symbols/SymbolRunState.h), the source layer's
// (engine/source/SourceRunState.h) and the parser's
// (engine/parser/ParserRunState.h), which the analysis globals extend in
// turn. The layers below read the run only through their doors
// (engine/symbols/SymbolRun.h, engine/source/SourceRun.h,
// engine/parser/ParserRun.h), which SetAnalysisGlobals opens on the
// instance.
//
// Besides the settings it owns the run's identifier lists (AllIds), the
// interface GUIDs found in the sources, the duplicate-statement list, the
// expression manager, the namespace handler, the source modules and the
// cache of reference-list sets that usage analysis fills, and the run's
// clone-code collection.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/parser/ParserRunState.h"

namespace korvane {

class TBaseExpression;
class TRefListCache;
class TFieldLinks;

class TAnalysisGlobals : public TParserRunState {
 public:
  // Creates the parts of the layers below (the symbol model's, the source
  // layer's, the parser's, in this order) and fills the parser's slots for
  // what the expression checks ask of this layer (the loop, code-path and
  // usage questions); the reference-list cache is made on first use.
  TAnalysisGlobals();
  // Frees what this part adds (its members, in the reverse order of their
  // declaration), then the parts of the layers below, each by its own
  // destructor: the parser's frees the modules first.
  ~TAnalysisGlobals() override;
  TAnalysisGlobals(const TAnalysisGlobals&) = delete;
  TAnalysisGlobals& operator=(const TAnalysisGlobals&) = delete;

  // The run's cache of usage analyses inside subprograms (made on first
  // use by the usage analysis, shared by the run's threads).
  std::shared_ptr<TRefListCache> RefListCache;
  // The cache once it is made (set once, read by every thread).
  std::atomic<TRefListCache*> RefListCacheMade{nullptr};
  // What the field checks gather from the property and field-instance
  // lists (FieldHelper.cpp), made on first use, under its lock.
  std::shared_ptr<const TFieldLinks> FieldLinks;
  std::mutex FieldLinksLock;
  // The keys of the well-known identifier names (PredefinedIdentifiers.h),
  // each plus 1, so the zero a fresh entry starts with stands for "not
  // interned". Read by the expression thread and the pool tasks too, hence
  // atomic.
  std::array<std::atomic<std::int32_t>, PredefinedIdentifierCount> PredefinedIdentifierKeysPlusOne{};
};

// The instance of the active run; nullptr between runs. Read-only here:
// SetAnalysisGlobals writes it.
extern TAnalysisGlobals* const& AnalysisGlobals;

// Makes Globals the active run (nil: no run): the variable above and the
// doors of the layers below, which then read Globals' parts of the state.
void SetAnalysisGlobals(TAnalysisGlobals* Globals);

// The run's recorded expression numbered Index (a reference's Expression1
// and its kin); nil for 0, without a run or its expression manager.
TBaseExpression* RawExpression(std::uint32_t Index);

}  // namespace korvane
