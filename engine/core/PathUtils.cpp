#include "engine/core/PathUtils.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {

namespace {

bool IsAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

bool HasDriveLetter(std::string_view P) {
  return P.size() >= 2 && IsAsciiLetter(P[0]) && P[1] == DriveDelim;
}

bool StartsUnc(std::string_view P) {
  return P.size() >= 2 && IsPathSeparator(P[0]) && IsPathSeparator(P[1]);
}

std::size_t FindSeparator(std::string_view P, std::size_t From) {
  for (std::size_t i = From; i < P.size(); ++i)
    if (IsPathSeparator(P[i])) return i;
  return std::string_view::npos;
}

// Length of "\\server\share" at the start of P, 0 when P does not begin
// with a UNC server and share.
std::size_t UncRootLength(std::string_view P) {
  if (!StartsUnc(P)) return 0;
  std::size_t serverEnd = FindSeparator(P, 2);
  if (serverEnd == std::string_view::npos || serverEnd == 2) return 0;
  std::size_t shareEnd = FindSeparator(P, serverEnd + 1);
  if (shareEnd == std::string_view::npos) shareEnd = P.size();
  if (shareEnd == serverEnd + 1) return 0;
  return shareEnd;
}

std::string Backslashed(std::string_view P) {
  std::string r(P);
  for (auto& c : r)
    if (c == '/') c = PathDelim;
  return r;
}

bool StartsWithTextAscii(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && SameTextAscii(S.substr(0, Prefix.size()), Prefix);
}

// The drive of the current directory, as ExtractFileDrive gives it. A host
// directory without a drive letter (any directory on Linux) gives the empty
// drive, so a rooted path stays rooted at the host's root.
std::string CurrentDirectoryDrive() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return std::string();
  return ExtractFileDrive(cwd.string());
}

constexpr int kLoadTries = 3;
constexpr auto kRetryDelay = std::chrono::milliseconds(30);

// Lines decoded as UTF-8 that hold bytes forming no character.
class EEncodingError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// File bytes that were decoded as UTF-8 but hold bytes that form no
// character (the decoder has put U+FFFD in their place).
bool IsBrokenUtf8(std::string_view Bytes) {
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);
  return HasNonAsciiChar(Bytes) && Utf16ToUtf8(Utf8ToUtf16(Bytes)) != Bytes;
}

}  // namespace

bool ContainsPathDelimiter(std::string_view S) { return S.find(PathDelim) != S.npos; }

std::string ExtractFileDrive(std::string_view Path) {
  if (HasDriveLetter(Path)) return std::string(Path.substr(0, 2));
  return Backslashed(Path.substr(0, UncRootLength(Path)));
}

bool HasDrive(std::string_view Path) { return HasDriveLetter(Path) || UncRootLength(Path) > 0; }

std::string ExtractFilePath(std::string_view FileName) {
  std::size_t i = FileName.size();
  while (i > 0 && !IsPathSeparator(FileName[i - 1]) && FileName[i - 1] != DriveDelim) --i;
  return std::string(FileName.substr(0, i));
}

std::string ExtractFileName(std::string_view FileName) {
  std::size_t i = FileName.size();
  while (i > 0 && !IsPathSeparator(FileName[i - 1]) && FileName[i - 1] != DriveDelim) --i;
  return std::string(FileName.substr(i));
}

std::string IncludeTrailingPathDelimiter(std::string_view Path) {
  std::string r(Path);
  if (r.empty() || !IsPathSeparator(r.back())) r.push_back(PathDelim);
  return r;
}

std::string EnsureDriveInPath(std::string_view Path) {
  if (HasDrive(Path)) return std::string(Path);
  std::string r = CurrentDirectoryDrive();
  if (Path.empty() || !IsPathSeparator(Path[0])) r.push_back(PathDelim);
  r.append(Path);
  return r;
}

bool IsPathInFolder(std::string_view Path, std::string_view Folder, bool AlsoSubfolders,
                    bool PathIsFolder) {
  if (Folder.empty()) return false;
  std::string folder = Backslashed(IncludeTrailingPathDelimiter(Folder));
  std::string pathFolder = Backslashed(
      IncludeTrailingPathDelimiter(PathIsFolder ? std::string(Path) : ExtractFilePath(Path)));
  if (SameTextAscii(pathFolder, folder)) return true;
  return AlsoSubfolders && StartsWithTextAscii(pathFolder, folder);
}

bool IsRelativePath(std::string_view S) {
  if (S.empty()) return false;
  return !IsPathSeparator(S[0]) && !HasDriveLetter(S);
}

std::string CombinePath(std::string_view Folder, std::string_view RelativePath) {
  std::string whole;
  whole.reserve(Folder.size() + 1 + RelativePath.size());
  whole.append(Folder);
  if (whole.empty() || !IsPathSeparator(whole.back())) whole.push_back(PathDelim);
  whole.append(RelativePath);
  std::string_view s = whole;

  // The root, which ".." never removes: "C:\", "C:" (drive-relative),
  // "\\server\share\", "\" or nothing for a relative path.
  std::string root;
  std::size_t at = 0;
  if (HasDriveLetter(s)) {
    root.push_back(s[0]);
    root.push_back(s[1]);
    at = 2;
    if (at < s.size() && IsPathSeparator(s[at])) {
      root.push_back(PathDelim);
      ++at;
    }
  } else if (std::size_t unc = UncRootLength(s); unc > 0) {
    root = Backslashed(s.substr(0, unc));
    at = unc;
    if (at < s.size()) {
      root.push_back(PathDelim);
      ++at;
    }
  } else if (!s.empty() && IsPathSeparator(s[0])) {
    root.push_back(PathDelim);
    at = 1;
    // A lone "\\" with no server keeps both separators.
    if (StartsUnc(s)) {
      root.push_back(PathDelim);
      at = 2;
    }
  }

  // One list of parts per thread, kept between calls: paths are combined for
  // every unit along every search folder.
  thread_local std::vector<std::string_view> parts;
  parts.clear();
  while (at < s.size()) {
    std::size_t end = FindSeparator(s, at);
    if (end == std::string_view::npos) end = s.size();
    std::string_view part = s.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root.empty()) {
        parts.push_back(part);  // a relative path keeps the ".." it cannot resolve
      }
      continue;
    }
    parts.push_back(part);
  }

  std::string r = std::move(root);
  r.reserve(s.size() + 1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) r.push_back(PathDelim);
    r.append(parts[i]);
  }
  // A folder text keeps its trailing separator.
  if (!parts.empty() && IsPathSeparator(s.back())) r.push_back(PathDelim);
  return r;
}

void ExpandRelativePaths(std::string_view Folder, const IAutoStringList& List) {
  for (std::int32_t i = 0; i < List->GetCount(); ++i) {
    const std::string& entry = List->Get(i);
    if (IsRelativePath(entry)) List->Put(i, CombinePath(Folder, entry));
  }
}

std::string ExpandRelativePathList(std::string_view Folder, std::string_view List) {
  IAutoStringList list = TAutoStringList::Create();
  SemicolonListToStrings(List, list, false);
  ExpandRelativePaths(Folder, list);
  return StringsToSemicolonList(list);
}

void LoadStreamWithRetry(std::string_view FileName, std::stringstream& Stream) {
  for (int attempt = 1;; ++attempt) {
    try {
      // ReadFileBytes finds the file through the host-path layer.
      Stream.str(ReadFileBytes(FileName));
      Stream.clear();
      Stream.seekg(0);
      Stream.seekp(0);
      return;
    } catch (...) {
      if (attempt >= kLoadTries) throw;
    }
    std::this_thread::sleep_for(kRetryDelay);
  }
}

namespace {

// Decodes the bytes; EEncodingError when they were taken as UTF-8 and hold
// bytes that form no character.
DecodedText DecodeChecked(std::string_view Bytes) {
  DecodedText Decoded = DecodeListText(Bytes);
  if (Decoded.Encoding == TextEncoding::Utf8 && IsBrokenUtf8(Bytes))
    throw EEncodingError("invalid UTF-8");
  return Decoded;
}

std::string EncodingErrorText(std::string_view FileName) {
  return "An encoding error occurred in " + std::string(FileName) +
         ". Please check the file for any invalid characters.";
}

}  // namespace

void LoadStringsFromBytes(std::string_view FileName, std::string_view Bytes, TStringList& List) {
  List.LoadFromDecoded(LoadTextFromBytes(FileName, Bytes));
}

void LoadStringsWithRetry(std::string_view FileName, TStringList& List) {
  List.LoadFromDecoded(LoadTextWithRetry(FileName));
}

DecodedText LoadTextFromBytes(std::string_view FileName, std::string_view Bytes) {
  try {
    return DecodeChecked(Bytes);
  } catch (const EEncodingError&) {
    throw EKorvaneError(EncodingErrorText(FileName));
  }
}

DecodedText LoadTextWithRetry(std::string_view FileName) {
  for (int attempt = 1;; ++attempt) {
    try {
      return DecodeChecked(ReadFileBytes(FileName));
    } catch (const EEncodingError&) {
      if (attempt >= kLoadTries) throw EKorvaneError(EncodingErrorText(FileName));
    } catch (...) {
      if (attempt >= kLoadTries) throw;
    }
    std::this_thread::sleep_for(kRetryDelay);
  }
}

}  // namespace korvane
