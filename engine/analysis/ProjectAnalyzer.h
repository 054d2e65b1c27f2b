#pragma once
// The project analyzer: carries out one analysis run for the worker. It
// owns the run's result-line state (callback, cancel request, finding
// count, the unit-caption lists of the line writer) and turns every failure
// of the analysis into result lines: the message, then the bare end line.
//
// The worker reaches it only through IDelphiProjectAnalyzer, created by
// CreateProjectAnalyzer; one analyzer is created per run.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/analysis/LineWriter.h"
#include "engine/core/CommonTypes.h"
#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/DelphiUtils.h"
#include "engine/source/ReportCodes.h"
#include "shared/AnalyzerOptions.h"

namespace korvane {

using lvx::TLvxAnalyzerOptions;

class IDelphiProjectAnalyzer {
 public:
  virtual ~IDelphiProjectAnalyzer() = default;

  // One run. Returns normally in every case except when an exception
  // escapes its own failure handling (a cancel request met while it
  // reports a failure, or a host callback that fails).
  virtual void AnalyzeProject(const TLvxAnalyzerOptions& Options, const TParserCallback& Callback,
                              TCompilerVersion Compiler, std::string& Configuration,
                              std::string_view Path, std::string_view OnlyReportedPath,
                              bool QuickAnalysis) = 0;
  // The line writer (see TLineWriter).
  virtual void SendLine(std::string_view Line) = 0;
  virtual void SendProgressCaption(std::string_view Header, std::string_view ModuleName) = 0;
  // The cancel request: sets the flag whatever value is written; nothing
  // resets it within a run. Safe to call from any thread.
  virtual void SetCancelled(bool Value) = 0;
};

using TProjectAnalyzerFactory = std::function<std::shared_ptr<IDelphiProjectAnalyzer>()>;

// A new analyzer for one run.
std::shared_ptr<IDelphiProjectAnalyzer> CreateProjectAnalyzer();

class TCodeHandler;
class TCodePathsHandler;
class TAbsElement;

// One analysis run: sets up the parser options and the code handler from
// the options record, lets the code handler parse the project, sends the
// parsing header line ("===" and the speed text), runs the report pass and
// ends with the end line "#" and the number of findings sent. A failure of
// any step frees the code handler (and with it the run's state) and is
// reported as its message (the inner messages of an aggregate of at most
// ten failures, one line each), followed by the bare end line "#".
class TDelphiProjectAnalyzer : public IDelphiProjectAnalyzer {
 public:
  TDelphiProjectAnalyzer();
  ~TDelphiProjectAnalyzer() override;

  void AnalyzeProject(const TLvxAnalyzerOptions& Options, const TParserCallback& Callback,
                      TCompilerVersion Compiler, std::string& Configuration,
                      std::string_view Path, std::string_view OnlyReportedPath,
                      bool QuickAnalysis) override;
  void SendLine(std::string_view Line) override { FLineWriter.SendLine(Line); }
  void SendProgressCaption(std::string_view Header, std::string_view ModuleName) override {
    FLineWriter.SendProgressCaption(Header, ModuleName);
  }
  void SetCancelled(bool /*Value*/) override { FLineWriter.Cancel(); }

  bool GetCancelled() const { return FLineWriter.Cancelled(); }
  // A whole-project run: neither a quick analysis nor one file reported.
  bool GetFullParse() const { return FFullParse; }
  std::int32_t GetNumReportedIssues() const { return FSent.Value.FNumReportedIssues; }
  // The expressions the last run's expression manager skipped (its
  // SkipCount when the reports were done; 0 for a run that failed before).
  std::int32_t GetNumSkippedExpressions() const { return FNumSkippedExpressions; }
  const std::string& GetOnlyReportedPath() const { return FOnlyReportedPath; }
  const TLvxAnalyzerOptions& GetOptions() const { return FOptions; }
  // The run's code handler and code-paths handler; nil outside a run.
  TCodeHandler* GetCodeHandler() const { return FCodeHandler.get(); }
  TCodePathsHandler* GetCodePathsHandler() const { return FCodePathsHandler.get(); }

  // --- What the report pass calls --------------------------------------------
  // True when suppressed lines are honoured and the element's declaration
  // line suppresses the report and section.
  bool ElementSuppressedForSection(const TAbsElement* Element, TBrvReport Report,
                                   std::int64_t Section) const;
  // A finding on an element, sent when the element's place is reported:
  // the declaration line (the implementation line of a subprogram, or of a
  // parameter's subprogram, when ShowImplLineNumber is on); for an element
  // of another kind (a module element) its module's main file at line 0.
  // An element without a name of its own (the signature of a procedural
  // type, an anonymous record) is never reported: there is no identifier
  // to show or to change.
  // Place, when defined, is the line that stands for an element of another
  // kind (a form object's field in its form class): the finding is shown
  // there instead of at line 0.
  void ReportElementIssue(const TAbsElement* Element, std::string_view CheckId,
                          std::string_view Title, std::uint8_t Kind, std::int32_t HelpNumber,
                          TLoc Place = UndefinedLoc);
  // A finding at a location, sent when the location is reported (and, in a
  // run with an only-reported path, lies in that file).
  void ReportLocationIssue(TLoc Loc, std::string_view CheckId, std::string_view Title,
                           std::uint8_t Kind, std::int32_t HelpNumber);
  // The result lines ReportElementIssue and ReportLocationIssue send, made
  // without sending them (empty when nothing is reported). They change
  // nothing: the report pass's workers make their lines with them.
  std::string ElementIssueLine(const TAbsElement* Element, std::string_view CheckId,
                               std::string_view Title, std::uint8_t Kind,
                               std::int32_t HelpNumber, TLoc Place = UndefinedLoc) const;
  std::string LocationIssueLine(TLoc Loc, std::string_view CheckId, std::string_view Title,
                                std::uint8_t Kind, std::int32_t HelpNumber) const;
  // Sends a finding line unless the same line (check, file, line, element,
  // title) went out before in this report pass: a declaration of an
  // include file that several units include is one finding, not one per
  // including unit. On the thread that runs the pass only.
  void SendFindingLine(std::string Text);
  // Every entry of the run's duplicate-statement list as WARN47.
  void ReportDuplicateLines();
  // The expression checks selected in the options, handed to the code
  // handler (and through it to the expression manager).
  void SelectExpressionReports();
  // The report pass: resets the finding count and runs the walks of the
  // checks over the run's model.
  void RunReportPass();

  // The places and objects the WARN52 check collects during the walks;
  // nil unless WARN52 is selected. A worker of the report pass has lists
  // of its own (TWarn52Scratch), so the answer depends on the thread.
  const ILocList& GetWarn52Locations() const;
  const IQuorList& GetWarn52Objects() const;

  // The WARN52 working lists of one worker of the report pass: while one
  // lives, the WARN52 lists its thread is given are its own (nil when
  // WARN52 is not selected, as the analyzer's).
  class TWarn52Scratch {
   public:
    explicit TWarn52Scratch(const TDelphiProjectAnalyzer& Analyzer);
    ~TWarn52Scratch();
    TWarn52Scratch(const TWarn52Scratch&) = delete;
    TWarn52Scratch& operator=(const TWarn52Scratch&) = delete;

   private:
    friend class TDelphiProjectAnalyzer;
    ILocList FLocations;
    IQuorList FObjects;
    TWarn52Scratch* FOuter;
  };

 private:
  // Sends the messages of a failed analysis and the bare end line.
  void ReportFailure(const std::exception& E);
  // Writes the parsed model to the file KORVANE_DUMP_MODEL names, if any.
  void DumpModelIfAsked();
  void Run(TCompilerVersion Compiler, std::string& Configuration, std::string_view Path,
           std::string_view OnlyReportedPath, bool QuickAnalysis);

  std::unique_ptr<TCodeHandler> FCodeHandler;
  std::shared_ptr<TCodePathsHandler> FCodePathsHandler;
  bool FFullParse = false;
  std::int32_t FNumSkippedExpressions = 0;
  std::string FOnlyReportedPath;
  TLvxAnalyzerOptions FOptions{};
  TLineWriter FLineWriter;
  ILocList FWarn52Locations;
  IQuorList FWarn52Objects;
  // What sending a finding changes, on cache lines of its own: the report
  // pass's workers read the options and flags above for every element
  // while the calling thread sends.
  struct TSent {
    // The finding lines sent in the run, which the end line carries.
    std::int32_t FNumReportedIssues = 0;
    std::unordered_set<std::string> Lines;
  };
  TOwnCacheLines<TSent> FSent;
};

}  // namespace korvane
