#pragma once
// TSourceModuleList: the run's list of source modules, owned by the run
// state (TSourceRunState::SrcModules). A module's position in the list is
// its module index, the module part of every TLoc: the root module (the
// project's main file) is 0, the System unit 1. Modules are appended as they
// are created and never removed, so positions stay stable.
//
// The list also keeps the allowed-unit list that restricts parsing to the
// units the main module uses, answers the project totals (lines of code,
// comment lines, characters), decides whether a module is examined at all
// (ShouldExamine), and holds the search for unit, include, resource and form
// files (FindSourceFile, ResolveSourcePath).
//
// Paths are the Windows-style texts that projects carry ("..\lib\foo.pas",
// "C:\Lib") or host paths; files are found through the host-path layer
// (engine/core/platform/HostPath.h): without regard to letter case, one path
// component at a time. A file that is found comes back as its full host
// path, spelled as on disk. Only regular files count as found, and network
// paths ("\\server\share\...") are never looked at: a source or project file
// cannot make the engine open a share, a FIFO or a device.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"
#include "engine/source/CodeLines.h"

namespace korvane {

class TSourceModule;

// What the module list, the file search and the location texts read of a
// source module, beyond what loading reads through ISourceModuleLink. The
// source module implements it; the list holds modules through it.
class ISourceModuleEntry : public ISourceModuleLink {
 public:
  // The module object itself, for the callers that drive modules (nil for a
  // stand-in that is no TSourceModule).
  virtual TSourceModule* GetSourceModule() = 0;
  // The name is exactly "System" (case-sensitive).
  virtual bool GetIsSystem() const = 0;
  // Depth in the uses tree; 0 for the root module.
  virtual std::uint8_t GetLevel() const = 0;
  // The source lines are loaded.
  virtual bool GetCodeLoaded() const = 0;
  // The expanded line of the keyword implementation (set by the parser).
  virtual TExpandedLine GetImplementationLine() const = 0;
  // The sum of the line counts of the module's source paths.
  virtual std::int32_t GetNumTotSourceLines() const = 0;
};

class TSourceModuleList {
 public:
  // An empty list and an empty AllowedList.
  TSourceModuleList();
  ~TSourceModuleList();
  TSourceModuleList(const TSourceModuleList&) = delete;
  TSourceModuleList& operator=(const TSourceModuleList&) = delete;

  // Appends a module (called by the module's constructor); the position is
  // its module index. The list does not own its modules: the run state
  // frees them with FreeModules.
  TModIndex Add(ISourceModuleEntry* Module);
  // Deletes every module, from the last index down to 0, and empties the
  // list.
  void FreeModules();

  std::int32_t Count() const { return static_cast<std::int32_t>(FModules.size()); }
  std::int32_t GetCount() const { return Count(); }
  // The position of the first module named Name (ignoring case; a module
  // that took its full dotted name is found under that name); -1 when none.
  std::int32_t IndexOf(std::string_view Name) const;
  // A listed module's name has changed from OldName to its GetName(): it is
  // found under the new name from now on, not under the old one. Nothing
  // for a module that is not listed under OldName.
  void NameChanged(const ISourceModuleEntry* Module, std::string_view OldName);

  // The module at an index; nil for an index outside the list.
  ISourceModuleEntry* GetEntry(TModIndex Index) const;
  TSourceModule* GetSrcModule(TModIndex Index) const;
  // Its name; empty outside the list.
  std::string GetCodeName(TModIndex Index) const;
  // The first entry of its source paths; empty when it has none.
  std::string GetMainPath(TModIndex Index) const;
  // Its code is loaded.
  bool GetSrcModuleLoaded(TModIndex Index) const;

  // The first module, System excepted, that has at least one source path
  // and whose first source path equals Path (ignoring case): true with its
  // module index.
  bool PathAlreadyExamined(std::string_view Path, TModIndex& ModIndex) const;

  // Modules whose code is loaded.
  std::int32_t NumLoaded() const;
  // Distinct include-file paths (source paths after the first, ignoring
  // case) over all modules.
  std::int32_t NumLoadedIncFiles() const;

  // Totals over the reported modules, each over all expanded lines of the
  // module's code lines.
  std::int32_t NumTotSourceLines() const;
  std::int32_t GrandTotalLOC() const;
  std::int32_t GrandTotalCommentLines() const;
  std::int64_t GrandTotalCommentChars() const;
  // Characters of the lines of code.
  std::int64_t GrandTotalChars() const;
  // GrandTotalChars / GrandTotalLOC rounded to the nearest integer, halves
  // to even; -1 when there are no lines of code.
  std::int32_t GrandTotalCharsPerLOC() const;

  // The names of the units the main module uses (interface and
  // implementation), collected while its uses clauses are read; emptied
  // when its examination starts.
  const IAutoStringList& AllowedList() const { return FAllowedList; }

  // Whether a module is examined at all: never System; under
  // fpOnlyMainFile only the root module; under fpOnlyMainFileAndRef the
  // root module and a module whose name is in AllowedList (ignoring case)
  // or is the last part of a dotted entry (case-sensitive: Forms is allowed
  // by Vcl.Forms); under fpAllFiles every module. The mode is the run's
  // (all files when no run is active).
  bool ShouldExamine(const ISourceModuleEntry& Module) const;

  // Looks for a unit, include, resource or form file.
  // - Name is tried as it is named; for BP7 a file name longer than 8
  //   characters (without extension) is cut to 8, keeping folder and
  //   extension.
  // - IsPath (Name is a path): a path that is not relative is tried as it
  //   is, then any path as Dir + "\" + Name; a file found the second way
  //   has its folder appended to SearchDirs unless it is there already.
  // - Otherwise ".pas" is appended when AddPasExt. A name holding a path
  //   separator is first resolved against Dir (ResolveSourcePath). Failing
  //   that, or without a separator, a relative name is resolved against
  //   each folder of SearchDirs in order, the first hit winning; a name that
  //   is not relative against Dir and then each folder of SearchDirs.
  // - A file found lying in an excluded search folder of the run
  //   (TSourceRunState::ExcludedSearchDirs; an entry whose object is
  //   SubfoldersObject() includes its subfolders) is not found, with
  //   Excluded true. Compared without drives (entries of at most one
  //   character after the drive are passed over), a match is not found
  //   either, with Excluded false; so is a file whose name is an entry of
  //   ExcludedFiles (ignoring case).
  // True when found; Path is then the full path of the file, otherwise the
  // last candidate tried.
  static bool FindSourceFile(std::string_view Name, std::string_view Dir, TStringList& SearchDirs,
                             bool& Excluded, bool AddPasExt, bool IsPath, std::string& Path,
                             const TStringList& ExcludedFiles);
  // The search folders a module's files are sought in (its main file's
  // folder, when known, and the run's search folders) and the run's
  // excluded files, added to the two lists.
  static void StartSearchLists(std::string_view MainFileDir, TStringList& SearchDirs,
                               TStringList& ExcludedFiles);
  // Adds the folder of Path (when it has one) to the search folders, unless
  // they hold it.
  static void AddFolderOfPath(std::string_view Path, TStringList& SearchDirs);
  // A file named by the project or a module (a uses entry's "in 'File'"):
  // FindSourceFile for Path as it stands, as a path when it has a drive or
  // a folder separator.
  static bool FindNamedFile(std::string_view Path, std::string_view Dir, TStringList& SearchDirs,
                            std::string& Found, const TStringList& ExcludedFiles);
  static bool FindSourceFile(std::string_view Name, std::string_view Dir,
                             const IAutoStringList& SearchDirs, bool& Excluded, bool AddPasExt,
                             bool IsPath, std::string& Path,
                             const IAutoStringList& ExcludedFiles) {
    return FindSourceFile(Name, Dir, SearchDirs->GetSL(), Excluded, AddPasExt, IsPath, Path,
                          ExcludedFiles->GetSL());
  }

  // Looks for one candidate relative to one folder. A relative path
  // (neither rooted nor with a drive) is tried as Dir + "\" + Path,
  // canonicalised. A path beginning with a single "\" is tried under Dir,
  // then on Dir's drive; any other rooted or drive path as it is. True when
  // a file was found; Path is then its full path, otherwise the last
  // candidate tried.
  static bool ResolveSourcePath(std::string& Path, std::string_view Dir);

 private:
  // Names compared and hashed without regard to ASCII letter case; a
  // string_view is looked up without a copy.
  struct TNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Name) const noexcept;
  };
  struct TNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const noexcept;
  };
  // The positions of the modules under each name, ascending.
  using TNameIndex =
      std::unordered_map<std::string, std::vector<std::int32_t>, TNameHash, TNameEqual>;

  static void IndexName(TNameIndex& Index, std::string_view Name, std::int32_t Position);
  static void UnindexName(TNameIndex& Index, std::string_view Name, std::int32_t Position);

  std::vector<ISourceModuleEntry*> FModules;
  TNameIndex FByName;
  // The modules by their first source path (which a module never changes
  // once it has one), filled when asked; the positions of the modules that
  // had no source path then are looked at again at the next question.
  mutable TNameIndex FByMainPath;
  mutable std::vector<std::int32_t> FWithoutMainPath;
  IAutoStringList FAllowedList;
};

}  // namespace korvane
