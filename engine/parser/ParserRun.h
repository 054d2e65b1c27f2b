#pragma once
// The parser layer's door to the state of the current run (the predefined
// declarations read it too): the run's worker pool and expression manager, the unit
// aliases, the statement count, the interface GUIDs found and the
// clone-code collection, all read from the layer's own part of the run's
// state (TParserRunState, engine/parser/ParserRunState.h). It is the only
// file of the layer that reaches the run's state; what the layers below
// read of it comes through their doors, included here.
// Between runs each accessor gives the answer named beside it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/AutoStringList.h"
#include "engine/core/Guid.h"
#include "engine/core/GuidObject.h"
#include "engine/core/SrcLoc.h"
#include "engine/parser/ApiBufferRoutines.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/SourceRun.h"
#include "engine/source/Tokenizer.h"

namespace korvane {

class TExprManager;
using IExprManager = std::shared_ptr<TExprManager>;
class TAbsBaseElement;
class TAbsSubprog;

class TWorkerPool;

// The worker pool the run's parallel loops run on (ParallelFor,
// engine/core/ParallelLoop.h); nil between runs, when each loop starts
// threads of its own.
TWorkerPool* RunWorkerPool();

// The run's only expression manager; nil between runs.
const IExprManager& RunExprManager();

// Parallel lists: a unit name found in the first is replaced by the entry
// at the same index of the second; nil between runs.
IAutoStringList RunOldUnitAliases();
IAutoStringList RunNewUnitAliases();

// The statements counted so far in the run (0 between runs), and one more.
std::uint64_t RunNumStatements();
void RunCountStatement();

// Keeps a GUID met in the sources, with the location of the text that
// holds it and what declares it, in the run's list; nothing between runs.
void RunGuidFound(const TGuid& Guid, TLoc Loc, TGuidSource Source = TGuidSource::gsConstant);

// The value texts whose keys the run keeps (see InternExprValueKeys,
// engine/parser/ExprTokens.h).
enum class TExprValueText : std::uint8_t {
  False, True, Equal, Greater, GreaterOrEqual, LessOrEqual, NotEqual, Unknown
};
inline constexpr std::size_t ExprValueTextCount = 8;
// The run's key of a value text; -1 before it is interned and between runs.
std::int32_t RunExprValueKey(TExprValueText Text);
// Keeps Key as the run's key of a value text; nothing between runs.
void SetRunExprValueKey(TExprValueText Text, std::int32_t Key);

// The keys of the numeric evaluator's sixteen function names in the run's
// case-insensitive table, in the order RegisterMathFunctionNames
// (engine/parser/NumEvaluator.h) names them; -1 until it registers them.
inline constexpr std::size_t MathFunctionNameCount = 16;
using TMathFunctionKeys = std::array<std::atomic<std::int32_t>, MathFunctionNameCount>;
// The run's keys; nil between runs.
TMathFunctionKeys* RunMathFunctionKeys();

// The run's routines that fill an argument, by name key
// (engine/parser/ApiBufferRoutines.h); nil between runs.
TApiBufferRoutineMap* RunApiBufferRoutines();

// The run's answers to what the expression checks ask of the analysis
// layer (engine/parser/ExprAnalysisHooks.h); every slot empty between runs.
struct TExprAnalysisHooks;
const TExprAnalysisHooks& RunExprAnalysisHooks();

// The run's clone-code collection (nothing between runs, nor while the
// run reports no clones: TParserRunState::ReportsClones): a token of the
// statement code of a reported module read inside Sub at Line of module
// ModIndex; a statement begins; a subprogram body begins; the element the
// last identifier of collected statement code resolved to.
void CloneAddToken(TModIndex ModIndex, TExpandedLine Line, const TAbsSubprog* Sub, TToken Token,
                   TCodeKind Keyword);
void CloneNewStatement();
void CloneNewSub();
void CloneLastObject(const TAbsBaseElement* Obj);

}  // namespace korvane
