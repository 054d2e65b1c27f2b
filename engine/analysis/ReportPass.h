#pragma once
// The report pass: after parsing and the expression analysis it turns the
// symbol model into findings. Its walks run in a fixed order:
//   1. the identifier lists VarsList, FieldInstancesList, ConstsList,
//      FuncsList, ProcsList, StrucFuncsList, StrucProcsList, TypesList,
//      ConstructorsList, DestructorsList, FieldsList, DfmObjectsList;
//   2. the control warnings on form objects;
//   3. the identifier lists LabelsList, OperatorsList, ParamsList,
//      PropsList;
//   4. the code structures (with the duplicate lines among them);
//   5. the remarks of the expression analysis.
// The lines of one list come before those of the next, and within a list
// the findings of one element come together, family after family (alerts,
// reductions, optimisations, conventions), elements in list order.
//
// The identifier lists are walked on the run's workers (the expression
// pass's number, DefaultParallelWorkers): each list is cut into ranges of
// elements, each range walked by a pass of its own that keeps its lines,
// and the ranges' lines are sent in range order once the list is done. So
// the lines and their order are the same for any number of workers. The
// other walks run on the thread that called Analyze and send each line at
// once. The checks of an element may therefore run on any worker: what
// they change while the lists are walked must be their own (the working
// location lists, the WARN52 lists) or not be shared; they write nothing on
// an element. What a check needs to know across elements is decided by the
// pass on the calling thread before a list is walked (which local
// subprogram reports its outer one for OPTI7) and only read by the
// workers.
//
// A check on an element is asked in a fixed order of tests: the element's
// class, the family switch, the check's selection bit, the suppression
// marker on the element's declaration line, the run rule, and last the
// predicate. A check that is not selected costs one bit test: its
// predicate is not called. Every location a check reports is first tested
// against the suppression markers.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/analysis/CheckTable.h"
#include "engine/core/LocList.h"
#include "shared/AnalyzerOptions.h"

namespace korvane {

class TAbsElement;
class TCodeHandler;
class TCodePathsHandler;
class TDelphiProjectAnalyzer;
class TIdList;
class TReportPass;

// When a check runs besides the tests every check makes. A run is a
// full-project run unless it is a quick analysis or reports one module.
// An element has an unknown-argument reference when some reference passes
// it to a parameter the run could not resolve (kfUnkParam).
enum class TRunRule : std::uint8_t {
  rrNone,
  // a full-project run, or no unknown-argument reference
  rrUnknownArgument,
  // a full-project run, or not interfaced and no unknown-argument reference
  rrInterfacedUnknownArgument,
  // a full-project run, or not interfaced
  rrInterfaced,
  // a full-project run without unknown-argument reference
  rrFullRunUnknownArgument,
  // a full-project run
  rrFullRun,
};

class TReportPass {
 public:
  explicit TReportPass(TDelphiProjectAnalyzer& Analyzer);
  TReportPass(const TReportPass&) = delete;
  TReportPass& operator=(const TReportPass&) = delete;

  // The whole pass, in the order above. Needs the analyzer's code handler.
  void Run();

  // Runs every identifier check on every element of List, the count taken
  // once at the start, on Workers() workers. Stops at the next element once
  // the run is cancelled. In a module run an element of another module is
  // skipped: its module's first line must lie in the reported file
  // (compared without regard to case).
  void ReportIdentifierList(TIdList* List);

  // The number of workers the identifier lists are walked on; from the
  // expression pass's number at the pass's start. At least 1.
  std::int32_t Workers() const { return FWorkers; }
  void SetWorkers(std::int32_t Workers) { FWorkers = Workers < 1 ? 1 : Workers; }

  // The duplicate statements (WARN47), a step of the code-structures walk.
  void ReportDuplicateLines();

  // --- What the check families use --------------------------------------------
  TDelphiProjectAnalyzer& Analyzer() { return FAnalyzer; }
  const lvx::TLvxAnalyzerOptions& Options() const;
  TCodeHandler* CodeHandler() const;
  TCodePathsHandler* PathsHandler() const;
  bool FullRun() const;

  // The check is selected in its family's mask.
  bool Selected(const TCheckInfo& Check) const;
  // Suppressed lines are honoured and the element's declaration line (or
  // its absence, System, an unreported module) suppresses the check.
  bool SuppressedOnElement(const TAbsElement* Element, const TCheckInfo& Check) const;
  bool RuleHolds(TRunRule Rule, const TAbsElement* Element) const;
  // Selected, not suppressed on the element and the rule holds: the
  // predicate may be asked. (The element's class is the caller's test.)
  bool MayAsk(const TCheckInfo& Check, const TAbsElement* Element,
              TRunRule Rule = TRunRule::rrNone) const;

  // A finding on Element with the check's title (or Title). In a module run
  // an element declared outside the reported file is not reported, nor is
  // an element whose declaration line suppresses the check.
  void ReportElement(const TAbsElement* Element, const TCheckInfo& Check);
  void ReportElement(const TAbsElement* Element, const TCheckInfo& Check,
                     std::string_view Title);
  // A finding at Loc unless the location suppression test skips it (the
  // undefined location, System, an unreported module, a totally suppressed
  // line, or a marker for the check).
  void ReportLocation(TLoc Loc, const TCheckInfo& Check, std::string_view Title);
  // ReportLocation for each location of Locs, in list order.
  void ReportLocations(const TLocList& Locs, const TCheckInfo& Check, std::string_view Title);

  // The working location list of the identifier walk; the checks that fill
  // it clear it first.
  TLocList& Locations() { return *FLocations; }

  // OPTI7 reports the subprogram that holds Local from Local's checks: Local
  // is the first of its local subprograms, in walk order, that the check
  // may be asked of. Decided on the calling thread before each list is
  // walked, so the walk writes nothing on the outer subprogram.
  bool ReportsOuterSubprogram(const TAbsElement* Local) const;

 private:
  // The pass of one range of a list on a worker: its lines are kept in
  // Lines, in the order they are found, and sent later by the pass that
  // made it; Paths is the handler its checks are given.
  TReportPass(TDelphiProjectAnalyzer& Analyzer, std::vector<std::string>* Lines,
              TCodePathsHandler* Paths);
  // A code-paths handler lent to a range's pass from the pool of the pass
  // that cut the ranges, and given back when the range is done: a worker
  // keeps the paths it made for the next ranges of the same list.
  class TPathsLoan {
   public:
    explicit TPathsLoan(TReportPass& Owner);
    ~TPathsLoan();
    TPathsLoan(const TPathsLoan&) = delete;
    TPathsLoan& operator=(const TPathsLoan&) = delete;
    TCodePathsHandler* Handler() const { return FHandler.get(); }

   private:
    TReportPass& FOwner;
    std::shared_ptr<TCodePathsHandler> FHandler;
    std::int32_t FList = 0;
  };

  void ReportCodeStructures();
  // The walks and reports of Run.
  void RunReports();
  // Frees what the workers made for the usage of elements, on workers;
  // after the pass, also after a stopped or failed one.
  void ReleaseWorkersUsage();
  // ReportIdentifierList, except that the lines of the ranges that were
  // done while the calling thread still sent earlier lines may be left in
  // the backlog. The workers of the next list start on its ranges while
  // the calling thread sends what is left of this one.
  void WalkIdentifierList(TIdList* List);
  // Runs Walk, then sends what is left in the backlog; when Walk fails, the
  // backlog goes out before the failure is raised again. A line that fails
  // to go out drops the rest of the backlog.
  void WalkThenSendBacklog(const std::function<void()>& Walk);
  // Sends the backlog's next line; false when the backlog is empty.
  bool SendBacklogLine();
  // Sends every line of the backlog, in order.
  void SendBacklog();
  // The identifier checks of elements First .. Last - 1 of List.
  void ReportElements(TIdList* List, std::int32_t First, std::int32_t Last);
  void ReportElementChecks(TAbsElement* Element);
  // Chooses, among List's elements, the local subprograms that report
  // their outer subprogram for OPTI7 (one per outer subprogram over the
  // whole pass).
  void ChooseOuterSubprogramReporters(TIdList* List);
  // Sends Line (nothing when empty), or keeps it in a range's pass.
  void Emit(std::string Line);
  // The file that holds the first line of Element's module.
  bool InReportedFile(const TAbsElement* Element) const;

  TDelphiProjectAnalyzer& FAnalyzer;
  ILocList FLocations;
  std::vector<std::string>* FLines = nullptr;
  // A range's pass has a code-paths handler of its own (the handler keeps
  // the paths of the subprogram it was last asked about).
  TCodePathsHandler* FPaths = nullptr;
  std::int32_t FWorkers = 1;
  std::mutex FPoolLock;
  // The handlers that wait for the next range, with the number of the
  // list whose ranges they walked.
  struct TPooledPaths {
    std::shared_ptr<TCodePathsHandler> Handler;
    std::int32_t List = 0;
  };
  std::vector<TPooledPaths> FPathsPool;
  // The lists walked in ranges so far.
  std::int32_t FListsWalked = 0;
  // Each report value's section mask as Selected reads it (bit n - 1 for
  // check n; none for what is no check family), taken from the options
  // when the pass is made: every check of every element asks it.
  std::array<std::int64_t, lvx::BrvReportCount> FSelection{};
  // The element whose declaration line SuppressedOnElement read last, and
  // whether that line gives one answer for every check (and which): the
  // checks of an element ask in turn.
  mutable const TAbsElement* FSuppressionElement = nullptr;
  mutable bool FSuppressionFixed = false;
  mutable bool FSuppressionAnswer = false;
  // The lines of ranges that are done and not yet sent, range by range in
  // the order one thread walking the lists would have sent them; the
  // front range's lines before FBacklogNext are sent.
  std::deque<std::vector<std::string>> FBacklog;
  std::size_t FBacklogNext = 0;
  // The local subprograms chosen to report their outer subprogram for
  // OPTI7, and the outer subprograms so taken. A range's pass reads its
  // owner's choice.
  struct TOuterReporters {
    std::unordered_set<const TAbsElement*> Locals;
    std::unordered_set<const TAbsElement*> Outers;
  };
  std::shared_ptr<TOuterReporters> FOuterReporters = std::make_shared<TOuterReporters>();
};

}  // namespace korvane
