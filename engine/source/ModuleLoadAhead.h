#pragma once
// TModuleLoadAhead reads units on a helper thread while the analysis thread
// parses: a unit's files with their include files, the line scan of its
// comments, conditional code and directives, and the sealing of its lines.
// When the examination reaches the unit, it takes what was read in place of
// reading it itself (TSourceModule::LoadModule).
//
// The examination asks for the units of each uses clause it meets, and the
// helper guesses the clauses of each unit it has read from its lines. Each
// unit has the place where the examination will meet it (the positions of
// the uses entries that lead to it); the examination goes depth first, so
// the unit with the earliest place still ahead of the examination is read
// first. A unit is sought the way a unit without a namespace is sought;
// what was read is taken only for the file the examination found itself,
// under the same name.
//
// A $IF with Declared() takes the answer the examination gave last for
// that name; the examination checks every such answer before it takes the
// unit. A unit met by Declared() before any answer waits for one; a unit
// whose answers no longer hold, or whose reading failed in any way, is read
// by the analysis thread in its turn, which gives the errors in their order.
//
// What was read is told to the run only when it is taken: the module's
// paths, encodings, line counts, missing files and resource files, the
// directive handler's findings (for a reported module), the progress and
// the distinct-line tally. At most a few units wait to be taken; one wanted
// sooner puts back the one wanted last.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/source/CodeLines.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/IncludeFileCache.h"

namespace korvane {

// One unit as read ahead: a stand-in for its module that kept what loading
// did to it, and its lines, scanned and sealed.
class TLoadedAhead final : public ISourceModuleLink {
 public:
  // APath: the file the project names for the unit, or empty.
  // ADirHandler: a load-ahead copy of the run's handler, for this unit
  // alone.
  TLoadedAhead(std::string AName, std::string APath, std::string AMainFileDir,
               std::unique_ptr<TDirectiveHandler> ADirHandler);
  ~TLoadedAhead() override;

  const std::string& MainPath() const { return FPaths.front().Path; }

  // Gives what was read to the module and its lines. The module has its
  // main path (and no other) and no lines yet.
  void TellModule(ISourceModuleLink& Module, TCodeLines& Lines, TDirectiveHandler* RunHandler,
                  bool Reported);
  TCodeLines& Lines() { return FLines; }
  // Its answers to Declared() are what the parse gives now, as the run's
  // handler asks it.
  bool DeclaredAnswersHold(const TDirectiveHandler& RunHandler) const {
    return RunHandler.DeclaredAnswersHold(*FDirHandler);
  }
  TLoadProgressLog& Progress() { return FProgress; }

  // The stand-in's part of loading.
  const std::string& GetName() const override { return FName; }
  const std::string& GetNamespace() const override { return FNamespace; }
  TModIndex GetModuleIndex() const override { return -1; }
  bool GetReported() const override { return false; }
  std::string GetLoc2Path(TExpandedLine Index) const override;
  std::string GetMainPath() const override { return FPaths.empty() ? std::string() : MainPath(); }
  TCodeLines& GetCodeLines() override { return FLines; }
  TCodeLines& GetFormLines() override;
  std::int32_t GetNumFiles() const override { return static_cast<std::int32_t>(FPaths.size()); }
  std::string GetSourcePath(std::int32_t FileIndex) const override;
  std::int32_t AddSourcePath(std::string_view Path) override;
  void SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) override;
  void AddSourceEncoding(TextEncoding Encoding) override { FEncodings.push_back(Encoding); }
  std::int32_t& CurrLine() override { return FCurrLine; }
  bool FindIncludeFile(std::string_view Name, std::string_view Dir, bool AddPasExt,
                       bool& Excluded, std::string& Path) override;
  void AddFileNotFound(std::string_view Name, std::int32_t FileIndex, TExpandedLine Line) override;
  void SetCodeLoaded(bool Value) override { FCodeLoaded = Value; }
  void SetDfmEncoding(TextEncoding) override {}
  void SetFormBinary(bool) override {}
  void SetFormLoaded(bool) override {}
  void SetFormFile(std::string_view Extension, std::string_view Path) override;
  void AddExtraPath(std::string_view Path) override { FExtraPaths.emplace_back(Path); }

  // Seeks the unit's main file as the examination seeks a unit of that
  // name; false when there is none.
  bool FindMainFile(std::string& Found);

 private:
  struct TPathEntry {
    std::string Path;
    std::int32_t LineCount = 0;
  };
  struct TNotFound {
    std::string Name;
    std::int32_t FileIndex;
    TExpandedLine Line;
  };
  std::string FName;
  std::string FNamespace;  // none: a unit read ahead is sought by its name
  std::string FPath;
  std::string FMainFileDir;
  TStringList FSearchDirs;
  TStringList FExcludedFiles;
  std::unique_ptr<TDirectiveHandler> FDirHandler;
  TCodeLines FLines;
  std::vector<TPathEntry> FPaths;
  std::vector<TextEncoding> FEncodings;
  std::vector<TNotFound> FNotFound;
  std::vector<std::string> FExtraPaths;
  bool FFormFileSet = false;
  std::string FFormExtension;
  std::string FFormPath;
  std::int32_t FCurrLine = 0;
  bool FCodeLoaded = false;
  TLoadProgressLog FProgress;
};

class TModuleLoadAhead {
 public:
  // RunHandler: the run's directive handler, whose settings the helper's
  // own copy takes, and which gives its answers to Declared() to this
  // object while it lives. Raises std::system_error when the helper
  // thread cannot be started. Analysis thread.
  explicit TModuleLoadAhead(TDirectiveHandler& RunHandler);
  // Stops the helper thread and drops what was not taken.
  ~TModuleLoadAhead();
  TModuleLoadAhead(const TModuleLoadAhead&) = delete;
  TModuleLoadAhead& operator=(const TModuleLoadAhead&) = delete;

  // Where the examination meets a module: the positions of the uses
  // entries that lead to it from the root (an implementation entry counts
  // after the interface entries). The examination meets modules in the
  // order of these places, compared as words are.
  using TPlace = std::vector<std::uint32_t>;
  // A unit of a uses clause: its name, the file the project names for it
  // (or empty), and its entry's position.
  struct TUnit {
    std::string Name;
    std::string Path;
    std::uint32_t Position = 0;
  };
  // The units of the uses clauses of the module at Place, sought from
  // MainFileDir; a unit asked for already takes this place, and the file
  // named here. Analysis thread.
  void Request(const std::vector<TUnit>& Units, std::string_view MainFileDir,
               const TPlace& Place);
  // The examination has reached the module Name at Place: a unit other
  // than Name whose place lies before it can only be met elsewhere, and is
  // wanted after every unit still ahead. Analysis thread.
  void Reached(const TPlace& Place, std::string_view Name);
  // The unit Name as read ahead, when its main file is FoundPath; waits
  // while it is being read. Nil when it was not read, failed, was found at
  // another path, or is still waiting its turn (which is then given up).
  // Analysis thread.
  std::unique_ptr<TLoadedAhead> Take(std::string_view Name, std::string_view FoundPath);
  // Gives up the unit Name (its module is examined without loading).
  void Forget(std::string_view Name);

  // The units the helper read and those handed to the examination, for
  // tests.
  std::int32_t ReadCount() const;
  std::int32_t TakenCount() const;

  // The units named by the uses clauses of scanned lines, in their order,
  // at their positions after the implicit System.
  static std::vector<TUnit> UsesClauseUnits(const TCodeLines& Lines);

  // Units that wait to be taken at most.
  static constexpr std::int32_t MaxWaiting = 6;

 private:
  enum class TState : std::uint8_t { Queued, Reading, Read, Failed };
  struct TItem {
    TState State = TState::Queued;
    bool Abandoned = false;  // forgotten while being read
    // Read when the examination had given AnswersSeen answers to
    // Declared(), none of them for a name it asked.
    bool AwaitsAnswers = false;
    std::size_t AnswersSeen = 0;
    std::string Key;  // the name in lower case
    TPlace Place;  // the sooner, the sooner wanted
    TUnit Unit;
    std::string MainFileDir;
    std::unique_ptr<TLoadedAhead> Loaded;
  };

  // Adds the units of the clauses of the module at Place; Asked when the
  // examination asks, which names a unit's file. Under FLock.
  void AddRequests(const std::vector<TUnit>& Units, std::string_view MainFileDir,
                   const TPlace& Place, bool Asked);
  void Execute();
  // The queued item wanted soonest, when there is room for it (making room
  // by putting back the waiting item wanted last, when that one is wanted
  // later); nil when none is to be read now. Under FLock.
  TItem* NextToRead();
  // Reads one unit; nil when it is not found or anything fails.
  // AwaitsAnswers: it met a Declared() the examination has not answered.
  std::unique_ptr<TLoadedAhead> Read(const TUnit& Unit, const std::string& MainFileDir,
                                     bool& AwaitsAnswers);
  // A is wanted before B. Under FLock.
  bool WantedSooner(const TItem& A, const TItem& B) const;

  TDirectiveHandler& FRunHandler;
  TDeclaredAnswers FDeclaredAnswers;
  // The copy of the run's handler that each unit's own copy is made from.
  std::unique_ptr<TDirectiveHandler> FDirHandler;
  TIncludeFileCache FIncludeCache;                 // the helper's own
  mutable std::mutex FLock;
  std::condition_variable FWake;  // to the helper: work or stop
  std::condition_variable FDone;  // to the analysis thread: an item read
  std::unordered_map<std::string, std::unique_ptr<TItem>> FItems;  // by lower-case name
  // The lower-case names the examination has met a module for: not read
  // again when a clause names them.
  std::unordered_set<std::string> FExamined;
  TPlace FReached;          // where the examination is
  std::string FReachedKey;  // the lower-case name of the module there
  bool FStopping = false;
  std::int32_t FReadCount = 0;
  std::int32_t FTakenCount = 0;
  std::jthread FThread;
};

}  // namespace korvane
