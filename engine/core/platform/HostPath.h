#pragma once
// The path layer between the Windows-style paths of projects, option files
// and registry values and the host's file system.
//
// - "\" and "/" both separate components; the host path uses "/".
// - A drive letter is mapped through the drive map ("C=/mnt/c;D=/data"),
//   taken from the environment variable KORVANE_DRIVE_MAP unless a program
//   set one with SetDriveMap. A drive without an entry stands for the host's
//   root: C:\Src becomes /Src.
// - "." steps are dropped and ".." steps resolved against the step before
//   them, as Windows resolves them; leading ".." steps of a relative path stay.
// - Files are found one component at a time without regard to case,
//   preferring an exact match, so a project copied from Windows is found as
//   it stands.
#include <string>
#include <string_view>

namespace korvane {

// Replaces the drive map with the one of the text: entries "X=folder"
// separated by ";" (a ":" after the letter is allowed). Malformed entries are
// skipped.
void SetDriveMap(std::string_view mapText);
// Forgets a map set by SetDriveMap: the next use reads KORVANE_DRIVE_MAP again.
void ResetDriveMap();

// The host path of a Windows-style or host path (see above). A trailing
// separator is kept; the empty text stays empty.
std::string ToHostPath(std::string_view path);

// The host path of an existing file (FindHostFile), directory
// (FindHostDirectory) or either (FindHostEntry), found as described above;
// empty when there is none. A relative path is taken relative to baseFolder
// when one is given, else to the current directory.
std::string FindHostFile(std::string_view path, std::string_view baseFolder = {});
std::string FindHostDirectory(std::string_view path, std::string_view baseFolder = {});
std::string FindHostEntry(std::string_view path, std::string_view baseFolder = {});

// The host path under which a file of that name should be written: the
// existing file when there is one (found without regard to case), else the
// name inside the existing folder found that way, else ToHostPath of it.
std::string HostPathForWriting(std::string_view path);

bool FileExists(std::string_view path);

// While an object of this class lives, every folder listed to find a name
// without regard to case is read once and its listing answers the later
// lookups, which then need no call to the file system; the listings are
// dropped when the last such object ends. For a run that reads a project
// whose files do not change meanwhile: a file made later in a listed folder
// is not found until then (ForceDirectories drops the listings itself).
class THostFolderCache {
 public:
  THostFolderCache();
  ~THostFolderCache();
  THostFolderCache(const THostFolderCache&) = delete;
  THostFolderCache& operator=(const THostFolderCache&) = delete;
};

// Creates the folder with all missing parents, reusing existing folders whose
// names differ only in case. True when the folder exists afterwards.
bool ForceDirectories(std::string_view path);

// Why a folder could not be made: the first folder of its path that could
// not be created (empty for an empty path) and the errno value of that.
struct TFolderFailure {
  std::string Folder;
  int Error = 0;
};

// As ForceDirectories; when it answers false, Failure says where and why.
bool ForceDirectories(std::string_view path, TFolderFailure& Failure);

}  // namespace korvane
