#pragma once
// The trace hook of the plug-in and the path of its log. The hook writes
// nothing; the path is only worked out.
#include <string>
#include <string_view>

namespace lintrove {

void Trace(std::string_view LogPath, std::string_view Message);

// "C:\TEMP\Lintrove" + the IDE version's short name + "Log.txt".
std::string GetTraceLogPath();

}  // namespace lintrove
