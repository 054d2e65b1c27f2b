#pragma once
// The report pass: after parsing and the expression analysis it turns the
// symbol model into findings, on the thread that called Analyze. Its walks
// run in a fixed order:
//   1. the identifier lists VarsList, FieldInstancesList, ConstsList,
//      FuncsList, ProcsList, StrucFuncsList, StrucProcsList, TypesList,
//      ConstructorsList, DestructorsList, FieldsList, DfmObjectsList;
//   2. the control warnings on form objects;
//   3. the identifier lists LabelsList, OperatorsList, ParamsList,
//      PropsList;
//   4. the code structures (with the duplicate lines among them);
//   5. the remarks of the expression analysis.
// Every finding is sent at once as one result line; nothing is sorted or
// merged afterwards, so the lines of one list come before those of the
// next, and within a list the findings of one element come together,
// family after family (alerts, reductions, optimisations, conventions).
//
// A check on an element is asked in a fixed order of tests: the element's
// class, the family switch, the check's selection bit, the suppression
// marker on the element's declaration line, the run rule, and last the
// predicate. A check that is not selected costs one bit test: its
// predicate is not called. Every location a check reports is first tested
// against the suppression markers.
#include <cstdint>
#include <string_view>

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

// The walks of the check families that other parts of the engine provide,
// installed by them once at start-up (process-wide). An empty entry reports
// nothing.
using TElementChecksFunc = void (*)(TReportPass& Pass, TAbsElement* Element);
using TPassStepFunc = void (*)(TReportPass& Pass);
struct TReportPassFamilies {
  // The reduction, optimisation and convention checks of one element, each
  // called when its family is enabled.
  TElementChecksFunc ReductionChecks = nullptr;
  TElementChecksFunc OptimizationChecks = nullptr;
  TElementChecksFunc ConventionChecks = nullptr;
  // The control warnings over the form objects.
  TPassStepFunc ControlWarnings = nullptr;
  // The checks over the code structures that come before the duplicate
  // lines (ambiguous unit references up to the for-loop variables), and
  // those after them (exception handlers, case coverage, boolean
  // comparisons, with statements).
  TPassStepFunc CodeStructuresBeforeDuplicateLines = nullptr;
  TPassStepFunc CodeStructuresAfterDuplicateLines = nullptr;
  // The remarks the expression analysis collected.
  TPassStepFunc ExpressionRemarks = nullptr;
};
const TReportPassFamilies& ReportPassFamilies();
// Replaces every entry; not while a run is reporting.
void SetReportPassFamilies(const TReportPassFamilies& Families);

class TReportPass {
 public:
  explicit TReportPass(TDelphiProjectAnalyzer& Analyzer);
  TReportPass(const TReportPass&) = delete;
  TReportPass& operator=(const TReportPass&) = delete;

  // The whole pass, in the order above. Needs the analyzer's code handler.
  void Run();

  // Runs every identifier check on every element of List, the count taken
  // once at the start. Stops at the next element once the run is
  // cancelled. In a module run an element of another module is skipped:
  // its module's first line must lie in the reported file (compared
  // without regard to case).
  void ReportIdentifierList(TIdList* List);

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

 private:
  void ReportCodeStructures();
  // The file that holds the first line of Element's module.
  bool InReportedFile(const TAbsElement* Element) const;

  TDelphiProjectAnalyzer& FAnalyzer;
  ILocList FLocations;
};

}  // namespace korvane
