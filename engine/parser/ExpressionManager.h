#pragma once
// The expression manager: the one owner of every expression recorded in a
// run. The parser hands it the texts of the expression being recorded; the
// manager turns them into a numbered expression object and keeps it in its
// raw list, whose index is the number that references store
// (TRef::Expression1 ... Expression3; 0 means none, entry 0 being a
// placeholder). After parsing, ProcessAll evaluates and checks the
// recorded expressions one module range at a time on a small pool of
// worker threads, then looks for repeated sub-expressions. The remarks of
// the checks are kept in the manager's remark bag, which the report pass
// reads.
//
// One manager exists per run: the parser's part of the run's state creates
// it and holds it (TParserRunState::ExprManager); it is freed with its last
// reference.
//
// The expression thread (TExprThread) evaluates the recorded constant
// declarations in recording order and marks the last argument of each call.
// Nothing reads those results while parsing goes on, so its loop runs on
// the analysis thread once parsing has ended (when its owner waits for it):
// the results are those of a thread that has seen the complete parse, and
// they never depend on timing.
//
// Results of the per-module pass do not depend on the number of workers or
// their timing either: each range keeps the remarks it makes apart, and the
// ranges' remarks are merged into the bag in range order once the loop has
// ended, which is the order a single worker produces.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Arena.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/EnumSet.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/SrcLoc.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/ExpressionComment.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TBaseExpression;
class TExpression;
class TStructure;
class TCodeHandler;

// One value per check that depends on recorded expressions; the check's
// row of the shared check table (shared/CheckRows.cpp) names its value.
enum class TExprReport : std::uint8_t {
  rsSTWA4 = 0,
  rsSTWA5,
  rsSTWA7,
  rsWARN3,
  rsWARN4,
  rsWARN5,
  rsWARN7,
  rsWARN8,
  rsWARN18,
  rsWARN40,
  rsWARN41,
  rsWARN46,
  rsWARN51,
  rsWARN52,
  rsWARN54,
  rsWARN58,
  rsWARN59,
  rsWARN60,
  rsWARN61,
  rsREDU6,
  rsREDU7,
  rsREDU19,
  rsREDU20,
  rsREDU21,
  rsREDU22,
  rsMEMO4,
  rsMEMO5,
  rsMEMO6,
  rsMEMO7,
  rsOPTI8,  // 29
};
inline constexpr int ExprReportCount = 30;

// A set of TExprReport, 32 bits (bit n = value n). Empty: no expression is
// recorded at all.
using TExprSelectedReports = TEnumSet<TExprReport, 31>;
static_assert(sizeof(TExprSelectedReports) == 4);

// The process-wide expression stop flag: the expression thread and the
// per-module pass end early once it is set. The code handler clears it
// before parsing.
void SetExprStopFlag(bool Value);
bool ExprStopFlag();

// The recorded expressions of a run, owning them. Entry 0 is the
// placeholder. While the list is open, appends, the count and indexed
// reads take the list's lock, so a reader never sees the list while it
// grows.
//
// Once parsing has ended the list is complete: the manager marks it so
// when it indexes it for the per-module pass (BuildModuleIndex), before
// the pass starts its workers. From then on nothing is appended, and the
// count and the reads go without the lock, from any thread: the vector
// and its entries no longer change, and every thread that reads them was
// started, or reads, after the mark. An append to a complete list is a
// fault, asserted in debug builds; the owner may only reopen the list
// (SetComplete(false)) on its own thread while no pass runs, to record
// into the same manager again.
class TRawExpressions {
 public:
  TRawExpressions() = default;
  // Frees the expressions from the last to the first. One made in an arena
  // (with everything it holds) is left to its arena, which is to go after
  // the list.
  ~TRawExpressions();
  TRawExpressions(const TRawExpressions&) = delete;
  TRawExpressions& operator=(const TRawExpressions&) = delete;

  std::int32_t Count() const;
  // The expression at Index; nil outside the list.
  TBaseExpression* Items(std::int32_t Index) const {
    if (FComplete.load(std::memory_order_acquire)) return ItemAt(Index);
    return LockedItems(Index);
  }
  TBaseExpression* operator[](std::int32_t Index) const { return Items(Index); }
  // Appends E and answers its index. The list must be open.
  std::int32_t Add(std::unique_ptr<TBaseExpression> E);

  // Whether nothing more is appended (see the class comment).
  bool Complete() const { return FComplete.load(std::memory_order_acquire); }
  void SetComplete(bool Value);

 private:
  TBaseExpression* ItemAt(std::int32_t Index) const {
    if (Index < 0 || static_cast<std::size_t>(Index) >= FItems.size()) return nullptr;
    return FItems[static_cast<std::size_t>(Index)].get();
  }
  TBaseExpression* LockedItems(std::int32_t Index) const;

  mutable std::shared_mutex FLock;
  std::vector<std::unique_ptr<TBaseExpression>> FItems;
  std::atomic<bool> FComplete{false};
};

class TExprManager {
 public:
  // The added-texts list, the raw list with its placeholder (ID 0) and the
  // remark bag.
  TExprManager();
  // Frees the remarks, then the expressions from the last to the first.
  ~TExprManager();
  TExprManager(const TExprManager&) = delete;
  TExprManager& operator=(const TExprManager&) = delete;

  // Recording (parsing thread).

  // Where the recording of the next texts begins: the end of the token
  // before the first of them (taken when no text is pending).
  void StartTexts(TExprTextEnd Start);
  // Appends S to the texts of the expression being recorded, End telling
  // where its token ends; an empty S is ignored.
  void AddString(std::string_view S, TExprTextEnd End = {});
  // AddString for each character of S.
  void AddOneCharStrings(std::string_view S);
  // Changes with every text added or removed: a recorder that added a
  // text and learns its key later (SetLastAddedRunKey) tells by it that
  // the text is still the last one.
  std::uint32_t AddedGeneration() const { return FAddedGeneration; }
  // The last added text's key in the run's string table, where the
  // tokenizer interned it; ignored unless Generation is still
  // AddedGeneration. Each text's key is -1 until set. Making the
  // expression reads the keys instead of looking the texts up again.
  void SetLastAddedRunKey(std::uint32_t Generation, std::int32_t Key);
  const std::vector<std::int32_t>& AddedRunKeys() const { return FAddedRunKeys; }
  // Removes the last added text, if any.
  void DeleteLastAdded();
  // Removes every added text.
  void ClearAdded();
  // From the last added text back, the first text equal to Obj's name
  // (ignoring case) gets Obj as its element.
  void SetObject(TAbsElement* Obj);
  // Makes the recorded expression of the added texts (nil when there are
  // none): the texts "end" are dropped; one or two texts may make a value
  // object; otherwise an expression tree over the texts. An argument
  // without a known routine (ObjBefore nil, ParamIndex > 0) takes the
  // routine of the latest expression whose ParamIndex is one less. The
  // expression gets the next number, is appended to the raw list, and the
  // added texts are cleared.
  TBaseExpression* MakeExpression(TLoc Loc, TExprType Typ, std::int32_t ParamIndex,
                                  TAbsBaseElement* ObjBefore, bool IsReported);

  // Queries.

  IAutoStringList GetAddedStrings() const { return FAddedStrings; }
  TStringList& GetAddedStringList() { return FAddedStrings->GetSL(); }
  TRawExpressions& GetRawExpressions() { return FRawExpressions; }
  const TRawExpressions& GetRawExpressions() const { return FRawExpressions; }
  // A copy of the bag (it refers to the manager's lists).
  TCommentsBag GetCommentsBag() const { return FCommentsBag; }
  TExprSelectedReports GetSelectedReports() const { return FSelectedReports; }
  void SetSelectedReports(TExprSelectedReports Value) { FSelectedReports = Value; }
  // Appends to L every raw expression (index 1 on) in the module of both
  // bounds on a line from LocStart's to LocStop's.
  void GetRawExpressionsByLoc(TLoc LocStart, TLoc LocStop,
                              std::vector<TBaseExpression*>& L) const;
  // The first expression, in the range of the structure's module outside
  // its interface section, whose Structure is Struct; nil before
  // ProcessAll has built the ranges, for an empty range and for a module
  // outside them. Found through the structure index that BuildModuleIndex
  // makes; read by the pass's workers at the same time.
  TBaseExpression* GetExpressionForStructure(const TStructure* Struct) const;
  // The remarks of a kind (CommentsBag.Count), and those of a kind in the
  // module of both bounds on a line from LocStart's to LocStop's
  // (CommentsBag.CountByLoc).
  std::int32_t NumCommentsByType(TExprCommentType Typ) const;
  std::int32_t NumCommentsByTypeAndLoc(TExprCommentType Typ, TLoc LocStart, TLoc LocStop) const;

  // Properties.
  IAutoStringList AddedStrings() const { return FAddedStrings; }
  const TCommentsBag& CommentsBag() const { return FCommentsBag; }
  TRawExpressions& RawExpressions() { return FRawExpressions; }
  TExprSelectedReports SelectedReports() const { return FSelectedReports; }

  // Progress caption to the host (the analysis globals' caption callback
  // with an empty module name). Deliveries from several threads are
  // serialised.
  void UpdateProgress(std::string_view Caption);

  // The per-module pass (after parsing and after the expression thread has
  // ended): builds the module ranges, evaluates every expression not yet
  // finished whose location may be reported, one range per iteration of a
  // parallel loop, then checks them in a second such loop, so that no
  // check sees another range half evaluated; and then, when REDU20 is
  // selected, searches for repeated sub-expressions. Each expression's
  // evaluation and checks run through CheckExpression. Any other exception
  // that escapes an iteration (a fault of the engine among them) ends the
  // loop and is raised as EAggregateException.
  void ProcessAll(TCodeHandler* CodeHandler);

  // An expression whose evaluation or checks failed on something the
  // user's code can cause (see CheckExpression) was skipped; the number of
  // such skips over this manager's life, in the per-module pass and on the
  // expression thread. Other failures are faults of the engine and are not
  // skipped. On the checks' fixtures no expression is skipped.
  void NoteSkip() { FSkipCount.fetch_add(1, std::memory_order_relaxed); }
  std::int32_t SkipCount() const { return FSkipCount.load(std::memory_order_relaxed); }

  // Runs Check, the evaluation or the checks of one expression. A failure
  // the user's code can cause (an expression too large for the memory
  // left) skips the expression: it is counted (NoteSkip) and the caller
  // goes on with the next. Any other exception is a fault of the engine:
  // debug builds stop at once (assertion); otherwise it leaves the pass,
  // which ends the run with its message.
  template <typename TCheck>
  void CheckExpression(TCheck&& Check);
  // The part of CheckExpression for a fault of the engine: called while
  // the exception is handled, it asserts and raises it again.
  [[noreturn]] static void RaiseExpressionFault();

  // The number of worker threads of the pass; DefaultParallelWorkers until
  // set. Values below 1 count as 1.
  std::int32_t Workers() const { return FWorkers; }
  void SetWorkers(std::int32_t Value) { FWorkers = Value < 1 ? 1 : Value; }

  // The module ranges (the first step of ProcessAll). Per module index:
  // the first and last raw index of the module's expressions outside its
  // interface section (-1 when none); per processing range: its first and
  // last raw index, every module's interface range first, then every
  // module's other range, each in module order. Also the structure index
  // of GetExpressionForStructure. Marks the raw list complete: the ranges
  // and the index describe it as it stands.
  void BuildModuleIndex();

  // While the per-module pass checks its ranges, the default-parameter
  // check of the argument Expr (of the expression at raw index Index) waits
  // until every range has been checked, and its remark joins the bag after
  // theirs, in raw order (the default it compares with may belong to
  // another range): true when it was put off; false outside the pass, where
  // the caller checks at once.
  bool DeferDefaultParamCheck(const TBaseExpression& Expr, std::int32_t Index);
  const std::vector<std::int32_t>& StartIndexByAllModules() const { return FStartIndexByAllModules; }
  const std::vector<std::int32_t>& StopIndexByAllModules() const { return FStopIndexByAllModules; }
  const std::vector<std::int32_t>& StartIndexByModule() const { return FStartIndexByModule; }
  const std::vector<std::int32_t>& StopIndexByModule() const { return FStopIndexByModule; }

 private:
  // One processing range: its module and whether it is the interface part.
  struct TRangeOwner {
    TModIndex Module;
    bool Interface;
  };
  // The expression at raw index X belongs to Range (its module and
  // section) and is to be worked on (not finished, reportable place).
  bool RangeExpressionAt(std::int32_t Range, std::int32_t X, TBaseExpression*& E) const;
  // Step(X) for each raw index X of Range, in order, until the run stops
  // (which stops the loop of State).
  template <typename TStep>
  void WalkRange(std::int32_t Range, TParallelLoopState& State, TStep&& Step);
  // What the pass's first step did with an expression, per raw index.
  enum class TPassEvaluation : std::uint8_t { peNone, peEvaluated, peSkipped };
  // The first step of the pass for one range: evaluates each of its
  // expressions that has no result yet (Evaluate), noting it in Marks.
  void EvaluateRange(std::int32_t Range, std::vector<TPassEvaluation>& Marks,
                     TParallelLoopState& State);
  // The second step, once every range is evaluated: the checks of each
  // expression, AnalyzeTree for those the first step evaluated.
  void CheckRange(std::int32_t Range, const std::vector<TPassEvaluation>& Marks,
                  TCodeHandler* CodeHandler, const TCommentsBag& Bag,
                  std::atomic<std::int32_t>& Done, std::int32_t Total, std::int32_t Step,
                  TParallelLoopState& State);

  IAutoStringList FAddedStrings;
  // Per added text, its run key (see SetLastAddedRunKey); in step with the
  // texts while it holds one entry per text.
  std::vector<std::int32_t> FAddedRunKeys;
  std::uint32_t FAddedGeneration = 0;
  // The most slots the added list keeps from one recording to the next.
  static constexpr std::int32_t kKeptAddedSlots = 256;
  // Where the recording of the added texts began, then where each one's
  // token ends (one entry more than the texts while they are in step).
  TExprTextEnds FAddedEnds;
  TCommentsBag FCommentsBag;
  // Where the recorded expressions are made: each thread that makes or
  // grows them has an arena of its own. Goes after the raw list.
  static constexpr std::size_t kArenaBlockSize = 64 * 1024;
  TThreadArenas FArenas{kArenaBlockSize};
  // Gives the arenas back once the raw list is gone (it goes first, being
  // declared after): each on a worker, as most of them grew on workers.
  struct TArenasRelease {
    TThreadArenas& Arenas;
    ~TArenasRelease();
  } FArenasRelease{FArenas};
  TRawExpressions FRawExpressions;
  TExprSelectedReports FSelectedReports{};
  std::vector<std::int32_t> FStartIndexByAllModules;
  std::vector<std::int32_t> FStopIndexByAllModules;
  std::vector<std::int32_t> FStartIndexByModule;
  std::vector<std::int32_t> FStopIndexByModule;
  std::vector<TRangeOwner> FRangeOwners;
  // Per raw index: 0 interface section, 1 elsewhere, -1 no module.
  std::vector<std::int8_t> FSectionOf;
  // Every raw expression with a structure as (structure, raw index),
  // ordered by structure and, for one structure, by raw index. The
  // structures of the expressions are set while parsing and stay.
  struct TStructureEntry {
    const TStructure* Struct;
    std::int32_t Index;
  };
  std::vector<TStructureEntry> FByStructure;
  std::int32_t FWorkers;
  std::atomic<std::int32_t> FSkipCount{0};
  std::mutex FProgressLock;
  // A default-parameter check put off during the per-module pass.
  struct TDeferredCheck {
    std::int32_t Index;
    const TBaseExpression* Expr;
  };
  // During the pass, the put-off checks of the range that this thread works
  // on, which it alone adds to, and the manager whose pass it is.
  static thread_local std::vector<TDeferredCheck>* GRangeChecks;
  static thread_local const TExprManager* GRangeChecksOwner;
};

template <typename TCheck>
void TExprManager::CheckExpression(TCheck&& Check) {
  try {
    Check();
  } catch (const std::bad_alloc&) {
    NoteSkip();
  } catch (...) {
    RaiseExpressionFault();
  }
}

using IExprManager = std::shared_ptr<TExprManager>;

// The manager of the active run (TParserRunState::ExprManager, read through
// the run); nil between runs and when the run has none.
TExprManager* CurrentExprManager();
// That manager's raw expression numbered Index (0 is the placeholder); nil
// without a manager or such an expression.
TBaseExpression* RawExpressionOfCurrentRun(std::uint32_t Index);
// The answers about that manager's raw expressions that the reference
// tests of the symbol model ask (TSymbolRunState::RefExpressionHooks).
bool RawExpressionIsNil(std::uint32_t Index);
bool RawExpressionChecksNil(std::uint32_t Index, const TAbsElement* Obj, bool NotNil);

// The expression thread of a run. Its loop evaluates the recorded constant
// declarations in recording order (each through the manager's
// CheckExpression; a cancel while it tells its progress ends the loop)
// and marks the last recorded argument of each call (HighestParam). The
// loop runs when the owner waits for the thread (WaitFor), on the owner's
// thread, over every expression recorded by then; no operating-system
// thread is created, so none can outlive the run.
//
// The owner's protocol: create it before the first module is examined;
// after parsing, set AllAdded, WaitFor, free it; then, when expression
// reports are selected, call the manager's ProcessAll. A thread freed
// without WaitFor (parsing failed) does no work.
class TExprThread {
 public:
  // Takes the analysis globals' manager (none between runs).
  TExprThread();
  explicit TExprThread(IExprManager AManager);
  ~TExprThread();
  TExprThread(const TExprThread&) = delete;
  TExprThread& operator=(const TExprThread&) = delete;

  // No more expressions will be added.
  bool AllAdded() const { return FAllAdded.load(); }
  void SetAllAdded(bool Value) { FAllAdded.store(Value); }
  // The loop will not run (or ends at its next test).
  void Terminate() { FTerminated.store(true); }
  bool Terminated() const { return FTerminated.load(); }
  // Runs the loop (once) unless terminated and returns when it has ended.
  // Everything recorded by then counts as added.
  void WaitFor();
  bool Finished() const { return FFinished; }
  const IExprManager& ExprManager() const { return FExprManager; }

 private:
  void Execute();

  std::atomic<bool> FAllAdded{false};
  std::atomic<bool> FTerminated{false};
  bool FFinished = false;
  IExprManager FExprManager;
};

}  // namespace korvane
