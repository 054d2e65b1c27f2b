#pragma once
// Path texts as the engine keeps them: Windows-style, as project files from
// Windows carry them ("C:\Src\Unit1.pas", "\\server\share\lib", "..\common").
// These functions work on the texts alone, as Windows would: "\" separates
// the parts (a "/" is taken as a separator too, as Windows' file functions
// take it; results are written with "\"), drive letters and UNC shares form
// the root, and names compare with the ASCII letters folded. Only
// EnsureDriveInPath and the two loaders look at the machine.
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"

namespace korvane {

inline constexpr char PathDelim = '\\';
inline constexpr char DriveDelim = ':';

inline bool IsPathSeparator(char C) { return C == '\\' || C == '/'; }

// The text contains "\".
bool ContainsPathDelimiter(std::string_view S);

// The drive part of a path: "C:" for a drive letter with colon,
// "\\server\share" for a UNC path; empty otherwise.
std::string ExtractFileDrive(std::string_view Path);
// The path has a drive part (a drive letter with colon, or a UNC server and
// share).
bool HasDrive(std::string_view Path);

// The folder part of a file name, up to and including its last "\" (or the
// colon of a bare drive); empty when there is none.
std::string ExtractFilePath(std::string_view FileName);
// The name behind the folder part.
std::string ExtractFileName(std::string_view FileName);
// The path with a "\" at its end (a path ending in "/" counts as ending in a
// separator already); "\" for the empty text.
std::string IncludeTrailingPathDelimiter(std::string_view Path);

// The path unchanged when it has a drive; when it begins with "\" the drive
// of the current directory is put in front; otherwise the current
// directory's drive and "\".
std::string EnsureDriveInPath(std::string_view Path);

// False for an empty Folder. Folder and the path's folder (Path itself when
// PathIsFolder, else its folder part), both with a trailing "\", are equal
// ignoring case; or, with AlsoSubfolders, the path's folder begins with
// Folder.
bool IsPathInFolder(std::string_view Path, std::string_view Folder, bool AlsoSubfolders,
                    bool PathIsFolder);

// Not empty, and neither rooted ("\", "/", "\\server") nor with a drive.
bool IsRelativePath(std::string_view S);

// Folder with a trailing "\" plus RelativePath, canonicalised: "." parts
// dropped, ".." parts remove the part before them (never the root), empty
// parts collapsed, separators written as "\". There is no length limit.
std::string CombinePath(std::string_view Folder, std::string_view RelativePath);

// Replaces every relative entry of the list by CombinePath of Folder and the
// entry; other entries stay.
void ExpandRelativePaths(std::string_view Folder, const IAutoStringList& List);

// The ";"-separated list with every relative item made absolute against
// Folder (empty items in the middle stay empty), joined again with ";".
std::string ExpandRelativePathList(std::string_view Folder, std::string_view List);

// Reads the file (a Windows-style or host path, found as the host-path layer
// finds files) into the memory stream, replacing its content and rewinding
// it. A failed read is tried again after 30 ms, three tries in all; the
// third failure is raised as it is.
void LoadStreamWithRetry(std::string_view FileName, std::stringstream& Stream);

// Loads the file into the list with the same three tries. When the third
// try fails because the file is not valid in its encoding (a file taken as
// UTF-8 holding bytes that form no character), raises EKorvaneError "An
// encoding error occurred in <FileName>. Please check the file for any
// invalid characters."; any other failure of the third try is raised as it
// is.
void LoadStringsWithRetry(std::string_view FileName, TStringList& List);
inline void LoadStringsWithRetry(std::string_view FileName, const IAutoStringList& List) {
  LoadStringsWithRetry(FileName, List->GetSL());
}

// The same for the bytes of the file FileName already in memory, read once:
// the same encoding error, no tries.
void LoadStringsFromBytes(std::string_view FileName, std::string_view Bytes, TStringList& List);

// The two loads above with the file's decoded text in one piece
// (DecodeListText) instead of a list of its lines.
DecodedText LoadTextWithRetry(std::string_view FileName);
DecodedText LoadTextFromBytes(std::string_view FileName, std::string_view Bytes);

}  // namespace korvane
