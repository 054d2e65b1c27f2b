#pragma once
// What the IDE knows of a project when it opens it: the file that holds
// its main source, its build configurations, and the configuration and
// platform it opens with. A Delphi project keeps them in its ".dproj" (the
// project file itself, or the one beside a ".dpr" or ".dpk" of the same
// name); a project without one has the configurations a new project gets,
// Debug (the default) and Release, and the platform Win32.
#include <string>
#include <string_view>
#include <vector>

namespace lvx::host {

struct TProjectFileInfo {
  // The project's main source: the ".dpr" or ".dpk" a ".dproj" names (else
  // the one of its own name beside it); any other project file itself.
  std::string MainSource;
  // True when a ".dproj" that could be read names no main source and
  // MainSource is the one of its own name: the engine is given that file,
  // whose options it reads from the ".dproj" beside it. A ".dproj" that
  // cannot be read (no permission, a folder) is given to the engine as it
  // stands, which ends the run saying why.
  bool MainSourceByName = false;
  // The build configurations, in the order the project gives them (its
  // "Base" aside), the default one, and the default platform's name. A
  // project file of the form Delphi 2007 writes names its default with
  // <Configuration> and its platform as AnyCPU.
  std::vector<std::string> Configurations;
  std::string DefaultConfiguration;
  std::string DefaultPlatform;

  // The configuration of the project spelt as Name (without regard to
  // case); empty when the project has none of that name.
  std::string FindConfiguration(std::string_view Name) const;
  // "Debug, Release".
  std::string ConfigurationList() const;
};

// Reads what the IDE knows of the project at Path (a full path). A
// ".dproj" that cannot be read or is not well-formed counts as none.
TProjectFileInfo ReadProjectFileInfo(const std::string& Path);

}  // namespace lvx::host
