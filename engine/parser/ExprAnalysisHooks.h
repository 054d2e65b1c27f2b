#pragma once
// What the expression checks and the possible-results search ask of the
// analysis layer, which sits above the parser: whether a location lies in
// a loop of the code handler's structures, a code-paths handler for them,
// and the usage analysis along code paths. The code handler and the
// code-paths handler stay opaque here.
//
// The answers belong to the run: the parser's run state holds them
// (TParserRunState::AnalysisHooks), the analysis layer's run state fills
// them when it is made, and they are read through the parser's door
// (RunExprAnalysisHooks, engine/parser/ParserRun.h). An empty slot, or no
// run, gives the answer named beside it, so the expression code works on
// its own (no loop, no code path). What the parser's own classes answer
// (the control structures) and what the symbol model answers (the
// predefined routines) is called directly.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsBaseElement;
class TAbsSubprog;
class TRefList;
class TCodeHandler;
class TCodePathsHandler;

// The reference lists of one element along the code paths of a subprogram,
// as the usage analysis hands them out: one list per code path. A set
// marked Cached is shared through the reference-list cache: its lists may
// be handed to several searches, possibly on several threads, so a search
// never changes them.
class TListOfRefLists {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(FLists.size()); }
  TRefList* Items(std::int32_t Index) const;
  void Add(std::unique_ptr<TRefList> List);
  // Every path ends in Halt or a raise (true when there is no path).
  bool AllHaltOrRaise() const;
  bool Cached() const { return FCached; }
  void SetCached(bool Value) { FCached = Value; }

 private:
  std::vector<std::unique_ptr<TRefList>> FLists;
  bool FCached = false;
};
using TListOfRefListsRef = std::shared_ptr<TListOfRefLists>;

// The flag of AnalyzeUsageInSub's result that marks lists fit for putting
// last assigned values into an expression.
inline constexpr std::uint16_t UsageFlagSubstitutable = 64;

struct TExprAnalysisHooks {
  // Some for, repeat or while structure of Loc's module holds Loc. Unset:
  // false.
  bool (*LocInAnyLoop)(TCodeHandler* CodeHandler, TLoc Loc) = nullptr;
  // A new code-paths handler for the code handler's structures, released
  // with its last reference. Unset: nil.
  std::shared_ptr<TCodePathsHandler> (*CreateCodePathsHandler)(TCodeHandler* CodeHandler) =
      nullptr;
  // The usage analysis of Element inside Sub: the set of result flags, and
  // in Lists one reference list per code path (nil when none). Unset: 0
  // and no lists.
  std::uint16_t (*AnalyzeUsageInSub)(TCodeHandler* CodeHandler,
                                     TCodePathsHandler* CodePathsHandler,
                                     TAbsBaseElement* Element, TListOfRefListsRef& Lists,
                                     std::int32_t Mode, TAbsSubprog* Sub) = nullptr;
};

// The answers of the run's slots, with the fallbacks above.
bool CodeHandlerLocInAnyLoop(TCodeHandler* CodeHandler, TLoc Loc);
std::shared_ptr<TCodePathsHandler> NewCodePathsHandler(TCodeHandler* CodeHandler);
std::uint16_t CallAnalyzeUsageInSub(TCodeHandler* CodeHandler,
                                    TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Element,
                                    TListOfRefListsRef& Lists, std::int32_t Mode,
                                    TAbsSubprog* Sub);

}  // namespace korvane
