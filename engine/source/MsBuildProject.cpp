#include "engine/source/MsBuildProject.h"

#include <pugixml.hpp>

#include "engine/core/EnumSet.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;
using TCompilerSet = TEnumSet<CV, CompilerVersionCount - 1>;

// Platform names as the IDE writes them into project files. The 32-bit
// macOS target is "OSX32" in every release that has it; the 64-bit macOS
// targets are "OSX64" and "OSXARM64"; the 32-bit iOS device is "iOSDevice"
// up to XE7 and "iOSDevice32" from XE8 on, when the 64-bit device came; the
// 64-bit iOS simulator of Delphi 11 and 12 is "iOSSimARM64".
constexpr TCompilerSet kOSX32 = {CV::DXE2OSX, CV::DXE3OSX, CV::DXE4OSX, CV::DXE5OSX,
                                 CV::DXE6OSX, CV::DXE7OSX, CV::DXE8OSX, CV::D10OSX,
                                 CV::D101OSX, CV::D102OSX, CV::D103OSX, CV::D104OSX,
                                 CV::D11OSX,  CV::D12OSX};
constexpr TCompilerSet kOSX64 = {CV::D103OSX64, CV::D104OSX64, CV::D11OSX64, CV::D12OSX64};
constexpr TCompilerSet kOSXARM64 = {CV::D11OSXARM64, CV::D12OSXARM64};
constexpr TCompilerSet kIOSDevice = {CV::DXE4iOSDev, CV::DXE5iOSDev, CV::DXE6iOSDev,
                                     CV::DXE7iOSDev};
constexpr TCompilerSet kIOSDevice32 = {CV::DXE8iOSDev,  CV::D10iOSDev,  CV::D101iOSDev,
                                       CV::D102iOSDev,  CV::D103iOSDev, CV::D104iOSDev,
                                       CV::D11iOSDev,   CV::D12iOSDev};
constexpr TCompilerSet kIOSDevice64 = {CV::DXE8iOSDev64, CV::D10iOSDev64,  CV::D101iOSDev64,
                                       CV::D102iOSDev64, CV::D103iOSDev64, CV::D104iOSDev64,
                                       CV::D11iOSDev64,  CV::D12iOSDev64};
constexpr TCompilerSet kIOSSimulator = {CV::DXE4iOSSim, CV::DXE5iOSSim, CV::DXE6iOSSim,
                                        CV::DXE7iOSSim, CV::DXE8iOSSim, CV::D10iOSSim,
                                        CV::D101iOSSim, CV::D102iOSSim, CV::D103iOSSim,
                                        CV::D104iOSSim};
constexpr TCompilerSet kIOSSimARM64 = {CV::D11iOSSim64, CV::D12iOSSim64};
constexpr TCompilerSet kAndroid = {CV::DXE5Android, CV::DXE6Android, CV::DXE7Android,
                                   CV::DXE8Android, CV::D10Android,  CV::D101Android,
                                   CV::D102Android, CV::D103Android, CV::D104Android,
                                   CV::D11Android,  CV::D12Android};
constexpr TCompilerSet kAndroid64 = {CV::D103Android64, CV::D104Android64, CV::D11Android64,
                                     CV::D12Android64};
constexpr TCompilerSet kLinux64 = {CV::D102Linux64, CV::D103Linux64, CV::D104Linux64,
                                   CV::D11Linux64, CV::D12Linux64};

// The switch properties and the switch each sets, in the order they are read.
struct TSwitchProperty {
  std::string_view Property;
  std::string_view Switch;
};
constexpr TSwitchProperty kSwitchProperties[] = {
    {"DCC_AssertionsAtRuntime", "C"},    {"DCC_DebugInformation", "D"},
    {"DCC_ExtendedSyntax", "X"},         {"DCC_FullBooleanEvaluations", "B"},
    {"DCC_GenerateStackFrames", "W"},    {"DCC_Hints", "HINTS"},
    {"DCC_IntegerOverflowCheck", "Q"},   {"DCC_IOChecking", "I"},
    {"DCC_LocalDebugSymbols", "L"},      {"DCC_LongStrings", "H"},
    {"DCC_OpenStringParams", "P"},       {"DCC_Optimize", "O"},
    {"DCC_PentiumSafeDivide", "U"},      {"DCC_RangeChecking", "R"},
    {"DCC_StrictVarStrings", "V"},       {"DCC_SymbolReferenceInfo", "Y"},
    {"DCC_TypedAtParameter", "T"},       {"DCC_Warnings", "WARNINGS"},
    {"DCC_WriteableConstants", "J"},
};

// Marks a switch entry that a configuration of this project has set.
void* SetByProjectMarker() { return reinterpret_cast<void*>(std::uintptr_t{1}); }

bool IsElementNamed(const pugi::xml_node& Node, std::string_view Name) {
  return Node.type() == pugi::node_element && SameTextAscii(Node.name(), Name);
}

bool IsPropertyGroup(const pugi::xml_node& Node) { return IsElementNamed(Node, "PropertyGroup"); }

pugi::xml_node FindChildNamed(const pugi::xml_node& Node, std::string_view Name) {
  for (pugi::xml_node child : Node.children())
    if (IsElementNamed(child, Name)) return child;
  return {};
}

bool HasChildNamed(const pugi::xml_node& Node, std::string_view Name) {
  return static_cast<bool>(FindChildNamed(Node, Name));
}

bool HasCfgParent(const pugi::xml_node& Node) { return HasChildNamed(Node, "CfgParent"); }

bool IsSettingsGroup(const pugi::xml_node& Node) {
  return IsPropertyGroup(Node) && !HasChildNamed(Node, "Config") &&
         !HasChildNamed(Node, "Configuration") && !HasChildNamed(Node, "Base") &&
         !HasCfgParent(Node);
}

// The text of an element (its text and CDATA children joined), without the
// surrounding white space that a hand-formatted file puts around it.
std::string ElementText(const pugi::xml_node& Node) {
  std::string text;
  for (pugi::xml_node child : Node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return std::string(Trim(text));
}

// The text of the first child named Name of a property group; empty when no
// group has one.
std::string FirstPropertyText(const pugi::xml_node& Root, std::string_view Name) {
  for (pugi::xml_node node : Root.children())
    if (IsPropertyGroup(node))
      if (pugi::xml_node child = FindChildNamed(node, Name)) return ElementText(child);
  return {};
}

// The form that Delphi 2007 writes: a property group names the default
// configuration with a "Configuration" child, and no property group has a
// "Config" child or defines a configuration ("CfgParent").
bool IsOlderProjectForm(const pugi::xml_node& Root) {
  bool configuration = false;
  for (pugi::xml_node node : Root.children()) {
    if (!IsPropertyGroup(node)) continue;
    if (HasChildNamed(node, "Config") || HasCfgParent(node)) return false;
    configuration = configuration || HasChildNamed(node, "Configuration");
  }
  return configuration;
}

// The "Condition" attribute, looked up by its exact name; empty when absent.
std::string_view ConditionOf(const pugi::xml_node& Node) {
  return Node.attribute("Condition").value();
}

bool Contains(std::string_view S, std::string_view Part) {
  return S.find(Part) != std::string_view::npos;
}

// Result := Result + ";" + Part, without a leading ";".
void JoinListValue(std::string& Result, std::string_view Part) {
  Result += ';';
  Result += Part;
  if (!Result.empty() && Result.front() == ';') Result.erase(0, 1);
}

// Reads one list property of a settings group into Result. Returns true when
// the value does not extend the inherited one, so that less specific
// configurations are no longer read for it.
bool ReadListProperty(std::string_view Name, const pugi::xml_node& Group, std::string& Result) {
  pugi::xml_node prop = FindChildNamed(Group, Name);
  if (!prop) return false;
  std::string text = ElementText(prop);
  std::string selfRef = ";$(" + std::string(Name) + ")";
  std::size_t at = text.find(selfRef);
  if (at == std::string::npos) {
    JoinListValue(Result, text);
    return true;
  }
  JoinListValue(Result, std::string_view(text).substr(0, at));
  return false;
}

std::string ConvertSwitchSetting(std::string_view Value) {
  if (Value == "0" || SameTextAscii(Value, "False")) return "-";
  if (Value == "1" || SameTextAscii(Value, "True")) return "+";
  return std::string(Value);
}

}  // namespace

std::string ProjectPlatformName(TCompilerVersion Compiler) {
  if (static_cast<int>(Compiler) >= CompilerVersionCount) return {};
  if (kOSX32.Contains(Compiler)) return "OSX32";
  if (kOSX64.Contains(Compiler)) return "OSX64";
  if (kOSXARM64.Contains(Compiler)) return "OSXARM64";
  if (kIOSDevice.Contains(Compiler)) return "iOSDevice";
  if (kIOSDevice32.Contains(Compiler)) return "iOSDevice32";
  if (kIOSDevice64.Contains(Compiler)) return "iOSDevice64";
  if (kIOSSimulator.Contains(Compiler)) return "iOSSimulator";
  if (kIOSSimARM64.Contains(Compiler)) return "iOSSimARM64";
  if (kAndroid.Contains(Compiler)) return "Android";
  if (kAndroid64.Contains(Compiler)) return "Android64";
  if (kLinux64.Contains(Compiler)) return "Linux64";
  if (IsCompiler64Bit(Compiler)) return "Win64";
  if (Compiler >= CV::D2) return "Win32";
  return {};
}

TDelphiProjectReader::TDelphiProjectReader(TCompilerVersion Compiler)
    : FConfigurations(TAutoStringList::Create()),
      FPlatform(ProjectPlatformName(Compiler)),
      FXmlDoc(std::make_unique<pugi::xml_document>()) {}

TDelphiProjectReader::~TDelphiProjectReader() = default;

void TDelphiProjectReader::ParseFile(std::string_view FileName) {
  std::string bytes = ReadFileBytes(FileName);
  FXmlDoc->reset();
  pugi::xml_parse_result parsed = FXmlDoc->load_buffer(bytes.data(), bytes.size());
  if (!parsed)
    throw EDelphiProjectError("Cannot read the project file \"" + std::string(FileName) +
                              "\": " + parsed.description() + " at offset " +
                              std::to_string(parsed.offset));
  ReadProject();
}

bool TDelphiProjectReader::FindConfigType() {
  if (!FConfigOldType.empty()) return true;
  // A configuration asked for in a file of the older form is looked up the
  // older way; the newer form's keys would find nothing there.
  if (!FConfigNewType.empty() && IsOlderProjectForm(FXmlDoc->document_element())) {
    FConfigOldType = FConfigNewType;
    return true;
  }
  if (!FConfigNewType.empty()) return true;
  for (pugi::xml_node node : FXmlDoc->document_element().children()) {
    if (!IsPropertyGroup(node)) continue;
    if (pugi::xml_node config = FindChildNamed(node, "Config")) {
      FConfigNewType = ElementText(config);
      return true;
    }
    if (pugi::xml_node config = FindChildNamed(node, "Configuration")) {
      FConfigOldType = ElementText(config);
      return true;
    }
  }
  return false;
}

void TDelphiProjectReader::AddConfigurationNames(const pugi::xml_node& Group) {
  for (pugi::xml_node child : Group.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view name = child.name();
    if (!Contains(name, "Cfg_")) continue;
    FConfigurations->Add(std::string(name) + "_" + FPlatform);
    FConfigurations->Add(name);
  }
}

void TDelphiProjectReader::ReadConfiguration(std::string_view Key) {
  std::string reference = "$(" + std::string(Key) + ")";
  for (pugi::xml_node node : FXmlDoc->document_element().children()) {
    if (IsSettingsGroup(node) && Contains(ConditionOf(node), reference)) {
      ReadPropertyGroup(node);
      return;
    }
  }
}

void TDelphiProjectReader::ReadOldConfiguration() {
  const pugi::xml_node root = FXmlDoc->document_element();
  // The older form's conditions compare the configuration, or the
  // configuration and the platform as the project writes it, with a quoted
  // value: '$(Configuration)|$(Platform)' == 'Debug|AnyCPU'.
  const std::string platform = FirstPropertyText(root, "Platform");
  const std::string withPlatform =
      "'" + FConfigOldType + "|" + (platform.empty() ? "" : platform + "'");
  const std::string alone = "'" + FConfigOldType + "'";
  for (pugi::xml_node node : root.children()) {
    if (!IsSettingsGroup(node)) continue;
    std::string_view condition = ConditionOf(node);
    if (!Contains(condition, "$(Configuration)")) continue;
    if (Contains(condition, Contains(condition, "$(Platform)") ? withPlatform : alone)) {
      ReadPropertyGroup(node);
      return;
    }
  }
}

void TDelphiProjectReader::ReadPropertyGroup(const pugi::xml_node& Group) {
  if (!FStop_DefaultNamespace)
    FStop_DefaultNamespace = ReadListProperty("DCC_DefaultNamespace", Group, FDefaultNamespace);
  if (!FStop_Defines) FStop_Defines = ReadListProperty("DCC_Define", Group, FDefines);
  if (!FStop_Namespaces) FStop_Namespaces = ReadListProperty("DCC_Namespace", Group, FNamespaces);
  if (!FStop_SearchPath)
    FStop_SearchPath = ReadListProperty("DCC_UnitSearchPath", Group, FSearchPath);
  if (!FStop_UnitAliases)
    FStop_UnitAliases = ReadListProperty("DCC_UnitAlias", Group, FUnitAliases);
  for (const auto& sp : kSwitchProperties) ReadSwitch(sp.Property, sp.Switch, Group);
}

void TDelphiProjectReader::ReadSwitch(std::string_view PropertyName, std::string_view Switch,
                                      const pugi::xml_node& Group) {
  if (!FSwitches) return;
  std::string text;
  for (pugi::xml_node child : Group.children()) {
    if (!IsElementNamed(child, PropertyName)) continue;
    text = ElementText(child);
    if (!text.empty()) break;
  }
  if (text.empty()) return;
  std::string entry = std::string(Switch) + ConvertSwitchSetting(text);
  for (std::int32_t i = 0; i < FSwitches->GetCount(); ++i) {
    std::string_view existing = FSwitches->Get(i);
    if (existing.empty()) continue;
    existing.remove_suffix(1);
    if (!SameTextAscii(existing, Switch)) continue;
    // A more specific configuration of this project set it already.
    if (FSwitches->GetObject(i) != nullptr) return;
    if (FSwitches->GetSorted()) {
      // A sorted list keeps its order: the entry goes to its place.
      FSwitches->Delete(i);
      FSwitches->AddObject(entry, SetByProjectMarker());
    } else {
      FSwitches->Put(i, entry);
      FSwitches->PutObject(i, SetByProjectMarker());
    }
    return;
  }
  FSwitches->AddObject(entry, SetByProjectMarker());
}

void TDelphiProjectReader::ReadProject() {
  if (!FindConfigType()) return;
  for (pugi::xml_node node : FXmlDoc->document_element().children()) {
    if (!IsPropertyGroup(node) || !HasCfgParent(node)) continue;
    if (Contains(ConditionOf(node), "$(Config)'=='" + FConfigNewType + "'"))
      AddConfigurationNames(node);
  }
  if (!FConfigOldType.empty()) {
    ReadOldConfiguration();
    return;
  }
  FConfigurations->Add("Base_" + FPlatform);
  FConfigurations->Add("Base");
  for (std::int32_t i = 0; i < FConfigurations->GetCount(); ++i)
    ReadConfiguration(FConfigurations->Get(i));
}

}  // namespace korvane
