#pragma once
// TDelphiProjectReader: reads a Delphi MSBuild project file (".dproj",
// Delphi 2007 and later) for one build configuration and one platform and
// gives back what parsing needs: conditional defines, unit search path,
// unit aliases, unit scope names, default namespace and compiler switches.
//
// A project file holds property groups, each valid under a condition that
// names a configuration key (Base, Cfg_2, Cfg_2_Win32, ...). Configurations
// inherit from their parents, and a value may extend the inherited one by
// ending in a reference to itself ("DEBUG;$(DCC_Define)"). The reader walks
// the keys from the most specific (Cfg_n_Platform, Cfg_n) to the base
// (Base_Platform, Base) and joins the values, each configuration's own part
// first.
//
// XML is read with pugixml in its default mode: no document type
// declarations, no external entities, nothing fetched.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/Exceptions.h"
#include "engine/core/DelphiUtils.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace korvane {

// A project file that is not well-formed XML.
class EDelphiProjectError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// The platform name that project files give the compiler's target in their
// conditions ('$(Platform)'=='OSX64'): "Win32", "Win64", "OSX32", "OSX64",
// "OSXARM64", "iOSDevice", "iOSDevice32", "iOSDevice64", "iOSSimulator",
// "iOSSimARM64", "Android", "Android64", "Linux64"; empty for BP7 and D1.
std::string ProjectPlatformName(TCompilerVersion Compiler);

class TDelphiProjectReader {
 public:
  explicit TDelphiProjectReader(TCompilerVersion Compiler);
  ~TDelphiProjectReader();
  TDelphiProjectReader(const TDelphiProjectReader&) = delete;
  TDelphiProjectReader& operator=(const TDelphiProjectReader&) = delete;

  // Loads the file (a Windows-style or host path, found as the host-path
  // layer finds files) and reads it. Raises EFOpenError when the file cannot
  // be read and EDelphiProjectError when it is not well-formed XML. Missing
  // groups, properties or attributes are no error.
  void ParseFile(std::string_view FileName);

  // The wanted configuration ("Debug"), or empty for the project's default;
  // after ParseFile the configuration used. A file of the older form
  // (Delphi 2007) comes back with it as it was given, empty when none was.
  const std::string& ConfigNewType() const { return FConfigNewType; }
  void SetConfigNewType(std::string_view Value) { FConfigNewType = Value; }
  // The configuration of the older file form (Delphi 2007: a "Configuration"
  // property, no "Config" and no configuration definitions): set by
  // ParseFile to the configuration given, or else to the project's default.
  // That form's settings group is the one whose condition names it, with
  // the project's own platform ("Debug|AnyCPU").
  const std::string& ConfigOldType() const { return FConfigOldType; }
  void SetConfigOldType(std::string_view Value) { FConfigOldType = Value; }

  // The caller's switch list, not owned. Entries are a switch and its
  // setting ("X+", "HINTS-", "Y2"); ParseFile replaces an entry of the same
  // switch that no configuration of this project has set yet and adds the
  // others. Without a list the switches are not read.
  TStringList* Switches() const { return FSwitches; }
  void SetSwitches(TStringList* Value) { FSwitches = Value; }

  const std::string& DefaultNamespace() const { return FDefaultNamespace; }
  const std::string& Defines() const { return FDefines; }
  const std::string& Namespaces() const { return FNamespaces; }
  const std::string& SearchPath() const { return FSearchPath; }
  const std::string& UnitAliases() const { return FUnitAliases; }

  // The platform name of the compiler (ProjectPlatformName).
  const std::string& Platform() const { return FPlatform; }
  // The configuration keys visited, most specific first (after ParseFile).
  const TStringList& Configurations() const { return FConfigurations->GetSL(); }

 private:
  bool FindConfigType();
  void AddConfigurationNames(const pugi::xml_node& Group);
  void ReadConfiguration(std::string_view Key);
  void ReadOldConfiguration();
  void ReadPropertyGroup(const pugi::xml_node& Group);
  void ReadSwitch(std::string_view PropertyName, std::string_view Switch,
                  const pugi::xml_node& Group);
  void ReadProject();

  std::string FConfigNewType;
  std::string FConfigOldType;
  IAutoStringList FConfigurations;
  std::string FPlatform;
  TStringList* FSwitches = nullptr;
  std::unique_ptr<pugi::xml_document> FXmlDoc;
  std::string FDefaultNamespace;
  std::string FDefines;
  std::string FNamespaces;
  std::string FSearchPath;
  std::string FUnitAliases;
  bool FStop_DefaultNamespace = false;
  bool FStop_Defines = false;
  bool FStop_Namespaces = false;
  bool FStop_SearchPath = false;
  bool FStop_UnitAliases = false;
};

}  // namespace korvane
