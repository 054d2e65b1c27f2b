#include "engine/core/platform/HostPath.h"
#include "engine/core/StringUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <cerrno>
#include <functional>
#include <cstdlib>
#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Utf16.h"
#include "engine/core/platform/CaseFold.h"

namespace korvane {

namespace {

using DriveRoots = std::array<std::optional<std::string>, 26>;

std::mutex gDriveMapLock;
bool gDriveMapSet = false;  // set by SetDriveMap, else the environment holds
DriveRoots gDriveMap;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

DriveRoots ParseDriveMap(std::string_view mapText) {
  DriveRoots roots;
  while (!mapText.empty()) {
    std::size_t semi = mapText.find(';');
    std::string_view entry = Trim(mapText.substr(0, semi));
    mapText = semi == std::string_view::npos ? std::string_view{} : mapText.substr(semi + 1);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view letter = Trim(entry.substr(0, eq));
    std::string_view folder = Trim(entry.substr(eq + 1));
    if (!letter.empty() && letter.back() == ':') letter.remove_suffix(1);
    if (letter.size() != 1 || !IsDriveLetter(letter[0]) || folder.empty()) continue;
    std::string root(folder);
    for (char& c : root)
      if (c == '\\') c = '/';
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root == "/") root.clear();  // the host root: paths begin with "/"
    roots[static_cast<std::size_t>(AsciiUpper(letter[0]) - 'A')] = std::move(root);
  }
  return roots;
}

// The host folder a drive letter stands for, without a trailing "/"; the
// empty text for the host root.
std::string DriveRoot(char letter) {
  auto index = static_cast<std::size_t>(AsciiUpper(letter) - 'A');
  {
    std::lock_guard lock(gDriveMapLock);
    if (gDriveMapSet) return gDriveMap[index].value_or(std::string{});
  }
  const char* env = std::getenv("KORVANE_DRIVE_MAP");
  if (!env) return {};
  return ParseDriveMap(env)[index].value_or(std::string{});
}

// Resolves "." and ".." lexically in a path that uses "/" only.
std::string NormalizeSlashPath(std::string_view s) {
  bool absolute = !s.empty() && s.front() == '/';
  bool trailing = s.size() > 1 && s.back() == '/';
  thread_local std::vector<std::string_view> parts;  // kept between calls
  parts.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = s.find('/', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view part = s.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  out.reserve(s.size() + 1);
  if (absolute) out.push_back('/');
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k) out.push_back('/');
    out.append(parts[k]);
  }
  if (parts.empty()) return absolute ? out : std::string(trailing ? "./" : ".");
  if (trailing) out.push_back('/');
  return out;
}

std::vector<std::string> SplitComponents(std::string_view hostPath) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < hostPath.size()) {
    std::size_t j = hostPath.find('/', i);
    if (j == std::string_view::npos) j = hostPath.size();
    if (j > i) parts.emplace_back(hostPath.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

std::string JoinHost(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder == ".") return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// JoinHost in place: the folder becomes the path of the name inside it.
void AppendHost(std::string& folder, std::string_view name) {
  if (folder == ".") folder.clear();
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  folder.append(name);
}

enum class Want { Any, File, Directory };

bool HasKind(const std::string& hostPath, Want want) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  switch (want) {
    case Want::Any: return true;
    case Want::File: return !S_ISDIR(st.st_mode);
    case Want::Directory: return S_ISDIR(st.st_mode);
  }
  return false;
}

// --- Folder listings kept during a run -----------------------------------
//
// A run looks for every unit along every search folder, so the same folders
// are listed again and again; while a THostFolderCache lives, each folder is
// read once and its names answer the later lookups.

enum class EntryKind : unsigned char { Unknown, File, Directory };

// Hashes std::string and std::string_view alike, so that a map keyed by
// std::string is asked with a view and no copy.
struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TFolderListing {
  bool Readable = false;
  std::unordered_map<std::string, EntryKind, TTextHash, std::equal_to<>> Exact;  // name -> kind
  std::unordered_multimap<std::string, std::string> ByFolded;  // folded name -> name
};

std::mutex gCacheLock;
int gCacheDepth = 0;
std::unordered_map<std::string, std::shared_ptr<const TFolderListing>> gListings;
// While listings are kept: each absolute folder asked for, as asked, with
// the folder found for it through the listings ("" when there is none) and
// that folder's listing. Dropped with the listings.
struct TFoundFolder {
  std::string Path;
  std::shared_ptr<const TFolderListing> Listing;
};
std::unordered_map<std::string, TFoundFolder, TTextHash, std::equal_to<>> gFoundFolders;

std::shared_ptr<const TFolderListing> ReadListing(const std::string& folder) {
  auto listing = std::make_shared<TFolderListing>();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return listing;
  listing->Readable = true;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::Unknown;  // links and unknown types are looked at when asked
    if (entry->d_type == DT_DIR)
      kind = EntryKind::Directory;
    else if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
      kind = EntryKind::File;
    listing->ByFolded.emplace(FoldCase(name), name);
    listing->Exact.emplace(std::move(name), kind);
  }
  ::closedir(dir);
  return listing;
}

// The folder's listing when a cache is active, else null.
std::shared_ptr<const TFolderListing> CachedListing(const std::string& folder) {
  std::lock_guard lock(gCacheLock);
  if (gCacheDepth == 0) return nullptr;
  auto it = gListings.find(folder);
  if (it != gListings.end()) return it->second;
  auto listing = ReadListing(folder);
  gListings.emplace(folder, listing);
  return listing;
}

void ForgetListings() {
  std::lock_guard lock(gCacheLock);
  gListings.clear();
  gFoundFolders.clear();
}

// The folder found earlier for Folder while the listings are kept.
std::optional<TFoundFolder> FoundFolder(std::string_view Folder) {
  std::lock_guard lock(gCacheLock);
  if (gCacheDepth == 0) return std::nullopt;
  const auto it = gFoundFolders.find(Folder);
  if (it == gFoundFolders.end()) return std::nullopt;
  return it->second;
}

void KeepFoundFolder(std::string_view Folder, TFoundFolder Found) {
  std::lock_guard lock(gCacheLock);
  if (gCacheDepth > 0) gFoundFolders.emplace(std::string(Folder), std::move(Found));
}

// The name in the folder that equals name without regard to case and has the
// wanted kind; of several, the first in byte order, so the choice does not
// depend on the order the folder lists them. Empty when none.
bool KindMatches(EntryKind kind, const std::string& hostPath, Want want) {
  switch (kind) {
    case EntryKind::Unknown: return HasKind(hostPath, want);
    case EntryKind::File: return want != Want::Directory;
    case EntryKind::Directory: return want != Want::File;
  }
  return false;
}

// FindInFolder over a kept listing.
std::string FindInListing(const TFolderListing& listing, const std::string& folder,
                          std::string_view name, Want want) {
  std::string best;
  auto [first, last] = listing.ByFolded.equal_range(FoldCase(name));
  for (auto it = first; it != last; ++it) {
    const std::string& candidate = it->second;
    if (!best.empty() && candidate >= best) continue;
    const EntryKind kind = listing.Exact.find(candidate)->second;
    if (!(kind == EntryKind::Unknown ? HasKind(JoinHost(folder, candidate), want)
                                     : KindMatches(kind, folder, want)))
      continue;
    best = candidate;
  }
  return best;
}

std::string FindInFolder(const std::string& folder, std::string_view name, Want want) {
  if (auto listing = CachedListing(folder); listing && listing->Readable)
    return FindInListing(*listing, folder, name, want);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string folded = FoldCase(name);
  std::string best;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    // Folding keeps the byte length of every character, so names of another
    // length cannot match.
    if (candidate.size() != name.size() || FoldCase(candidate) != folded) continue;
    if (!best.empty() && candidate >= best) continue;
    if (!HasKind(JoinHost(folder, candidate), want)) continue;
    best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

std::string StripTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string FindEntry(std::string_view path, std::string_view baseFolder, Want want) {
  std::string host = ToHostPath(path);
  if (host.empty()) return {};
  if (host.front() != '/' && !baseFolder.empty()) {
    std::string base = ToHostPath(baseFolder);
    if (!base.empty()) host = NormalizeSlashPath(JoinHost(base, host));
  }
  bool absolute = host.front() == '/';
  thread_local std::vector<std::string_view> parts;  // views of host, kept between calls
  parts.clear();
  for (std::size_t i = 0; i < host.size();) {
    std::size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    if (j > i) parts.push_back(std::string_view(host).substr(i, j - i));
    i = j + 1;
  }
  // Without kept listings one look at the whole path settles most lookups;
  // with them the listings answer without asking the file system.
  const bool cached = [] {
    std::lock_guard lock(gCacheLock);
    return gCacheDepth > 0;
  }();
  if (!cached && HasKind(host, want)) return StripTrailingSlash(host);

  // The path found so far grows in place, one component at a time.
  std::string current;
  current.reserve(host.size() + 1);
  if (absolute) current.push_back('/');
  // The listing of the folder found for all but the last component, when
  // that is known already.
  std::shared_ptr<const TFolderListing> lastListing;
  // Adds the component k as found; false when there is none.
  auto Step = [&](std::size_t k) {
    const std::string_view part = parts[k];
    Want step = k + 1 == parts.size() ? want : Want::Directory;
    if (part == ".." || part == ".") {  // only leading steps of a relative path are left
      AppendHost(current, part);
      return k + 1 != parts.size() || HasKind(current, want);
    }
    std::shared_ptr<const TFolderListing> listing =
        lastListing ? std::move(lastListing) : cached ? CachedListing(current) : nullptr;
    const std::size_t folderEnd = current.size();  // current is never "." here
    AppendHost(current, part);                      // the exact spelling first
    if (listing && listing->Readable) {
      auto it = listing->Exact.find(part);
      if (it != listing->Exact.end() && KindMatches(it->second, current, step)) return true;
      current.resize(folderEnd);
      std::string found = FindInListing(*listing, current, part, step);
      if (found.empty()) return false;
      AppendHost(current, found);
      return true;
    }
    if (HasKind(current, step)) return true;
    current.resize(folderEnd);
    std::string found = FindInFolder(current, part, step);
    if (found.empty()) return false;
    AppendHost(current, found);
    return true;
  };
  std::size_t k = 0;
  // The folders of an absolute path are found once while the listings are
  // kept: the files of a run are looked for in the same few folders.
  const bool keepFolder =
      cached && absolute && parts.size() > 1 &&
      std::none_of(parts.begin(), parts.end() - 1,
                   [](std::string_view p) { return p == ".." || p == "."; });
  if (keepFolder) {
    const auto folderEnd = static_cast<std::size_t>(parts.back().data() - host.data());
    const std::string_view folder = std::string_view(host).substr(0, folderEnd);
    if (std::optional<TFoundFolder> found = FoundFolder(folder)) {
      if (found->Path.empty()) return {};
      current = std::move(found->Path);
      lastListing = std::move(found->Listing);
    } else {
      for (; k + 1 < parts.size(); ++k)
        if (!Step(k)) {
          KeepFoundFolder(folder, {});
          return {};
        }
      lastListing = CachedListing(current);
      KeepFoundFolder(folder, {current, lastListing});
    }
    k = parts.size() - 1;
  }
  for (; k < parts.size(); ++k)
    if (!Step(k)) return {};
  if (current.empty()) return HasKind(".", want) ? "." : std::string{};
  return current;
}

}  // namespace

THostFolderCache::THostFolderCache() {
  std::lock_guard lock(gCacheLock);
  ++gCacheDepth;
}

THostFolderCache::~THostFolderCache() {
  std::lock_guard lock(gCacheLock);
  if (--gCacheDepth == 0) {
    gListings.clear();
    gFoundFolders.clear();
  }
}

void SetDriveMap(std::string_view mapText) {
  DriveRoots roots = ParseDriveMap(mapText);
  std::lock_guard lock(gDriveMapLock);
  gDriveMap = std::move(roots);
  gDriveMapSet = true;
}

void ResetDriveMap() {
  std::lock_guard lock(gDriveMapLock);
  gDriveMap = DriveRoots{};
  gDriveMapSet = false;
}

std::string ToHostPath(std::string_view path) {
  if (path.empty()) return {};
  std::string s(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  if (s.size() >= 2 && IsDriveLetter(s[0]) && s[1] == ':') {
    // ".." steps stop at the drive's root, as on Windows.
    std::string rest = NormalizeSlashPath("/" + s.substr(2));
    std::string root = DriveRoot(s[0]);
    return rest == "/" ? (root.empty() ? rest : root + "/") : root + rest;
  }
  return NormalizeSlashPath(s);
}

std::string FindHostFile(std::string_view path, std::string_view baseFolder) {
  return FindEntry(path, baseFolder, Want::File);
}

std::string FindHostDirectory(std::string_view path, std::string_view baseFolder) {
  return FindEntry(path, baseFolder, Want::Directory);
}

std::string FindHostEntry(std::string_view path, std::string_view baseFolder) {
  return FindEntry(path, baseFolder, Want::Any);
}

std::string HostPathForWriting(std::string_view path) {
  std::string host = ToHostPath(path);
  if (host.empty() || host.back() == '/') return host;
  std::string existing = FindHostFile(host);
  if (!existing.empty()) return existing;
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return host;
  std::string folder = slash == 0 ? std::string("/") : host.substr(0, slash);
  std::string found = FindHostDirectory(folder);
  if (found.empty()) return host;
  return JoinHost(found, std::string_view(host).substr(slash + 1));
}

bool FileExists(std::string_view path) { return !FindHostFile(path).empty(); }

bool ForceDirectories(std::string_view path) {
  TFolderFailure failure;
  return ForceDirectories(path, failure);
}

bool ForceDirectories(std::string_view path, TFolderFailure& Failure) {
  std::string host = ToHostPath(path);
  if (host.empty()) {
    Failure = {{}, ENOENT};
    return false;
  }
  if (HasKind(host, Want::Directory)) return true;
  bool absolute = host.front() == '/';
  std::string current = absolute ? "/" : "";
  for (const std::string& part : SplitComponents(host)) {
    std::string exact = JoinHost(current, part);
    if (part == ".." || HasKind(exact, Want::Directory)) {
      current = std::move(exact);
      continue;
    }
    std::string found = FindInFolder(current, part, Want::Directory);
    if (!found.empty()) {
      current = JoinHost(current, found);
      continue;
    }
    if (::mkdir(exact.c_str(), 0777) != 0) {
      const int error = errno;
      if (!(error == EEXIST && HasKind(exact, Want::Directory))) {
        Failure = {std::move(exact), error};
        return false;
      }
    }
    ForgetListings();
    current = std::move(exact);
  }
  return true;
}

}  // namespace korvane
