// The plug-in library Lvx12.so: its one entry, INITWIZARD0001, and the
// start-up the IDE sees before it: the engine library loaded, the
// plug-in's folders made, its line on the splash screen and its entry in the
// about box. The IDE hands its services object only to the entry, so the
// start-up runs there, once, before the wizard is made.
#include "engine/core/AppFolders.h"
#include "plugin/AppInfo.h"
#include "plugin/BuildInfo.h"
#include "plugin/IdeServices.h"
#include "plugin/LvxAnalyzer.h"
#include "plugin/LvxWizard.h"

namespace lintrove {

namespace {

bool StartedUp = false;

void StartUp() {
  if (StartedUp) return;
  StartedUp = true;
  try {
    LoadDLL();
    korvane::InitAppFolders("Valdrin", "Lintrove", "");
    AddSplashBitmap("Lintrove " + GetModuleVersionText() + " for " + GetIDEVersionName(), "LVX24");
    AddAboutBoxEntry("Lintrove", "LVX24", LintroveDescription(),
                     "Version " + GetModuleVersionText());
  } catch (...) {
    // The IDE goes on without the parts that failed.
  }
}

// The library's unload releases the engine library it loaded.
struct TUnload {
  ~TUnload() { FreeDLL(); }
} Unload;

}  // namespace

}  // namespace lintrove

extern "C" __attribute__((visibility("default"))) bool INITWIZARD0001(
    lintrove::IBorlandIDEServices* Services, lintrove::TWizardRegisterProc RegisterProc,
    lintrove::TWizardTerminateProc* /*Terminate*/) {
  lintrove::BorlandIDEServices = Services;
  lintrove::StartUp();
  if (Services == nullptr) return false;
  auto wizard = std::make_shared<lintrove::TLvxWizard>();
  if (RegisterProc) RegisterProc(wizard);
  return true;
}

static_assert(std::is_same_v<decltype(&INITWIZARD0001), lintrove::TInitWizardProc>);
