#pragma once
// The code paths of a subprogram: the ways execution can take through its
// code, each given as one status per code line (does the path pass the
// line?). Paths are derived from the branch structures (if, case labels,
// loops that may not run, on handlers), from try statements, from Break,
// Continue, Exit and Halt, from raise statements and from calls of
// subprograms that only raise. At most 100 paths are enumerated per
// subprogram; beyond that the subprogram counts as too complex.
//
// One handler serves one thread: the report pass has one for the run, each
// expression-check task makes its own. The paths of a subprogram are
// computed once per handler and cached. A handler's paths, with their line
// statuses, live in the handler's arena and go with it as a whole.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Arena.h"
#include "engine/core/CommonTypes.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsSubprog;
class TCodeHandler;
class TCondStructure;
class TRefList;
class TStructure;
class TTryStructure;
struct TCodeStructures;

enum class TLineStatus : std::uint8_t {
  vsUnknown = 0,
  // The path does not pass the line.
  vsInvalid = 1,
  vsValid = 2,
  // The line belongs to a finally part that the path reaches.
  vsValidInFinally = 3,
  // The line ends a main block and starts its else block: the path takes
  // the main block / the else block.
  vsValidIfMain = 4,
  vsValidIfElse = 5,
};

// One status per code line of a subprogram, from the line of its code
// begin (index 0) to the line of its code end. A path's array lives where
// the path does (its handler's arena); a temporary one on the heap.
using TValidLinesArray = std::pmr::vector<TLineStatus>;

class TCodePath {
 public:
  // Lines (empty) takes its storage from Resource.
  explicit TCodePath(std::pmr::memory_resource* Resource = std::pmr::get_default_resource())
      : ValidLines(Resource) {}

  bool HasExit = false;
  bool HasHalt = false;
  bool HasRaise = false;
  // Counted from 0 per subprogram in creation order.
  std::int32_t ID = 0;
  TValidLinesArray ValidLines;

  // The status of Loc's line is vsValid; false for a line outside Sub's
  // code.
  bool IsValidLoc(const TLoc& Loc, const TAbsSubprog* Sub) const;
  // Struct starts inside Sub's code on a vsValid line.
  bool IsValidStructure(const TStructure* Struct, const TAbsSubprog* Sub) const;
  // Appends to TargetRefs, in order, every reference of SrcRefs that the
  // path passes; true when it appended any.
  bool RefsUsed(const TRefList& SrcRefs, TRefList& TargetRefs, const TAbsSubprog* Sub) const;

  // The status of Line (vsUnknown outside the array).
  static TLineStatus LineStatus(const TValidLinesArray& Arr, const TAbsSubprog* Sub,
                                TExpandedLine Line);
  // Writes one status; nothing for a line outside the array.
  static void SetLineStatus(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line,
                            TLineStatus Status);
  // vsInvalid on StartLine..StopLine (clipped to the array).
  static void SetInValid(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine StartLine,
                         TExpandedLine StopLine);
  // vsValid becomes vsValidInFinally on StartLine..StopLine.
  static void SetValidInFinally(TValidLinesArray& Arr, const TAbsSubprog* Sub,
                                TExpandedLine StartLine, TExpandedLine StopLine);
};

using TCodePathList = std::vector<TCodePath*>;

// The first path whose ID, as a 16-bit value, equals ID; nil when none.
TCodePath* FindPathByID(const TCodePathList& Paths, std::uint16_t ID);

// The most paths enumerated for one subprogram.
inline constexpr std::size_t MaxCodePaths = 100;

class TCodePathsHandler {
 public:
  // Structures is the run's code-structures record (indexed), which must
  // outlive the handler's use.
  explicit TCodePathsHandler(const TCodeStructures* AStructures);
  ~TCodePathsHandler();
  TCodePathsHandler(const TCodePathsHandler&) = delete;
  TCodePathsHandler& operator=(const TCodePathsHandler&) = delete;

  // A handler for the code handler's structures.
  static std::shared_ptr<TCodePathsHandler> CreateFor(TCodeHandler* CH);

  // The paths of Sub, from the cache when Sub was analysed before. The
  // list stays valid until the next call for another subprogram; the
  // paths themselves live as long as the handler.
  const TCodePathList& AnalyzePaths(TAbsSubprog* Sub);
  // The limit of paths was reached by the last AnalyzePaths.
  bool GetTooManyPaths() const { return FTooManyPaths; }
  TAbsSubprog* GetSub() const { return FSub; }
  const TCodePathList& GetPaths() const { return FPaths; }
  // The branch structures of the last subprogram computed, in ID order.
  const std::vector<TCondStructure*>& BranchStructures() const { return FStructures; }
  const TCodeStructures* Structures() const { return FCodeStructures; }

  // The elements whose usage over the whole code of a subprogram was
  // given up at the subprogram's paths, here, without any other request
  // before: collecting their references asks nothing further, so every
  // later request for the pair gives up at the same place.
  bool UsageGivenUpAtPaths(const void* Obj, const TAbsSubprog* Sub) const {
    return FUsageGivenUpAtPaths.count({Obj, Sub}) != 0;
  }
  void NoteUsageGivenUpAtPaths(const void* Obj, const TAbsSubprog* Sub) {
    FUsageGivenUpAtPaths.insert({Obj, Sub});
  }

  // Where the usage requests made with this handler keep their working
  // reference lists: what a request gives back serves the next one on
  // this thread, and the whole goes with the handler.
  std::pmr::memory_resource* WorkingLists() { return &FWorkingLists; }

  // One item of a list ordered by location.
  struct TLocOrderEntry {
    TModIndex Module;
    TExpandedLine Line;
    std::int32_t Pos;
  };

 private:
  // The paths themselves are the arena's.
  struct TSubCacheItem {
    TAbsSubprog* Sub = nullptr;
    // The subprogram's paths, which live in the handler's arena.
    TCodePathList CachePaths;
    bool TooManyPaths = false;
  };

  void Prepare(TAbsSubprog* Sub);
  void BuildPaths();
  // Makes a path of Lines and, from the branch structure at StartIndex on,
  // the paths that branch off it. False once more than MaxCodePaths exist:
  // the making stops there.
  // Lines is arena storage, which the new path takes over.
  bool AddPaths(TCondStructure* Struct, std::int32_t StartIndex, std::int16_t Level,
                TValidLinesArray&& Lines);
  // A path of the scratch arena.
  TCodePath* NewPath(TValidLinesArray&& Lines);
  void AddToSubCache();
  void InvalidateFinallyOfSkippedTries(TCodePath& Path) const;
  // Turns the statuses after Line (to the last code line) into vsInvalid:
  // every status, or only vsValid ones.
  void InvalidateRest(TCodePath& Path, TExpandedLine Line, bool OnlyValid) const;

  // The positions of a list's items ordered by module, line and position,
  // so that the items in a subprogram's code are found by a search. Built
  // on first use; built again when the list's length has changed (the
  // paths cached for a subprogram already take the lists as settled).
  struct TLocOrder {
    std::vector<TLocOrderEntry> Entries;
  };
  // The order of a list of Count items whose location Loc(I) gives.
  template <typename LocOf>
  const TLocOrder& LocOrderOf(const void* List, std::size_t Count, LocOf&& Loc);
  // The positions (ascending) of the items of Order in Sub's code.
  static void PositionsInSubCode(const TLocOrder& Order, const TAbsSubprog* Sub,
                                 std::vector<std::int32_t>& Positions);

  // The paths of the cache, until the handler goes; declared first, so it
  // goes last.
  TArena FArena;
  // The paths of the subprogram in the making, dropped ones too; rewound
  // once its kept paths are in FArena.
  TArena FScratch;
  std::pmr::unsynchronized_pool_resource FWorkingLists;
  const TCodeStructures* FCodeStructures;
  // One item per subprogram analysed, keyed by the subprogram's full
  // identity.
  std::unordered_map<const TAbsSubprog*, std::unique_ptr<TSubCacheItem>> FSubCache;
  // Keyed by the list: the references of Break, Continue, Exit, Halt and
  // other long reference lists, and the raise statements.
  std::unordered_map<const void*, TLocOrder> FLocOrders;
  std::int32_t FCurrPathID = 0;
  TAbsSubprog* FSub = nullptr;
  // The paths of FSub, in the making and once made.
  TCodePathList FPaths;
  std::vector<TCondStructure*> FStructures;
  std::vector<TTryStructure*> FTries;
  bool FTooManyPaths = false;
  bool FFinally = false;
  std::unordered_set<std::pair<const void*, const void*>, TPointerPairHash> FUsageGivenUpAtPaths;
};

}  // namespace korvane
