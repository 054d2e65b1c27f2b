/*
 * Shows the hourglass for a holder's lifetime; nested holders must end in reverse order for the
 * first cursor to return.
 */
#include "plugin/HourGlassCursor.h"

#include "plugin/IdeServices.h"

namespace lintrove {

namespace {

IApplicationServices* Screen() {
  auto* app = QueryService<IApplicationServices>(BorlandIDEServices);
  return app && app->HasScreen() ? app : nullptr;
}

}  // namespace

std::shared_ptr<THourGlassCursor> THourGlassCursor::ShowCursor() {
  return std::make_shared<THourGlassCursor>();
}

THourGlassCursor::THourGlassCursor() {
  if (IApplicationServices* screen = Screen()) {
    FSavedCursor = screen->GetScreenCursor();
    screen->SetScreenCursor(TCursor::crHourGlass);
  }
}

THourGlassCursor::~THourGlassCursor() {
  // Looked up again because the screen may have gone since construction.
  if (IApplicationServices* screen = Screen()) screen->SetScreenCursor(FSavedCursor);
}

}  // namespace lintrove
