#pragma once
// TParserRunState: the parser's part of the state of one run, on top of the
// source layer's (engine/source/SourceRunState.h) — the run's expression
// manager, the unit aliases, the statement count, the interface GUIDs found,
// the clone-code collection and the threads of the run's parallel loops. The analysis globals extend it
// (TAnalysisGlobals).
//
// The parser and the predefined declarations read the installed state only
// through the parser's door (engine/parser/ParserRun.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/GuidObject.h"
#include "engine/core/ParallelLoop.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/SourceRunState.h"

namespace korvane {

class TExprManager;
using IExprManager = std::shared_ptr<TExprManager>;
class TCloneCodeManager;

class TParserRunState : public TSourceRunState {
 public:
  // After the source layer's part: creates the two alias lists, the
  // clone-code collection and the expression manager; the statement count
  // starts at 0; fills the symbol model's slots about recorded expressions
  // and the source layer's slot for the code parser's factory.
  TParserRunState();
  // Frees the modules first, while what they may refer to still exists,
  // then this part's members in the reverse order of their declaration
  // (the clone-code collection before the expression manager, then the
  // GUID objects; the worker pool last, joining its threads), then the
  // source layer's part.
  ~TParserRunState() override;
  TParserRunState(const TParserRunState&) = delete;
  TParserRunState& operator=(const TParserRunState&) = delete;

  // The threads the run's parallel loops run on (made when the first loop
  // needs them), shared by every loop of the run; they go with the run, so
  // none is left once it ends. Declared first: it goes after everything
  // that a loop may touch.
  TWorkerPool WorkerPool;

  // Parallel lists: a unit name found in the first is replaced by the entry
  // at the same index of the second.
  IAutoStringList OldUnitAliases;
  IAutoStringList NewUnitAliases;
  // Interface GUIDs found in the sources, with their locations; owned.
  std::vector<std::unique_ptr<TGuidObject>> GuidObjs;
  // Statements counted so far in the run.
  std::uint64_t NumStatements = 0;

  // The run's only expression manager, created with the state.
  IExprManager ExprManager;

  // The clone codes of the statement tokens of the run's reported
  // subprograms; created and freed with the state.
  std::unique_ptr<TCloneCodeManager> CloneCodeManager;
  // Whether the run reports clones, the one use of the collection: only
  // then does the parser hand it its tokens. No option selects a clone
  // report, so a run of the engine leaves it off and the collection stays
  // empty; whoever reads the collection switches it on before parsing.
  bool ReportsClones = false;

  // What the expression checks ask of the analysis layer above: empty
  // here, filled by the analysis globals when they are made, read through
  // RunExprAnalysisHooks.
  TExprAnalysisHooks AnalysisHooks;

  // The keys of the value texts in the run's case-sensitive table, in the
  // order of TExprValueText; -1 until InternExprValueKeys interns them.
  // Read by the expression thread and the pool tasks too, hence atomic.
  std::array<std::atomic<std::int32_t>, ExprValueTextCount> ExprValueKeys;
  // The keys of the numeric evaluator's function names, -1 until
  // RegisterMathFunctionNames interns them; read by every thread of the
  // run, hence atomic.
  TMathFunctionKeys MathFunctionKeys;
  // The routines that fill an argument, by the keys of their names in the
  // run's case-insensitive table: written by RegisterApiBufferRoutineNames
  // before parsing, only read afterwards.
  TApiBufferRoutineMap ApiBufferRoutines;
};

// Installs State as the parser's run, and as the source layer's and the
// symbol model's (nil: no run). The analysis globals are installed through
// here; a test of this layer calls it for a TParserRunState alone.
void SetParserRunState(TParserRunState* State);
// The installed state; nil between runs.
TParserRunState* ParserRunState();

}  // namespace korvane
