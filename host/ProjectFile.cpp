#include "host/ProjectFile.h"

#include <filesystem>

#include <pugixml.hpp>

#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/TextFile.h"
#include "engine/source/ProjectOptionFiles.h"

namespace lvx {

namespace {

using korvane::SameTextAscii;

namespace fs = std::filesystem;

bool Named(const pugi::xml_node& Node, std::string_view Name) {
  return Node.type() == pugi::node_element && SameTextAscii(Node.name(), Name);
}

std::string Text(const pugi::xml_node& Node) {
  return std::string(korvane::Trim(Node.child_value()));
}

// The value of the property that is set only when it has none yet:
// <Config Condition="'$(Config)'==''">Debug</Config>.
std::string DefaultOf(const pugi::xml_node& Project, std::string_view Property) {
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

  const bool isDproj = korvane::IsDprojFile(Path);
  const fs::path options = isDproj ? fs::path(Path) : fs::path(Path).replace_extension(".dproj");
  const std::string ext = korvane::AsciiLowerCase(fs::path(Path).extension().string());
  if (!isDproj && ext != ".dpr" && ext != ".dpk") return info;
  if (isDproj) {
    // The main source the project names, else the one of its own name.
    std::string main;
    try {
      korvane::GetProjectMainSource(Path, main);
    } catch (const std::exception&) {
    }
    if (main.empty())
      for (const char* e : {".dpr", ".dpk"})
        if (IsFile(fs::path(Path).replace_extension(e))) {
          main = fs::path(Path).replace_extension(e).string();
          break;
        }
    if (!main.empty()) {
      // A Windows-style path ("src\Main.dpr") as the file system has it.
      const std::string found = korvane::FindHostFile(main);
      info.MainSource = found.empty() ? korvane::ToHostPath(main) : found;
    }
  }
  if (!IsFile(options)) return info;

  pugi::xml_document document;
  std::string bytes;
  try {
    bytes = korvane::ReadFileBytes(options.string());
  } catch (const std::exception&) {
    return info;
  }
  if (!document.load_buffer(bytes.data(), bytes.size())) return info;
  const pugi::xml_node project = document.document_element();
  std::vector<std::string> configurations = ConfigurationsOf(project);
  if (!configurations.empty()) info.Configurations = std::move(configurations);
  if (std::string config = DefaultOf(project, "Config"); !config.empty())
    info.DefaultConfiguration = config;
  else if (!info.Configurations.empty())
    info.DefaultConfiguration = info.Configurations.front();
  if (std::string platform = DefaultOf(project, "Platform"); !platform.empty())
    info.DefaultPlatform = platform;
  return info;
}

}  // namespace lvx
