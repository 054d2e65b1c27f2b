#include "engine/analysis/CodePaths.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/analysis/CodeHandler.h"
#include "engine/parser/CodeStructures.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"

namespace korvane {

namespace {

// A hash of a path's line statuses (one byte each).
std::size_t LinesHash(const TValidLinesArray& Lines) {
  static_assert(sizeof(TLineStatus) == 1);
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(Lines.data()), Lines.size()));
}

bool LineIndex(const TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line,
               std::size_t& Index) {
  if (Sub == nullptr) return false;
  const TExpandedLine First = Sub->CodeBeginsLoc().Line;
  if (Line < First) return false;
  Index = static_cast<std::size_t>(Line - First);
  return Index < Arr.size();
}

using TLocOrderEntry = TCodePathsHandler::TLocOrderEntry;

bool EntryBefore(const TLocOrderEntry& A, const TLocOrderEntry& B) {
  if (A.Module != B.Module) return A.Module < B.Module;
  if (A.Line != B.Line) return A.Line < B.Line;
  return A.Pos < B.Pos;
}

// Calls Take, in list order, for each structure of Kind in List that starts
// in the code from Begins to Ends of Module: found by the start lines where
// the module's entries are in start order, else by a scan of the module's
// index range, which StopAfterCode ends at the first structure after the
// code.
template <class TTake>
void ForStructuresStartingInCode(const TCodeStructures& Structures, TStructureType Kind,
                                 const IQuorList& List, TModIndex Module, const TLoc& Begins,
                                 const TLoc& Ends, bool StopAfterCode, TTake&& Take) {
  if (List == nullptr) return;
  std::int32_t First = 0, Last = 0;
  if (Structures.StructuresStartingWithin(Kind, Module, Begins, Ends, First, Last)) {
    for (std::int32_t I = First; I < Last; ++I)
      Take(static_cast<TStructure*>(List->GetListValue(I)));
    return;
  }
  std::int32_t Start = -1, Stop = -1;
  if (!Structures.GetStartStopIndex(Module, Kind, Start, Stop)) return;
  Stop = std::min(Stop, List->Count() - 1);
  for (std::int32_t I = Start; I <= Stop; ++I) {
    auto* S = static_cast<TStructure*>(List->GetListValue(I));
    if (S == nullptr) continue;
    bool After = false;
    if (StructureStartsInCode(Begins, Ends, S, After))
      Take(S);
    else if (After && StopAfterCode)
      break;
  }
}

}  // namespace

// --- TCodePath ----------------------------------------------------------------

TLineStatus TCodePath::LineStatus(const TValidLinesArray& Arr, const TAbsSubprog* Sub,
                                  TExpandedLine Line) {
  std::size_t I = 0;
  return LineIndex(Arr, Sub, Line, I) ? Arr[I] : TLineStatus::vsUnknown;
}

void TCodePath::SetLineStatus(TValidLinesArray& Arr, const TAbsSubprog* Sub, TExpandedLine Line,
                              TLineStatus Status) {
  std::size_t I = 0;
  if (LineIndex(Arr, Sub, Line, I)) Arr[I] = Status;
}

void TCodePath::SetInValid(TValidLinesArray& Arr, const TAbsSubprog* Sub,
                           TExpandedLine StartLine, TExpandedLine StopLine) {
  for (TExpandedLine L = std::max(StartLine, TExpandedLine{Sub->CodeBeginsLoc().Line});
       L <= StopLine; ++L) {
    std::size_t I = 0;
    if (!LineIndex(Arr, Sub, L, I)) break;
    Arr[I] = TLineStatus::vsInvalid;
  }
}

void TCodePath::SetValidInFinally(TValidLinesArray& Arr, const TAbsSubprog* Sub,
                                  TExpandedLine StartLine, TExpandedLine StopLine) {
  for (TExpandedLine L = std::max(StartLine, TExpandedLine{Sub->CodeBeginsLoc().Line});
       L <= StopLine; ++L) {
    std::size_t I = 0;
    if (!LineIndex(Arr, Sub, L, I)) break;
    if (Arr[I] == TLineStatus::vsValid) Arr[I] = TLineStatus::vsValidInFinally;
  }
}

bool TCodePath::IsValidLoc(const TLoc& Loc, const TAbsSubprog* Sub) const {
  return LineStatus(ValidLines, Sub, Loc.Line) == TLineStatus::vsValid;
}

bool TCodePath::IsValidStructure(const TStructure* Struct, const TAbsSubprog* Sub) const {
  if (Struct == nullptr || Sub == nullptr) return false;
  if (Struct->StartLoc().Line < Sub->CodeBeginsLoc().Line) return false;
  return LineStatus(ValidLines, Sub, Struct->StartLoc().Line) == TLineStatus::vsValid;
}

bool TCodePath::RefsUsed(const TRefList& SrcRefs, TRefList& TargetRefs,
                         const TAbsSubprog* Sub) const {
  bool Any = false;
  for (std::int32_t I = 0; I < SrcRefs.Count(); ++I) {
    const TRef& R = SrcRefs.List()[static_cast<std::size_t>(I)];
    if (!LocInSubCode(R.Loc, Sub)) continue;
    const TLineStatus S = LineStatus(ValidLines, Sub, R.Loc.Line);
    if (S == TLineStatus::vsInvalid || S == TLineStatus::vsUnknown) continue;
    const bool Common = S == TLineStatus::vsValid || S == TLineStatus::vsValidInFinally;
    if (R.InIfMain()) {
      if (!Common && S != TLineStatus::vsValidIfMain) continue;
    } else if (R.InIfElse()) {
      if (!Common && S != TLineStatus::vsValidIfElse) continue;
    }
    TargetRefs.Add(R);
    Any = true;
  }
  return Any;
}

TCodePath* FindPathByID(const TCodePathList& Paths, std::uint16_t ID) {
  for (TCodePath* P : Paths)
    if (P != nullptr && static_cast<std::uint16_t>(P->ID) == ID) return P;
  return nullptr;
}

// --- TCodePathsHandler --------------------------------------------------------

TCodePathsHandler::TCodePathsHandler(const TCodeStructures* AStructures)
    : FCodeStructures(AStructures) {
  FPaths.reserve(64);
}

TCodePathsHandler::~TCodePathsHandler() = default;

std::shared_ptr<TCodePathsHandler> TCodePathsHandler::CreateFor(TCodeHandler* CH) {
  return std::make_shared<TCodePathsHandler>(CH != nullptr ? &CH->Structures() : nullptr);
}

const TCodePathList& TCodePathsHandler::AnalyzePaths(TAbsSubprog* Sub) {
  auto It = FSubCache.find(Sub);
  if (It != FSubCache.end()) {
    FTooManyPaths = It->second->TooManyPaths;
    return It->second->CachePaths;
  }
  Prepare(Sub);
  BuildPaths();
  // The cache's copy of the list stays put while later subprograms are
  // computed.
  It = FSubCache.find(Sub);
  return It != FSubCache.end() ? It->second->CachePaths : FPaths;
}

void TCodePathsHandler::Prepare(TAbsSubprog* Sub) {
  FSub = Sub;
  FCurrPathID = 0;
  FPaths.clear();
  FScratch.Rewind();
  FStructures.clear();
  FTries.clear();
  FTooManyPaths = false;
  FFinally = false;
  if (FCodeStructures == nullptr || Sub == nullptr || !FCodeStructures->Initialized()) return;
  const TLoc Begins = Sub->CodeBeginsLoc();
  const TLoc Ends = Sub->CodeEndsLoc();
  const TModIndex Module = Sub->ModuleIndex();

  auto Scan = [&](TStructureType Kind, const IQuorList& List, auto&& Take) {
    ForStructuresStartingInCode(*FCodeStructures, Kind, List, Module, Begins, Ends, true, Take);
  };
  Scan(TStructureType::stIf, FCodeStructures->IfStructures,
       [&](TStructure* S) { FStructures.push_back(static_cast<TCondStructure*>(S)); });
  Scan(TStructureType::stCase, FCodeStructures->CaseStructures, [&](TStructure* S) {
    for (const auto& L : static_cast<TCaseStructure*>(S)->CaseLabels())
      FStructures.push_back(L.get());
  });
  Scan(TStructureType::stFor, FCodeStructures->ForStructures, [&](TStructure* S) {
    if (!static_cast<TForStructure*>(S)->LoopsAtLeastOnce())
      FStructures.push_back(static_cast<TCondStructure*>(S));
  });
  Scan(TStructureType::stWhile, FCodeStructures->WhileStructures, [&](TStructure* S) {
    if (!static_cast<TWhileStructure*>(S)->LoopsAtLeastOnce())
      FStructures.push_back(static_cast<TCondStructure*>(S));
  });
  Scan(TStructureType::stTry, FCodeStructures->TryStructures, [&](TStructure* S) {
    for (const auto& H : static_cast<TTryStructure*>(S)->ExceptionHandlers())
      if (!H->CatchesAll) FStructures.push_back(H.get());
  });
  std::sort(FStructures.begin(), FStructures.end(),
            [](const TCondStructure* A, const TCondStructure* B) { return A->ID() < B->ID(); });
}

TCodePath* TCodePathsHandler::NewPath(TValidLinesArray&& Lines) {
  TCodePath* P = FScratch.Make<TCodePath>(FScratch.Resource());
  P->ID = FCurrPathID++;
  // Storage of the same arena: taken over, not copied.
  P->ValidLines = std::move(Lines);
  FPaths.push_back(P);
  return P;
}

namespace {

// The lines of a block, start line to stop line.
void InvalidateBlock(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TStrucBlock* B) {
  if (B != nullptr) TCodePath::SetInValid(Arr, Sub, B->StartLoc().Line, B->StopLoc().Line);
}

// A line that ends the main block and starts the else block gets Status.
void SharedLineRule(TValidLinesArray& Arr, const TAbsSubprog* Sub, const TCondStructure* S,
                    TLineStatus Status) {
  const TStrucBlock* E = S->ElseBlock();
  if (E == nullptr) return;
  const TLoc MainStop = S->MainBlock()->StopLoc();
  if (MainStop.Line == E->StartLoc().Line && MainStop.Module == E->StartLoc().Module)
    TCodePath::SetLineStatus(Arr, Sub, MainStop.Line, Status);
}

}  // namespace

bool TCodePathsHandler::AddPaths(TCondStructure* Struct, std::int32_t StartIndex,
                                 std::int16_t Level, TValidLinesArray&& Lines) {
  TCodePath* P = NewPath(std::move(Lines));
  // Past the limit nothing more is done: every level returns at once, and
  // the paths made so far stay as they are.
  if (FPaths.size() > MaxCodePaths) return false;
  bool Spread = false;
  if (Struct != nullptr)
    Spread = !Struct->HasElseBlock() || Struct->ElseBlock() == nullptr ||
             !Struct->ElseBlock()->HasChildren() || !Struct->MainBlock()->HasChildren();
  const auto N = static_cast<std::int32_t>(FStructures.size());
  for (std::int32_t I = StartIndex; I < N; ++I) {
    TCondStructure* S = FStructures[static_cast<std::size_t>(I)];
    // A structure the path does not reach leaves its lines as they are:
    // the line its two parts share stays invalid.
    if (!P->IsValidStructure(S, FSub)) continue;
    const bool Deeper = S->Level() > Level;
    if (!Deeper && S->Level() != Level && !(S->Level() < Level && Spread)) {
      SharedLineRule(P->ValidLines, FSub, S, TLineStatus::vsValidIfMain);
      continue;
    }
    // The new path skips the main part and takes the else part, the line
    // both share included; this one goes on through the main part.
    TValidLinesArray Data(P->ValidLines, FScratch.Resource());
    InvalidateBlock(Data, FSub, S->MainBlock());
    SharedLineRule(Data, FSub, S, TLineStatus::vsValidIfElse);
    InvalidateBlock(P->ValidLines, FSub, S->ElseBlock());
    SharedLineRule(P->ValidLines, FSub, S, TLineStatus::vsValidIfMain);
    if (!AddPaths(S, I + 1, Deeper ? S->Level() : Level, std::move(Data))) return false;
  }
  return true;
}

void TCodePathsHandler::InvalidateRest(TCodePath& Path, TExpandedLine Line,
                                       bool OnlyValid) const {
  const TExpandedLine Last = FSub->CodeEndsLoc().Line;
  for (TExpandedLine L = Line + 1; L <= Last; ++L) {
    std::size_t I = 0;
    if (!LineIndex(Path.ValidLines, FSub, L, I)) {
      if (L < FSub->CodeBeginsLoc().Line) continue;
      break;
    }
    if (!OnlyValid || Path.ValidLines[I] == TLineStatus::vsValid)
      Path.ValidLines[I] = TLineStatus::vsInvalid;
  }
}

void TCodePathsHandler::InvalidateFinallyOfSkippedTries(TCodePath& Path) const {
  for (const TTryStructure* T : FTries)
    if (T->FinallyLine != -1 && !Path.IsValidLoc(T->StartLoc(), FSub))
      TCodePath::SetInValid(Path.ValidLines, FSub, T->FinallyLine, T->StopLoc().Line);
}

template <typename LocOf>
const TCodePathsHandler::TLocOrder& TCodePathsHandler::LocOrderOf(const void* List,
                                                                  std::size_t Count,
                                                                  LocOf&& Loc) {
  TLocOrder& Order = FLocOrders[List];
  if (Order.Entries.size() == Count) return Order;
  Order.Entries.clear();
  Order.Entries.reserve(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    const TLoc L = Loc(I);
    Order.Entries.push_back({L.Module, L.Line, static_cast<std::int32_t>(I)});
  }
  std::sort(Order.Entries.begin(), Order.Entries.end(), EntryBefore);
  return Order;
}

void TCodePathsHandler::PositionsInSubCode(const TLocOrder& Order, const TAbsSubprog* Sub,
                                           std::vector<std::int32_t>& Positions) {
  Positions.clear();
  // As LocInSubCode: the module of both bounds, between their lines.
  const TLoc Begins = Sub->CodeBeginsLoc();
  const TLoc Ends = Sub->CodeEndsLoc();
  if (Begins.Module != Ends.Module || Begins.Line > Ends.Line) return;
  const TLocOrderEntry Key{Begins.Module, Begins.Line, std::numeric_limits<std::int32_t>::min()};
  for (auto It = std::lower_bound(Order.Entries.begin(), Order.Entries.end(), Key, EntryBefore);
       It != Order.Entries.end() && It->Module == Begins.Module && It->Line <= Ends.Line; ++It)
    Positions.push_back(It->Pos);
  std::sort(Positions.begin(), Positions.end());
}

void TCodePathsHandler::BuildPaths() {
  const TPredefinedDecls& Predef = RunPredefined();
  TAbsSubprog* Sub = FSub;
  if (Sub == nullptr) return;
  const TLoc Begins = Sub->CodeBeginsLoc();
  const TLoc Ends = Sub->CodeEndsLoc();
  std::size_t NumLines = 0;
  if (Begins.Line != -1 && Ends.Line >= Begins.Line)
    NumLines = static_cast<std::size_t>(Ends.Line - Begins.Line + 1);
  TValidLinesArray Lines(NumLines, TLineStatus::vsValid, FScratch.Resource());
  if (!AddPaths(nullptr, 0, 0, std::move(Lines))) FTooManyPaths = true;
  bool Event = false;

  // Try statements.
  if (FCodeStructures != nullptr && CollectTryStructuresOfSub(Sub, *FCodeStructures, FTries)) {
    for (const TTryStructure* T : FTries) {
      if (T->ExceptLine == -1) continue;
      Event = true;
      if (FTooManyPaths) continue;
      const std::size_t Existing = FPaths.size();
      for (std::size_t K = 0; K < Existing; ++K) {
        const TCodePath* P = FPaths[K];
        if (!P->IsValidLoc(T->StartLoc(), Sub)) continue;
        if (FPaths.size() >= MaxCodePaths) {
          FTooManyPaths = true;
          break;
        }
        TCodePath* Copy = NewPath(TValidLinesArray(P->ValidLines, FScratch.Resource()));
        Copy->HasExit = P->HasExit;
        Copy->HasHalt = P->HasHalt;
        Copy->HasRaise = P->HasRaise;
        TCodePath::SetInValid(Copy->ValidLines, Sub, T->ExceptLine, T->StopLoc().Line);
      }
    }
    for (const TTryStructure* T : FTries) {
      if (T->FinallyLine == -1) continue;
      FFinally = true;
      for (TCodePath* P : FPaths)
        if (P->IsValidLoc(T->StartLoc(), Sub))
          TCodePath::SetValidInFinally(P->ValidLines, Sub, T->FinallyLine, T->StopLoc().Line);
    }
  }

  // The positions of a reference list's items in Sub's code, ascending,
  // searched in the list's location order.
  auto RefPositionsInCode = [&](const TRefList* L, std::vector<std::int32_t>& Positions) {
    const TLocOrder& Order =
        LocOrderOf(L, static_cast<std::size_t>(L->Count()),
                   [L](std::size_t I) { return L->List()[I].Loc; });
    PositionsInSubCode(Order, Sub, Positions);
  };

  // References of a routine inside Sub's code, in list order.
  auto ForRefsInCode = [&](const TAbsBaseElement* Routine, auto&& Fn) {
    if (Routine == nullptr || Routine->RefList() == nullptr) return;
    const TRefList* L = Routine->RefList();
    std::vector<std::int32_t> Positions;
    RefPositionsInCode(L, Positions);
    for (const std::int32_t I : Positions) Fn(L->List()[static_cast<std::size_t>(I)]);
  };

  // Break and Continue.
  auto Jump = [&](const TAbsSubprog* Routine, bool IsContinue) {
    ForRefsInCode(Routine, [&](const TRef& R) {
      // The loop the jump leaves, the same for every path.
      TStructure* L =
          FCodeStructures != nullptr ? FindInnermostLoopAt(R.Loc, *FCodeStructures) : nullptr;
      for (TCodePath* P : FPaths) {
        if (!P->IsValidLoc(R.Loc, Sub)) continue;
        if (L != nullptr) {
          TExpandedLine Last = L->StopLoc().Line;
          if (IsContinue && L->IsRepeatStructure()) Last = L->MainBlock()->StopLoc().Line - 1;
          for (TExpandedLine X = R.Loc.Line + 1; X <= Last; ++X)
            TCodePath::SetLineStatus(P->ValidLines, Sub, X, TLineStatus::vsInvalid);
        }
        Event = true;
        if (FFinally) InvalidateFinallyOfSkippedTries(*P);
      }
    });
  };
  Jump(Predef.PredefinedBreak, false);
  Jump(Predef.PredefinedContinue, true);

  // Exit, over the module's index range of Exit references.
  if (Predef.PredefinedExit != nullptr && Predef.PredefinedExit->RefList() != nullptr &&
      FCodeStructures != nullptr) {
    std::int32_t Start = -1, Stop = -1;
    if (FCodeStructures->GetStartStopIndex(Begins.Module, TStructureType::st_g_Exit, Start,
                                           Stop)) {
      const TRefList* L = Predef.PredefinedExit->RefList();
      Stop = std::min(Stop, L->Count() - 1);
      std::vector<std::int32_t> Positions;
      RefPositionsInCode(L, Positions);
      for (const std::int32_t I : Positions) {
        if (I < Start || I > Stop) continue;
        const TRef& R = L->List()[static_cast<std::size_t>(I)];
        for (TCodePath* P : FPaths) {
          if (!P->IsValidLoc(R.Loc, Sub)) continue;
          P->HasExit = true;
          InvalidateRest(*P, R.Loc.Line, true);
          Event = true;
          if (FFinally) InvalidateFinallyOfSkippedTries(*P);
        }
      }
    }
  }

  // Halt.
  ForRefsInCode(Predef.PredefinedHalt, [&](const TRef& R) {
    for (TCodePath* P : FPaths) {
      if (!P->IsValidLoc(R.Loc, Sub)) continue;
      P->HasHalt = true;
      P->HasExit = false;
      InvalidateRest(*P, R.Loc.Line, true);
      Event = true;
    }
  });

  // Raise statements, found in their location order.
  const TLocOrder* RaiseOrder = nullptr;
  if (FCodeStructures != nullptr && FCodeStructures->Raises != nullptr) {
    const TRaiseList& Raises = *FCodeStructures->Raises;
    RaiseOrder = &LocOrderOf(&Raises, Raises.size(),
                             [&Raises](std::size_t I) { return Raises[I].StartLoc; });
    std::vector<std::int32_t> Positions;
    PositionsInSubCode(*RaiseOrder, Sub, Positions);
    for (const std::int32_t I : Positions) {
      const TRaise& Raise = Raises[static_cast<std::size_t>(I)];
      for (TCodePath* P : FPaths) {
        if (!P->IsValidLoc(Raise.StartLoc, Sub)) continue;
        P->HasRaise = true;
        P->HasHalt = false;
        P->HasExit = false;
        InvalidateRest(*P, Raise.StopLoc.Line, true);
        Event = true;
        if (FFinally) InvalidateFinallyOfSkippedTries(*P);
      }
    }
  }

  // Calls of subprograms that only raise: some raise statement begins the
  // called one's body.
  auto JustRaises = [&](const TAbsSubprog* Called) {
    const std::optional<TLoc> At = Called->JustRaiseLoc();
    if (!At) return false;
    const TLocOrderEntry Key{At->Module, At->Line, std::numeric_limits<std::int32_t>::min()};
    const auto It = std::lower_bound(RaiseOrder->Entries.begin(), RaiseOrder->Entries.end(),
                                     Key, EntryBefore);
    return It != RaiseOrder->Entries.end() && It->Module == Key.Module && It->Line == Key.Line;
  };
  if (RaiseOrder != nullptr) {
    for (std::int32_t C = 0; C < Sub->NumCalls(); ++C) {
      TAbsSubprog* Called = Sub->CallsItem(C);
      if (Called == nullptr || !JustRaises(Called)) continue;
      ForRefsInCode(Called, [&](const TRef& R) {
        for (TCodePath* P : FPaths) {
          if (!P->IsValidLoc(R.Loc, Sub)) continue;
          P->HasRaise = true;
          P->HasHalt = false;
          P->HasExit = false;
          InvalidateRest(*P, R.Loc.Line, false);
          Event = true;
        }
      });
    }
  }

  // A path that reaches the until of a repeat ... until False loop stays in
  // the loop: like one that halts, it runs nothing after it and returns
  // nothing.
  // The loops of a kind that start in the code.
  auto ForLoopsInCode = [&](TStructureType Kind, const IQuorList& List, auto&& Take) {
    ForStructuresStartingInCode(*FCodeStructures, Kind, List, Sub->ModuleIndex(), Begins, Ends,
                                false, Take);
  };
  if (FCodeStructures != nullptr)
    ForLoopsInCode(TStructureType::stRepeat, FCodeStructures->RepeatStructures, [&](TStructure* S) {
      auto* R = static_cast<TRepeatStructure*>(S);
      if (!R->UntilFalse) return;
      const TLoc Until = R->MainBlock()->StopLoc();
      for (TCodePath* P : FPaths) {
        if (!P->IsValidLoc(Until, Sub)) continue;
        P->HasHalt = true;
        P->HasExit = false;
        InvalidateRest(*P, Until.Line, true);
        Event = true;
      }
    });

  // A path that reaches the end of a while True loop's body goes round
  // again: like one that halts, it runs nothing after it and returns
  // nothing. A path that has left already (an Exit or a raise on that
  // line) is not one; nor is any when a Break of the loop shares the line,
  // which tells no path that takes it from one that does not.
  if (FCodeStructures != nullptr)
    ForLoopsInCode(TStructureType::stWhile, FCodeStructures->WhileStructures, [&](TStructure* S) {
      auto* W = static_cast<TWhileStructure*>(S);
      if (!W->WhileTrue) return;
      const TLoc End = W->StopLoc();
      bool BreakOnEnd = false;
      ForRefsInCode(Predef.PredefinedBreak, [&](const TRef& R) {
        if (R.Loc.Module == End.Module && R.Loc.Line == End.Line &&
            FindInnermostLoopAt(R.Loc, *FCodeStructures) == W)
          BreakOnEnd = true;
      });
      if (BreakOnEnd) return;
      for (TCodePath* P : FPaths) {
        if (P->HasExit || P->HasRaise || P->HasHalt || !P->IsValidLoc(End, Sub)) continue;
        P->HasHalt = true;
        InvalidateRest(*P, End.Line, true);
        Event = true;
      }
    });

  // Paths made equal by the jumps are dropped (the later copy stays): from
  // the last path back, a path whose lines a later one has is dropped.
  if (Event) {
    std::vector<bool> Drop(FPaths.size(), false);
    std::unordered_map<std::size_t, std::vector<std::size_t>> Later;  // by hash of the lines
    for (std::size_t I = FPaths.size(); I-- > 0;) {
      const TValidLinesArray& Lines = FPaths[I]->ValidLines;
      std::vector<std::size_t>& Same = Later[LinesHash(Lines)];
      for (const std::size_t J : Same)
        if (FPaths[J]->ValidLines == Lines) {
          Drop[I] = true;
          break;
        }
      if (!Drop[I]) Same.push_back(I);
    }
    TCodePathList Kept;
    for (std::size_t I = 0; I < FPaths.size(); ++I)
      if (!Drop[I]) Kept.push_back(FPaths[I]);
    FPaths.swap(Kept);
  }
  AddToSubCache();
}

void TCodePathsHandler::AddToSubCache() {
  auto Item = std::make_unique<TSubCacheItem>();
  Item->Sub = FSub;
  // The kept paths move to the handler's arena; the scratch is rewound for
  // the next subprogram.
  for (TCodePath*& P : FPaths) {
    TCodePath* Kept = FArena.Make<TCodePath>(FArena.Resource());
    Kept->HasExit = P->HasExit;
    Kept->HasHalt = P->HasHalt;
    Kept->HasRaise = P->HasRaise;
    Kept->ID = P->ID;
    Kept->ValidLines.assign(P->ValidLines.begin(), P->ValidLines.end());
    P = Kept;
  }
  Item->CachePaths = FPaths;
  Item->TooManyPaths = FTooManyPaths;
  // A subprogram analysed again (not through the cache) replaces its
  // entry; the old paths stay in the arena.
  FScratch.Rewind();
  FSubCache[FSub] = std::move(Item);
}

}  // namespace korvane
