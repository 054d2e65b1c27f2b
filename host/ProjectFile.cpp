#include "host/ProjectFile.h"

#include <filesystem>

#include <pugixml.hpp>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/TextFile.h"

namespace lvx::host {

namespace {

using korvane::SameTextAscii;

namespace fs = std::filesystem;

bool Named(const pugi::xml_node& Node, std::string_view Name) {
  return Node.type() == pugi::node_element && SameTextAscii(Node.name(), Name);
}

std::string Text(const pugi::xml_node& Node) {
  return std::string(korvane::Trim(Node.child_value()));
}

// The first value a property group gives the property: the project's main
// source, and the defaults that hold unless a build asks for another
// (<Config Condition="'$(Config)'==''">Debug</Config>).
std::string FirstProperty(const pugi::xml_node& Project, std::string_view Property) {
  for (pugi::xml_node group : Project.children()) {
    if (!Named(group, "PropertyGroup")) continue;
    for (pugi::xml_node p : group.children())
      if (Named(p, Property)) return Text(p);
  }
  return {};
}

// The names of <BuildConfiguration Include="..."> items, "Base" aside.
std::vector<std::string> ConfigurationsOf(const pugi::xml_node& Project) {
  std::vector<std::string> names;
  for (pugi::xml_node group : Project.children()) {
    if (!Named(group, "ItemGroup")) continue;
    for (pugi::xml_node item : group.children()) {
      if (!Named(item, "BuildConfiguration")) continue;
      const std::string name(korvane::Trim(item.attribute("Include").value()));
      if (!name.empty() && !SameTextAscii(name, "Base")) names.push_back(name);
    }
  }
  return names;
}

// The form that Delphi 2007 writes: the default configuration is named by
// <Configuration> where later releases write <Config>, and no property group
// defines a configuration (<CfgParent>).
bool IsOlderForm(const pugi::xml_node& Project) {
  bool configuration = false;
  for (pugi::xml_node group : Project.children()) {
    if (!Named(group, "PropertyGroup")) continue;
    for (pugi::xml_node p : group.children()) {
      if (Named(p, "Config") || Named(p, "CfgParent")) return false;
      configuration = configuration || Named(p, "Configuration");
    }
  }
  return configuration;
}

bool IsFile(const fs::path& Path) {
  std::error_code ec;
  return fs::is_regular_file(Path, ec);
}

}  // namespace

std::string TProjectFileInfo::FindConfiguration(std::string_view Name) const {
  for (const std::string& c : Configurations)
    if (SameTextAscii(c, Name)) return c;
  return {};
}

std::string TProjectFileInfo::ConfigurationList() const {
  std::string list;
  for (const std::string& c : Configurations) list += (list.empty() ? "" : ", ") + c;
  return list;
}

TProjectFileInfo ReadProjectFileInfo(const std::string& Path) {
  TProjectFileInfo info;
  info.MainSource = Path;
  info.Configurations = {"Debug", "Release"};
  info.DefaultConfiguration = "Debug";
  info.DefaultPlatform = "Win32";

  const std::string ext = korvane::AsciiLowerCase(fs::path(Path).extension().string());
  const bool isDproj = ext == ".dproj";
  if (!isDproj && ext != ".dpr" && ext != ".dpk") return info;
  const fs::path options = isDproj ? fs::path(Path) : fs::path(Path).replace_extension(".dproj");

  pugi::xml_document document;
  bool read = false;  // the project file could be read (well-formed or not)
  if (IsFile(options)) {
    try {
      const std::string bytes = korvane::ReadFileBytes(options.string());
      read = true;
      if (!document.load_buffer(bytes.data(), bytes.size())) document.reset();
    } catch (const std::exception&) {
    }
  }
  const pugi::xml_node project = document.document_element();
  if (isDproj) {
    // The main source the project names (relative to its folder, perhaps
    // Windows-style: "src\Main.dpr"), else the one of its own name. A
    // project file that could not be read stands for no other file: the
    // engine is given it as it is and says why it cannot read it.
    std::string main = FirstProperty(project, "MainSource");
    if (!main.empty() && korvane::IsRelativePath(main))
      main = korvane::CombinePath(fs::path(Path).parent_path().string(), main);
    if (main.empty() && read)
      for (const char* e : {".dpr", ".dpk"})
        if (IsFile(fs::path(Path).replace_extension(e))) {
          main = fs::path(Path).replace_extension(e).string();
          info.MainSourceByName = true;
          break;
        }
    if (!main.empty()) {
      const std::string found = korvane::FindHostFile(main);
      info.MainSource = found.empty() ? korvane::ToHostPath(main) : found;
    }
  }
  if (!project) return info;
  std::vector<std::string> configurations = ConfigurationsOf(project);
  if (!configurations.empty()) info.Configurations = std::move(configurations);
  if (std::string config = FirstProperty(project, "Config"); !config.empty())
    info.DefaultConfiguration = config;
  else if (std::string older = IsOlderForm(project) ? FirstProperty(project, "Configuration") : "";
           !older.empty())
    info.DefaultConfiguration = older;
  else if (!info.Configurations.empty())
    info.DefaultConfiguration = info.Configurations.front();
  if (std::string platform = FirstProperty(project, "Platform"); !platform.empty())
    info.DefaultPlatform = platform;
  return info;
}

}  // namespace lvx::host
