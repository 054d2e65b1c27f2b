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

#include "engine/analysis/LineWriter.h"
#include "engine/source/DelphiUtils.h"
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

class TDelphiProjectAnalyzer : public IDelphiProjectAnalyzer {
 public:
  TDelphiProjectAnalyzer() = default;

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
  bool GetFullParse() const { return FFullParse; }
  std::int32_t GetNumReportedIssues() const { return FNumReportedIssues; }

 private:
  // Sends the messages of a failed analysis and the bare end line.
  void ReportFailure(const std::exception& E);

  bool FFullParse = false;
  std::int32_t FNumReportedIssues = 0;
  std::string FOnlyReportedPath;
  TLvxAnalyzerOptions FOptions{};
  TLineWriter FLineWriter;
};

}  // namespace korvane
