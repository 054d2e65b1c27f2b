/*
 * Turns a compiler value into the paths and variables of the matching IDE, and uses them to
 * resolve $(NAME) references in path texts. A constant release table gives the registry key,
 * version text and user folder, from which the root folder, library key and built-in macros are
 * built. A caller first fills a variable list with LoadIdeEnvironmentScript, then passes it to
 * ExpandIdeFolderList or ExpandIdeMacros, which asks GetIdeVariable for each name. Nothing is
 * cached between calls: registry, process environment and folders are read again for each lookup
 * that reaches them.
 */
#include "engine/source/IdeEnvironment.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/AppFolders.h"
#include "engine/core/PathUtils.h"
#include "engine/core/RegistryUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/SpecialFolders.h"
#include "engine/source/MsBuildProject.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;

// Puts a compiler value on the int scale of CompilerVersionCount, which serves as an exclusive
// upper bound in the range checks.
constexpr int Ord(CV c) { return static_cast<int>(c); }

// The views point at string literals, so a row, and a pointer to it, stays valid for the whole
// run.
struct TIdeRelease {
  CV First;  // the release's first compiler value
  std::string_view Key;
  // Empty for Delphi 2 to 4, which do have a Key, so a found row does not guarantee a version
  // text.
  std::string_view Version;
  // A path relative to the documents folder. Where it is empty (Delphi 2 to 5), GetIdeUserDir
  // gives the documents folder alone.
  std::string_view UserFolder;
};

// One row per IDE release, in the order of the compiler values; a row holds
// from its first value up to the next row's.
constexpr TIdeRelease kIdeReleases[] = {
    {CV::D2, "Software\\Borland\\Delphi\\2.0", "", ""},
    {CV::D3, "Software\\Borland\\Delphi\\3.0", "", ""},
    {CV::D4, "Software\\Borland\\Delphi\\4.0", "", ""},
    {CV::D5, "Software\\Borland\\Delphi\\5.0", "5.0", ""},
    {CV::D6, "Software\\Borland\\Delphi\\6.0", "6.0", "BDS\\2.0"},
    {CV::D7, "Software\\Borland\\Delphi\\7.0", "7.0", "RAD Studio"},
    {CV::D8NET, "Software\\Borland\\BDS\\2.0", "2.0", "RAD Studio\\2.0"},
    {CV::D2005Win, "Software\\Borland\\BDS\\3.0", "3.0", "RAD Studio\\3.0"},
    {CV::D2006Win, "Software\\Borland\\BDS\\4.0", "4.0", "RAD Studio\\4.0"},
    {CV::D2007Win, "Software\\Borland\\BDS\\5.0", "5.0", "RAD Studio\\5.0"},
    {CV::D2009Win, "Software\\CodeGear\\BDS\\6.0", "6.0", "RAD Studio\\6.0"},
    {CV::D2010Win, "Software\\CodeGear\\BDS\\7.0", "7.0", "RAD Studio\\7.0"},
    {CV::DXEWin, "Software\\Embarcadero\\BDS\\8.0", "8.0", "RAD Studio\\8.0"},
    {CV::DXE2Win32, "Software\\Embarcadero\\BDS\\9.0", "9.0", "RAD Studio\\9.0"},
    {CV::DXE3Win32, "Software\\Embarcadero\\BDS\\10.0", "10.0", "RAD Studio\\10.0"},
    {CV::DXE4Win32, "Software\\Embarcadero\\BDS\\11.0", "11.0", "RAD Studio\\11.0"},
    {CV::DXE5Win32, "Software\\Embarcadero\\BDS\\12.0", "12.0", "RAD Studio\\12.0"},
    {CV::DXE6Win32, "Software\\Embarcadero\\BDS\\14.0", "14.0", "Studio\\14.0"},
    {CV::DXE7Win32, "Software\\Embarcadero\\BDS\\15.0", "15.0", "Studio\\15.0"},
    {CV::DXE8Win32, "Software\\Embarcadero\\BDS\\16.0", "16.0", "Studio\\16.0"},
    {CV::D10Win32, "Software\\Embarcadero\\BDS\\17.0", "17.0", "Studio\\17.0"},
    {CV::D101Win32, "Software\\Embarcadero\\BDS\\18.0", "18.0", "Studio\\18.0"},
    {CV::D102Win32, "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
    {CV::D103Win32, "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
    {CV::D104Win32, "Software\\Embarcadero\\BDS\\21.0", "21.0", "Studio\\21.0"},
    {CV::D11Win32, "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
    {CV::D12Win32, "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
};


// Remembers the last row whose First is not above Compiler. A value lying between DXE2Win32 and
// DXE3Win32 passes the 9.0 row, stops at the 10.0 row and gets 9.0. A value below D2 stops at the
// first row and gives nullptr.
const TIdeRelease* ReleaseOf(CV Compiler) {
  // The last row has no successor to end it, so without this check a value past the enumeration
  // would be taken for the newest release.
  if (Ord(Compiler) >= CompilerVersionCount) return nullptr;
  const TIdeRelease* found = nullptr;
  for (const auto& r : kIdeReleases) {
    // Stopping here is right only while the rows ascend by First; a new release must be inserted
    // in order.
    if (Ord(r.First) > Ord(Compiler)) break;
    found = &r;
  }
  return found;
}

// The IDE key as the root-folder and environment-variable reads use it:
// empty below Delphi 6.
std::string IdeKeyFromD6(CV Compiler) {
  return Compiler >= CV::D6 ? GetIdeRegistryKey(Compiler) : std::string();
}

// A failed read and an absent value both come out as empty text, which callers treat as "not set"
// before going on to their next source or default.
std::string ReadRegistryStringSafe(std::string_view Key, std::string_view Name) {
  try {
    return RegReadString(HKEY_CURRENT_USER, Key, Name);
  } catch (...) {
    return {};
  }
}

// A failed check counts as an absent key, so ProjectsDir falls back to its default folder.
bool RegistryKeyExistsSafe(std::string_view Key) {
  try {
    return RegKeyExists(HKEY_CURRENT_USER, Key);
  } catch (...) {
    return false;
  }
}

// The text with "\" appended unless it ends with a separator; "\" for the
// empty text.
std::string WithDelimiter(std::string_view S) { return IncludeTrailingPathDelimiter(S); }

// If the folder lookup throws, docs stays empty and the result is a lone "\", so callers can
// append a relative path in either case.
std::string DocumentsWithDelimiter() {
  std::string docs;
  try {
    docs = GetDocumentsFolder();
  } catch (...) {
  }
  return WithDelimiter(docs);
}

std::string SharedDocumentsWithDelimiter() {
  std::string docs;
  try {
    docs = GetSpecialFolderPath(CSIDL_COMMON_DOCUMENTS);
  } catch (...) {
  }
  return WithDelimiter(docs);
}

// Prefers the projects folder configured in the IDE. A missing Globals key, a missing value and an
// empty value all lead to the same default below the documents folder.
std::string ProjectsDir(CV Compiler) {
  std::string value;
  // Below D2 there is no IDE key, and the concatenation would yield just "\Globals".
  if (Compiler >= CV::D2) {
    std::string key = GetIdeRegistryKey(Compiler) + "\\Globals";
    if (RegistryKeyExistsSafe(key)) value = ReadRegistryStringSafe(key, "DefaultProjectsDirectory");
  }
  if (value.empty()) value = DocumentsWithDelimiter() + "Embarcadero\\Studio\\Projects";
  return value;
}

// Position of Needle in Hay at or after From, ASCII letters folded; npos
// when absent.
std::size_t FindTextAscii(std::string_view Hay, std::string_view Needle, std::size_t From) {
  if (Needle.empty() || Hay.size() < Needle.size()) return std::string_view::npos;
  // The bound is written as a sum because the sizes are unsigned. With 5 characters in Hay and 3
  // in Needle, i runs from 0 to 2; a From past the last fit skips the loop.
  for (std::size_t i = From; i + Needle.size() <= Hay.size(); ++i)
    if (SameTextAscii(Hay.substr(i, Needle.size()), Needle)) return i;
  return std::string_view::npos;
}

}  // namespace

std::string GetIdeRegistryKey(TCompilerVersion Compiler) {
  const TIdeRelease* r = ReleaseOf(Compiler);
  return r ? std::string(r->Key) : std::string();
}

std::string GetIdeVersionText(TCompilerVersion Compiler) {
  const TIdeRelease* r = ReleaseOf(Compiler);
  return r ? std::string(r->Version) : std::string();
}

std::string GetIdeUserFolder(TCompilerVersion Compiler) {
  const TIdeRelease* r = ReleaseOf(Compiler);
  return r ? std::string(r->UserFolder) : std::string();
}

std::string GetIdeRootDir(TCompilerVersion Compiler) {
  std::string root = ReadRegistryStringSafe(IdeKeyFromD6(Compiler), "RootDir");
  // Callers that append a subfolder add the separator back through WithDelimiter, so "C:\X\" and
  // "C:\X" both lead to "C:\X\bin".
  if (!root.empty() && root.back() == PathDelim) root.pop_back();
  return root;
}

std::string ReadIdeEnvironmentVariable(std::string_view Name, TCompilerVersion Compiler) {
  std::string key = IdeKeyFromD6(Compiler);
  if (!key.empty()) key += "\\Environment Variables";
  return ReadRegistryStringSafe(key, Name);
}

std::string GetIdeUserDir(TCompilerVersion Compiler) {
  return DocumentsWithDelimiter() + GetIdeUserFolder(Compiler);
}

std::string GetIdePlatformName(TCompilerVersion Compiler) {
  // Must come before the Win32 test and the call below, so that ProjectPlatformName gets only
  // values under CompilerVersionCount.
  if (Ord(Compiler) >= CompilerVersionCount) return {};
  if (Compiler <= CV::DXEWin) return "Win32";
  return ProjectPlatformName(Compiler);
}

// Tests the names one after another. A macro newer than the compiler returns false just like an
// unknown name, so ExpandIdeMacros leaves its reference in the text.
bool GetBuiltInIdeMacro(std::string_view Name, TCompilerVersion Compiler, std::string& Value) {
  Value.clear();
  if (Ord(Compiler) >= CompilerVersionCount) return false;
  auto is = [&](std::string_view Macro) { return SameTextAscii(Name, Macro); };
  // A lambda, so the registry is read only by the macros that need the root folder.
  auto rootWithDelimiter = [&] { return WithDelimiter(GetIdeRootDir(Compiler)); };
  const std::string studio = "Embarcadero\\Studio\\";

  if (is("DELPHI") || is("BDS")) {
    // Still true when no root is registered; the reference is then replaced by nothing, and
    // ExpandIdeFolderList drops an entry that consisted of it alone.
    Value = GetIdeRootDir(Compiler);
    return true;
  }
  if (is("BDSBIN")) {
    if (Compiler < CV::DXEWin) return false;
    Value = rootWithDelimiter() + "bin";
    return true;
  }
  if (is("BDSCatalogRepository")) {
    if (Compiler < CV::DXE8Win32) return false;
    Value = DocumentsWithDelimiter() + studio + GetIdeVersionText(Compiler) + "\\CatalogRepository";
    return true;
  }
  if (is("BDSCatalogRepositoryAllUsers")) {
    if (Compiler < CV::DXE8Win32) return false;
    Value = SharedDocumentsWithDelimiter() + studio + GetIdeVersionText(Compiler) +
            "\\CatalogRepository";
    return true;
  }
  if (is("BDSCOMMONDIR")) {
    Value = SharedDocumentsWithDelimiter() + studio + GetIdeVersionText(Compiler);
    return true;
  }
  if (is("BDSINCLUDE")) {
    if (Compiler < CV::DXEWin) return false;
    Value = rootWithDelimiter() + "include";
    return true;
  }
  if (is("BDSLIB")) {
    if (Compiler < CV::DXEWin) return false;
    Value = rootWithDelimiter() + "lib";
    return true;
  }
  if (is("BDSPLATFORMSDKSDIR")) {
    if (Compiler < CV::DXE4Win32) return false;
    Value = DocumentsWithDelimiter() + "Embarcadero\\Studio\\SDKs";
    return true;
  }
  if (is("BDSPROFILESDIR")) {
    if (Compiler < CV::DXE2Win32) return false;
    Value = DocumentsWithDelimiter() + "Embarcadero\\Studio\\Profiles";
    return true;
  }
  if (is("BDSPROJECTSDIR")) {
    Value = ProjectsDir(Compiler);
    return true;
  }
  if (is("BDSUSERDIR")) {
    Value = GetIdeUserDir(Compiler);
    return true;
  }
  if (is("PLATFORM")) {
    Value = GetIdePlatformName(Compiler);
    return true;
  }
  return false;
}

// Each source but the last must give a non-empty value to end the search. Only a built-in macro
// can therefore return true with an empty Value.
bool GetIdeVariable(std::string_view Name, std::string& Value, TCompilerVersion Compiler,
                    const TStringList& VarList) {
  Value = ReadIdeEnvironmentVariable(Name, Compiler);
  if (!Value.empty()) return true;

  for (std::int32_t i = 0; i < VarList.GetCount(); ++i) {
    std::string_view line = VarList.Get(i);
    std::size_t eq = line.find('=');
    // Only the name is trimmed: "BDS = C:\X" matches BDS and gives " C:\X" with its leading blank.
    // A line without "=" can match too, but supplies no value.
    std::string_view name = Trim(eq == std::string_view::npos ? line : line.substr(0, eq));
    if (!SameTextAscii(name, Name)) continue;
    if (eq != std::string_view::npos) Value = line.substr(eq + 1);
    // The first matching line decides even when its value is empty; later lines of the same name
    // are not consulted, and the search moves on to the process environment.
    break;
  }
  if (!Value.empty()) return true;

  if (!Name.empty()) {
    // The copy supplies the terminating null that getenv needs and a string_view does not promise.
    if (const char* env = std::getenv(std::string(Name).c_str())) Value = env;
  }
  if (!Value.empty()) return true;

  return GetBuiltInIdeMacro(Name, Compiler, Value);
}

// Works on Result in place, moving searchPos from left to right. With A=X, "$(A);$(a)" becomes
// "X;X" in one pass: both spellings are replaced at once, searchPos becomes 1, and one log line is
// written.
void ExpandIdeMacros(std::string_view Text, TCompilerVersion Compiler, const TStringList& VarList,
                     std::string& Result, TStringList* LogList) {
  Result.assign(Text);
  std::size_t searchPos = 0;
  for (;;) {
    std::size_t open = Result.find("$(", searchPos);
    if (open == std::string::npos) break;
    std::size_t close = Result.find(')', open);
    if (close == std::string::npos) {
      // Steps over the "$(" so that the next find cannot return the same position forever.
      searchPos = open + 2;
      continue;
    }
    std::string name = Result.substr(open + 2, close - open - 2);
    // Set before the early exits, so an empty or unresolved reference is passed over and left as
    // it stands.
    searchPos = close + 1;
    if (name.empty()) continue;

    std::string value;
    std::string reference = "$(" + name + ")";
    if (!GetIdeVariable(name, value, Compiler, VarList)) {
      if (LogList) LogList->Add("Not found: " + reference);
      continue;
    }
    if (LogList) LogList->Add(reference + "=" + value);

    // Every occurrence of the reference is replaced; the search goes on
    // right behind the value put in for the one found here.
    std::string replaced;
    replaced.reserve(Result.size());
    std::size_t from = 0;
    std::size_t nextSearch = std::string::npos;
    for (std::size_t at = FindTextAscii(Result, reference, 0); at != std::string::npos;
         at = FindTextAscii(Result, reference, from)) {
      replaced.append(Result, from, at - from);
      replaced += value;
      // A value rarely has the length of its reference, so the place to resume is measured in the
      // rebuilt text, not taken from the old one.
      if (at == open) nextSearch = replaced.size();
      from = at + reference.size();
    }
    replaced.append(Result, from, std::string::npos);
    Result = std::move(replaced);
    if (nextSearch != std::string::npos) searchPos = nextSearch;
  }
}

bool LoadIdeEnvironmentScript(std::string_view FileName, TStringList& VarList) {
  VarList.Clear();
  TStringList lines;
  try {
    lines.LoadFromFile(std::string(FileName));
  } catch (const std::exception&) {
    return false;
  }
  for (std::int32_t i = 0; i < lines.GetCount(); ++i) {
    std::string_view line = lines.Get(i);
    if (line.find("@SET PATH=") != std::string_view::npos ||
        line.find("@ECHO ") != std::string_view::npos)
      continue;
    std::size_t at = FindTextAscii(line, "@SET", 0);
    if (at == std::string_view::npos) continue;
    // Skips the four characters of "@SET": "@SET BDS=C:\X" is stored as "BDS=C:\X", the form
    // GetIdeVariable splits at "=".
    std::string_view rest = Trim(line.substr(at + 4));
    if (!rest.empty()) VarList.Add(rest);
  }
  return true;
}

std::string GetIdeLibraryKey(TCompilerVersion Compiler) {
  // Without this check an empty IDE key would still grow into "\Library"; the two path readers
  // rely on the empty result to skip the registry.
  if (Compiler < CV::D2 || Ord(Compiler) >= CompilerVersionCount) return {};
  std::string key = GetIdeRegistryKey(Compiler);
  if (Compiler == CV::D2005NET || Compiler == CV::D2006NET || Compiler == CV::D2007NET)
    return key + "\\Library .NET";
  key += "\\Library";
  if (Compiler < CV::DXE2Win32) return key;
  std::string platform = ProjectPlatformName(Compiler);
  // The library keys name the 32-bit Android target "Android32".
  if (platform == "Android") platform = "Android32";
  return key + "\\" + platform;
}

std::string ReadIdeLibrarySearchPath(TCompilerVersion Compiler) {
  std::string key = GetIdeLibraryKey(Compiler);
  if (key.empty()) return {};
  bool oldName = Compiler == CV::D2 || Compiler == CV::D3;
  return ReadRegistryStringSafe(key, oldName ? "SearchPath" : "Search Path");
}

std::string ReadIdeBrowsingPath(TCompilerVersion Compiler) {
  std::string key = GetIdeLibraryKey(Compiler);
  if (key.empty()) return {};
  return ReadRegistryStringSafe(key, "Browsing Path");
}

// Collects the results in a separate vector, since the entries are read from List until the loop
// ends. Order and duplicates are kept.
void ExpandIdeFolderList(TStringList& List, TCompilerVersion Compiler, const TStringList& VarList,
                         std::string_view ProjectDir, TStringList* LogList) {
  std::vector<std::pair<std::string, void*>> entries;
  entries.reserve(static_cast<std::size_t>(List.GetCount()));
  for (std::int32_t i = 0; i < List.GetCount(); ++i) {
    std::string_view entry = Trim(List.Get(i));
    if (entry.empty()) continue;
    std::string expanded;
    ExpandIdeMacros(entry, Compiler, VarList, expanded, LogList);
    std::string folder(Trim(expanded));
    if (folder.empty()) continue;
    // Tested after the expansion, because an entry such as "$(BDS)\lib" shows whether it is
    // absolute only once its macro is replaced.
    if (!ProjectDir.empty() && IsRelativePath(folder)) folder = CombinePath(ProjectDir, folder);
    entries.emplace_back(std::move(folder), List.GetObject(i));
  }
  List.Clear();
  for (auto& [folder, object] : entries) List.AddObject(folder, object);
}

}  // namespace korvane
