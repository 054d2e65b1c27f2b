#include "engine/parser/ExpressionManager.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <new>

#include "engine/core/CommonTypes.h"
#include "engine/core/Exceptions.h"
#include "engine/core/ScopedValue.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionChecks.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"

namespace korvane {

namespace {

std::atomic<bool> GExprStopFlag{false};


}  // namespace

void SetExprStopFlag(bool Value) { GExprStopFlag.store(Value); }
bool ExprStopFlag() { return GExprStopFlag.load(std::memory_order_relaxed); }

TExprManager* CurrentExprManager() { return RunExprManager().get(); }

TBaseExpression* RawExpressionOfCurrentRun(std::uint32_t Index) {
  TExprManager* M = CurrentExprManager();
  if (M == nullptr || Index > 0x7FFFFFFFu) return nullptr;
  return M->GetRawExpressions().Items(static_cast<std::int32_t>(Index));
}

bool RawExpressionIsNil(std::uint32_t Index) {
  const TBaseExpression* E = RawExpressionOfCurrentRun(Index);
  return E != nullptr && E->ValueType() == TExprValueType::vtNil;
}

bool RawExpressionChecksNil(std::uint32_t Index, const TAbsElement* Obj, bool NotNil) {
  const TBaseExpression* E = RawExpressionOfCurrentRun(Index);
  if (E == nullptr || !E->IsExpression()) return false;
  return NotNil ? E->AsExpression()->ChecksObjectForNotNil(Obj)
                : E->AsExpression()->ChecksObjectForNil(Obj);
}


// --- TRawExpressions ---------------------------------------------------------------------

TRawExpressions::~TRawExpressions() {
  std::unique_lock<std::shared_mutex> Guard(FLock);
  while (!FItems.empty()) {
    // An arena's expression needs no destructor: its arrays and children
    // are all in arenas too.
    if (FItems.back() && FItems.back()->Arena() != nullptr) (void)FItems.back().release();
    FItems.pop_back();
  }
}

std::int32_t TRawExpressions::Count() const {
  if (FComplete.load(std::memory_order_acquire)) return static_cast<std::int32_t>(FItems.size());
  std::shared_lock<std::shared_mutex> Guard(FLock);
  return static_cast<std::int32_t>(FItems.size());
}

TBaseExpression* TRawExpressions::LockedItems(std::int32_t Index) const {
  std::shared_lock<std::shared_mutex> Guard(FLock);
  return ItemAt(Index);
}

std::int32_t TRawExpressions::Add(std::unique_ptr<TBaseExpression> E) {
  // Readers of a complete list take no lock: nothing may grow it.
  assert(!FComplete.load());
  std::unique_lock<std::shared_mutex> Guard(FLock);
  FItems.push_back(std::move(E));
  return static_cast<std::int32_t>(FItems.size()) - 1;
}

void TRawExpressions::SetComplete(bool Value) {
  // Under the lock, so that no append is half done when reads stop taking it.
  std::unique_lock<std::shared_mutex> Guard(FLock);
  FComplete.store(Value, std::memory_order_release);
}

// --- TExprManager -------------------------------------------------------------------------

TExprManager::TExprManager()
    : FAddedStrings(TAutoStringList::Create()), FWorkers(DefaultParallelWorkers()) {
  auto Placeholder = TBaseExpression::Make<TBaseExpression>(nullptr, UndefinedLoc, false,
                                                            TExprType::exNone, 0, 0);
  Placeholder->SetID(0);
  FRawExpressions.Add(std::move(Placeholder));
  FCommentsBag.InitializeMe();
}

TExprManager::~TExprManager() {
  FCommentsBag.FinalizeMe();
  // The raw list frees its expressions from the last to the first.
}

TExprManager::TArenasRelease::~TArenasRelease() {
  std::vector<std::unique_ptr<TArena>> Taken = Arenas.TakeArenas();
  if (Taken.size() < 2) return;
  try {
    ParallelFor(RunWorkerPool(), 0, static_cast<std::int32_t>(Taken.size()) - 1, DefaultParallelWorkers(),
                [&Taken](std::int32_t I, TParallelLoopState&) {
                  Taken[static_cast<std::size_t>(I)].reset();
                });
  } catch (const std::bad_alloc&) {
    // No memory to start the loop: what no worker gave back goes here,
    // with Taken. Freeing an arena fails on nothing else.
  }
}

void TExprManager::RaiseExpressionFault() {
  assert(false && "an expression's evaluation or check failed on a fault of the engine");
  throw;
}

void TExprManager::StartTexts(TExprTextEnd Start) {
  if (FAddedStrings->GetCount() == 0) FAddedEnds.assign(1, Start);
}

void TExprManager::AddString(std::string_view S, TExprTextEnd End) {
  ++FAddedGeneration;
  if (S.empty()) return;
  FAddedStrings->Add(S);
  FAddedEnds.push_back(End);
  FAddedRunKeys.push_back(-1);
}

void TExprManager::SetLastAddedRunKey(std::uint32_t Generation, std::int32_t Key) {
  if (Generation != FAddedGeneration || FAddedRunKeys.empty()) return;
  if (FAddedRunKeys.size() != static_cast<std::size_t>(FAddedStrings->GetCount())) return;
  FAddedRunKeys.back() = Key;
}

void TExprManager::AddOneCharStrings(std::string_view S) {
  // One text per character (a character may take several bytes).
  std::size_t I = 0;
  while (I < S.size()) {
    const std::size_t Start = I;
    DecodeUtf8(S, I);
    AddString(S.substr(Start, I - Start));
  }
}

void TExprManager::DeleteLastAdded() {
  ++FAddedGeneration;
  if (!FAddedRunKeys.empty()) FAddedRunKeys.pop_back();
  const std::int32_t N = FAddedStrings->GetCount();
  if (N > 0) FAddedStrings->Delete(N - 1);
  if (FAddedEnds.size() > 1) FAddedEnds.pop_back();
}

void TExprManager::ClearAdded() {
  // The list keeps its slots for the next recording, as the ends keep
  // theirs: emptying it with Clear gave them back, and every recording
  // took new ones as its texts came. A list grown by an unusually long
  // expression gives them back.
  TStringList& SL = FAddedStrings->GetSL();
  if (SL.GetCapacity() > kKeptAddedSlots) {
    SL.Clear();
  } else {
    for (std::int32_t N = SL.GetCount(); N > 0; --N) SL.Delete(N - 1);
  }
  FAddedEnds.clear();
  FAddedRunKeys.clear();
  ++FAddedGeneration;
}

void TExprManager::SetObject(TAbsElement* Obj) {
  if (Obj == nullptr) return;
  const std::string Name = Obj->Name();
  for (std::int32_t I = FAddedStrings->GetCount() - 1; I >= 0; --I) {
    if (SameTextAscii(FAddedStrings->Get(I), Name)) {
      FAddedStrings->PutObject(I, Obj);
      return;
    }
  }
}

TBaseExpression* TExprManager::MakeExpression(TLoc Loc, TExprType Typ, std::int32_t ParamIndex,
                                              TAbsBaseElement* ObjBefore, bool IsReported) {
  TStringList& SL = FAddedStrings->GetSL();
  if (SL.GetCount() == 0) return nullptr;
  // The ends stay in step with the texts only while each text has its own.
  const bool Ends = FAddedEnds.size() == static_cast<std::size_t>(SL.GetCount()) + 1;
  const bool Keys = FAddedRunKeys.size() == static_cast<std::size_t>(SL.GetCount());
  if (!Keys) FAddedRunKeys.clear();
  for (std::int32_t I = SL.GetCount() - 1; I >= 0; --I)
    if (SameTextAscii(SL.Get(I), "end")) {
      SL.Delete(I);
      if (Ends) FAddedEnds.erase(FAddedEnds.begin() + I + 1);
      if (Keys) FAddedRunKeys.erase(FAddedRunKeys.begin() + I);
    }

  std::unique_ptr<TBaseExpression> E;
  if (SL.GetCount() == 1 || SL.GetCount() == 2) {
    E = TExpression::TryCreateSimpleExpression(SL.Get(0), SL.GetCount() == 2 ? SL.Get(1) : "",
                                               Loc, IsReported, Typ, &FArenas);
  }
  if (!E)
    E = TExpression::CreateRoot(SL, Loc, IsReported, Typ, FAddedEnds, &FArenas, FAddedRunKeys);

  E->SetObjBefore(ObjBefore);
  const auto Index16 = static_cast<std::int16_t>(ParamIndex);
  E->SetParamIndex(Index16);
  if (ObjBefore == nullptr && Index16 > 0) {
    // An argument of an unknown routine belongs to the routine of the
    // argument recorded before it.
    for (std::int32_t I = FRawExpressions.Count() - 1; I >= 1; --I) {
      const TBaseExpression* Prev = FRawExpressions.Items(I);
      if (Prev->ParamIndex() == Index16 - 1) {
        E->SetObjBefore(Prev->ObjBefore());
        break;
      }
    }
  }

  TBaseExpression* Result = E.get();
  E->SetID(static_cast<std::uint32_t>(FRawExpressions.Count()));
  FRawExpressions.Add(std::move(E));
  ClearAdded();
  return Result;
}

void TExprManager::GetRawExpressionsByLoc(TLoc LocStart, TLoc LocStop,
                                          std::vector<TBaseExpression*>& L) const {
  const std::int32_t N = FRawExpressions.Count();
  for (std::int32_t I = 1; I < N; ++I) {
    TBaseExpression* E = FRawExpressions.Items(I);
    if (LocWithin(E->Loc(), LocStart, LocStop)) L.push_back(E);
  }
}

TBaseExpression* TExprManager::GetExpressionForStructure(const TStructure* Struct) const {
  if (Struct == nullptr) return nullptr;
  const TModIndex M = Struct->StartLoc().Module;
  if (M < 0 || static_cast<std::size_t>(M) >= FStartIndexByAllModules.size()) return nullptr;
  const std::int32_t First = FStartIndexByAllModules[static_cast<std::size_t>(M)];
  const std::int32_t Last = FStopIndexByAllModules[static_cast<std::size_t>(M)];
  if (First < 0) return nullptr;
  // The structure's first entry at or after First is the first expression
  // of the range that has it.
  const auto It = std::lower_bound(
      FByStructure.begin(), FByStructure.end(), TStructureEntry{Struct, First},
      [](const TStructureEntry& A, const TStructureEntry& B) {
        if (A.Struct != B.Struct) return std::less<const TStructure*>()(A.Struct, B.Struct);
        return A.Index < B.Index;
      });
  if (It == FByStructure.end() || It->Struct != Struct || It->Index > Last) return nullptr;
  return FRawExpressions.Items(It->Index);
}

std::int32_t TExprManager::NumCommentsByType(TExprCommentType Typ) const {
  return FCommentsBag.Count(Typ);
}

std::int32_t TExprManager::NumCommentsByTypeAndLoc(TExprCommentType Typ, TLoc LocStart,
                                                   TLoc LocStop) const {
  return FCommentsBag.CountByLoc(Typ, LocStart, LocStop);
}

void TExprManager::UpdateProgress(std::string_view Caption) {
  std::lock_guard<std::mutex> Guard(FProgressLock);
  RunUpdateCaption(Caption, std::string_view());
}

void TExprManager::BuildModuleIndex() {
  // Parsing has ended: the list is complete from here on (the pass's
  // workers read it without the lock).
  FRawExpressions.SetComplete(true);
  const std::int32_t N = FRawExpressions.Count();
  TModIndex Highest = -1;
  for (std::int32_t X = 1; X < N; ++X)
    Highest = std::max(Highest, TModIndex{FRawExpressions.Items(X)->Loc().Module});
  const std::size_t Size = Highest >= 0 ? static_cast<std::size_t>(Highest) + 1 : 0;
  std::vector<std::int32_t> IntfFirst(Size, -1), IntfLast(Size, -1);
  FStartIndexByAllModules.assign(Size, -1);
  FStopIndexByAllModules.assign(Size, -1);
  FSectionOf.assign(static_cast<std::size_t>(std::max(N, 0)), -1);

  for (std::int32_t X = 1; X < N; ++X) {
    const TLoc L = FRawExpressions.Items(X)->Loc();
    if (L.Module < 0) continue;  // in no range
    const auto M = static_cast<std::size_t>(L.Module);
    const bool Intf = LocInInterfaceSection(L);
    FSectionOf[static_cast<std::size_t>(X)] = Intf ? 0 : 1;
    std::vector<std::int32_t>& First = Intf ? IntfFirst : FStartIndexByAllModules;
    std::vector<std::int32_t>& Last = Intf ? IntfLast : FStopIndexByAllModules;
    if (First[M] == -1) First[M] = X;
    Last[M] = X;
  }

  // The structure index: the entries come in raw order, so a stable sort
  // by structure keeps each structure's entries in raw order. The
  // structures are only compared, never read (a structure dropped after
  // parsing may still be named by an expression).
  FByStructure.clear();
  for (std::int32_t X = 1; X < N; ++X)
    if (const TStructure* S = FRawExpressions.Items(X)->Structure()) FByStructure.push_back({S, X});
  std::stable_sort(FByStructure.begin(), FByStructure.end(),
                   [](const TStructureEntry& A, const TStructureEntry& B) {
                     return std::less<const TStructure*>()(A.Struct, B.Struct);
                   });

  FStartIndexByModule.clear();
  FStopIndexByModule.clear();
  FRangeOwners.clear();
  for (std::size_t M = 0; M < Size; ++M) {
    if (IntfFirst[M] == -1) continue;
    FStartIndexByModule.push_back(IntfFirst[M]);
    FStopIndexByModule.push_back(IntfLast[M]);
    FRangeOwners.push_back({static_cast<TModIndex>(M), true});
  }
  for (std::size_t M = 0; M < Size; ++M) {
    if (FStartIndexByAllModules[M] == -1) continue;
    FStartIndexByModule.push_back(FStartIndexByAllModules[M]);
    FStopIndexByModule.push_back(FStopIndexByAllModules[M]);
    FRangeOwners.push_back({static_cast<TModIndex>(M), false});
  }
}

bool TExprManager::RangeExpressionAt(std::int32_t Range, std::int32_t X,
                                     TBaseExpression*& E) const {
  const TRangeOwner Owner = FRangeOwners[static_cast<std::size_t>(Range)];
  E = FRawExpressions.Items(X);
  // Should the ranges of two modules interleave, an expression is still
  // worked on only by the range of its own module and section.
  return E != nullptr && E->Loc().Module == Owner.Module &&
         FSectionOf[static_cast<std::size_t>(X)] == (Owner.Interface ? 0 : 1) &&
         !E->IsFinished() && E->IsReportableLoc();
}

template <typename TStep>
void TExprManager::WalkRange(std::int32_t Range, TParallelLoopState& State, TStep&& Step) {
  const std::int32_t First = FStartIndexByModule[static_cast<std::size_t>(Range)];
  const std::int32_t Last = FStopIndexByModule[static_cast<std::size_t>(Range)];
  for (std::int32_t X = First; X <= Last; ++X) {
    // A stop of the run ends every range; ProcessAll raises it once they
    // have ended.
    if (ExprStopFlag() || RunCancelRequested()) {
      State.Stop();
      return;
    }
    Step(X);
  }
}

void TExprManager::EvaluateRange(std::int32_t Range, std::vector<TPassEvaluation>& Marks,
                                 TParallelLoopState& State) {
  TWrittenByOtherCodeAnswers WrittenAnswers;
  WalkRange(Range, State, [&](std::int32_t X) {
    TBaseExpression* E = nullptr;
    if (!RangeExpressionAt(Range, X, E) || E->HasResult() || !E->IsExpression()) return;
    TPassEvaluation& Mark = Marks[static_cast<std::size_t>(X)];
    // Left as skipped should the evaluation fail: its checks are then
    // skipped as well.
    Mark = TPassEvaluation::peSkipped;
    CheckExpression([&] {
      E->AsExpression()->Evaluate();
      Mark = TPassEvaluation::peEvaluated;
    });
  });
}

void TExprManager::CheckRange(std::int32_t Range, const std::vector<TPassEvaluation>& Marks,
                              TCodeHandler* CodeHandler, const TCommentsBag& Bag,
                              std::atomic<std::int32_t>& Done, std::int32_t Total,
                              std::int32_t Step, TParallelLoopState& State) {
  const std::shared_ptr<TCodePathsHandler> CodePaths = NewCodePathsHandler(CodeHandler);
  // The expressions of one routine ask again and again whether other code
  // writes the same locals.
  TWrittenByOtherCodeAnswers WrittenAnswers;
  WalkRange(Range, State, [&](std::int32_t X) {
    TBaseExpression* E = nullptr;
    if (RangeExpressionAt(Range, X, E)) {
      CheckExpression([&] {
        switch (Marks[static_cast<std::size_t>(X)]) {
          case TPassEvaluation::peEvaluated:
            E->AsExpression()->AnalyzeTree(static_cast<std::uint32_t>(X), &Bag, CodePaths.get(),
                                           CodeHandler, this);
            break;
          case TPassEvaluation::peSkipped:
            break;
          case TPassEvaluation::peNone:
            if (!E->HasResult()) break;
            if (E->Typ() == TExprType::exParam && !DeferDefaultParamCheck(*E, X))
              CheckREDU21(*E, Bag);
            if (E->IsExpression())
              CheckWARN60(*E->AsExpression(), Bag, CodeHandler, CodePaths.get());
            else
              CheckWARN60Simple(*E, Bag);
            break;
        }
      });
    }

    const std::int32_t D = Done.fetch_add(1) + 1;
    if (Step != 0 && D % Step == 0)
      UpdateProgress("Processing expression " + std::to_string(D) + "/" +
                     std::to_string(Total));
  });
}

void TExprManager::ProcessAll(TCodeHandler* CodeHandler) {
  const std::int32_t N = FRawExpressions.Count();
  const std::int32_t Step = N / 100;
  std::atomic<std::int32_t> Done{0};

  BuildModuleIndex();
  const auto Ranges = static_cast<std::int32_t>(FStartIndexByModule.size());

  // Each range gathers its remarks apart; they join the manager's bag in
  // range order, whatever the workers' timing.
  std::vector<TCommentsBag> RangeBags(static_cast<std::size_t>(Ranges));
  for (TCommentsBag& B : RangeBags) B.InitializeMe();
  auto Merge = [&] {
    for (TCommentsBag& B : RangeBags) {
      for (int T = 1; T < ExprCommentTypeCount; ++T) {
        const auto Typ = static_cast<TExprCommentType>(T);
        if (TThreadCommentList* L = B.GetList(Typ))
          for (auto& C : L->TakeAll()) FCommentsBag.AddTheComment(std::move(C));
      }
      B.FinalizeMe();
    }
  };

  // Each range puts its checks off in a list of its own, so that the
  // workers need no lock for them.
  std::vector<TOwnCacheLines<std::vector<TDeferredCheck>>> RangeChecks(
      static_cast<std::size_t>(Ranges));
  // Every range is evaluated before any is checked: the checks of one
  // range read the values of other ranges' expressions (the usage analysis
  // of a routine that an argument goes to), which must not depend on how
  // far another worker has come.
  std::vector<TPassEvaluation> Marks(static_cast<std::size_t>(N), TPassEvaluation::peNone);
  try {
    ParallelFor(RunWorkerPool(), 0, Ranges - 1, FWorkers, [&](std::int32_t Range, TParallelLoopState& State) {
      EvaluateRange(Range, Marks, State);
    });
    ParallelFor(RunWorkerPool(), 0, Ranges - 1, FWorkers, [&](std::int32_t Range, TParallelLoopState& State) {
      const TScopedValue<std::vector<TDeferredCheck>*> Deferral(
          GRangeChecks, &RangeChecks[static_cast<std::size_t>(Range)].Value);
      const TScopedValue<const TExprManager*> DeferralOwner(GRangeChecksOwner, this);
      CheckRange(Range, Marks, CodeHandler, RangeBags[static_cast<std::size_t>(Range)], Done, N,
                 Step, State);
    });
  } catch (...) {
    Merge();
    throw;
  }
  Merge();
  RunCheckCancelled();
  std::vector<TDeferredCheck> Deferred;
  for (const auto& Range : RangeChecks)
    Deferred.insert(Deferred.end(), Range.Value.begin(), Range.Value.end());

  // Every default value is final now: the put-off checks, by raw index.
  // The checks of one raw index come from one range, in its order.
  std::stable_sort(Deferred.begin(), Deferred.end(),
                   [](const TDeferredCheck& A, const TDeferredCheck& B) {
                     return A.Index < B.Index;
                   });
  for (const TDeferredCheck& D : Deferred) {
    if (ExprStopFlag()) break;
    RunCheckCancelled();
    CheckExpression([&] { CheckREDU21(*D.Expr, FCommentsBag); });
  }

  if (FSelectedReports.Contains(TExprReport::rsREDU20) && !ExprStopFlag()) {
    UpdateProgress("Analyzing expressions");
    SearchCommonSubExpressions(*this);
  }
}

thread_local std::vector<TExprManager::TDeferredCheck>* TExprManager::GRangeChecks = nullptr;
thread_local const TExprManager* TExprManager::GRangeChecksOwner = nullptr;

bool TExprManager::DeferDefaultParamCheck(const TBaseExpression& Expr, std::int32_t Index) {
  // Only a range of this manager's pass runs with a list of its own.
  if (GRangeChecks == nullptr || GRangeChecksOwner != this) return false;
  GRangeChecks->push_back({Index, &Expr});
  return true;
}

// --- TExprThread ---------------------------------------------------------------------------

TExprThread::TExprThread()
    : TExprThread(RunExprManager()) {}

TExprThread::TExprThread(IExprManager AManager) : FExprManager(std::move(AManager)) {}

TExprThread::~TExprThread() {
  // Nothing runs behind the owner's back: a thread never waited for ends
  // without work.
  Terminate();
}

void TExprThread::WaitFor() {
  if (FFinished) return;
  // The loop runs on the owner's thread, so nothing can be added while it
  // runs: what is recorded now is everything.
  SetAllAdded(true);
  if (!Terminated()) Execute();
  FFinished = true;
}

void TExprThread::Execute() {
  if (!FExprManager) return;
  TExprManager& M = *FExprManager;
  const TCommentsBag Bag = M.GetCommentsBag();
  TRawExpressions& Raw = M.GetRawExpressions();
  try {
    std::int32_t I = 0;
    bool Done = false;
    while (!Terminated() && !Done) {
      const std::int32_t N = Raw.Count();
      while (I < N) {
        if (ExprStopFlag()) return;
        TBaseExpression* E = Raw.Items(I);
        if (E->IsExpression() && !E->IsFinished() && E->Typ() == TExprType::exConstDeclaration) {
          M.CheckExpression(
              [&] { E->AsExpression()->ProcessConst(static_cast<std::uint32_t>(I), &Bag); });
          if (AllAdded() && I % 100 == 0)
            M.UpdateProgress("Processing constant expression " + std::to_string(I + 1) + "/" +
                             std::to_string(Raw.Count()));
        } else if (E->Typ() == TExprType::exParam && I > 0) {
          // The last recorded argument of each call carries HighestParam.
          if (E->ParamIndex() == 0) {
            E->SetHighestParam(true);
          } else {
            TBaseExpression* Prev = Raw.Items(I - 1);
            if (Prev->ObjBefore() == E->ObjBefore()) {
              Prev->SetHighestParam(false);
              E->SetHighestParam(true);
            }
          }
        }
        ++I;
      }
      // Everything recorded has been seen once AllAdded is set (the owner
      // sets it before the loop runs).
      Done = AllAdded() && Raw.Count() == I;
      if (!Done && !AllAdded()) break;
    }
  } catch (const ECancelled&) {
    // The run was cancelled while the loop told its progress: the loop
    // ends, and the run meets the cancel at its next line.
  }
}

}  // namespace korvane
