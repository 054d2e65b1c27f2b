#include "engine/analysis/UsageInSub.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <memory_resource>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/CodePaths.h"
#include "engine/analysis/PathListSet.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

// The working lists of a request come from its paths handler's pool.
using TRefListRef = std::shared_ptr<TRefList>;
using TLists = std::vector<TRefListRef>;

constexpr std::uint32_t MaxIterations = 1000;
constexpr std::size_t MaxNesting = 10;
constexpr std::size_t MaxCombinedLists = 1000;

bool Defined(const TLoc& L) { return L.Line != -1; }

const TRef& RefAt(const TRefList& L, std::int32_t I) {
  return L.List()[static_cast<std::size_t>(I)];
}

// E as a field instance of Obj; nil when it is none.
const TPascalFieldInstance* FieldInstanceOf(const TAbsBaseElement* Obj, const TAbsElement* E) {
  if (E == nullptr || E->ElementClass() != TElementClass::ecPascalFieldInstance) return nullptr;
  const auto* F = static_cast<const TPascalFieldInstance*>(E);
  return F->Owner() == Obj ? F : nullptr;
}

// The nesting of record fields followed when a field write is looked for.
constexpr int MaxFieldDepth = 8;

bool WritesField(const TAbsBaseElement* Obj, const TRef& R, int Depth) {
  if (!R.IsAlsoMemberAccess() || R.Has(TKindType::kfInBrackets) || R.Tag2 == nullptr)
    return false;
  if (!R.InAssignLeftSide() && !R.IsAssignTarget() && !R.IsVarParam() && !R.IsOutParam())
    return false;
  const TPascalFieldInstance* Field = FieldInstanceOf(Obj, R.Tag2);
  if (Field == nullptr) return false;
  // The field's own reference at that place is a write (or, for a record
  // field, writes one of its fields in turn); an object field read to reach
  // one of its members is none.
  const TRefList* Refs = Field->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t I = 0; I < Refs->Count(); ++I) {
    const TRef& X = Refs->List()[static_cast<std::size_t>(I)];
    if (X.Loc.Module != R.Loc.Module || X.Loc.Line != R.Loc.Line) continue;
    if (X.IsSet() || (Depth < MaxFieldDepth && WritesField(Field, X, Depth + 1))) return true;
  }
  return false;
}

// The field of Obj that R reads on its own (R.F); nil for any other
// reference.
TAbsBaseElement* FieldReadAlone(const TAbsBaseElement* Obj, const TRef& R) {
  if (!R.IsRead() || !R.IsAlsoMemberAccess()) return nullptr;
  return const_cast<TPascalFieldInstance*>(FieldInstanceOf(Obj, R.Tag2));
}

// The field writes of a record variable's path lists become partial sets.
void MarkFieldWrites(const TLists& Lists, const TAbsBaseElement* Obj) {
  for (const auto& L : Lists)
    for (std::int32_t I = 0; I < L->Count(); ++I) {
      TRef R = L->GetLocation(I);
      if (!R.IsRead() || !WritesField(Obj, R, 0)) continue;
      R.Kind.Exclude(TKindType::kfRead);
      R.Kind.Include(TKindType::kfSet);
      L->SetLocation(I, R);
    }
}

// The read that the analysis puts before a var argument's reference R: the
// value the routine gets. It keeps R's place, and so stands before R.
TRef ReadBefore(TRef R) {
  R.Kind.Exclude(TKindType::kfSet);
  R.Kind.Exclude(TKindType::kfAssignTarget);
  R.Kind.Include(TKindType::kfRead);
  R.Kind.Include(TKindType::kfParamHandled);
  return R;
}

// R hands a var parameter whole to SizeOf, which takes the size of its type
// and reads nothing of the value the caller passed.
bool SizeOfOfVarParam(const TAbsBaseElement* Obj, const TRef& R) {
  const TAbsSubprog* SizeOf = RunPredefined().PredefinedSizeOf;
  if (SizeOf == nullptr || !Obj->IsExactlyParameter()) return false;
  const TElementFlags Kind = static_cast<const TPascalParameter*>(Obj)->ParamType();
  if (Kind != TElementFlags::efVar_Param && Kind != TElementFlags::efUntypedVar_Param)
    return false;
  const TPascalParameter* P = AsParameter(R.Tag3);
  return P != nullptr && P->SubProgOwner() == SizeOf;
}

template <typename TListRange>
TRefListsUsageSet Summary(const TListRange& Lists) {
  using U = TRefListsUsage;
  TRefListsUsageSet R{U::ruEmpty};
  bool Any = false;
  bool AllInit = true, AllInitOrSet = true, AllSet = true, AllSetFirst = true, AllRead = true,
       AllReadFirst = true;
  for (const TRefList* L : Lists) {
    if (L == nullptr || L->Count() == 0) continue;
    Any = true;
    const bool Init = L->IsInitialized(), Set = L->IsSet(), SetFirst = L->IsSetFirst(),
               Read = L->IsRead(), ReadFirst = L->IsReadFirst();
    auto Row = [&](bool V, U AnyFlag, bool& All) {
      if (V)
        R.Include(AnyFlag);
      else
        All = false;
    };
    Row(Init, U::ruInitAny, AllInit);
    Row(Init || Set, U::ruInitOrSetAny, AllInitOrSet);
    Row(Set, U::ruSetAny, AllSet);
    Row(SetFirst, U::ruSetFirstAny, AllSetFirst);
    Row(Read, U::ruReadAny, AllRead);
    Row(ReadFirst, U::ruReadFirstAny, AllReadFirst);
  }
  if (Any) {
    if (AllInit) R.Include(U::ruInitAll);
    if (AllInitOrSet) R.Include(U::ruInitOrSetAll);
    if (AllSet) R.Include(U::ruSetAll);
    if (AllSetFirst) R.Include(U::ruSetFirstAll);
    if (AllRead) R.Include(U::ruReadAll);
    if (AllReadFirst) R.Include(U::ruReadFirstAll);
  }
  return R;
}

std::vector<const TRefList*> Raw(const TLists& Lists) {
  std::vector<const TRefList*> R;
  R.reserve(Lists.size());
  for (const auto& L : Lists) R.push_back(L.get());
  return R;
}

// One request for one call of AnalyzeUsageInSub.
//
// A request that meets one of the limits (the analyses it makes, their
// nesting, the path lists combined, the paths of a subprogram) is given up
// as a whole: TooComplex is set, and every step returns at once, without
// another analysis, path request or cache entry, up to the entry point,
// which answers ruTooComplex alone.
class TUsageInSubAnalyzer {
 public:
  TUsageInSubAnalyzer(const TCodeStructures* AStructures, TCodePathsHandler* APaths)
      : FStructures(AStructures), FPaths(APaths) {}
  TUsageInSubAnalyzer(const TUsageInSubAnalyzer&) = delete;
  TUsageInSubAnalyzer& operator=(const TUsageInSubAnalyzer&) = delete;

  // Lists: the public result (nil unless WantLists or cached). Meaningless
  // once TooComplex is set.
  TRefListsUsageSet AnalyzeUsage(TAbsBaseElement* Obj, TAbsSubprog* Sub, TLoc FromLoc,
                                 TLoc ToLoc, std::uint8_t Mode, bool WantLists,
                                 TListOfRefListsRef& Lists);
  // The request was given up at a limit.
  bool TooComplex() const { return FTooComplex; }

 private:
  // An entry of the re-entry guard of BuildPathRefLists.
  struct TProtectAnalyze {
    const void* Obj;
    const void* Sub;
    TLoc FirstLoc, LastLoc;
    bool operator==(const TProtectAnalyze&) const = default;
  };

  TRefListsUsageSet UsageOf(TAbsBaseElement* Obj, TAbsSubprog* Sub, TLoc FromLoc, TLoc ToLoc,
                            std::uint8_t Mode) {
    TListOfRefListsRef Ignored;
    return AnalyzeUsage(Obj, Sub, FromLoc, ToLoc, Mode, false, Ignored);
  }
  bool BuildPathRefLists(TLists& Lists, TAbsBaseElement* Obj, TAbsSubprog* Sub, TLoc FromLoc,
                         TLoc ToLoc);
  bool CollectRefsInSub(const TRefList* SrcRefs, TRefList& Target, TAbsBaseElement* Obj,
                        TAbsSubprog* Sub, TLoc FromLoc, TLoc ToLoc);
  bool ElementUsedInSub(TAbsBaseElement* Obj, TAbsSubprog* Sub);
  void PromoteReadsToSets(TLists& Lists, TAbsBaseElement* Obj);
  // Drops the references that an if condition made constant by the
  // element's last assigned value rules out.
  void PruneConstantConditions(TRefList& Refs, const TAbsBaseElement* Obj);
  // The record step: fields assigned before a read of the whole record
  // make it initialised there. True with Early set when the mode allows
  // an answer at once.
  bool RecordStep(TLists& Lists, TAbsPascalVariable* Obj, TPascalType* Type, TAbsSubprog* Sub,
                  TLoc FromLoc, TLoc ToLoc, std::uint8_t Mode, TRefListsUsageSet& Early);
  void PruneByCoveringCases(TLists& Lists, TAbsBaseElement* Obj, TAbsSubprog* Sub);
  // The field that a read at Loc reads is set on every path up to it: the
  // field as a whole, or, for a record field, the fields of it read there.
  bool FieldSetBefore(TAbsBaseElement* Field, TAbsSubprog* Sub, TLoc Loc, int Depth);
  // The paths of Sub; more of them than are followed give the request up.
  const TCodePathList& Paths(TAbsSubprog* Sub) {
    assert(!FTooComplex);
    const TCodePathList& P = FPaths->AnalyzePaths(Sub);
    if (FPaths->GetTooManyPaths()) FTooComplex = true;
    return P;
  }
  // A working list of the request, with its records, from the pool.
  TRefListRef NewList(std::int32_t InitialSize, std::uint16_t PathID) {
    std::pmr::memory_resource* Pool = FPaths->WorkingLists();
    return std::allocate_shared<TRefList>(std::pmr::polymorphic_allocator<TRefList>(Pool),
                                          InitialSize, PathID, Pool);
  }
  // The one list a loop fills for each candidate, reused: as a new list of
  // its initial size on PathID. A candidate that is kept is cloned
  // (CloneList).
  static void Restart(TRefList& L, std::uint16_t PathID) {
    L.Clear();
    L.SetHasExit(false);
    L.SetHasHalt(false);
    L.SetHasRaise(false);
    L.SetHandled(false);
    L.SetPathID(PathID);
  }
  TRefListRef CloneList(const TRefList& Src) {
    TRefListRef L = NewList(std::max<std::int32_t>(1, Src.InitialSize()), Src.PathID());
    L->Clone(Src);
    return L;
  }
  // Gives the request up; the answer is the empty set.
  TRefListsUsageSet GiveUp() {
    FTooComplex = true;
    return {};
  }

  const TCodeStructures* FStructures;
  TCodePathsHandler* FPaths;
  std::uint32_t FNumIterations = 0;
  // The usage requests and path list buildings begun so far.
  std::uint32_t FRequests = 0;
  bool FReadChangedToSet = false;
  bool FTooComplex = false;
  std::vector<TProtectAnalyze> FStackAnalyze;
  std::vector<std::pair<const void*, const void*>> FStackUsageInSub;
  std::vector<std::pair<const void*, const void*>> FStackRefsInSub;
  // Full-window results of this request, by (element, subprogram).
  std::vector<std::pair<std::pair<const void*, const void*>, TLists>> FAnalyzeCache;
};

// Pops the last entry of a guard stack on leaving a scope.
template <typename TStack>
struct TPopOnExit {
  TStack& S;
  ~TPopOnExit() { S.pop_back(); }
};

void CopyPathEnding(const TCodePath& P, TRefList& T) {
  if (P.HasExit)
    T.SetHasExit(true);
  else if (P.HasHalt)
    T.SetHasHalt(true);
  else if (P.HasRaise)
    T.SetHasRaise(true);
}

// The method whose references are the calls of M on Member's owner: M
// itself for a method of that owner; for an instance of a generic type
// whose template M belongs to, the instance's copy of M (the call graph
// names the template's method, the calls are references to the copy). Nil
// when M is no method of the owner.
const TAbsBaseElement* CalledMethodOfOwner(const TAbsSubprog* M, const TAbsBaseElement* Member) {
  const TAbsTypedElement* Owner = Member->Owner();
  if (M->Owner() == Owner) return M;
  if (Owner == nullptr || !Owner->IsExactlyType() || !Owner->HasGenericArgs() ||
      Owner->BaseGenericType() == nullptr || M->Owner() != Owner->BaseGenericType())
    return nullptr;
  const auto* Instance = static_cast<const TPascalType*>(Owner);
  for (const TMembers* List : {&Instance->Members(), &Instance->ClassMembers()})
    for (const TAbsBaseElement* E : *List)
      if (E != nullptr && E->BaseGenericType() == M) return E;
  return nullptr;
}

// Replaces the first call reference of L in Refs by the callee's references.
void ExpandLocalCall(const TRefList& CalleeRefs, TRefList& Refs, TAbsSubprog* L) {
  for (std::int32_t I = 0; I < Refs.Count(); ++I) {
    const TRef Call = RefAt(Refs, I);
    if (!Call.IsCallsLocal() || Call.Tag1 != L) continue;
    for (std::int32_t K = 0; K < CalleeRefs.Count(); ++K) {
      TRef R = RefAt(CalleeRefs, K);
      R.Loc = Call.Loc;
      R.IndexInList = Call.IndexInList;
      R.Tag1 = Call.Tag1;
      R.Kind.Exclude(TKindType::kfCallsLocal);
      R.Kind.Include(TKindType::kfCalledLocal);
      Refs.Insert(R, I + K);
    }
    Refs.Delete(I + CalleeRefs.Count());
    return;
  }
}

TRefListsUsageSet TUsageInSubAnalyzer::AnalyzeUsage(TAbsBaseElement* Obj, TAbsSubprog* Sub,
                                                    TLoc FromLoc, TLoc ToLoc,
                                                    std::uint8_t Mode, bool WantLists,
                                                    TListOfRefListsRef& Lists) {
  assert(!FTooComplex);
  ++FRequests;
  Lists.reset();
  if (Obj == nullptr || Sub == nullptr || !Defined(Sub->CodeBeginsLoc())) return {};
  const std::pair<const void*, const void*> Pair{Obj, Sub};
  if (std::find(FStackUsageInSub.begin(), FStackUsageInSub.end(), Pair) != FStackUsageInSub.end())
    return {};
  const bool FullRequest = !Defined(ToLoc) && Mode == 0;
  TRefListCache* RunCache = FullRequest ? RunRefListCache() : nullptr;
  TElementListsScope::TKept* Kept =
      RunCache != nullptr ? TElementListsScope::For(Obj, Sub) : nullptr;
  if (Kept != nullptr && Kept->Lists) {
    Lists = Kept->Lists;
    return Kept->Usage;
  }
  if (RunCache != nullptr) {
    // The summary was taken when the lists were made: they do not change.
    TRefListsUsageSet Usage;
    if (TListOfRefListsRef Hit = RunCache->Get(Obj, Sub, &Usage)) {
      if (Kept != nullptr) {
        Kept->Lists = Hit;
        Kept->Usage = Usage;
      }
      Lists = std::move(Hit);
      return Usage;
    }
  }
  if (++FNumIterations > MaxIterations) return GiveUp();
  FStackUsageInSub.push_back(Pair);
  TPopOnExit<decltype(FStackUsageInSub)> Pop{FStackUsageInSub};
  if (FStackUsageInSub.size() >= MaxNesting) return GiveUp();

  TLists Found;
  const bool AnyRefs = BuildPathRefLists(Found, Obj, Sub, FromLoc, ToLoc);
  if (FTooComplex) return {};
  if (AnyRefs) {
    PromoteReadsToSets(Found, Obj);
    if (FTooComplex) return {};
    auto* Var = ElementClassInherits(Obj->ElementClass(), TElementClass::ecAbsPascalVariable)
                    ? static_cast<TAbsPascalVariable*>(Obj)
                    : nullptr;
    TPascalType* RecType = nullptr;
    if (Var != nullptr && Var->IsRecord())
      RecType = Var->BottomType() != nullptr ? Var->BottomType() : Var->PasType();
    if (RecType != nullptr) {
      MarkFieldWrites(Found, Obj);
      TRefListsUsageSet Early;
      const bool Answered = RecordStep(Found, Var, RecType, Sub, FromLoc, ToLoc, Mode, Early);
      if (FTooComplex) return {};
      if (Answered) return Early;
    }
  }
  const TRefListsUsageSet Result = Summary(Raw(Found));

  if (WantLists || RunCache != nullptr) {
    auto Out = std::make_shared<TListOfRefLists>();
    for (const auto& L : Found) {
      auto Copy = std::make_unique<TRefList>(std::max<std::int32_t>(1, L->InitialSize()),
                                             L->PathID());
      Copy->CloneCounted(*L);
      Out->Add(std::move(Copy));
    }
    if (RunCache != nullptr) {
      Out->SetCached(true);
      RunCache->Add(Obj, Sub, Out, Result);
      if (Kept != nullptr) {
        Kept->Lists = Out;
        Kept->Usage = Result;
      }
    }
    Lists = Out;
  }
  return Result;
}

bool TUsageInSubAnalyzer::BuildPathRefLists(TLists& Lists, TAbsBaseElement* Obj,
                                            TAbsSubprog* Sub, TLoc FromLoc, TLoc ToLoc) {
  ++FRequests;
  const TProtectAnalyze Key{Obj, Sub, FromLoc, ToLoc};
  if (std::find(FStackAnalyze.begin(), FStackAnalyze.end(), Key) != FStackAnalyze.end())
    return false;
  FStackAnalyze.push_back(Key);
  TPopOnExit<decltype(FStackAnalyze)> Pop{FStackAnalyze};

  const bool FullWindow = !Defined(FromLoc) && !Defined(ToLoc);
  const std::pair<const void*, const void*> Pair{Obj, Sub};
  if (FullWindow) {
    for (const auto& E : FAnalyzeCache)
      if (E.first == Pair) {
        Lists.insert(Lists.end(), E.second.begin(), E.second.end());
        return true;
      }
  }
  // Whether anything but the collecting of the references was asked
  // before the paths gave the request up; when nothing was, the pair gives
  // up there again, whatever asks for it, and the collecting is skipped.
  if (FullWindow && FPaths->UsageGivenUpAtPaths(Obj, Sub)) {
    Paths(Sub);
    if (FTooComplex) return false;
  }
  const std::uint32_t RequestsBefore = FRequests;
  auto PathsOrNote = [&]() -> const TCodePathList& {
    const bool Alone = FRequests == RequestsBefore;
    const TCodePathList& P = Paths(Sub);
    if (FTooComplex && FullWindow && Alone) FPaths->NoteUsageGivenUpAtPaths(Obj, Sub);
    return P;
  };

  TLists Result;
  bool Answer = false;
  TRefListRef Refs = NewList(8, 0);
  const bool AnyRefs = CollectRefsInSub(Obj->RefList(), *Refs, Obj, Sub, FromLoc, ToLoc);
  if (FTooComplex) return false;
  if (AnyRefs) {
    Answer = true;
    Refs->ReplaceMagic();

    // Calls of local subprograms are replaced by what the callee does with
    // the element, once per path list of the callee.
    TLists Combined;
    std::int32_t Expansions = 0;
    for (std::int32_t I = 0; I < Refs->Count(); ++I) {
      const TRef& R = RefAt(*Refs, I);
      TAbsSubprog* L = R.IsCallsLocal() ? AsSubprog(R.Tag1) : nullptr;
      if (L == nullptr || L == Sub) continue;
      TAbsBaseElement* CalleeObj = Obj;
      if (L->IsMethod() && Obj->ElementClass() == TElementClass::ecPascalFieldInstance &&
          static_cast<TPascalFieldInstance*>(Obj)->StrucField() != nullptr)
        CalleeObj = static_cast<TPascalFieldInstance*>(Obj)->StrucField();
      TLists CalleeLists;
      const bool CalleeRefs = BuildPathRefLists(CalleeLists, CalleeObj, L, FromLoc, ToLoc);
      if (FTooComplex) return false;
      if (!CalleeRefs) continue;
      ++Expansions;
      if (Expansions == 1) {
        for (const auto& C : CalleeLists) {
          TRefListRef Copy = CloneList(*Refs);
          ExpandLocalCall(*C, *Copy, L);
          Combined.push_back(Copy);
          if (Combined.size() > MaxCombinedLists) {
            GiveUp();
            return false;
          }
        }
      } else {
        const std::size_t M = Combined.size();
        const std::size_t N = CalleeLists.size();
        if (N == 0) continue;
        if (M * N > MaxCombinedLists) {
          GiveUp();
          return false;
        }
        for (std::size_t Copy = 1; Copy < N; ++Copy)
          for (std::size_t K = 0; K < M; ++K) Combined.push_back(CloneList(*Combined[K]));
        for (std::size_t Nn = 0; Nn < N; ++Nn)
          for (std::size_t K = Nn * M; K < Nn * M + M; ++K)
            ExpandLocalCall(*CalleeLists[Nn], *Combined[K], L);
      }
    }
    // The first of the combined lists that are basically the same stays.
    if (Combined.size() > 1) {
      TPathListSet Seen;
      std::erase_if(Combined, [&Seen](const TRefListRef& C) { return !Seen.AddIfNew(*C); });
    }
    if (Combined.empty()) Combined.push_back(Refs);

    const TCodePathList& P = PathsOrNote();
    if (FTooComplex) return false;
    TRefList T(8, 0);
    TPathListSet Found;
    for (const TCodePath* Path : P) {
      for (const auto& C : Combined) {
        Restart(T, static_cast<std::uint16_t>(Path->ID));
        const bool Used = Path->RefsUsed(*C, T, Sub);
        if (Used) PruneConstantConditions(T, Obj);
        CopyPathEnding(*Path, T);
        if (!Found.Contains(T, Used)) {
          Result.push_back(CloneList(T));
          Found.Add(*Result.back());
        }
      }
    }
  } else {
    // No reference in the window: one empty list per distinct path ending.
    const TCodePathList& P = PathsOrNote();
    if (FTooComplex) return false;
    TRefList T(2, 0);
    TPathListSet Found;
    for (const TCodePath* Path : P) {
      Restart(T, 0);
      CopyPathEnding(*Path, T);
      if (!Found.Contains(T, false)) {
        Result.push_back(CloneList(T));
        Found.Add(*Result.back());
      }
    }
  }
  PruneByCoveringCases(Result, Obj, Sub);
  if (FTooComplex) return false;
  if (FullWindow) FAnalyzeCache.push_back({Pair, Result});
  Lists.insert(Lists.end(), Result.begin(), Result.end());
  return Answer;
}

bool TUsageInSubAnalyzer::CollectRefsInSub(const TRefList* SrcRefs, TRefList& Target,
                                           TAbsBaseElement* Obj, TAbsSubprog* Sub,
                                           TLoc FromLoc, TLoc ToLoc) {
  Target.Clear();
  if (!Defined(Sub->CodeBeginsLoc())) return false;
  bool Answer = false;
  if (SrcRefs != nullptr) {
    for (std::int32_t I = 0; I < SrcRefs->Count(); ++I) {
      TRef R = RefAt(*SrcRefs, I);
      if (!LocInSubCode(R.Loc, Sub)) continue;
      if (Defined(FromLoc) && R.Loc.Line < FromLoc.Line) continue;
      if (Defined(ToLoc) && R.Loc.Line > ToLoc.Line) continue;
      if (SizeOfOfVarParam(Obj, R)) continue;
      Answer = true;
      TPascalParameter* P = AsParameter(R.Tag3);
      TAbsSubprog* PSub = P != nullptr ? AsSubprog(P->SubProgOwner()) : nullptr;
      if (P != nullptr && R.IsVarParam() && !R.IsParamHandled() && VarParamUseUnknown(P, PSub)) {
        // A routine without code here (an event, an external routine), or
        // one that hands the parameter on to a routine not known, may read
        // the value before it writes one back: a possible read, which reads
        // no unset value.
        TRef Read = ReadBefore(R);
        Read.Kind.Include(TKindType::kfSafeRead);
        Target.Add(Read);
      } else if (PSub != nullptr && R.IsVarParam() && !R.IsParamHandled() && PSub != Sub) {
        // What the routine does with its var parameter decides what the
        // argument's reference stands for.
        const TRefListsUsageSet U = UsageOf(P, PSub, UndefinedLoc, UndefinedLoc, 2);
        if (FTooComplex) return false;
        if (U.Contains(TRefListsUsage::ruReadFirstAny)) {
          if (U.Contains(TRefListsUsage::ruSetAny) || U.Contains(TRefListsUsage::ruInitAny)) {
            TRef Read = ReadBefore(R);
            Read.Kind.Include(TKindType::kfCallsLocal);
            Read.Kind.Exclude(TKindType::kfCalledLocal);
            Target.Add(Read);
          } else {
            R.Kind.Include(TKindType::kfParamHandled);
            R.ChangeSetToRead();
          }
        }
      }
      Target.Add(R);
    }
  }

  bool Appended = false;
  // Calls of local subprograms (and local siblings) that use the element.
  for (std::int32_t C = 0; C < Sub->NumCalls(); ++C) {
    TAbsSubprog* L = Sub->CallsItem(C);
    if (L == nullptr || L == Sub) continue;
    if (!Sub->IsDirectLocalSubToMe(L) && !Sub->IsLocalSubSibling(L)) continue;
    if (L->RefList() == nullptr) continue;
    bool Uses = false, Asked = false;
    for (std::int32_t I = 0; I < L->RefList()->Count(); ++I) {
      const TRef& CallRef = RefAt(*L->RefList(), I);
      if (!LocInSubCode(CallRef.Loc, Sub)) continue;
      if (!Asked) {
        Uses = ElementUsedInSub(Obj, L);
        Asked = true;
      }
      if (!Uses) break;
      // At the call's place, so that it keeps its order among the
      // element's references of its line.
      TRef Call{};
      Call.IndexInList = CallRef.IndexInList;
      Call.Loc = CallRef.Loc;
      Call.Kind.Include(TKindType::kfCallsLocal);
      Call.Tag1 = L;
      Target.Add(Call);
      Appended = Answer = true;
    }
  }

  // Methods of the same class that touch a field or property.
  const TElementClass OC = Obj->ElementClass();
  TAbsBaseElement* Member = nullptr;
  if (OC == TElementClass::ecPascalField || OC == TElementClass::ecPascalProperty)
    Member = Obj;
  else if (OC == TElementClass::ecPascalFieldInstance)
    Member = static_cast<TPascalFieldInstance*>(Obj)->StrucField();
  else if (OC == TElementClass::ecPascalPropertyInstance)
    Member = static_cast<TPascalPropertyInstance*>(Obj)->Prop();
  if (Member != nullptr && Obj->Owner() != nullptr && Member->Owner() != nullptr &&
      Sub->NumCalls() > 0) {
    for (std::int32_t C = 0; C < Sub->NumCalls(); ++C) {
      TAbsSubprog* M = Sub->CallsItem(C);
      if (M == nullptr || M == Sub) continue;
      const TAbsBaseElement* Called = CalledMethodOfOwner(M, Member);
      if (Called == nullptr || Called->RefList() == nullptr) continue;
      const TRefListsUsageSet U = UsageOf(Member, M, UndefinedLoc, UndefinedLoc, 3);
      if (FTooComplex) return false;
      const bool SetAll = U.Contains(TRefListsUsage::ruSetAll);
      const bool ReadAny = U.Contains(TRefListsUsage::ruReadAny);
      if (!U.Contains(TRefListsUsage::ruInitOrSetAll) && !ReadAny) continue;
      for (std::int32_t I = 0; I < Called->RefList()->Count(); ++I) {
        const TRef& CallRef = RefAt(*Called->RefList(), I);
        if (!LocInSubCode(CallRef.Loc, Sub)) continue;
        // Both at the call's place, the write first only when the method
        // writes first on all its paths and does not read first on all.
        TRef W{};
        W.Loc = CallRef.Loc;
        W.IndexInList = CallRef.IndexInList;
        W.Kind.Include(TKindType::kfSet);
        TRef Rd{};
        Rd.Loc = CallRef.Loc;
        Rd.IndexInList = CallRef.IndexInList;
        Rd.Kind.Include(TKindType::kfRead);
        const bool WriteFirst = SetAll && U.Contains(TRefListsUsage::ruSetFirstAll) &&
                                !(ReadAny && U.Contains(TRefListsUsage::ruReadFirstAll));
        if (SetAll && WriteFirst) Target.Add(W);
        if (ReadAny) Target.Add(Rd);
        if (SetAll && !WriteFirst) Target.Add(W);
        if (SetAll) FReadChangedToSet = true;
        Appended = Answer = true;
      }
    }
  }
  if (Appended && Target.Count() > 1) Target.SortByLocIndex();
  return Answer;
}

bool TUsageInSubAnalyzer::ElementUsedInSub(TAbsBaseElement* Obj, TAbsSubprog* Sub) {
  const std::pair<const void*, const void*> Pair{Obj, Sub};
  if (std::find(FStackRefsInSub.begin(), FStackRefsInSub.end(), Pair) != FStackRefsInSub.end())
    return false;
  FStackRefsInSub.push_back(Pair);
  TPopOnExit<decltype(FStackRefsInSub)> Pop{FStackRefsInSub};
  if (Obj->RefList() != nullptr && Obj->RefList()->AnyRefInSub(Sub)) return true;
  for (std::int32_t C = 0; C < Sub->NumCalls(); ++C) {
    TAbsSubprog* L = Sub->CallsItem(C);
    if (L == nullptr || L == Sub) continue;
    if ((Sub->IsDirectLocalSubToMe(L) || Sub->IsLocalSubSibling(L)) && ElementUsedInSub(Obj, L))
      return true;
  }
  if (Obj->ElementClass() == TElementClass::ecPascalFieldInstance) {
    auto* FI = static_cast<TPascalFieldInstance*>(Obj);
    auto* V = dynamic_cast<TAbsBaseElement*>(FI->Owner());
    if (V != nullptr && FI->StrucField() != nullptr && V->RefList() != nullptr) {
      for (std::int32_t I = 0; I < V->RefList()->Count(); ++I) {
        const TRef& R = RefAt(*V->RefList(), I);
        TAbsSubprog* M = R.IsAlsoMemberAccess() ? AsSubprog(R.Tag2) : nullptr;
        if (M != nullptr && M != Sub && ElementUsedInSub(FI->StrucField(), M)) return true;
      }
    }
  }
  return false;
}

void TUsageInSubAnalyzer::PromoteReadsToSets(TLists& Lists, TAbsBaseElement* Obj) {
  const bool PointerOrString = Obj->IsPointerVar() || Obj->IsString();
  for (const auto& L : Lists) {
    for (std::int32_t I = 0; I < L->Count(); ++I) {
      TRef R = RefAt(*L, I);
      if (R.IsRead() && R.IsAfterAt()) {
        // An address taken counts as a write unless the routine it goes to
        // only reads through it.
        bool KeepRead = false;
        TPascalParameter* P = AsParameter(R.Tag3);
        TAbsSubprog* S = P != nullptr ? AsSubprog(P->SubProgOwner()) : nullptr;
        if (S != nullptr) {
          if (SameTextAscii(S->Name(), "CompareMem") ||
              SameTextAscii(S->Name(), "DynArraySetLength")) {
            KeepRead = true;
          } else if (!S->IsExternal()) {
            const TRefListsUsageSet U = UsageOf(P, S, UndefinedLoc, UndefinedLoc, 0);
            if (FTooComplex) return;
            KeepRead = !(U == TRefListsUsageSet{TRefListsUsage::ruTooComplex}) &&
                       !U.Contains(TRefListsUsage::ruSetAny);
          }
        }
        if (!KeepRead) {
          R.Kind.Include(TKindType::kfSet);
          R.Kind.Exclude(TKindType::kfRead);
          L->SetLocation(I, R);
        }
        continue;
      }
      if (!PointerOrString || !R.IsRead() || !R.IsTypecasted() || !R.IsAssignSource() ||
          R.Tag1 == nullptr || R.Tag4 == nullptr || !R.Tag4->IsPointerVar())
        continue;
      auto* V = dynamic_cast<TAbsBaseElement*>(R.Tag4);
      if (V == nullptr || V->RefList() == nullptr) continue;
      for (std::int32_t K = 0; K < V->RefList()->Count(); ++K) {
        const TRef& X = RefAt(*V->RefList(), K);
        if (!RefAfter(X, R)) continue;
        if (X.IsDereferenced() || (X.IsSet() && X.IsElementFollows())) {
          R.Kind.Include(TKindType::kfSet);
          R.Kind.Exclude(TKindType::kfRead);
          L->SetLocation(I, R);
          break;
        }
      }
    }
  }
}

bool VariantPartCoveredByFields(const TPascalType* RecordType,
                                const std::vector<const TAbsTypedElement*>& Fields) {
  if (RecordType == nullptr || RecordType->Members().Empty()) return true;
  std::vector<TAbsTypedElement*> Variants;
  std::int32_t Branches = 0;
  RecordType->Members().CopyVariantFieldsToList(Variants, Branches);
  for (std::int32_t B = 1; B <= Branches; ++B) {
    bool Any = false, All = true;
    for (const TAbsTypedElement* V : Variants) {
      if (V->CaseBranchIndex() != B) continue;
      Any = true;
      if (std::find(Fields.begin(), Fields.end(), V) == Fields.end()) All = false;
    }
    if (Any && All) return true;
  }
  return false;
}

bool TUsageInSubAnalyzer::RecordStep(TLists& Lists, TAbsPascalVariable* Obj, TPascalType* Type,
                                     TAbsSubprog* Sub, TLoc FromLoc, TLoc ToLoc,
                                     std::uint8_t Mode, TRefListsUsageSet& Early) {
  using UF = TRefListsUsage;
  std::vector<TAbsTypedElement*> Fields;
  std::int32_t Branches = 0, NumStatic = 0, NumVariant = 0;
  Type->Members().CopyFieldsToList(Fields, Branches, NumStatic, NumVariant);
  bool ReadFirst = false, InitSeen = false, SetSeen = false, ReadSeen = false;
  bool AllInit = true, AllSet = true;
  auto ReadFirstAnswer = [&]() -> bool {
    if (Mode != 2 || !ReadFirst) return false;
    if (SetSeen) {
      Early = TRefListsUsageSet{UF::ruInitOrSetAny, UF::ruSetAny, UF::ruReadFirstAny};
      return true;
    }
    if (InitSeen) {
      Early = TRefListsUsageSet{UF::ruInitAny, UF::ruInitOrSetAny, UF::ruReadFirstAny};
      return true;
    }
    return false;
  };
  auto MarkRest = [](TRefList& L, std::int32_t From) {
    for (std::int32_t K = From; K < L.Count(); ++K) L.AddInitializedToKind(K);
  };
  for (const auto& LP : Lists) {
    TRefList& L = *LP;
    if (L.Count() == 0) continue;
    // 0 unknown, 1 not initialised, 2 initialised.
    std::vector<std::uint8_t> State(Fields.size(), 0);
    for (std::int32_t K = 0; K < L.Count(); ++K) {
      const TRef R = RefAt(L, K);
      if (Defined(FromLoc) && R.Loc.Line < FromLoc.Line) continue;
      if (Defined(ToLoc) && R.Loc.Line > ToLoc.Line) break;
      if (K == 0 && R.IsRead() && !R.Initialized()) ReadFirst = true;
      if (R.Initialized()) InitSeen = true;
      if (R.IsSet() && !IsPartialSet(Obj, R)) SetSeen = true;
      if (ReadFirstAnswer()) return true;
      if (R.IsRead()) {
        if (Mode == 4) {
          Early = TRefListsUsageSet{UF::ruReadAny};
          return true;
        }
        ReadSeen = true;
      }
      if (R.IsSet() && !IsPartialSet(Obj, R)) {
        MarkRest(L, K);
        break;
      }
      if (!R.IsRead() && !R.IsSet()) continue;
      FReadChangedToSet = false;
      bool AllStatic = true;
      for (std::int32_t F = 0; F < NumStatic && F < static_cast<std::int32_t>(Fields.size()); ++F) {
        TAbsTypedElement* Field = Fields[static_cast<std::size_t>(F)];
        if (Field->IsManaged() || State[static_cast<std::size_t>(F)] == 2) continue;
        TAbsBaseElement* FE = Field->ElementClass() == TElementClass::ecPascalField
                                  ? Obj->GetFieldOrFieldInstance(static_cast<TPascalField*>(Field))
                                  : Field;
        const TLoc Start =
            State[static_cast<std::size_t>(F)] == 1 && K > 0 ? RefAt(L, K - 1).Loc : UndefinedLoc;
        const TRefListsUsageSet U = UsageOf(FE, Sub, Start, R.Loc, 1);
        if (FTooComplex) return false;
        if (!U.Contains(UF::ruInitOrSetAll)) {
          State[static_cast<std::size_t>(F)] = 1;
          AllStatic = false;
          break;
        }
        State[static_cast<std::size_t>(F)] = 2;
      }
      if (!AllStatic) {
        // A read of one field that is set by then reads no unset value.
        if (TAbsBaseElement* Field = FieldReadAlone(Obj, R); Field != nullptr) {
          const bool SetBefore = FieldSetBefore(Field, Sub, R.Loc, 0);
          if (FTooComplex) return false;
          if (SetBefore) {
            TRef Safe = R;
            Safe.Kind.Include(TKindType::kfSafeRead);
            L.SetLocation(K, Safe);
          }
        }
        continue;
      }
      bool Initialised = true;
      if (NumVariant > 0) {
        std::vector<const TAbsTypedElement*> Done;
        for (std::size_t F = static_cast<std::size_t>(std::max(0, NumStatic)); F < Fields.size();
             ++F) {
          TAbsTypedElement* Field = Fields[F];
          bool Ok = Field->IsManaged() || State[F] == 2;
          if (!Ok) {
            TAbsBaseElement* FE =
                Field->ElementClass() == TElementClass::ecPascalField
                    ? Obj->GetFieldOrFieldInstance(static_cast<TPascalField*>(Field))
                    : Field;
            Ok = UsageOf(FE, Sub, UndefinedLoc, R.Loc, 1).Contains(UF::ruInitOrSetAll);
            if (FTooComplex) return false;
          }
          if (Ok) Done.push_back(Field);
        }
        Initialised = VariantPartCoveredByFields(Type, Done);
      }
      if (!Initialised) continue;
      InitSeen = true;
      if (ReadFirstAnswer()) return true;
      if (R.InAssignLeftSide() != FReadChangedToSet) L.AddInitializedToKind(K);
      MarkRest(L, K + 1);
      break;
    }
    if (!InitSeen) AllInit = false;
    if (!SetSeen) AllSet = false;
    if (!AllInit && !AllSet && (Mode == 1 || (Mode == 3 && ReadSeen))) {
      Early = TRefListsUsageSet{UF::ruEmpty};
      return true;
    }
  }
  return false;
}

bool TUsageInSubAnalyzer::FieldSetBefore(TAbsBaseElement* Field, TAbsSubprog* Sub, TLoc Loc,
                                         int Depth) {
  const bool SetOnEveryPath =
      UsageOf(Field, Sub, UndefinedLoc, Loc, 1).Contains(TRefListsUsage::ruInitOrSetAll);
  if (FTooComplex) return false;
  if (SetOnEveryPath) return true;
  if (Depth >= MaxFieldDepth || Field->RefList() == nullptr) return false;
  bool Any = false;
  const TRefList& Refs = *Field->RefList();
  for (std::int32_t I = 0; I < Refs.Count(); ++I) {
    const TRef& R = RefAt(Refs, I);
    if (R.Loc.Module != Loc.Module || R.Loc.Line != Loc.Line) continue;
    TAbsBaseElement* Inner = FieldReadAlone(Field, R);
    if (Inner == nullptr) continue;
    // A request given up answers false here too.
    if (!FieldSetBefore(Inner, Sub, Loc, Depth + 1)) return false;
    Any = true;
  }
  return Any;
}

void TUsageInSubAnalyzer::PruneConstantConditions(TRefList& Refs, const TAbsBaseElement* Obj) {
  if (AnalysisGlobals == nullptr || AnalysisGlobals->ExprManager == nullptr ||
      FStructures == nullptr)
    return;
  const TRawExpressions& Raw = AnalysisGlobals->ExprManager->GetRawExpressions();
  auto Recorded = [&](std::uint32_t Index) -> const TBaseExpression* {
    return Index != 0 ? Raw.Items(static_cast<std::int32_t>(Index)) : nullptr;
  };
  bool Dropped = false;
  std::int32_t K = -1;
  for (TRef C = Refs.FirstInIfCondition(K); K >= 0; C = Refs.NextInIfCondition(K + 1, K)) {
    if (!Defined(C.Loc)) continue;
    std::int32_t W = -1;
    for (std::int32_t J = K; J >= 0 && W < 0; --J)
      if (RefAt(Refs, J).IsSet()) W = J;
    if (W < 0) continue;
    const TBaseExpression* V = Recorded(RefAt(Refs, W).Expression1);
    if (V == nullptr || V->ValueType() == TExprValueType::vtUnknown) continue;
    const auto* E = dynamic_cast<const TExpression*>(Recorded(C.Expression1));
    if (E == nullptr) continue;
    std::unique_ptr<TExpression> Clone = TExpression::CreateClone(*E, false);
    if (Clone == nullptr) continue;
    bool Placed = false;
    {
      const auto& Objs = Clone->RawObjects();
      auto& Keys = Clone->ProcessedStringsKey();
      auto& Tokens = Clone->ProcessedTokens();
      const std::size_t N = std::min({Objs.size(), Keys.size(), Tokens.size()});
      for (std::size_t P = 0; P < N; ++P) {
        if (Objs[P] != Obj) continue;
        Keys[P] = V->ValueAsStringKey();
        Tokens[P] = V->ValueAsToken();
        Placed = true;
      }
    }
    if (!Placed) continue;
    Clone->ResolveFunctions();
    if (!Clone->ProduceResult() || Clone->ValueType() != TExprValueType::vtBoolean) continue;
    const bool B = Clone->FinalValue().VBoolean;
    TCondStructure* S = nullptr;
    if (!FindInnermostCondStructureAt(*FStructures, C.Loc, S) || S == nullptr) continue;
    for (std::int32_t J = K + 1; J < Refs.Count(); ++J) {
      const TRef R = RefAt(Refs, J);
      if (!Defined(R.Loc)) continue;
      bool Drop = false;
      if (!S->LocInStructure(R.Loc)) {
        TLoc X;
        const TStrucBlock* MB = S->MainBlock();
        const TStrucBlock* EB = S->ElseBlock();
        Drop = (B && ExitCalledBetween(MB->StartLoc(), MB->StopLoc(), X)) ||
               (!B && EB != nullptr && ExitCalledBetween(EB->StartLoc(), EB->StopLoc(), X));
      } else {
        const bool InMain = S->LocInMainBlock(R.Loc);
        Drop = (InMain && !B) || (!InMain && B);
      }
      if (Drop) {
        Refs.SetLocation(J, UndefinedRef);
        Dropped = true;
      }
    }
  }
  if (Dropped) Refs.RemoveUndefined();
}

void TUsageInSubAnalyzer::PruneByCoveringCases(TLists& Lists, TAbsBaseElement* Obj,
                                               TAbsSubprog* Sub) {
  if (FStructures == nullptr || Lists.empty() || Obj->RefList() == nullptr) return;
  // The cases that can prune lie in the subprogram's code: those starting
  // there when the module's cases are in start order, else the whole range
  // of the code's module is searched.
  std::int32_t Start = -1, Stop = -1;
  const TModIndex Module = Sub->CodeBeginsLoc().Module;
  const IQuorList& Cases = FStructures->CaseStructures;
  if (FStructures->StructuresStartingWithin(TStructureType::stCase, Module, Sub->CodeBeginsLoc(),
                                            Sub->CodeEndsLoc(), Start, Stop)) {
    --Stop;
  } else {
    if (!FStructures->GetStartStopIndex(Module, TStructureType::stCase, Start, Stop)) return;
    Stop = std::min(Stop, Cases->Count() - 1);
  }
  std::int16_t Deepest = -1;
  for (std::int32_t I = Start; I <= Stop; ++I)
    Deepest = std::max(Deepest, static_cast<TStructure*>(Cases->GetListValue(I))->Level());
  for (std::int16_t Level = Deepest; Level >= 0; --Level) {
    for (std::int32_t I = Start; I <= Stop; ++I) {
      auto* C = static_cast<TCaseStructure*>(Cases->GetListValue(I));
      if (C->Level() != Level || !LocInSubCode(C->StartLoc(), Sub)) continue;
      if (!C->CoversAllValues(nullptr, nullptr) || !C->RefsInAllLabels(Obj->RefList())) continue;
      const TCodePathList& P = Paths(Sub);
      if (FTooComplex) return;
      std::erase_if(Lists, [&](const TRefListRef& L) {
        const TCodePath* Path = FindPathByID(P, L->PathID());
        return Path != nullptr && Path->IsValidLoc(C->StartLoc(), Sub) &&
               !C->RefInAnyLabel(L.get());
      });
    }
  }
}

std::mutex& RunCacheLock() {
  static std::mutex M;
  return M;
}

}  // namespace

bool VarParamUseUnknown(const TPascalParameter* P, const TAbsSubprog* S) {
  if (S == nullptr || (!Defined(S->CodeBeginsLoc()) && !S->PreDefined())) return true;
  // Handed on to a routine not known, which may read it and may set it.
  const TRefList* Refs = P != nullptr ? P->RefList() : nullptr;
  if (Refs == nullptr) return false;
  for (std::int32_t I = 0; I < Refs->Count(); ++I)
    if (Refs->GetLocation(I).IsUnkParam()) return true;
  return false;
}

namespace {

// The code of P's routine only reads through the address P is given: it
// neither writes through it (P^ := X, P^ passed to a var or out parameter,
// a typecast of P written through) nor hands it on (to a routine, to
// another variable), takes its address, sets it or uses it in assembler
// code, where what it points at may be written.
bool OnlyReadThrough(const TPascalParameter& P) {
  const TRefList* Refs = P.RefList();
  if (Refs == nullptr) return true;
  for (std::int32_t I = 0; I < Refs->Count(); ++I) {
    const TRef R = Refs->GetLocation(I);
    if (R.IsSet() || R.InAssignLeftSide() || R.IsAfterAt() || R.Has(TKindType::kfAsmCode) ||
        R.IsVarParam() || R.IsOutParam())
      return false;
    if ((R.IsAssignSource() || IsAnyParamKind(R.Kind)) && !R.IsDereferenced()) return false;
  }
  return true;
}

}  // namespace

bool AddressMayBeWritten(const TRef& R) {
  if (!R.IsRead() || !R.IsAfterAt()) return false;
  const TPascalParameter* P = AsParameter(R.Tag3);
  if (P == nullptr) return false;
  const TAbsSubprog* S = AsSubprog(P->SubProgOwner());
  if (S == nullptr) return true;
  if (SameTextAscii(S->Name(), "CompareMem") || SameTextAscii(S->Name(), "DynArraySetLength"))
    return false;
  if (!Defined(S->CodeBeginsLoc())) return !S->PreDefined();
  return !OnlyReadThrough(*P);
}

bool IsPartialSet(const TAbsBaseElement* Obj, const TRef& R) {
  return R.IsSet() && WritesField(Obj, R, 0);
}

// --- Summary and cache ---------------------------------------------------------

std::uint16_t UsageSetToBits(const TRefListsUsageSet& S) {
  std::uint16_t R = 0;
  for (int I = 0; I <= 15; ++I)
    if (S.Contains(static_cast<TRefListsUsage>(I))) R = static_cast<std::uint16_t>(R | (1u << I));
  return R;
}

TRefListCache::TShard& TRefListCache::ShardOf(const TKey& Key) const {
  // The top bits of a second mix: the maps inside a shard use the low ones.
  const std::uint64_t H =
      static_cast<std::uint64_t>(TPointerPairHash{}(Key)) * 0xD6E8FEB86659FD93ull;
  return FShards[static_cast<std::size_t>(H >> (64 - kShardBits))];
}

TRefListsUsageSet GetUsage(const TListOfRefLists& Lists) {
  std::vector<const TRefList*> R;
  R.reserve(static_cast<std::size_t>(Lists.Count()));
  for (std::int32_t I = 0; I < Lists.Count(); ++I) R.push_back(Lists.Items(I));
  return Summary(R);
}

TListOfRefListsRef TRefListCache::Get(const TAbsBaseElement* Obj, const TAbsSubprog* Sub,
                                      TRefListsUsageSet* Usage) const {
  const TKey Key{Obj, Sub};
  TShard& Shard = ShardOf(Key);
  std::lock_guard<std::mutex> G(Shard.Lock);
  auto It = Shard.Map.find(Key);
  if (It == Shard.Map.end()) return nullptr;
  if (Usage != nullptr) *Usage = It->second.Usage;
  return It->second.Lists;
}

void TRefListCache::Add(const TAbsBaseElement* Obj, const TAbsSubprog* Sub,
                        TListOfRefListsRef Value) {
  const TRefListsUsageSet Usage = Value ? GetUsage(*Value) : TRefListsUsageSet{};
  Add(Obj, Sub, std::move(Value), Usage);
}

void TRefListCache::Add(const TAbsBaseElement* Obj, const TAbsSubprog* Sub,
                        TListOfRefListsRef Value, TRefListsUsageSet Usage) {
  const TKey Key{Obj, Sub};
  TShard& Shard = ShardOf(Key);
  TEntry Old;
  {
    std::lock_guard<std::mutex> G(Shard.Lock);
    TEntry& Slot = Shard.Map[Key];
    Old = std::move(Slot);
    Slot = TEntry{std::move(Value), Usage};
  }
  // A replaced value goes outside the lock.
}

void TRefListCache::Release(const TAbsBaseElement* Obj, const TAbsSubprog* Sub) {
  const TKey Key{Obj, Sub};
  TShard& Shard = ShardOf(Key);
  TEntry Old;
  {
    std::lock_guard<std::mutex> G(Shard.Lock);
    const auto It = Shard.Map.find(Key);
    if (It == Shard.Map.end()) return;
    Old = std::move(It->second);
    Shard.Map.erase(It);
  }
  // The lists go outside the lock.
}

bool TRefListCache::TooComplex(const TAbsBaseElement* Obj, const TAbsSubprog* Sub) const {
  const TKey Key{Obj, Sub};
  TShard& Shard = ShardOf(Key);
  std::lock_guard<std::mutex> G(Shard.Lock);
  return Shard.TooComplex.contains(Key);
}

void TRefListCache::AddTooComplex(const TAbsBaseElement* Obj, const TAbsSubprog* Sub) {
  const TKey Key{Obj, Sub};
  TShard& Shard = ShardOf(Key);
  std::lock_guard<std::mutex> G(Shard.Lock);
  Shard.TooComplex.insert(Key);
}

void TRefListCache::Clear(std::int32_t Workers) {
  ParallelFor(0, static_cast<std::int32_t>(FShards.size()) - 1, Workers,
              [this](std::int32_t I, TParallelLoopState&) {
                TShard& Shard = FShards[static_cast<std::size_t>(I)];
                std::unordered_map<TKey, TEntry, TPointerPairHash> Map;
                std::unordered_set<TKey, TPointerPairHash> TooComplex;
                {
                  std::lock_guard<std::mutex> G(Shard.Lock);
                  Map.swap(Shard.Map);
                  TooComplex.swap(Shard.TooComplex);
                }
              });
}

TRefListCache* RunRefListCache() {
  if (AnalysisGlobals == nullptr) return nullptr;
  // Made once per run; after that it is only read, without the lock.
  if (TRefListCache* Made = AnalysisGlobals->RefListCacheMade.load(std::memory_order_acquire))
    return Made;
  std::lock_guard<std::mutex> G(RunCacheLock());
  if (!AnalysisGlobals->RefListCache) {
    AnalysisGlobals->RefListCache = std::make_shared<TRefListCache>();
    AnalysisGlobals->RefListCacheMade.store(AnalysisGlobals->RefListCache.get(),
                                            std::memory_order_release);
  }
  return AnalysisGlobals->RefListCache.get();
}

namespace {
thread_local TElementListsScope* GElementLists = nullptr;
}  // namespace

TElementListsScope::TElementListsScope(const TAbsElement* Element) : FOuter(GElementLists) {
  if (Element != nullptr && Element->IsAbsBaseElement()) {
    FObj = static_cast<const TAbsBaseElement*>(Element);
    FSub = SubprogOf(FObj);
  }
  GElementLists = this;
}

TElementListsScope::~TElementListsScope() {
  GElementLists = FOuter;
  // The element's own usage lists are asked for by its checks; kept to the
  // end of the pass, they would make the cache peak there.
  TRefListCache* Cache =
      AnalysisGlobals != nullptr ? AnalysisGlobals->RefListCacheMade.load(std::memory_order_acquire)
                                 : nullptr;
  if (Cache != nullptr && FSub != nullptr) Cache->Release(FObj, FSub);
}

TElementListsScope::TKept* TElementListsScope::For(const TAbsBaseElement* Obj,
                                                   const TAbsSubprog* Sub) {
  TElementListsScope* S = GElementLists;
  if (S == nullptr) return nullptr;
  for (std::size_t I = 0; I < S->FCount; ++I)
    if (S->FKept[I].Obj == Obj && S->FKept[I].Sub == Sub) return &S->FKept[I];
  if (S->FCount == kRoom) return nullptr;
  TKept& K = S->FKept[S->FCount++];
  K.Obj = Obj;
  K.Sub = Sub;
  return &K;
}

// --- Entry points -------------------------------------------------------------

TRefListsUsageSet AnalyzeUsageInSubOf(const TCodeStructures* Structures,
                                      TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Obj,
                                      TAbsSubprog* Sub, std::uint8_t Mode,
                                      TListOfRefListsRef& Lists) {
  Lists.reset();
  std::shared_ptr<TCodePathsHandler> Own;
  if (CodePathsHandler == nullptr) {
    Own = std::make_shared<TCodePathsHandler>(Structures);
    CodePathsHandler = Own.get();
  }
  if (Structures == nullptr) Structures = CodePathsHandler->Structures();
  // Every check of an element asks the same full analysis; one given up is
  // not run again.
  TRefListCache* RunCache = Mode == 0 ? RunRefListCache() : nullptr;
  constexpr TRefListsUsageSet GivenUp{TRefListsUsage::ruTooComplex};
  TElementListsScope::TKept* Kept =
      RunCache != nullptr ? TElementListsScope::For(Obj, Sub) : nullptr;
  if (Kept != nullptr && Kept->GaveUp) return GivenUp;
  // A pair becomes given up only through a request that gives up (below):
  // once the cache said no, the scope's note answers.
  if (RunCache != nullptr && (Kept == nullptr || !Kept->NotGivenUp)) {
    if (RunCache->TooComplex(Obj, Sub)) {
      if (Kept != nullptr) Kept->GaveUp = true;
      return GivenUp;
    }
    if (Kept != nullptr) Kept->NotGivenUp = true;
  }
  TUsageInSubAnalyzer Analyzer(Structures, CodePathsHandler);
  const TRefListsUsageSet R =
      Analyzer.AnalyzeUsage(Obj, Sub, UndefinedLoc, UndefinedLoc, Mode, true, Lists);
  if (Analyzer.TooComplex()) {
    // A request given up answers that alone, without lists.
    Lists.reset();
    if (RunCache != nullptr) RunCache->AddTooComplex(Obj, Sub);
    if (Kept != nullptr) Kept->GaveUp = true;
    return GivenUp;
  }
  return R;
}

TRefListsUsageSet AnalyzeUsageInSub(TCodeHandler* CodeHandler,
                                    TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Obj,
                                    TAbsSubprog* Sub, std::uint8_t Mode,
                                    TListOfRefListsRef& Lists) {
  const TCodeStructures* S = CodeHandler != nullptr ? &CodeHandler->Structures() : nullptr;
  return AnalyzeUsageInSubOf(S, CodePathsHandler, Obj, Sub, Mode, Lists);
}

TAbsSubprog* SubprogOf(const TAbsBaseElement* Element) {
  TAbsBaseElement* Owner = Element->SubProgOwner();
  return Owner != nullptr && Owner->IsSubprog() ? static_cast<TAbsSubprog*>(Owner) : nullptr;
}

bool PathLists(TAbsBaseElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
               TListOfRefListsRef& Lists) {
  TAbsSubprog* Sub = SubprogOf(Element);
  if (Sub == nullptr) return false;
  const TRefListsUsageSet Usage = AnalyzeUsageInSub(CH, Paths, Element, Sub, 0, Lists);
  if (Usage.Empty() || Usage == TRefListsUsageSet{TRefListsUsage::ruTooComplex}) return false;
  return Lists != nullptr;
}

TRefListsUsageSet GetUsageInSub(TCodeHandler* CodeHandler, TCodePathsHandler* CodePathsHandler,
                                TAbsBaseElement* Obj, TAbsSubprog* Sub, std::uint8_t Mode) {
  TListOfRefListsRef Lists;
  return AnalyzeUsageInSub(CodeHandler, CodePathsHandler, Obj, Sub, Mode, Lists);
}

// --- What the expression checks ask ---------------------------------------------

void FillCodeAnalysisHooks(TExprAnalysisHooks& H) {
  H.LocInAnyLoop = [](TCodeHandler* CH, TLoc Loc) {
    return CH != nullptr && LocInAnyLoop(Loc, CH->Structures());
  };
  H.CreateCodePathsHandler = [](TCodeHandler* CH) { return TCodePathsHandler::CreateFor(CH); };
  H.AnalyzeUsageInSub = [](TCodeHandler* CH, TCodePathsHandler* CPH, TAbsBaseElement* Element,
                           TListOfRefListsRef& Lists, std::int32_t Mode, TAbsSubprog* Sub) {
    return UsageSetToBits(
        AnalyzeUsageInSub(CH, CPH, Element, Sub, static_cast<std::uint8_t>(Mode), Lists));
  };
}

}  // namespace korvane
