// The real engine behind the runner delivers what it delivers when it is
// called directly.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/core/Utf16.h"
#include "runner/RunnerTestSupport.h"
#include "shared/EngineInterface.h"
#include "shared/FindingLine.h"

namespace lintrove::testing {
namespace {

class RunnerEngineTest : public RunnerTest {};

struct TCollector {
  lvx::TFreeStringProc FreeString = nullptr;
  std::vector<std::string> Lines;
  static void LVX_STDCALL Receive(void* Data, char16_t* Line) {
    auto* self = static_cast<TCollector*>(Data);
    self->Lines.push_back(korvane::Utf16ToUtf8(std::u16string_view(Line)));
    self->FreeString(Line);
  }
};

std::vector<std::string> AnalyzeDirectly(const lvx::TLvxRunnerParams& Params) {
  void* library = ::dlopen(KORVANE_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << ::dlerror();
  if (library == nullptr) return {};
  auto analyze = reinterpret_cast<lvx::TAnalyzeProc>(::dlsym(library, lvx::AnalyzeExportName));
  TCollector collector;
  collector.FreeString =
      reinterpret_cast<lvx::TFreeStringProc>(::dlsym(library, lvx::FreeStringExportName));
  const lvx::TParserCallback callback{&TCollector::Receive, &collector};
  const std::u16string configuration(lvx::SlotText(Params.Configuration));
  const std::u16string project(lvx::SlotText(Params.ProjectPath));
  const std::u16string only(lvx::SlotText(Params.OnlyReportedPath));
  analyze(&Params.Options, &callback, Params.Compiler, configuration.c_str(), project.c_str(),
          only.c_str(), Params.QuickAnalysis);
  ::dlclose(library);
  return collector.Lines;
}

// The lines in a form that two runs of one analysis share: the progress
// lines of the expression phases, which the engine's threads send in any
// order, sorted at the end; the parse speed left out of the "===" line.
std::vector<std::string> Comparable(std::vector<std::string> Lines) {
  std::vector<std::string> ordered, progress;
  for (std::string& line : Lines) {
    if (line.starts_with("Processing ")) {
      progress.push_back(std::move(line));
    } else {
      ordered.push_back(line.starts_with("===") ? "===" : std::move(line));
    }
  }
  std::sort(progress.begin(), progress.end());
  ordered.insert(ordered.end(), progress.begin(), progress.end());
  return ordered;
}

TEST_F(RunnerEngineTest, TheRunnerRelaysTheEnginesLinesForInventory) {
  TempDir appData;
  ScopedEnv config("XDG_CONFIG_HOME", appData.Path());
  const lvx::TLvxRunnerParams params =
      MakeParams(KORVANE_SAMPLES_DIR "/Inventory/Inventory.dpr", "Debug");
  const std::vector<std::string> direct = AnalyzeDirectly(params);
  ASSERT_FALSE(direct.empty());
  ASSERT_TRUE(direct.back().starts_with("#")) << direct.back();
  ASSERT_GT(std::count_if(direct.begin(), direct.end(),
                          [](const std::string& L) { return L.starts_with("@"); }),
            10);

  // The build's runner, beside the build's engine.
  TExternalRun run;
  ASSERT_TRUE(run.Start(LVX_RUNNER_PROGRAM, params));
  const int pid = run.RunnerProcessId();
  TDriven driven = Drive(run, true);
  EXPECT_FALSE(driven.End) << driven.End->Message;
  EXPECT_EQ(Comparable(driven.Lines), Comparable(direct));
  EXPECT_TRUE(GoneForGood(pid));
}

// The sample in a folder whose path leaves little room in a result line of
// the runner: every finding keeps its whole title, beside its whole path
// or behind the long-path notice.
TEST_F(RunnerEngineTest, TheSamplesFindingsInADeepFolderKeepTheirWholeTitles) {
  namespace fs = std::filesystem;
  TempDir appData;
  ScopedEnv config("XDG_CONFIG_HOME", appData.Path());
  TempDir root;
  const std::size_t folderLength = 215;
  ASSERT_LT(root.Path().size() + 1, folderLength);
  const fs::path folder =
      fs::path(root.Path()) / std::string(folderLength - root.Path().size() - 1, 'd');
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(KORVANE_SAMPLES_DIR "/Inventory"))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  const lvx::TLvxRunnerParams params = MakeParams((folder / "Inventory.dpr").string(), "Debug");
  std::vector<lvx::TFindingLine> direct;
  for (const std::string& line : AnalyzeDirectly(params))
    if (std::optional<lvx::TFindingLine> f = lvx::ParseFindingLine(line)) direct.push_back(*f);
  ASSERT_GT(direct.size(), 10u);

  TExternalRun run;
  ASSERT_TRUE(run.Start(LVX_RUNNER_PROGRAM, params));
  TDriven driven = Drive(run, true);
  EXPECT_FALSE(driven.End) << driven.End->Message;
  std::vector<lvx::TFindingLine> relayed;
  for (const std::string& line : driven.Lines)
    if (std::optional<lvx::TFindingLine> f = lvx::ParseFindingLine(line)) relayed.push_back(*f);
  ASSERT_EQ(relayed.size(), direct.size());
  const std::string notice = "(path too long for the runner) ";
  for (std::size_t i = 0; i < direct.size(); ++i) {
    SCOPED_TRACE(direct[i].CheckId + " at " + direct[i].Line + ": " + direct[i].Title);
    EXPECT_EQ(relayed[i].CheckId, direct[i].CheckId);
    EXPECT_EQ(relayed[i].Line, direct[i].Line);
    if (relayed[i].File == direct[i].File)
      EXPECT_EQ(relayed[i].Title, direct[i].Title);
    else
      EXPECT_EQ(relayed[i].Title, notice + direct[i].Title);
  }
}

}  // namespace
}  // namespace lintrove::testing
