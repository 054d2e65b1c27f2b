#pragma once
// How one element (a variable, parameter, field, property or one of their
// instances) is used inside one subprogram, along each of the subprogram's
// code paths: one ordered list of the element's references per distinct
// path, and a summary of flags (read first, set on every path ...). The
// analysis follows the element into local subprograms, into routines that
// take it as a var argument and into methods of the same class, and drops
// paths that a case statement covering every value rules out.
//
// Results of full analyses are cached for the run, keyed by the element and
// the subprogram; the cache is shared by the threads of the run.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/CommonTypes.h"
#include "engine/core/EnumSet.h"
#include "engine/parser/ExprAnalysisHooks.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsSubprog;
class TPascalParameter;
class TCodeHandler;
class TCodePathsHandler;
struct TCodeStructures;
struct TRef;

enum class TRefListsUsage : std::uint8_t {
  // Present in every answer of a completed analysis.
  ruEmpty = 0,
  // The analysis gave up (alone).
  ruTooComplex = 1,
  ruInitAny = 2,
  ruInitAll = 3,
  ruInitOrSetAny = 4,
  ruInitOrSetAll = 5,
  ruSetAny = 6,
  ruSetFirstAny = 7,
  ruSetFirstAll = 8,
  ruSetAll = 9,
  ruReadAny = 10,
  ruReadFirstAny = 11,
  ruReadFirstAll = 12,
  ruReadAll = 13,
};
using TRefListsUsageSet = TEnumSet<TRefListsUsage, 15>;
static_assert(sizeof(TRefListsUsageSet) == 2);

// The set as the 16-bit number that crosses to the expression checks (bit
// n = flag n).
std::uint16_t UsageSetToBits(const TRefListsUsageSet& S);

// The summary flags of a set of path lists, as a full analysis gives them
// (the lists without references take no part). The cache keeps the summary
// taken when its lists were made, so the analysis itself does not ask this.
TRefListsUsageSet GetUsage(const TListOfRefLists& Lists);

// The run's cache of full analyses. Keys are the full identities of the
// element and the subprogram; replacing an entry releases the old value.
// The report pass's workers ask it for every element they check: the
// entries are spread over shards by key, each with a lock of its own.
class TRefListCache {
 public:
  // The lists of the pair, and with Usage the summary given with them.
  TListOfRefListsRef Get(const TAbsBaseElement* Obj, const TAbsSubprog* Sub,
                         TRefListsUsageSet* Usage = nullptr) const;
  // The lists of the pair, replacing any; the summary kept beside them is
  // GetUsage of the lists.
  void Add(const TAbsBaseElement* Obj, const TAbsSubprog* Sub, TListOfRefListsRef Value);
  // The same with the summary given: the analysis takes it when it makes
  // the lists.
  void Add(const TAbsBaseElement* Obj, const TAbsSubprog* Sub, TListOfRefListsRef Value,
           TRefListsUsageSet Usage);
  // Drops the lists of the pair, once nothing asks for them again as
  // often (the checks of the element are done): a later request makes
  // them anew. What gave up stays given up.
  void Release(const TAbsBaseElement* Obj, const TAbsSubprog* Sub);
  // A full analysis of the pair gave up: later requests give up at once.
  bool TooComplex(const TAbsBaseElement* Obj, const TAbsSubprog* Sub) const;
  void AddTooComplex(const TAbsBaseElement* Obj, const TAbsSubprog* Sub);
  // Drops every entry, shard by shard on Workers threads: the entries were
  // made on the threads of the report pass, and one thread alone would
  // give each back to the heap of the thread that made it.
  void Clear(std::int32_t Workers);

 private:
  struct TEntry {
    TListOfRefListsRef Lists;
    TRefListsUsageSet Usage;
  };
  using TKey = std::pair<const void*, const void*>;
  struct alignas(64) TShard {
    mutable std::mutex Lock;
    std::unordered_map<TKey, TEntry, TPointerPairHash> Map;
    std::unordered_set<TKey, TPointerPairHash> TooComplex;
  };
  static constexpr std::size_t kShardBits = 6;
  TShard& ShardOf(const TKey& Key) const;

  mutable std::array<TShard, std::size_t{1} << kShardBits> FShards;
};

// The cache of the active run (created on first use; nil without a run).
TRefListCache* RunRefListCache();

// While one stands, the usage lists that the checks of Element ask for (its
// own in the subprogram it is declared in, and a few more pairs, such as
// the parameters of a routine checked) are kept on the calling thread as
// well as in the run's cache: the checks that a report-pass worker runs for
// the element find them again without the cache's lock. When it goes, the
// element's own lists go from the cache too (a later request makes them
// anew; what gave up stays given up). A nested one stands for its element
// until it goes.
class TElementListsScope {
 public:
  explicit TElementListsScope(const TAbsElement* Element);
  ~TElementListsScope();
  TElementListsScope(const TElementListsScope&) = delete;
  TElementListsScope& operator=(const TElementListsScope&) = delete;

  // What the scope keeps of one pair.
  struct TKept {
    const TAbsBaseElement* Obj = nullptr;
    const TAbsSubprog* Sub = nullptr;
    TListOfRefListsRef Lists;
    TRefListsUsageSet Usage;
    // A full analysis of the pair gave up; the cache was asked that and
    // said no.
    bool GaveUp = false;
    bool NotGivenUp = false;
  };
  // The entry of the pair in the calling thread's scope, made on first
  // request; nil without a scope, and once the scope keeps as many pairs
  // as it has room for.
  static TKept* For(const TAbsBaseElement* Obj, const TAbsSubprog* Sub);

 private:
  static constexpr std::size_t kRoom = 8;
  const TAbsBaseElement* FObj = nullptr;
  const TAbsSubprog* FSub = nullptr;
  std::array<TKept, kRoom> FKept;
  std::size_t FCount = 0;
  TElementListsScope* FOuter = nullptr;
};

// The usage of Obj inside Sub. Mode 0 is the full analysis (modes 1 to 4
// ask narrower questions). Lists gets one reference list per distinct code
// path; a result marked Cached is shared through the run's cache and must
// not be changed. The answer is the empty set when Sub has no code (or the
// pair is being analysed further up), exactly [ruTooComplex] when the
// analysis gave up, otherwise ruEmpty plus the flags that hold.
// CodePathsHandler may be nil: a handler of the code handler's structures
// is then made for the call.
TRefListsUsageSet AnalyzeUsageInSub(TCodeHandler* CodeHandler,
                                    TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Obj,
                                    TAbsSubprog* Sub, std::uint8_t Mode, TListOfRefListsRef& Lists);
// The same over explicit code structures (nil CodePathsHandler: one made
// over Structures for the call).
TRefListsUsageSet AnalyzeUsageInSubOf(const TCodeStructures* Structures,
                                      TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Obj,
                                      TAbsSubprog* Sub, std::uint8_t Mode,
                                      TListOfRefListsRef& Lists);
// The subprogram Element is declared in; nil at the outer level.
TAbsSubprog* SubprogOf(const TAbsBaseElement* Element);
// Element's references along the code paths of the subprogram it is
// declared in (the full analysis). False when the analysis has nothing
// usable: no subprogram, no code, a pair already being analysed or a
// subprogram too complex.
bool PathLists(TAbsBaseElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
               TListOfRefListsRef& Lists);
// The answer alone.
TRefListsUsageSet GetUsageInSub(TCodeHandler* CodeHandler, TCodePathsHandler* CodePathsHandler,
                                TAbsBaseElement* Obj, TAbsSubprog* Sub, std::uint8_t Mode);

// What S does with its var parameter P is not known: S has no code in the
// run and is none of the predefined routines (an event or other procedural
// value, an external or abstract routine), or S passes P on to a routine
// not known (inherited Read(Buffer, Count) of a class not found); so it may
// read it, and set it.
bool VarParamUseUnknown(const TPascalParameter* P, const TAbsSubprog* S);
// R, a read of a path list, hands the variable's address to a parameter
// of a routine that may write through it: one whose code writes through
// the parameter or hands it on, or that has no code in the run and is no
// predefined routine (an event or other procedural value, an interface
// method, an external routine). The analysis keeps such an address a read
// when the routine never sets the parameter itself.
bool AddressMayBeWritten(const TRef& R);
// R, a reference of the record variable Obj in a path list, sets some of
// its fields only (R.F := 1, Inc(R.F), R.Inner.F := 1): the analysis gives
// such a field write kfSet in place of kfRead, a partial set of Obj.
bool IsPartialSet(const TAbsBaseElement* Obj, const TRef& R);

// Puts the loop test, the code-paths handler and the usage analysis into
// the slots through which the expression checks ask for them. The analysis
// globals do it for their own run when they are made.
void FillCodeAnalysisHooks(TExprAnalysisHooks& Hooks);

}  // namespace korvane
