#include "engine/source/ProjectOptionFiles.h"

#include <exception>

#include "engine/core/IniFile.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/XmlFile.h"
#include "engine/core/platform/HostPath.h"
#include "engine/source/MsBuildProject.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;

// The file name with its extension (from the last "." of the name part on)
// replaced by Ext; Ext appended when the name has none.
std::string ChangeFileExt(std::string_view FileName, std::string_view Ext) {
  std::size_t nameStart = FileName.size();
  while (nameStart > 0 && !IsPathSeparator(FileName[nameStart - 1]) &&
         FileName[nameStart - 1] != DriveDelim)
    --nameStart;
  std::size_t dot = FileName.rfind('.');
  std::string result(FileName);
  if (dot != std::string_view::npos && dot >= nameStart) result.erase(dot);
  result += Ext;
  return result;
}

bool EndsWithTextAscii(std::string_view S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && SameTextAscii(S.substr(S.size() - Suffix.size()), Suffix);
}

// The letters of the one-letter switches, A to Z.
template <typename F>
void ForEachSwitchLetter(F&& Action) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) Action(letter);
}

// Settings of the INI-style files: exactly "0" and "1" are off and on.
std::string ReadDofSwitch(std::string_view Value) {
  if (Value == "0") return "-";
  if (Value == "1") return "+";
  return std::string(Value);
}

void ReadDofOptions(CV Compiler, std::string_view FileName, TStringList& Switches,
                    std::string& SearchPath, std::string& UnitAliases, std::string& Defines) {
  TExtendedIniFile ini(FileName);
  ForEachSwitchLetter([&](char letter) {
    if (Compiler == CV::D1 && std::string_view("CHJMNO").find(letter) != std::string_view::npos)
      return;
    std::string value = ini.ReadString("Compiler", std::string(1, letter), "");
    if (!value.empty()) Switches.Add(std::string(1, letter) + ReadDofSwitch(value));
  });
  Defines = ini.ReadString("Directories", "Conditionals", "");
  SearchPath = ini.ReadString("Directories", "SearchPath", "");
  if (Compiler > CV::D1) {
    std::string hints = ini.ReadString("Compiler", "ShowHints", "");
    if (!hints.empty()) Switches.Add("HINTS" + ReadDofSwitch(hints));
    std::string warnings = ini.ReadString("Compiler", "ShowWarnings", "");
    if (!warnings.empty()) Switches.Add("WARNINGS" + ReadDofSwitch(warnings));
    UnitAliases = ini.ReadString("Compiler", "UnitAliases", "");
  }
}

// Settings of the ".bdsproj" files: "0"/"False" off, "1"/"True" on.
std::string ReadBdsprojSwitch(std::string_view Value) {
  if (Value == "0" || SameTextAscii(Value, "False")) return "-";
  if (Value == "1" || SameTextAscii(Value, "True")) return "+";
  return std::string(Value);
}

std::string CompilerTag(std::string_view Name) {
  return "Compiler Name=\"" + std::string(Name) + "\"";
}

std::string DirectoriesTag(std::string_view Name) {
  return "Directories Name=\"" + std::string(Name) + "\"";
}

void ReadBdsprojOptions(std::string_view FileName, TStringList& Switches,
                        std::string& SearchPath, std::string& UnitAliases, std::string& Defines,
                        std::string& Namespaces, std::string& DefaultNamespace) {
  TXmlFileSimpleReader xml(FileName);
  auto addSwitch = [&](std::string_view TagName, std::string_view Switch) {
    std::string value = xml.GetTagValue(CompilerTag(TagName), "");
    if (!value.empty()) Switches.Add(std::string(Switch) + ReadBdsprojSwitch(value));
  };
  ForEachSwitchLetter([&](char letter) {
    std::string s(1, letter);
    addSwitch(s, s);
  });
  addSwitch("ShowHints", "HINTS");
  addSwitch("ShowWarnings", "WARNINGS");
  Defines = xml.GetTagValue(DirectoriesTag("Conditionals"), "");
  SearchPath = xml.GetTagValue(DirectoriesTag("SearchPath"), "");
  UnitAliases = xml.GetTagValue(CompilerTag("UnitAliases"), "");
  Namespaces = xml.GetTagValue(CompilerTag("NamespacePrefix"), "");
  DefaultNamespace = xml.GetTagValue(CompilerTag("DefaultNamespace"), "");
}

}  // namespace

std::string ProjectOptionsFileExt(TCompilerVersion Compiler) {
  if (static_cast<int>(Compiler) >= CompilerVersionCount || Compiler == CV::BP7) return {};
  if (Compiler == CV::D1) return ".opt";
  if (Compiler <= CV::D7) return ".dof";
  if (Compiler <= CV::D2006NET) return ".bdsproj";
  return ".dproj";
}

bool LoadProjectOptions(TCompilerVersion Compiler, std::string_view MainFile,
                        std::string& BuildConfig, TStringList& Switches, std::string& SearchPath,
                        std::string& UnitAliases, std::string& Defines, std::string& Namespaces,
                        std::string& DefaultNamespace) {
  SearchPath.clear();
  UnitAliases.clear();
  Defines.clear();
  Namespaces.clear();
  DefaultNamespace.clear();
  try {
    std::string ext = ProjectOptionsFileExt(Compiler);
    if (ext.empty()) return false;
    std::string optionsFile = ChangeFileExt(MainFile, ext);
    if (!FileExists(optionsFile)) return false;
    if (ext == ".bdsproj") {
      ReadBdsprojOptions(optionsFile, Switches, SearchPath, UnitAliases, Defines, Namespaces,
                         DefaultNamespace);
    } else if (ext == ".dproj") {
      TDelphiProjectReader reader(Compiler);
      reader.SetConfigNewType(BuildConfig);
      reader.SetSwitches(&Switches);
      reader.ParseFile(optionsFile);
      Defines = reader.Defines();
      SearchPath = reader.SearchPath();
      UnitAliases = reader.UnitAliases();
      Namespaces = reader.Namespaces();
      DefaultNamespace = reader.DefaultNamespace();
      BuildConfig = reader.ConfigNewType();
    } else {
      ReadDofOptions(Compiler, optionsFile, Switches, SearchPath, UnitAliases, Defines);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void GetProjectMainSource(std::string_view ProjectFile, std::string& MainSource) {
  MainSource.clear();
  TStringList lines;
  lines.LoadFromFile(std::string(ProjectFile));
  constexpr std::string_view kOpen = "<MainSource>";
  constexpr std::string_view kClose = "</MainSource>";
  for (std::int32_t i = 0; i < lines.GetCount(); ++i) {
    std::string_view line = lines.Get(i);
    if (Trim(line).substr(0, kOpen.size()) != kOpen) continue;
    std::string upper = AsciiUpperCase(line);
    std::size_t start = upper.find(AsciiUpperCase(kOpen)) + kOpen.size();
    std::size_t stop = upper.find(AsciiUpperCase(kClose), start);
    MainSource = line.substr(start, stop == std::string::npos ? std::string_view::npos
                                                               : stop - start);
    break;
  }
  if (MainSource.empty() || !IsRelativePath(MainSource)) return;
  std::string folder = ExtractFilePath(ProjectFile);
  if (folder.empty()) return;  // a project file named without folder
  if (ContainsPathDelimiter(MainSource) || MainSource.find('/') != std::string::npos)
    MainSource = CombinePath(folder, MainSource);  // "..\src\P.dpr" and the like
  else
    MainSource = IncludeTrailingPathDelimiter(folder) + MainSource;
}

bool IsDprojFile(std::string_view Path) { return EndsWithTextAscii(Path, ".dproj"); }

}  // namespace korvane
