#pragma once
// Support for tests of whole analysis runs inside the test process: small
// projects written into a temporary folder, a run of the real project
// analyzer with a callback that collects the result lines, and queries on
// the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/LineWriter.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/Utf16.h"
#include "shared/AnalyzerOptions.h"
#include "shared/ReportGlobals.h"

namespace korvane::testing {

// Collects the lines of an in-process run and releases each one. OnLine,
// when set, runs after a line has been stored; it may throw, as a host's
// callback may.
struct TRunLines {
  std::vector<std::string> Lines;
  std::function<void(const std::string& Line)> OnLine;

  lvx::TParserCallback Callback() { return {&TRunLines::Receive, this}; }

  static void Receive(void* Data, char16_t* Line) {
    auto* self = static_cast<TRunLines*>(Data);
    std::string text = Utf16ToUtf8(std::u16string_view(Line));
    DisposeResultLine(Line);
    self->Lines.push_back(text);
    if (self->OnLine) self->OnLine(text);
  }

  bool Has(std::string_view Line) const {
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
  }
  bool HasPrefix(std::string_view Prefix) const {
    return std::any_of(Lines.begin(), Lines.end(),
                       [&](const std::string& L) { return L.starts_with(Prefix); });
  }
  // The lines that begin with Prefix, in order.
  std::vector<std::string> WithPrefix(std::string_view Prefix) const {
    std::vector<std::string> R;
    for (const std::string& L : Lines)
      if (L.starts_with(Prefix)) R.push_back(L);
    return R;
  }
  // The end line of a completed run: "#" and the number of finding lines
  // (every "@" line but the error lines of kind 0).
  std::string CompletedEndLine() const {
    const auto findings = std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) {
      return L.starts_with('@') && !L.starts_with("@0;");
    });
    return "#" + std::to_string(findings);
  }
  const std::string& Last() const {
    static const std::string none;
    return Lines.empty() ? none : Lines.back();
  }
};

// The ";"-separated fields of a finding line after its "@": kind, element,
// file, check, title, line, help (a location finding's title holds no ";").
inline std::vector<std::string> ResultLineFields(std::string_view Line) {
  if (Line.starts_with('@')) Line.remove_prefix(1);
  std::vector<std::string> Fields;
  std::size_t Start = 0;
  for (std::size_t P; (P = Line.find(';', Start)) != std::string_view::npos; Start = P + 1)
    Fields.emplace_back(Line.substr(Start, P - Start));
  Fields.emplace_back(Line.substr(Start));
  return Fields;
}

// The options the tests run with: every family and check selected,
// suppressed lines honoured with the marker "BRVOFF".
using lvx::AllChecksOptions;

struct TRunArgs {
  lvx::TLvxAnalyzerOptions Options = AllChecksOptions();
  TCompilerVersion Compiler = TCompilerVersion::D12Win32;
  std::string Configuration;
  std::string OnlyReportedPath;
  bool Quick = false;
};

// A code handler set up for MainSource (Delphi 12 Win32, the default parser
// options, nothing excluded from the reports), ready to parse.
inline std::unique_ptr<TCodeHandler> PreparedCodeHandler(const std::string& MainSource) {
  auto Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, TUpdateCaptionProc(),
                                                TUpdateCounterProc(), true);
  TParserOptions O;
  InitParserOptions(O);
  SetDefaultParserOptions(O, true);
  O.Compiler = TCompilerVersion::D12Win32;
  O.ExcludedReportDirs.clear();
  O.MainSourcePath = MainSource;
  std::string Config;
  Handler->BeforeWork(O.MainSourcePath, Config, O, true, true, "BRVOFF");
  return Handler;
}

// One run of a new project analyzer on Path; the number of expressions
// the run skipped.
inline std::int32_t AnalyzeInProcess(const std::string& Path, TRunLines& Lines,
                                     const TRunArgs& Args = {}) {
  TDelphiProjectAnalyzer analyzer;
  const lvx::TParserCallback cb = Lines.Callback();
  std::string configuration = Args.Configuration;
  analyzer.AnalyzeProject(Args.Options, cb, Args.Compiler, configuration, Path,
                          Args.OnlyReportedPath, Args.Quick);
  return analyzer.GetNumSkippedExpressions();
}

// A project file in the form the IDE writes, reduced to what the engine
// reads: the main source, the configurations Debug (the default) and
// Release, and BaseProperties (DCC_ elements, one per line) in the base
// configuration that both inherit.
inline std::string DprojText(std::string_view MainSource, std::string_view BaseProperties) {
  std::string text =
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
      "  <PropertyGroup>\n"
      "    <MainSource>" + std::string(MainSource) + "</MainSource>\n"
      "    <Config Condition=\"'$(Config)'==''\">Debug</Config>\n"
      "  </PropertyGroup>\n"
      "  <PropertyGroup Condition=\"'$(Config)'=='Base' or '$(Base)'!=''\">\n"
      "    <Base>true</Base>\n"
      "  </PropertyGroup>\n"
      "  <PropertyGroup Condition=\"'$(Config)'=='Release' or '$(Cfg_1)'!=''\">\n"
      "    <Cfg_1>true</Cfg_1>\n"
      "    <CfgParent>Base</CfgParent>\n"
      "    <Base>true</Base>\n"
      "  </PropertyGroup>\n"
      "  <PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_2)'!=''\">\n"
      "    <Cfg_2>true</Cfg_2>\n"
      "    <CfgParent>Base</CfgParent>\n"
      "    <Base>true</Base>\n"
      "  </PropertyGroup>\n"
      "  <PropertyGroup Condition=\"'$(Base)'!=''\">\n";
  text += BaseProperties;
  text +=
      "  </PropertyGroup>\n"
      "</Project>\n";
  return text;
}

// A folder of small Delphi sources written for one test.
class TProjectFolder {
 public:
  // Writes Text as the file Rel (a path below the folder) and answers its
  // full path.
  std::string Write(std::string_view Rel, std::string_view Text) {
    const std::string path = FDir / Rel;
    WriteBytes(path, Text);
    return path;
  }
  std::string operator/(std::string_view Rel) const { return FDir / Rel; }
  const std::string& Path() const { return FDir.Path(); }

 private:
  TempDir FDir;
};

}  // namespace korvane::testing
