#pragma once
// What the expression checks and the possible-results search ask of the
// layers above the parser: the control structures the parser builds and
// the code handler keeps, the loops of a module, the code-paths handler and
// the usage analysis along code paths, and one question about predefined
// routines. The code handler and the code-paths handler stay opaque here;
// the layer that provides them installs these hooks once at start-up.
//
// Every hook is process-wide; an unset hook gives the answer named beside
// it, so the expression code works on its own (no structure, no loop, no
// code path).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsSubprog;
class TRefList;
class TStructure;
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
  // Control structures.

  // The enclosing structure; nil for a top structure. Unset: nil.
  TStructure* (*ParentStructure)(const TStructure* S) = nullptr;
  // Exactly an if structure (a case label is none). Unset: false.
  bool (*IsIfStructure)(const TStructure* S) = nullptr;
  // The structure holds no structure of its own. Unset: false.
  bool (*IsLeafStructure)(const TStructure* S) = nullptr;
  // The structure has no parent structure. Unset: true.
  bool (*IsTopStructure)(const TStructure* S) = nullptr;
  // Where the structure starts. Unset: the undefined location.
  TLoc (*StartLoc)(const TStructure* S) = nullptr;
  // For a for structure the location of its loop variable's start
  // assignment; the undefined location for any other structure. Unset:
  // undefined.
  TLoc (*LocForInit)(const TStructure* S) = nullptr;
  // Marks a for structure whose end value looks off by one. Unset: nothing.
  void (*SetLoopVariableBadCondition)(TStructure* S, bool Value) = nullptr;
  // Two places of the parser (a structure and whether its else part had
  // begun) lie in branches of which at most one runs. Unset: false.
  bool (*InExclusiveBranches)(const TStructure* A, bool AInElse, const TStructure* B,
                              bool BInElse) = nullptr;

  // The code handler.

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

  // Predefined routines.

  // The predefined routines whose arguments are safe references (Addr,
  // Assigned, GetMem, High, Length, Low, SetLength, SizeOf ...). Unset:
  // those among the run's predefined routine references (Assigned, GetMem,
  // High, Length, Low, SizeOf).
  bool (*IsSafeRefIntrinsic)(const TAbsElement* Element) = nullptr;
};

void SetExprAnalysisHooks(const TExprAnalysisHooks& Hooks);
const TExprAnalysisHooks& ExprAnalysisHooks();

// The answers of the hooks, with the fallbacks above.
TStructure* StructureParent(const TStructure* S);
bool StructureIsIf(const TStructure* S);
bool StructureIsLeaf(const TStructure* S);
bool StructureIsTop(const TStructure* S);
TLoc StructureStartLoc(const TStructure* S);
TLoc StructureLocForInit(const TStructure* S);
void StructureSetLoopVariableBadCondition(TStructure* S, bool Value);
bool StructuresInExclusiveBranches(const TStructure* A, bool AInElse, const TStructure* B,
                                   bool BInElse);
bool CodeHandlerLocInAnyLoop(TCodeHandler* CodeHandler, TLoc Loc);
std::shared_ptr<TCodePathsHandler> NewCodePathsHandler(TCodeHandler* CodeHandler);
std::uint16_t CallAnalyzeUsageInSub(TCodeHandler* CodeHandler,
                                    TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Element,
                                    TListOfRefListsRef& Lists, std::int32_t Mode,
                                    TAbsSubprog* Sub);
bool CallIsSafeRefIntrinsic(const TAbsElement* Element);

}  // namespace korvane
