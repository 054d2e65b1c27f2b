// The real engine behind the runner delivers what it delivers when it is
// called directly.
#include <dlfcn.h>

#include <algorithm>

#include "engine/core/Utf16.h"
#include "runner/RunnerTestSupport.h"
#include "shared/EngineInterface.h"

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

}  // namespace
}  // namespace lintrove::testing
