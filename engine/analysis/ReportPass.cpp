#include "engine/analysis/ReportPass.h"

#include <algorithm>

#include "engine/analysis/AlertChecks.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CheckSteps.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/CodePaths.h"
#include "engine/analysis/CodeStructureReports.h"
#include "engine/analysis/ControlWarnings.h"
#include "engine/analysis/IdentifierChecks.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/core/CommonTypes.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "shared/Bits.h"
#include "shared/ReportGlobals.h"

namespace korvane {

namespace {

// The identifier lists are cut into about this many ranges per worker, of
// at least so many elements.
constexpr std::int32_t kRangesPerWorker = 16;
constexpr std::int32_t kMinRangeElements = 32;

bool OptionOn(std::uint8_t Value) { return Value != 0; }

bool HasUnknownArgumentRef(const TAbsElement* Element) {
  if (Element == nullptr || !Element->IsAbsBaseElement()) return false;
  const TRefList* Refs = static_cast<const TAbsBaseElement*>(Element)->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (Refs->GetLocation(i).IsUnkParam()) return true;
  return false;
}

// The outermost subprogram an element belongs to: the one that holds it,
// or the element itself; nil for an element that is not a base element.
const TAbsElement* RoutineOf(const TAbsElement* E) {
  if (E == nullptr || !E->IsAbsBaseElement()) return nullptr;
  const auto* Base = static_cast<const TAbsBaseElement*>(E);
  return Base->SubProgOwner() != nullptr ? Base->GetTopSubProgOwner() : Base;
}

bool SameRoutine(const TAbsElement* A, const TAbsElement* B) {
  const TAbsElement* R = RoutineOf(A);
  return R != nullptr && R == RoutineOf(B);
}

// The section masks of the families by report value, bit n - 1 for check
// n as TestBit64 reads them; zero for the other report values.
std::array<std::int64_t, lvx::BrvReportCount> SelectionMasks(
    const lvx::TLvxAnalyzerOptions& Options) {
  std::array<std::int64_t, lvx::BrvReportCount> Masks{};
  for (const lvx::TReportFamily& Family : lvx::ReportFamilies()) {
    const auto F = static_cast<std::size_t>(Family.Report);
    if (F >= Masks.size() || lvx::FindReportFamily(Family.Report) != &Family) continue;
    std::int64_t Mask = 0;
    for (std::uint8_t Number = 1; Number <= 64; ++Number)
      if (lvx::IsReportSectionEnabled(Options, Family.Group, Number, Family.AlertType))
        Mask |= static_cast<std::int64_t>(std::uint64_t{1} << (Number - 1));
    Masks[F] = Mask;
  }
  return Masks;
}

}  // namespace

TReportPass::TReportPass(TDelphiProjectAnalyzer& Analyzer)
    : FAnalyzer(Analyzer), FLocations(NewLocList(64, 64)), FWorkers(DefaultParallelWorkers()),
      FSelection(SelectionMasks(Analyzer.GetOptions())) {}

TReportPass::TReportPass(TDelphiProjectAnalyzer& Analyzer, std::vector<std::string>* Lines,
                         TCodePathsHandler* Paths)
    : FAnalyzer(Analyzer), FLocations(NewLocList(64, 64)), FLines(Lines), FPaths(Paths),
      FSelection(SelectionMasks(Analyzer.GetOptions())) {}

const lvx::TLvxAnalyzerOptions& TReportPass::Options() const { return FAnalyzer.GetOptions(); }

TCodeHandler* TReportPass::CodeHandler() const { return FAnalyzer.GetCodeHandler(); }

TCodePathsHandler* TReportPass::PathsHandler() const {
  return FPaths != nullptr ? FPaths : FAnalyzer.GetCodePathsHandler();
}

bool TReportPass::FullRun() const { return FAnalyzer.GetFullParse(); }

void TReportPass::Run() {
  if (AnalysisGlobals == nullptr || CodeHandler() == nullptr) return;
  try {
    RunReports();
  } catch (...) {
    // A stopped run ends as soon as its state has gone: the workers' part
    // goes on workers here too, not one handler after the other as the
    // pass is unwound.
    ReleaseWorkersUsage();
    throw;
  }
  ReleaseWorkersUsage();
}

void TReportPass::RunReports() {
  TIdentifierLists& Ids = AnalysisGlobals->AllIds();
  // The lists' indexes by name key are made before the workers ask them:
  // one that is up to date is only read.
  if (FWorkers > 1)
    for (TIdList* List : Ids.AllLists())
      if (List != nullptr) List->PositionsOfKey(0);
  // The lists' walks leave what they have not sent yet to the next walk;
  // it goes out before anything else is sent.
  WalkThenSendBacklog([&] {
    for (TIdList* List :
         {Ids.VarsList.get(), Ids.FieldInstancesList.get(), Ids.ConstsList.get(),
          Ids.FuncsList.get(), Ids.ProcsList.get(), Ids.StrucFuncsList.get(),
          Ids.StrucProcsList.get(), Ids.TypesList.get(), Ids.ConstructorsList.get(),
          Ids.DestructorsList.get(), Ids.FieldsList.get(), Ids.DfmObjectsList.get()})
      WalkIdentifierList(List);
    SendBacklog();
    ReportControlWarnings(*this);
    for (TIdList* List : {Ids.LabelsList.get(), Ids.OperatorsList.get(),
                          Ids.ParamsList.get(), Ids.PropsList.get()})
      WalkIdentifierList(List);
  });
  // A stop asked during the walks ends the pass here, before the walks of
  // the structures and the remarks.
  RunCheckCancelled();
  ReportCodeStructures();
  RunCheckCancelled();
  ReportExpressionRemarks(*this);
}

void TReportPass::ReleaseWorkersUsage() {
  // Nothing asks for the usage of an element after the pass: what its
  // workers made for that goes now, on workers too.
  if (FWorkers > 1) {
    ParallelFor(RunWorkerPool(), 0, static_cast<std::int32_t>(FPathsPool.size()) - 1, FWorkers,
                [this](std::int32_t I, TParallelLoopState&) {
                  FPathsPool[static_cast<std::size_t>(I)].Handler.reset();
                });
    if (AnalysisGlobals->RefListCache) AnalysisGlobals->RefListCache->Clear(FWorkers);
  }
}

void TReportPass::ReportIdentifierList(TIdList* List) {
  WalkThenSendBacklog([&] { WalkIdentifierList(List); });
}

void TReportPass::WalkThenSendBacklog(const std::function<void()>& Walk) {
  try {
    Walk();
  } catch (...) {
    // A failed range's lines and those before it, then its failure (a
    // failed send has left nothing to send).
    SendBacklog();
    throw;
  }
  SendBacklog();
}

bool TReportPass::SendBacklogLine() {
  while (!FBacklog.empty() && FBacklogNext >= FBacklog.front().size()) {
    FBacklog.pop_front();
    FBacklogNext = 0;
  }
  if (FBacklog.empty()) return false;
  try {
    FAnalyzer.SendFindingLine(std::move(FBacklog.front()[FBacklogNext++]));
  } catch (...) {
    // The host's callback failed or the run was cancelled: nothing more
    // goes out.
    FBacklog.clear();
    FBacklogNext = 0;
    throw;
  }
  return true;
}

void TReportPass::SendBacklog() {
  while (SendBacklogLine()) {
  }
}

bool TReportPass::ReportsOuterSubprogram(const TAbsElement* Local) const {
  return FOuterReporters->Locals.contains(Local);
}

void TReportPass::ChooseOuterSubprogramReporters(TIdList* List) {
  if (Options().OptimizationsEnabled == 0 || !Selected(Opti(7))) return;
  const std::int32_t Count = List->GetNumItems();
  for (std::int32_t i = 0; i < Count; ++i) {
    TAbsElement* Element = List->GetItem(i);
    if (Element == nullptr) continue;
    if (!FAnalyzer.GetOnlyReportedPath().empty() && !InReportedFile(Element)) continue;
    const TAbsBaseElement* Outer = OPTI7_OuterToReport(*this, Element);
    if (Outer != nullptr && FOuterReporters->Outers.insert(Outer).second)
      FOuterReporters->Locals.insert(Element);
  }
}

void TReportPass::WalkIdentifierList(TIdList* List) {
  if (List == nullptr) return;
  ChooseOuterSubprogramReporters(List);
  const std::int32_t Count = List->GetNumItems();
  if (FWorkers <= 1 || FLines != nullptr || Count < 2 * kMinRangeElements) {
    SendBacklog();
    ReportElements(List, 0, Count);
    return;
  }
  // Ranges small enough to keep every worker busy to the end, large
  // enough that their passes cost little. A range ends where an outermost
  // subprogram's elements end: the checks of one routine's elements (its
  // local routines, its locals) run on one worker in list order, as they
  // do on one thread.
  const std::int32_t Size =
      std::max(kMinRangeElements, Count / (FWorkers * kRangesPerWorker));
  std::vector<std::int32_t> Starts{0};
  for (std::int32_t Cut = Size; Cut < Count;) {
    while (Cut < Count && SameRoutine(List->GetItem(Cut - 1), List->GetItem(Cut))) ++Cut;
    if (Cut >= Count) break;
    Starts.push_back(Cut);
    Cut += Size;
  }
  Starts.push_back(Count);
  const auto Ranges = static_cast<std::int32_t>(Starts.size()) - 1;
  std::vector<TOwnCacheLines<std::vector<std::string>>> Lines(static_cast<std::size_t>(Ranges));
  FPathsPool.reserve(static_cast<std::size_t>(FWorkers));
  ++FListsWalked;
  // The ranges' lines join the backlog in range order as each range is
  // done, and the calling thread sends them while later ranges still run,
  // in the order one thread walking the list would have sent them: a
  // failed range's lines are kept, then its failure is raised, which starts
  // no further range.
  ParallelForInOrder(
      RunWorkerPool(), 0, Ranges - 1, FWorkers,
      [&](std::int32_t R) {
        const TDelphiProjectAnalyzer::TWarn52Scratch Scratch(FAnalyzer);
        const TPathsLoan Paths(*this);
        TReportPass Pass(FAnalyzer, &Lines[static_cast<std::size_t>(R)].Value, Paths.Handler());
        Pass.FOuterReporters = FOuterReporters;
        Pass.ReportElements(List, Starts[static_cast<std::size_t>(R)],
                            Starts[static_cast<std::size_t>(R) + 1]);
      },
      [&](std::int32_t R) {
        std::vector<std::string>& Range = Lines[static_cast<std::size_t>(R)].Value;
        if (!Range.empty()) FBacklog.push_back(std::move(Range));
      },
      [&] { return SendBacklogLine(); });
}

TReportPass::TPathsLoan::TPathsLoan(TReportPass& Owner)
    : FOwner(Owner), FList(Owner.FListsWalked) {
  bool Earlier = false;
  {
    const std::lock_guard<std::mutex> Lock(FOwner.FPoolLock);
    if (!FOwner.FPathsPool.empty()) {
      FHandler = std::move(FOwner.FPathsPool.back().Handler);
      Earlier = FOwner.FPathsPool.back().List != FList;
      FOwner.FPathsPool.pop_back();
    }
  }
  // A handler keeps the paths of every subprogram it was asked about, and
  // each worker's handler would come to keep most of them: the paths made
  // for an earlier list go, here on the worker.
  if (Earlier) FHandler.reset();
  if (!FHandler) FHandler = TCodePathsHandler::CreateFor(FOwner.CodeHandler());
}

TReportPass::TPathsLoan::~TPathsLoan() {
  const std::lock_guard<std::mutex> Lock(FOwner.FPoolLock);
  FOwner.FPathsPool.push_back({std::move(FHandler), FList});
}

void TReportPass::ReportElements(TIdList* List, std::int32_t First, std::int32_t Last) {
  for (std::int32_t i = First; i < Last; ++i) {
    if (FAnalyzer.GetCancelled()) break;
    TAbsElement* Element = List->GetItem(i);
    if (Element == nullptr) continue;
    if (!FAnalyzer.GetOnlyReportedPath().empty() && !InReportedFile(Element)) continue;
    // The element's own usage lists stay on this worker while its checks
    // run, and go once they are done.
    const TElementListsScope Kept(Element);
    ReportElementChecks(Element);
  }
}

void TReportPass::ReportElementChecks(TAbsElement* Element) {
  const lvx::TLvxAnalyzerOptions& O = Options();
  if (OptionOn(O.AlertsEnabled)) ReportAlertChecks(*this, Element);
  if (OptionOn(O.ReductionsEnabled)) ReductionChecks(*this, Element);
  if (OptionOn(O.OptimizationsEnabled)) OptimizationChecks(*this, Element);
  if (OptionOn(O.ConventionsEnabled) && !Element->IsExactlyFieldInstance())
    ConventionChecks(*this, Element);
}

void TReportPass::Emit(std::string Line) {
  if (Line.empty()) return;
  if (FLines != nullptr)
    FLines->push_back(std::move(Line));
  else
    FAnalyzer.SendFindingLine(std::move(Line));
}

void TReportPass::ReportCodeStructures() {
  ReportCodeStructuresBeforeDuplicateLines(*this);
  ReportDuplicateLines();
  ReportCodeStructuresAfterDuplicateLines(*this);
}

void TReportPass::ReportDuplicateLines() {
  const TCheckInfo* Check = FindCheck(TBrvReport::prWarnings, 47);
  if (!OptionOn(Options().AlertsEnabled) || Check == nullptr || !Selected(*Check)) return;
  if (AnalysisGlobals == nullptr || AnalysisGlobals->DuplicateLines.empty()) return;
  FAnalyzer.ReportDuplicateLines();
}

bool TReportPass::InReportedFile(const TAbsElement* Element) const {
  const std::string File = LocToFilePath(TLoc{Element->ModuleIndex(), 0});
  return SameTextAscii(File, FAnalyzer.GetOnlyReportedPath());
}

bool TReportPass::Selected(const TCheckInfo& Check) const {
  const auto F = static_cast<std::size_t>(Check.Family);
  return F < FSelection.size() && lvx::TestBit64(Check.Number, FSelection[F]);
}

bool TReportPass::SuppressedOnElement(const TAbsElement* Element, const TCheckInfo& Check) const {
  if (!lvx::OptionFlag(Options().SuppressedLines) || Check.Family == TBrvReport::prNone)
    return FAnalyzer.ElementSuppressedForSection(Element, Check.Family, Check.Number);
  // Only a line whose marker lists reports answers check by check.
  if (Element != FSuppressionElement || Element == nullptr) {
    FSuppressionElement = Element;
    FSuppressionFixed = LocSuppressionIsFixed(
        Element != nullptr ? Element->DeclarationBeginsLoc() : UndefinedLoc, FSuppressionAnswer);
  }
  if (FSuppressionFixed) return FSuppressionAnswer;
  return FAnalyzer.ElementSuppressedForSection(Element, Check.Family, Check.Number);
}

bool TReportPass::RuleHolds(TRunRule Rule, const TAbsElement* Element) const {
  const bool Full = FullRun();
  switch (Rule) {
    case TRunRule::rrNone: return true;
    case TRunRule::rrUnknownArgument: return Full || !HasUnknownArgumentRef(Element);
    case TRunRule::rrInterfacedUnknownArgument:
      return Full || (!Element->IsInterfaced() && !HasUnknownArgumentRef(Element));
    case TRunRule::rrInterfaced: return Full || !Element->IsInterfaced();
    case TRunRule::rrFullRunUnknownArgument: return Full && !HasUnknownArgumentRef(Element);
    case TRunRule::rrFullRun: return Full;
  }
  return false;
}

bool TReportPass::MayAsk(const TCheckInfo& Check, const TAbsElement* Element,
                         TRunRule Rule) const {
  return Selected(Check) && !SuppressedOnElement(Element, Check) && RuleHolds(Rule, Element);
}

void TReportPass::ReportElement(const TAbsElement* Element, const TCheckInfo& Check) {
  ReportElement(Element, Check, Check.Title);
}

void TReportPass::ReportElement(const TAbsElement* Element, const TCheckInfo& Check,
                                std::string_view Title) {
  if (Element == nullptr) return;
  // A finding may name another element than the one walked (a class found
  // through one of its methods); in a module run only what the reported
  // file declares is reported.
  if (!FAnalyzer.GetOnlyReportedPath().empty() && !InReportedFile(Element)) return;
  // The walked element's marker was asked before its predicate; the one of
  // an element found through it is asked here, so that a marker on the line
  // of what is reported always silences the finding.
  if (SuppressedOnElement(Element, Check)) return;
  Emit(FAnalyzer.ElementIssueLine(Element, Check.Id, Title, lvx::ResultLineKind(Check.Family),
                                  Check.HelpNumber));
}

void TReportPass::ReportLocation(TLoc Loc, const TCheckInfo& Check, std::string_view Title) {
  if (LocIsSuppressedForReport(Loc, Check.Family, Check.Number)) return;
  Emit(FAnalyzer.LocationIssueLine(Loc, Check.Id, Title, lvx::ResultLineKind(Check.Family),
                                   Check.HelpNumber));
}

void TReportPass::ReportLocations(const TLocList& Locs, const TCheckInfo& Check,
                                  std::string_view Title) {
  const int Count = Locs.GetCount();
  for (int i = 0; i < Count; ++i) ReportLocation(Locs.GetLocation(i), Check, Title);
}

}  // namespace korvane
