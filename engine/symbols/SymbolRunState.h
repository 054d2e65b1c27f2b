#pragma once
// TSymbolRunState: the symbol model's part of the state of one run — the
// compiler, the two string tables, the identifier lists and whether parsing
// of the whole project has ended. The run's state of each layer above
// extends the one of the layer below it (engine/source/SourceRunState.h,
// engine/parser/ParserRunState.h), up to the analysis globals, so the state
// of a run is one object of which every layer sees its own part.
//
// The symbol model reads the installed state only through its door
// (engine/symbols/SymbolRun.h). A run installs its state through the door of
// the highest layer it has, which installs it at the doors below too; a test
// of this layer makes and installs a TSymbolRunState of its own.
#include <cstdint>
#include <memory>

#include "engine/core/DelphiUtils.h"
#include "engine/core/StringTable.h"
#include "engine/symbols/ChainMemo.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ImplementersIndex.h"
#include "engine/symbols/NameKeyIndex.h"
#include "engine/symbols/PredefinedDecls.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

class TBaseExpression;
struct TSubCodeRanges;

class TSymbolRunState {
 public:
  // Creates the twenty identifier lists, then the two string tables
  // (case-insensitive first); every other field starts zero or false.
  TSymbolRunState();
  // Frees the identifier lists (nothing when they are released already),
  // then the members in the reverse order of their declaration (the
  // string tables last, case-sensitive first). Virtual: a state may be
  // held, and freed, through its lowest part.
  virtual ~TSymbolRunState();
  TSymbolRunState(const TSymbolRunState&) = delete;
  TSymbolRunState& operator=(const TSymbolRunState&) = delete;

  // The run's compiler and platform, copied from the parser options before
  // parsing.
  TCompilerVersion Compiler = TCompilerVersion::BP7;
  bool AfterParsing = false;  // true once the whole project is parsed
  // A number no other state of this process has had: what a cache of
  // run-wide answers (keys of fixed names) is tied to.
  const std::uint64_t Serial;

  // Interning tables: names (case-insensitive) and literal texts
  // (case-sensitive).
  std::unique_ptr<TStringTable> StringTable;
  std::unique_ptr<TStringTable> StringTableCS;

  // The twenty identifier lists of the run: filled by parsing (the
  // predefined declarations first), pruned after parsing, walked by the
  // report pass. Released by the code handler after the reports
  // (TIdentifierLists::Finalize; a second Finalize finds nothing).
  TIdentifierLists& AllIds() { return FAllIds; }
  const TIdentifierLists& AllIds() const { return FAllIds; }

  // The answers recorded for long alias and owner chains, and the names
  // seen with the directive overload (engine/symbols/ChainMemo.h).
  TChainMemo ChainMemo;
  TOverloadedNames OverloadedNames;

  // The renames of the run's elements, which the indexes by name key catch
  // up with (engine/symbols/NameKeyIndex.h), and the interfaces its types
  // gained, which the indexes of implementers take in
  // (engine/symbols/ImplementersIndex.h). Each starts at a count no other
  // state's log has.
  TRenameLog RenameLog{Serial << 32};
  TGainsLog InterfaceGains{Serial << 32};

  // What the symbol model asks of the layers above it, filled by the run
  // state of the layer whose data answers when it is made: the facts about
  // modules and locations by the source layer's state, the recorded
  // expressions by the parser's. A test of this layer fills what it needs.
  // An empty slot gives the fallback named at its question.
  TSymbolRunHooks SymbolHooks;
  TRefExpressionHooks RefExpressionHooks;

  // --- Predefined declarations --------------------------------------------
  // The run's references to its predefined declarations, set by their
  // registration for the run's compiler (nil until then), read through
  // RunPredefined() of the door.
  TPredefinedDecls Predefined;

 private:
  TIdentifierLists FAllIds;
};

// Installs State as the symbol model's run (nil: no run). The doors above
// call it when their own state is installed (and so take it down again);
// only a test of this layer calls it itself, for a TSymbolRunState alone.
void SetSymbolRunState(TSymbolRunState* State);
// The installed state; nil between runs.
TSymbolRunState* SymbolRunState();

}  // namespace korvane
