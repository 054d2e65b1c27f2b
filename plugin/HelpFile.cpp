/*
 * Keeps one help file path for the whole plug-in and hands it to the IDE's help viewer, so
 * SetHelpFile has to run before help is shown.
 */
#include "plugin/HelpFile.h"

#include "engine/core/Exceptions.h"
#include "engine/core/platform/HostPath.h"
#include "plugin/IdeServices.h"

namespace lintrove {

namespace {

std::string HelpFilePath;

void AskHelpViewer(THelpCommand Command, int Data) {
  // Checked on every request, so a missing file raises before the viewer is asked.
  CheckHelpFile();
  RequireService<IApplicationServices>().HtmlHelp(nullptr, HelpFilePath, Command, Data);
}

}  // namespace

void SetHelpFile(std::string_view Path) { HelpFilePath = Path; }

void CheckHelpFile() {
  if (!korvane::FileExists(HelpFilePath))
    throw korvane::EKorvaneError("Cannot find help file: " + HelpFilePath);
}

void ShowHelpContents() { AskHelpViewer(THelpCommand::DisplayTableOfContents, 0); }

void ShowHelpContext(int Context) { AskHelpViewer(THelpCommand::HelpContext, Context); }

}  // namespace lintrove
