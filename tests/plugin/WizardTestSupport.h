#pragma once
// The plug-in's wizard in a headless IDE, with the engine library beside
// the test program, the options file in a folder of the test's own and a
// small project of two files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/core/AppFolders.h"
#include "host/ide/HeadlessIde.h"
#include "plugin/IdeServices.h"
#include "plugin/LvxAnalyzer.h"
#include "plugin/LvxWizard.h"

namespace lintrove {

inline const std::string kShopDir = std::string(KORVANE_FIXTURES_DIR) + "/plugin/shop/";
inline const std::string kShopProject = kShopDir + "Shop.dpr";
inline const std::string kShopTools = kShopDir + "Tools.pas";

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvane::FinalizeAppFolders();
    BorlandIDEServices = &Ide;
    ASSERT_TRUE(LoadDLL()) << EngineLibraryPath();
  }
  void TearDown() override {
    Wizard.reset();
    BorlandIDEServices = nullptr;
    korvane::FinalizeAppFolders();
  }

  // The options file's lines before the wizard reads it; the engine runs in
  // the IDE's process unless a line says otherwise.
  void WriteOptions(const std::string& Lines, int RunningMode = 0) {
    const std::string folder = Config / "Valdrin/Lintrove";
    std::filesystem::create_directories(folder);
    korvane::testing::WriteBytes(folder + "/Lvx12.ini",
                                 "[General]\nRunningMode=" + std::to_string(RunningMode) + "\n" + Lines + "\n");
  }
  void StartWizard() { Wizard = std::make_unique<TLvxWizard>(); }
  void OpenShop(const std::string& Editor = "") {
    Ide.OpenProject(kShopProject, "Win32", "Debug");
    if (!Editor.empty()) Ide.OpenEditor(Editor);
  }

  // Refreshes the action as the IDE does and runs it when it is enabled.
  bool Execute(const TActionRef& Action) {
    Action->Update();
    return Action->Execute();
  }
  void Refresh() {
    for (const TActionRef* a :
         {&Wizard->FAnalyzeProjectAction, &Wizard->FAnalyzeModuleAction,
          &Wizard->FQuickAnalysisAction, &Wizard->FStopAction, &Wizard->FOptionsAction})
      (*a)->Update();
  }

  // The texts of the message group, in order.
  std::vector<std::string> Messages() {
    std::vector<std::string> lines;
    if (lvx::host::THeadlessMessageGroup* g = Ide.FindGroup("Lintrove"))
      for (const auto& m : g->Messages) lines.push_back(m->GetLineText());
    return lines;
  }
  // The messages that point into a file.
  std::vector<IOTACustomMessageRef> Findings() {
    std::vector<IOTACustomMessageRef> found;
    if (lvx::host::THeadlessMessageGroup* g = Ide.FindGroup("Lintrove"))
      for (const auto& m : g->Messages)
        if (!m->GetFileName().empty()) found.push_back(m);
    return found;
  }

  korvane::testing::TempDir Config;
  korvane::testing::ScopedEnv ConfigHome{"XDG_CONFIG_HOME", Config.Path()};
  // No version page: the wizard asks no server unless a test sets one.
  korvane::testing::ScopedEnv NoVersionPage{"LINTROVE_VERSION_PAGE", std::nullopt};
  lvx::host::THeadlessIde Ide;
  std::unique_ptr<TLvxWizard> Wizard;
};

}  // namespace lintrove
