#pragma once
// The user's application-data and documents folders and the per-user
// folders of the product under them. Folder texts are host paths; the two
// process-wide folders end with "/" once set.
#include <string>
#include <string_view>

#include "engine/core/platform/SpecialFolders.h"

namespace korvane {

// Empty until InitAppFolders sets them; emptied by FinalizeAppFolders.
extern std::string AppDataFolder;
extern std::string DocumentsFolder;

// Why InitAppFolders could not create the folder of the same name: the
// first folder of its path that could not be made and the system's reason,
// as in Cannot create folder "/home/me/.config/Valdrin". Permission denied.
// Empty when the folder was made or is unknown; emptied by
// FinalizeAppFolders. A file written into the folder later fails for this
// first cause, which its own error ("No such file or directory") hides.
extern std::string AppDataFolderError;
extern std::string DocumentsFolderError;

// The special folder's path (CSIDL identifier), without a trailing "/";
// empty when it cannot be worked out.
std::string GetSpecialFolderPath(int csidl);

// Only when both AppDataFolder and DocumentsFolder are still empty:
// AppDataFolder := application data/maker/product/ and DocumentsFolder :=
// documents/product/subFolder/ (documents/product/ for an empty subFolder).
// Each folder that is known is created with its missing parents; an unknown
// one stays empty. A folder that cannot be made keeps its text, and its
// ...FolderError says why. Not locked: the engine calls it on its analysis thread.
void InitAppFolders(std::string_view makerName, std::string_view productName,
                    std::string_view documentsSubFolder);

// The user's documents folder without a trailing "/"; empty when unknown.
std::string GetDocumentsFolder();

// documents/product/subFolder (no trailing "/"); empty when the documents
// folder is unknown. The maker name is not used.
std::string GetDocumentsSubFolder(std::string_view makerName, std::string_view productName,
                                  std::string_view subFolder);

// Shut-down step: empties both folder texts.
void FinalizeAppFolders();

}  // namespace korvane
