#include "engine/core/RegistryUtils.h"

namespace korvane {

std::string RegReadString(HKEY rootKey, std::string_view keyPath, std::string_view valueName) {
  auto value = RegistryLookup(rootKey, keyPath, valueName);
  if (!value) return {};
  if (value->Type != RegValueType::String && value->Type != RegValueType::ExpandString) return {};
  return value->Text;
}

bool RegKeyExists(HKEY rootKey, std::string_view keyPath) {
  return RegistryKeyExists(rootKey, keyPath);
}

std::string GetNewestIdeRootDir() {
  try {
    return RegReadString(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir");
  } catch (...) {
    return {};
  }
}

}  // namespace korvane
