/*
 * Discards trace messages and builds a log path per IDE version without opening it.
 */
#include "plugin/Trace.h"

#include "plugin/BuildInfo.h"

namespace lintrove {

void Trace(std::string_view, std::string_view) {}

std::string GetTraceLogPath() {
  return "C:\\TEMP\\Lintrove" + GetIDEVersionShortName() + "Log.txt";
}

}  // namespace lintrove
