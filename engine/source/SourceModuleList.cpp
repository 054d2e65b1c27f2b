/*
 * Keeps the run's modules in an append-only vector whose positions serve as module indexes, and
 * finds source files on disk for them. Two case-insensitive indexes map names and first source
 * paths to ascending positions, so a lookup gives the same answer as a walk from the front of the
 * list; the name index relies on callers reporting renames, while the path index fills itself when
 * asked. Totals are folded over the reported modules. The file search passes one candidate record
 * through helpers that form a path text, test it on disk and note the host path, and applies the
 * exclusion rules only to the hit.
 */
#include "engine/source/SourceModuleList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <set>

#include "engine/core/CommonTypes.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

namespace {

// Also true for a network path, so callers that must tell the two apart test IsNetworkPath first.
bool StartsWithSeparator(std::string_view S) { return !S.empty() && IsPathSeparator(S[0]); }

// "\\server\share\...", and the device forms "\\.\..." and "\\?\...".
bool IsNetworkPath(std::string_view S) {
  return S.size() >= 2 && IsPathSeparator(S[0]) && IsPathSeparator(S[1]);
}

bool HasSeparator(std::string_view S) {
  for (char c : S)
    if (IsPathSeparator(c)) return true;
  return false;
}

// A file candidate: the path text as it was formed, and the host path of
// the regular file it names (empty when there is none).
struct TCandidate {
  std::string Text;
  std::string Host;
};

// Whether the text names a regular file; a network path never does.
bool TryCandidate(std::string Text, TCandidate& C) {
  // The text is stored before any test, so after a failure the caller can still report which
  // candidate was tried last.
  C.Text = std::move(Text);
  C.Host.clear();
  // The network test comes before FindHostFile, so such a path causes no file system access here.
  if (C.Text.empty() || IsNetworkPath(C.Text)) return false;
  std::string host = FindHostFile(C.Text);
  if (host.empty()) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes, while a folder, FIFO or
  // device of the right name is refused.
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  C.Host = std::move(host);
  return true;
}

// The candidates of one path relative to one folder (see ResolveSourcePath).
bool ResolveCandidate(std::string_view Path, std::string_view Dir, TCandidate& C) {
  C.Host.clear();
  if (Path.empty() || IsRelativePath(Path)) {
    // Against no folder a relative name would mean the process's current
    // folder; it is not looked for.
    if (Dir.empty()) {
      C.Text = std::string(Path);
      return false;
    }
    return TryCandidate(CombinePath(Dir, Path), C);  // sets the text itself
  }
  C.Text = std::string(Path);
  // Has to come before the separator test: "\\srv\a" also starts with a separator and would
  // otherwise be tried under Dir as "\srv\a".
  if (IsNetworkPath(Path)) return false;
  // With Path "\inc\a.inc" and Dir "C:\proj" the order is "C:\proj\inc\a.inc", then
  // "C:\inc\a.inc", and finally the path as it stands. The leading separator is dropped for the
  // first try because Dir already gets one at its end.
  if (StartsWithSeparator(Path)) {
    if (!Dir.empty() &&
        TryCandidate(IncludeTrailingPathDelimiter(Dir) + std::string(Path.substr(1)), C))
      return true;
    std::string drive = ExtractFileDrive(Dir);
    if (!drive.empty() && TryCandidate(drive + std::string(Path), C)) return true;
  }
  return TryCandidate(std::string(Path), C);
}

// The text after the drive's ":"; the whole text without one.
std::string_view WithoutDrive(std::string_view S) {
  std::size_t colon = S.find(DriveDelim);
  return colon == std::string_view::npos ? S : S.substr(colon + 1);
}

// Borland Pascal's 8.3 names: a file name longer than 8 characters (without
// extension) is cut to 8; folder and extension stay.
std::string CutDosFileName(std::string_view Path) {
  // Lengths are counted in UTF-16 units, not bytes. For "lib\LongUnitName.pas" the base
  // "LongUnitName" has 12 units, so the result is "lib\LongUnit.pas".
  std::string folder = ExtractFilePath(Path);
  std::string name = ExtractFileName(Path);
  std::size_t dot = name.rfind('.');
  // Without a dot, rfind gives npos and substr takes the whole name as the base.
  std::string_view base = std::string_view(name).substr(0, dot);
  std::string_view ext =
      dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot);
  if (Utf16Length(base) <= 8) return std::string(Path);
  return folder + std::string(Utf16Prefix(base, 8)) + std::string(ext);
}

// Step 5 of the search: a found file in an excluded search folder, or named
// as an excluded file, does not count. Excluded tells the first case.
bool IsExcludedFile(const TCandidate& C, const TStringList& ExcludedFiles, bool& Excluded) {
  // First pass, with drives. The text and the host path are both compared, since the same file can
  // be spelled differently in the two forms.
  if (const IAutoStringList excluded = RunExcludedSearchDirs()) {
    const TStringList& dirs = excluded->GetSL();
    for (std::int32_t i = 0; i < dirs.GetCount(); ++i) {
      const std::string& entry = dirs.Get(i);
      const bool sub = dirs.GetObject(i) == SubfoldersObject();
      if (IsPathInFolder(C.Text, entry, sub, false) ||
          IsPathInFolder(C.Host, ToHostPath(entry), sub, false)) {
        Excluded = true;
        return true;
      }
    }
    // Second pass, without drives. It runs only after no entry matched in full, so a full match
    // later in the list still wins over a driveless match earlier and Excluded gets set. The
    // folder is copied into a string because the view points into a temporary.
    const std::string fileFolder(WithoutDrive(ExtractFilePath(C.Text)));
    for (std::int32_t i = 0; i < dirs.GetCount(); ++i) {
      std::string_view entry = WithoutDrive(dirs.Get(i));
      // An entry such as "C:\" leaves just "\" here and is passed over.
      if (Utf16Length(entry) <= 1) continue;
      if (IsPathInFolder(fileFolder, entry, dirs.GetObject(i) == SubfoldersObject(), true))
        return true;
    }
  }
  // The bare file name as found on disk is compared, so an entry in ExcludedFiles that carries a
  // folder matches nothing.
  const std::string fileName = ExtractFileName(C.Host);
  for (std::int32_t i = 0; i < ExcludedFiles.GetCount(); ++i)
    if (SameTextAscii(fileName, ExcludedFiles.Get(i))) return true;
  return false;
}

// A lone separator is kept, so the root "/" does not turn into an empty folder.
std::string WithoutTrailingSeparator(std::string S) {
  while (S.size() > 1 && IsPathSeparator(S.back())) S.pop_back();
  return S;
}

// Round to nearest, halves to even, for non-negative numbers.
std::int64_t RoundHalfEven(std::int64_t Num, std::int64_t Den) {
  // Den must be positive. The doubled remainder is compared with Den to stay in integers: 100/8
  // gives q 12 and r2 8, a tie with q even, so 12; 108/8 gives q 13 and r2 8, a tie with q odd, so
  // 14.
  std::int64_t q = Num / Den;
  std::int64_t r2 = 2 * (Num % Den);
  if (r2 > Den || (r2 == Den && (q % 2) != 0)) ++q;
  return q;
}

// The sum of Count(lines, first, last) over every line of each reported
// module.
template <typename TSum, typename TCount>
TSum SumOverReportedLines(const std::vector<ISourceModuleEntry*>& Modules, TCount Count) {
  TSum n = 0;
  for (ISourceModuleEntry* m : Modules)
    if (m && m->GetReported()) {
      // Both bounds are inclusive; a module without lines is passed as 0 to -1, so Count has to
      // cope with an empty range.
      const TCodeLines& lines = m->GetCodeLines();
      n += Count(lines, 0, lines.Count() - 1);
    }
  return n;
}

}  // namespace

// --- The list ------------------------------------------------------------------

TSourceModuleList::TSourceModuleList() : FAllowedList(TAutoStringList::Create()) {}

// Does not delete the modules; FModules holds plain pointers, and FreeModules has to be called
// before the list goes away.
TSourceModuleList::~TSourceModuleList() = default;

// Must ignore case exactly as TNameEqual does: names that compare equal have to hash alike, or
// lookups would miss entries.
std::size_t TSourceModuleList::TNameHash::operator()(std::string_view Name) const noexcept {
  return HashStringAsciiUpper(Name);
}

bool TSourceModuleList::TNameEqual::operator()(std::string_view A,
                                               std::string_view B) const noexcept {
  return SameTextAscii(A, B);
}

// Inserts in sorted place, so 4 added to {2, 7} gives {2, 4, 7}. IndexOf and PathAlreadyExamined
// depend on this order to return the lowest position. The key keeps the spelling of the first name
// stored under it.
void TSourceModuleList::IndexName(TNameIndex& Index, std::string_view Name,
                                  std::int32_t Position) {
  auto it = Index.find(Name);
  if (it == Index.end()) it = Index.emplace(std::string(Name), std::vector<std::int32_t>{}).first;
  std::vector<std::int32_t>& positions = it->second;
  positions.insert(std::lower_bound(positions.begin(), positions.end(), Position), Position);
}

// Does nothing when the name or the position is not indexed. A name losing its last position is
// erased entirely, because IndexOf takes front() of whatever vector it finds and needs it
// non-empty.
void TSourceModuleList::UnindexName(TNameIndex& Index, std::string_view Name,
                                    std::int32_t Position) {
  auto it = Index.find(Name);
  if (it == Index.end()) return;
  std::vector<std::int32_t>& positions = it->second;
  auto p = std::lower_bound(positions.begin(), positions.end(), Position);
  if (p == positions.end() || *p != Position) return;
  positions.erase(p);
  if (positions.empty()) Index.erase(it);
}

// The module must already answer GetName() with its name, as it is indexed at once. Its source
// path is not asked for here; the position waits in FWithoutMainPath until PathAlreadyExamined
// picks it up.
TModIndex TSourceModuleList::Add(ISourceModuleEntry* Module) {
  assert(Module && "a module list entry needs its module");
  FModules.push_back(Module);
  const auto position = static_cast<std::int32_t>(FModules.size()) - 1;
  IndexName(FByName, Module->GetName(), position);
  FWithoutMainPath.push_back(position);
  return static_cast<TModIndex>(FModules.size()) - 1;
}

void TSourceModuleList::FreeModules() {
  while (!FModules.empty()) {
    ISourceModuleEntry* m = FModules.back();
    // Unindexing needs the module's name, so it comes before the delete. The module also leaves
    // the vector first, so the list never holds a pointer to a deleted module.
    UnindexName(FByName, m->GetName(), static_cast<std::int32_t>(FModules.size()) - 1);
    FModules.pop_back();
    delete m;
  }
  // The indexes hold positions into FModules, and any left behind would point past the end of the
  // emptied vector.
  FByName.clear();
  FByMainPath.clear();
  FWithoutMainPath.clear();
}

std::int32_t TSourceModuleList::IndexOf(std::string_view Name) const {
  const auto it = FByName.find(Name);
  // The front is the lowest position, so of several modules sharing a name the one added first is
  // returned.
  const std::int32_t found = it == FByName.end() ? -1 : it->second.front();
#ifndef NDEBUG
  // The index answers as the walk over the list does, as long as every
  // change of a listed name was told (NameChanged).
  std::int32_t walked = -1;
  // Debug builds repeat the lookup as a linear walk, which catches a rename that was not passed to
  // NameChanged.
  for (std::size_t i = 0; i < FModules.size() && walked < 0; ++i)
    if (FModules[i] && SameTextAscii(FModules[i]->GetName(), Name))
      walked = static_cast<std::int32_t>(i);
  assert(found == walked && "a listed module's name changed without NameChanged");
#endif
  return found;
}

void TSourceModuleList::NameChanged(const ISourceModuleEntry* Module, std::string_view OldName) {
  const auto it = FByName.find(OldName);
  if (it == FByName.end()) return;
  for (const std::int32_t position : it->second) {
    // Several modules can share a name, so the entry is picked by identity, not by name.
    if (FModules[static_cast<std::size_t>(position)] != Module) continue;
    // The old text first: OldName may point into the index's own key.
    UnindexName(FByName, OldName, position);
    IndexName(FByName, Module->GetName(), position);
    // Leaving at once is required: UnindexName has changed, or even freed, the vector this loop
    // runs over.
    return;
  }
}

ISourceModuleEntry* TSourceModuleList::GetEntry(TModIndex Index) const {
  // A -1 from a failed IndexOf may be passed straight in and gives null; the getters below build
  // on this and need no range check of their own.
  if (Index < 0 || static_cast<std::size_t>(Index) >= FModules.size()) return nullptr;
  return FModules[static_cast<std::size_t>(Index)];
}

TSourceModule* TSourceModuleList::GetSrcModule(TModIndex Index) const {
  ISourceModuleEntry* m = GetEntry(Index);
  return m ? m->GetSourceModule() : nullptr;
}

std::string TSourceModuleList::GetCodeName(TModIndex Index) const {
  ISourceModuleEntry* m = GetEntry(Index);
  return m ? m->GetName() : std::string();
}

std::string TSourceModuleList::GetMainPath(TModIndex Index) const {
  ISourceModuleEntry* m = GetEntry(Index);
  return m ? m->GetMainPath() : std::string();
}

bool TSourceModuleList::GetSrcModuleLoaded(TModIndex Index) const {
  ISourceModuleEntry* m = GetEntry(Index);
  return m && m->GetCodeLoaded();
}

// Although const, it updates the two mutable members: modules that have gained a source path move
// from the waiting list into the path index before the lookup. A module is thus indexed once, and
// only those still without a file are asked again.
bool TSourceModuleList::PathAlreadyExamined(std::string_view Path, TModIndex& ModIndex) const {
  // The modules that have found their file since the last question.
  std::size_t kept = 0;
  // Compacts in place: with {0, 1, 2} waiting and module 1 now having a file, the list becomes {0,
  // 2}. The write position never passes the read position, so no unread entry is overwritten.
  for (const std::int32_t position : FWithoutMainPath) {
    ISourceModuleEntry* m = FModules[static_cast<std::size_t>(position)];
    if (m && m->GetNumFiles() > 0)
      IndexName(FByMainPath, m->GetSourcePath(0), position);
    else
      FWithoutMainPath[kept++] = position;
  }
  FWithoutMainPath.resize(kept);

  TModIndex found = -1;
  if (const auto it = FByMainPath.find(Path); it != FByMainPath.end())
    for (const std::int32_t position : it->second)
      if (!FModules[static_cast<std::size_t>(position)]->GetIsSystem()) {
        // Positions are ascending, so the first one that is not System is the lowest match.
        found = position;
        break;
      }
#ifndef NDEBUG
  TModIndex walked = -1;
  for (std::size_t i = 0; i < FModules.size() && walked < 0; ++i) {
    ISourceModuleEntry* m = FModules[i];
    if (m && !m->GetIsSystem() && m->GetNumFiles() > 0 && SameTextAscii(m->GetSourcePath(0), Path))
      walked = static_cast<TModIndex>(i);
  }
  assert(found == walked && "a listed module's first source path changed");
#endif
  // ModIndex is left untouched when nothing matches.
  if (found < 0) return false;
  ModIndex = found;
  return true;
}

std::int32_t TSourceModuleList::NumLoaded() const {
  std::int32_t n = 0;
  for (ISourceModuleEntry* m : FModules)
    if (m && m->GetCodeLoaded()) ++n;
  return n;
}

std::int32_t TSourceModuleList::NumLoadedIncFiles() const {
  std::set<std::string> paths;
  for (ISourceModuleEntry* m : FModules) {
    if (!m) continue;
    // Starts at 1 because path 0 is the module's main file. One set serves all modules, so a file
    // included by two of them, even in different letter case, counts once.
    for (std::int32_t f = 1; f < m->GetNumFiles(); ++f)
      paths.insert(AsciiUpperCase(m->GetSourcePath(f)));
  }
  return static_cast<std::int32_t>(paths.size());
}

// Adds each module's own line sum over its source files, unlike the totals below, which count over
// the expanded code lines.
std::int32_t TSourceModuleList::NumTotSourceLines() const {
  std::int32_t n = 0;
  for (ISourceModuleEntry* m : FModules)
    if (m && m->GetReported()) n += m->GetNumTotSourceLines();
  return n;
}

std::int32_t TSourceModuleList::GrandTotalLOC() const {
  return SumOverReportedLines<std::int32_t>(
      FModules, [](const TCodeLines& L, std::int32_t F, std::int32_t T) { return L.GetLOC(F, T); });
}

std::int32_t TSourceModuleList::GrandTotalCommentLines() const {
  return SumOverReportedLines<std::int32_t>(
      FModules,
      [](const TCodeLines& L, std::int32_t F, std::int32_t T) { return L.GetNumCommentLines(F, T); });
}

// Summed in 64 bits, so a total above 2147483647 still fits.
std::int64_t TSourceModuleList::GrandTotalCommentChars() const {
  return SumOverReportedLines<std::int64_t>(
      FModules,
      [](const TCodeLines& L, std::int32_t F, std::int32_t T) { return L.GetNumCommentChars(F, T); });
}

std::int64_t TSourceModuleList::GrandTotalChars() const {
  return SumOverReportedLines<std::int64_t>(
      FModules, [](const TCodeLines& L, std::int32_t F, std::int32_t T) { return L.GetChars(F, T); });
}

std::int32_t TSourceModuleList::GrandTotalCharsPerLOC() const {
  const std::int32_t loc = GrandTotalLOC();
  // Also keeps a zero divisor away from RoundHalfEven.
  if (loc <= 0) return -1;
  return static_cast<std::int32_t>(RoundHalfEven(GrandTotalChars(), loc));
}

// System is refused before the mode is looked at, so no mode can let it in.
bool TSourceModuleList::ShouldExamine(const ISourceModuleEntry& Module) const {
  if (Module.GetIsSystem()) return false;
  const TFilesParsed mode =
      RunFilesParsed();
  const bool root = Module.GetLevel() == 0;
  switch (mode) {
    case TFilesParsed::fpAllFiles: return true;
    case TFilesParsed::fpOnlyMainFile: return root;
    case TFilesParsed::fpOnlyMainFileAndRef: {
      if (root) return true;
      const std::string& name = Module.GetName();
      // A whole-name match is tried first; only when it fails are the entries searched for a
      // dotted ending.
      if (FAllowedList->IndexOf(name) >= 0) return true;
      // The last part of a dotted name: Forms is allowed by Vcl.Forms (but
      // not by XForms).
      const std::string tail = "." + name;
      for (std::int32_t i = 0; i < FAllowedList->GetCount(); ++i) {
        const std::string& entry = FAllowedList->Get(i);
        // The strict size test demands text before the dot. For Forms the tail ".Forms" has 6
        // characters and "Vcl.Forms" has 9, so comparison starts at 3 and matches.
        if (entry.size() > tail.size() &&
            entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0)
          return true;
      }
      return false;
    }
  }
  // Reached only if the mode is none of the listed values; the module is then examined.
  return true;
}

// --- Finding files ----------------------------------------------------------------

namespace {

// The trimmed, non-empty items of a ";"-list.
void AddListItems(std::string_view List, TStringList& Items) {
  // For "a; ;b" the items are "a" and "b", as the blank one is dropped. A closing ";" leaves an
  // empty rest, which ends the loop.
  while (!List.empty()) {
    const std::size_t Semi = List.find(';');
    const std::string_view Item = Trim(List.substr(0, Semi));
    if (!Item.empty()) Items.Add(Item);
    if (Semi == std::string_view::npos) break;
    List = List.substr(Semi + 1);
  }
}

}  // namespace

void TSourceModuleList::StartSearchLists(std::string_view MainFileDir, TStringList& SearchDirs,
                                         TStringList& ExcludedFiles) {
  // Added first, so the main file's folder is searched ahead of the run's search folders, in which
  // the first hit wins.
  if (!MainFileDir.empty()) SearchDirs.Add(MainFileDir);
  AddListItems(RunSearchDirs(), SearchDirs);
  AddListItems(RunExcludedFiles(), ExcludedFiles);
}

bool TSourceModuleList::FindNamedFile(std::string_view Path, std::string_view Dir,
                                      TStringList& SearchDirs, std::string& Found,
                                      const TStringList& ExcludedFiles) {
  bool Excluded = false;
  // A bare name such as "a.pas" goes through the search folders, while "..\lib\a.pas" is looked
  // for only under Dir. Whether a miss came from an excluded folder is not passed on to the
  // caller.
  const bool IsPath = Path.find_first_of(":\\/") != std::string_view::npos;
  return FindSourceFile(Path, Dir, SearchDirs, Excluded, false, IsPath, Found, ExcludedFiles);
}

void TSourceModuleList::AddFolderOfPath(std::string_view Path, TStringList& SearchDirs) {
  if (Path.empty()) return;
  const std::string Folder = WithoutTrailingSeparator(ExtractFilePath(Path));
  // The trailing separator was removed before this comparison, so "C:\Lib\a.pas" does not add
  // "C:\Lib" a second time.
  if (!Folder.empty() && SearchDirs.IndexOf(Folder) < 0) SearchDirs.Add(Folder);
}

bool TSourceModuleList::ResolveSourcePath(std::string& Path, std::string_view Dir) {
  TCandidate c;
  // Path is read through a view during the call, so it is overwritten only afterwards, from the
  // separate candidate.
  const bool found = ResolveCandidate(Path, Dir, c);
  Path = found ? c.Host : c.Text;
  return found;
}

bool TSourceModuleList::FindSourceFile(std::string_view Name, std::string_view Dir,
                                       TStringList& SearchDirs, bool& Excluded, bool AddPasExt,
                                       bool IsPath, std::string& Path,
                                       const TStringList& ExcludedFiles) {
  Excluded = false;
  std::string name(Name);
  // The cut comes before ".pas" is appended, so under BP7 the unit LongUnitName is looked for as
  // "LongUnit.pas".
  if (RunCompiler() == TCompilerVersion::BP7)
    name = CutDosFileName(name);

  TCandidate c;
  // Gives Path a value to report even if no candidate gets tried, as with a relative path and an
  // empty Dir.
  c.Text = name;
  bool found = false;
  if (IsPath) {
    // A relative path is taken under Dir only, never under the process's
    // current folder.
    if (!name.empty() && !IsRelativePath(name)) found = TryCandidate(name, c);
    if (!found && !Dir.empty()) {
      std::string combined = IsRelativePath(name)
                                 ? CombinePath(Dir, name)
                                 : IncludeTrailingPathDelimiter(Dir) + name;
      found = TryCandidate(std::move(combined), c);
      if (found) {
        // The folder is taken from the host path, so later searches that use this list also look
        // where this file was found.
        std::string folder = WithoutTrailingSeparator(ExtractFilePath(c.Host));
        if (SearchDirs.IndexOf(folder) < 0) SearchDirs.Add(folder);
      }
    }
  } else {
    if (AddPasExt) name += ".pas";
    c.Text = name;
    // A name with a folder part, and any name that is not relative, is
    // first taken under Dir; then every name under each search folder.
    // Not ResolveSourcePath: the exclusion test needs the text tried as well as the host path.
    if (HasSeparator(name) || !IsRelativePath(name)) found = ResolveCandidate(name, Dir, c);
    // Stops at the first hit and is skipped if Dir already gave one. After a miss everywhere,
    // c.Text holds the try made for the last folder.
    for (std::int32_t i = 0; !found && i < SearchDirs.GetCount(); ++i)
      found = ResolveCandidate(name, SearchDirs.Get(i), c);
  }

  // An excluded hit ends the search: later folders are not tried for another file of the same
  // name. Path still receives the excluded file's host path, so callers must go by the return
  // value, not by Path being filled.
  if (found && IsExcludedFile(c, ExcludedFiles, Excluded)) {
    Path = c.Host;
    return false;
  }
  Path = found ? c.Host : c.Text;
  return found;
}

}  // namespace korvane
