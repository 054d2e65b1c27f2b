#include "engine/core/AppFolders.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/platform/HostPath.h"

namespace korvane {

std::string AppDataFolder;
std::string DocumentsFolder;
std::string AppDataFolderError;
std::string DocumentsFolderError;

namespace {

// Joins the parts with "/" and makes a host path of it; a "\" inside a part
// separates folders as well.
std::string JoinFolder(std::initializer_list<std::string_view> parts, bool trailing) {
  std::string s;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!s.empty()) s.push_back('/');
    s.append(p);
  }
  if (trailing) s.push_back('/');
  return ToHostPath(s);
}

// Creates the folder with its missing parents; empty when it exists
// afterwards, else why it does not.
std::string MakeFolder(const std::string& folder) {
  TFolderFailure failure;
  if (ForceDirectories(folder, failure)) return {};
  return "Cannot create folder \"" + (failure.Folder.empty() ? folder : failure.Folder) + "\". " +
         std::strerror(failure.Error);
}

}  // namespace

std::string GetSpecialFolderPath(int csidl) { return HostSpecialFolder(csidl); }

void InitAppFolders(std::string_view makerName, std::string_view productName,
                    std::string_view documentsSubFolder) {
  if (!AppDataFolder.empty() || !DocumentsFolder.empty()) return;
  std::string appData = GetSpecialFolderPath(CSIDL_APPDATA);
  if (!appData.empty()) {
    AppDataFolder = JoinFolder({appData, makerName, productName}, true);
    AppDataFolderError = MakeFolder(AppDataFolder);
  }
  std::string documents = GetSpecialFolderPath(CSIDL_PERSONAL);
  if (!documents.empty()) {
    DocumentsFolder = JoinFolder({documents, productName, documentsSubFolder}, true);
    DocumentsFolderError = MakeFolder(DocumentsFolder);
  }
}

std::string GetDocumentsFolder() { return GetSpecialFolderPath(CSIDL_PERSONAL); }

std::string GetDocumentsSubFolder(std::string_view /*makerName*/, std::string_view productName,
                                  std::string_view subFolder) {
  std::string documents = GetDocumentsFolder();
  if (documents.empty()) return {};
  return JoinFolder({documents, productName, subFolder}, false);
}

void FinalizeAppFolders() {
  AppDataFolder.clear();
  DocumentsFolder.clear();
  AppDataFolderError.clear();
  DocumentsFolderError.clear();
}

}  // namespace korvane
