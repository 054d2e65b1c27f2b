/*
 * Records where the statements of parsed Pascal code start and stop, as a tree of ifs, cases,
 * loops and tries with main and else blocks, and answers questions about that tree. A structure
 * takes its level and parent block from the one it is opened in, and setting its stop location
 * also closes its blocks. AddStructureToList files ifs, cases, loops and tries in one list per
 * kind, which TCodeStructures owns until Finalize. LoadStructIndex derives module ranges and line
 * stretches from those lists for the lookups, so it has to run once the lists are filled and the
 * stops are set. Initialize comes before all of this, because a structure offered to a missing
 * list is not kept.
 */
#include "engine/parser/CodeStructures.h"

#include <algorithm>
#include <limits>
#include <atomic>
#include <cstdio>
#include <sstream>

#include "engine/core/AutoStringList.h"
#include "engine/core/RtlErrors.h"
#include "engine/core/StringUtils.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/Tokenizer.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/ReportHelpers.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

// Block identifiers: 1 for the first block made after the library loads,
// never reset.
std::atomic<std::uint32_t> NextBlockID{1};

std::uint32_t CurrentStatementCount() {
  return static_cast<std::uint32_t>(RunNumStatements());
}


}  // namespace

// --- TBadCaseElements ---------------------------------------------------------

void TBadCaseElements::AddLocation(std::string_view ACaption, const TLoc& ALoc,
                                   TAbsElement* AnObj) {
  // Entries are matched by object pointer, so repeated reports about one element gather under a
  // single entry, in the order they came in. Two different objects with the same name stay apart.
  for (auto& E : FElements) {
    if (E->Obj() == AnObj) {
      E->BadCaseLocations().push_back(TBadCaseLocation{ALoc, std::string(ACaption)});
      return;
    }
  }
  auto E = std::make_unique<TBadCaseElement>(AnObj);
  E->BadCaseLocations().push_back(TBadCaseLocation{ALoc, std::string(ACaption)});
  FElements.push_back(std::move(E));
}

// An index outside 0 to GetCount() - 1 goes to RaiseListError before the vector is touched. The
// elements are held through unique_ptr, so the returned reference stays good while further
// elements are added.
TBadCaseElement& TBadCaseElements::GetElement(std::int32_t Index) {
  if (Index < 0 || Index >= GetCount()) RaiseListError(SListIndexError, Index);
  return *FElements[static_cast<std::size_t>(Index)];
}

TAbsElement* TBadCaseElements::GetObject(std::int32_t Index) { return GetElement(Index).Obj(); }

// --- TBlock -------------------------------------------------------------------

TBlock::TBlock() : FID(NextBlockID.fetch_add(1)) {}

// The statement count is taken at the first call with a real line, as long as the stored count is
// still 0. Later calls move the location and leave the count alone, so a start that
// TStructure::SetStopLoc pulls back keeps the count of its opening.
void TBlock::SetStartLoc(TLoc Loc) {
  FStartLoc = Loc;
  if (Loc.Line != -1 && FNumStatementsStart == 0) FNumStatementsStart = CurrentStatementCount();
}

// Follows the same rule as SetStartLoc: a stop moved later, as TCaseStructure::SetStopLoc does
// with its labels, keeps the first count taken that was not 0.
void TBlock::SetStopLoc(TLoc Loc) {
  FStopLoc = Loc;
  if (Loc.Line != -1 && FNumStatementsStop == 0) FNumStatementsStop = CurrentStatementCount();
}

// --- TStructure ---------------------------------------------------------------

namespace {
// Counts the structures that are alive across all threads. Relaxed order is enough because no
// other data is published through the counter.
std::atomic<std::int64_t> GLiveStructures{0};
}  // namespace

TStructure::TStructure(const TLoc& Loc, TStructure* AParentStructure)
    : FParentStructure(AParentStructure), FStartLoc(Loc) {
  GLiveStructures.fetch_add(1, std::memory_order_relaxed);
  // A structure without a parent has level 0, which is what the top-level if checks test for.
  FLevel =
      AParentStructure != nullptr ? static_cast<std::int16_t>(AParentStructure->Level() + 1) : 0;
  // The parent's current block is asked for at the moment of opening. A statement opened after its
  // parent if received an else block gets that else block as its parent block, and one opened
  // earlier gets the main block. BranchPartsOf uses this to tell the two branches apart.
  TStrucBlock* ParentBlock =
      AParentStructure != nullptr ? AParentStructure->CurrentBlock() : nullptr;
  FMainBlock = std::make_unique<TStrucBlock>(ParentBlock, this, true);
}

TStructure::~TStructure() { GLiveStructures.fetch_sub(1, std::memory_order_relaxed); }

std::int64_t TStructure::LiveCount() { return GLiveStructures.load(std::memory_order_relaxed); }

// Closes the structure and whatever part of it is still open. TCondStructure and TCaseStructure
// run this version first and then adjust their further blocks.
void TStructure::SetStopLoc(TLoc Value) {
  FStopLoc = Value;
  if (Value.Line < FMainBlock->StartLoc().Line) FMainBlock->SetStartLoc(Value);
  // A main block that was already closed, for instance when an else block was created, keeps its
  // own stop. Only an open one, with stop line -1, ends together with the structure.
  if (FMainBlock->StopLoc().Line == -1) FMainBlock->SetStopLoc(Value);
}

TStrucBlock* TStructure::CurrentBlock() const { return FMainBlock.get(); }

bool TStructure::HasChildren() const { return FMainBlock->HasChildren(); }

bool TStructure::ObjSetInEveryBranch(const TAbsBaseElement* Obj) const {
  return Obj != nullptr && Obj->IsSetBetween(FStartLoc, FStopLoc);
}

bool TStructure::LocInStructure(const TLoc& Loc) const {
  return LocWithin(Loc, FStartLoc, FStopLoc);
}

// Both ends must differ by at least a line, so two structures that start or stop on the same line
// do not enclose each other here, whatever their columns. Starts are compared with starts and
// stops with stops, also for the module.
bool StructureEnclosesStrictly(const TStructure* Outer, const TStructure* Inner) {
  if (Outer == nullptr || Inner == nullptr) return false;
  return Outer->StartLoc().Module == Inner->StartLoc().Module &&
         Outer->StartLoc().Line < Inner->StartLoc().Line &&
         Outer->StopLoc().Module == Inner->StopLoc().Module &&
         Outer->StopLoc().Line > Inner->StopLoc().Line;
}

namespace {

// The part of a structure that holds a place and excludes the structure's
// other parts: the main or the else block of an if or a case label, the
// label of a case, or the case itself for its else part.
struct TBranchPart {
  const TStructure* Structure;
  // Used purely as an identity. It may point to a block, a case label or a case structure, so it
  // is compared and not dereferenced.
  const void* Part;
};

// The branch parts holding a place, from the innermost structure out.
std::vector<TBranchPart> BranchPartsOf(const TStructure* S, bool InElse) {
  // Climbs from S to the outermost structure. On the way up, Part always names the branch of the
  // current S that holds the place. A structure without exclusive branches, such as a loop, leaves
  // Part null and adds no entry, but the climb goes on through it.
  std::vector<TBranchPart> Parts;
  if (S == nullptr) return Parts;
  const void* Part = nullptr;
  // Case labels pass this test too, so a label contributes its own main or else block, while the
  // case above it contributes the label.
  if (S->IsIfOrDescendant()) {
    const auto* C = static_cast<const TCondStructure*>(S);
    Part = InElse ? static_cast<const void*>(C->ElseBlock()) : C->MainBlock();
  } else if (S->IsCaseStructure() && InElse) {
    Part = S;
  }
  for (;;) {
    if (Part != nullptr) Parts.push_back({S, Part});
    const TStructure* Parent = S->ParentStructure();
    if (Parent == nullptr) break;
    // The label test has to come first: a label's parent is a case, and without this test the
    // label would be taken for something opened in the case's else part.
    if (S->IsCaseLabel())
      Part = S;
    else if (Parent->IsIfOrDescendant())
      Part = S->ParentBlock();
    else if (Parent->IsCaseStructure())
      Part = Parent;  // opened in the case's else part
    else
      Part = nullptr;
    S = Parent;
  }
  return Parts;
}

}  // namespace

// Example: an if holds one loop in its main block and another in its else block. Both lists
// contain an entry for the if, with different parts, so the answer is true. Two loops in the same
// main block share the part and give false, even if an if further out is also common to them.
bool InExclusiveBranches(const TStructure* A, bool AInElse, const TStructure* B, bool BInElse) {
  if (A == nullptr || B == nullptr) return false;
  const std::vector<TBranchPart> PartsA = BranchPartsOf(A, AInElse);
  const std::vector<TBranchPart> PartsB = BranchPartsOf(B, BInElse);
  // The innermost structure both lie in decides.
  for (const TBranchPart& PA : PartsA)
    for (const TBranchPart& PB : PartsB)
      if (PA.Structure == PB.Structure) return PA.Part != PB.Part;
  // No common structure with branches was found, so nothing keeps both places from being run in
  // one pass.
  return false;
}

// --- TCondStructure -----------------------------------------------------------

TCondStructure::~TCondStructure() = default;

// The else block is closed on every call, unlike the main block, which the base version closes
// only while it is open. Its start is pulled back first for the same reason as there.
void TCondStructure::SetStopLoc(TLoc Value) {
  TStructure::SetStopLoc(Value);
  if (FElseBlock != nullptr) {
    if (Value.Line < FElseBlock->StartLoc().Line) FElseBlock->SetStartLoc(Value);
    FElseBlock->SetStopLoc(Value);
  }
}

TStrucBlock* TCondStructure::CurrentBlock() const {
  // A structure that answers HasElseBlock without an else block of its own
  // (a case whose last label has one) has no current block.
  return HasElseBlock() ? FElseBlock.get() : MainBlock();
}

bool TCondStructure::HasChildren() const {
  if (MainBlock()->HasChildren()) return true;
  return HasElseBlock() && FElseBlock != nullptr && FElseBlock->HasChildren();
}

// Goes by the block's own stop. TLoopStructure replaces this with a test that reaches to the stop
// of the whole structure.
bool TCondStructure::LocInMainBlock(const TLoc& Loc) const {
  return LocWithin(Loc, MainBlock()->StartLoc(), MainBlock()->StopLoc());
}

void TCondStructure::CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) {
  // The else block gets the parent block of the main block, which makes the two siblings rather
  // than nesting one in the other.
  FElseBlock = std::make_unique<TStrucBlock>(MainBlock()->ParentBlock(), this, false);
  TStrucBlock* MB = MainBlock();
  // A main block that already has a stop keeps it. The else token then decides the start of the
  // else block alone.
  const bool MainOpen = MB->StopLoc() == UndefinedLoc;
  switch (TokenStatus) {
    case TTokenLineStatus::tsAlone:
      if (MainOpen) MB->SetStopLoc(LocPrevLine(Loc));
      FElseBlock->SetStartLoc(LocNextLine(Loc));
      break;
    case TTokenLineStatus::tsFirst:
      if (MainOpen) MB->SetStopLoc(LocPrevLine(Loc));
      FElseBlock->SetStartLoc(Loc);
      break;
    case TTokenLineStatus::tsLast:
      if (MainOpen) MB->SetStopLoc(Loc);
      FElseBlock->SetStartLoc(LocNextLine(Loc));
      break;
    case TTokenLineStatus::tsMiddle:
      if (MainOpen) MB->SetStopLoc(Loc);
      FElseBlock->SetStartLoc(Loc);
      break;
    case TTokenLineStatus::tsNone:
      break;
  }
  if (MB->StopLoc().Line < MB->StartLoc().Line) MB->SetStopLoc(MB->StartLoc());
}

// The else part is measured up to the stop of the structure, not of the block. False also comes
// back when either place lies outside both blocks, so it does not by itself mean that the places
// are in opposite branches.
bool TCondStructure::LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const {
  if (FElseBlock != nullptr) {
    if (LocWithin(Loc1, FElseBlock->StartLoc(), StopLoc()) &&
        LocWithin(Loc2, FElseBlock->StartLoc(), StopLoc()))
      return true;
  }
  return LocInMainBlock(Loc1) && LocInMainBlock(Loc2);
}

// --- TIfStructure -------------------------------------------------------------

bool TIfStructure::ObjSetInEveryBranch(const TAbsBaseElement* Obj) const {
  // Without an else block the answer is false, because a failing condition then skips the whole
  // statement and leaves Obj unset.
  if (!TCondStructure::ObjSetInEveryBranch(Obj) || FElseBlock == nullptr) return false;
  return Obj->IsSetBetween(FElseBlock->StartLoc(), FElseBlock->StopLoc());
}

// --- Loops --------------------------------------------------------------------

bool TLoopStructure::LocInMainBlock(const TLoc& Loc) const {
  // A loop's body is taken to run to the stop of the structure itself, so the line that closes the
  // loop counts as part of it. LoopVariableUsed builds on this range.
  const TLoc MS = MainBlock()->StartLoc();
  const TLoc S = StopLoc();
  return Loc.Line >= MS.Line && Loc.Module >= MS.Module && Loc.Line <= S.Line &&
         Loc.Module == S.Module;
}

TLoc TForStructure::LocForInit() const {
  if (LoopVariable == nullptr || LoopVariable->RefList() == nullptr) return UndefinedLoc;
  const TRefList* L = LoopVariable->RefList();
  for (std::int32_t I = 0; I < L->Count(); ++I) {
    const TRef& R = L->List()[static_cast<std::size_t>(I)];
    if (R.IsForInit1()) return R.Loc;
  }
  return UndefinedLoc;
}

// Looks among the references of the loop variable for the one that initialises this loop and asks
// whether its recorded expression has a known result. A missing variable, reference list or
// expression manager means the question cannot be decided, and the answer is false.
bool TForStructure::LoopsAtLeastOnce() const {
  if (LoopVariable == nullptr || LoopVariable->RefList() == nullptr) return false;
  const IExprManager& Manager = RunExprManager();
  if (Manager == nullptr) return false;
  const TRawExpressions& Raw = Manager->GetRawExpressions();
  const TRefList* L = LoopVariable->RefList();
  for (std::int32_t I = 0; I < L->Count(); ++I) {
    const TRef& R = L->List()[static_cast<std::size_t>(I)];
    // One variable can drive several loops, so an initialising reference outside this structure is
    // passed over. An Expression1 of 0 means that no expression was recorded with the reference.
    if (!R.IsForInit1() || R.Expression1 == 0 || !LocInStructure(R.Loc)) continue;
    const TBaseExpression* E = Raw.Items(static_cast<std::int32_t>(R.Expression1));
    if (E != nullptr && E->HasResult()) return true;
  }
  return false;
}

// References are placed by line, so one that stands on the line where the main block starts counts
// as a use.
bool TForStructure::LoopVariableUsed() const {
  if (LoopVariable == nullptr || LoopVariable->RefList() == nullptr) return false;
  const TRefList* L = LoopVariable->RefList();
  for (std::int32_t I = 0; I < L->Count(); ++I)
    if (LocInMainBlock(L->List()[static_cast<std::size_t>(I)].Loc)) return true;
  return false;
}

// True needs a boolean expression whose value is known and is true. A condition that could not be
// evaluated, or one without a recorded expression, gives false, as dynamic_cast passes a null
// pointer through.
bool TWhileStructure::LoopsAtLeastOnce() const {
  const IExprManager& Manager = RunExprManager();
  if (Manager == nullptr) return false;
  const TBaseExpression* E = Manager->GetExpressionForStructure(this);
  const auto* B = dynamic_cast<const TBooleanExpression*>(E);
  return B != nullptr && B->HasResult() && B->Value();
}

// --- TTryStructure ------------------------------------------------------------

TTryStructure::~TTryStructure() {
  while (!FExceptionHandlers.empty()) FExceptionHandlers.pop_back();
}

// The try structure owns the handler and the caller gets a borrowed pointer. That pointer survives
// further additions, because the vector moves the unique_ptr entries and not the handlers
// themselves.
TExceptionHandler* TTryStructure::AddExceptionHandler(const TLoc& Loc, std::string_view Name,
                                                      bool CatchesAll) {
  FExceptionHandlers.push_back(std::make_unique<TExceptionHandler>(Loc, this, Name, CatchesAll));
  return FExceptionHandlers.back().get();
}

// An ExceptLine of -1 marks a try without an except part, and has to be ruled out before ExceptLoc
// is used as a bound. The branch reaches to the end of the structure; LocInFinallyBranch does the
// same for the finally part.
bool TTryStructure::LocInExceptBranch(const TLoc& Loc) const {
  return ExceptLine != -1 && LocWithin(Loc, ExceptLoc(), StopLoc());
}

bool TTryStructure::LocInFinallyBranch(const TLoc& Loc) const {
  return FinallyLine != -1 && LocWithin(Loc, FinallyLoc(), StopLoc());
}

// --- Case structures ----------------------------------------------------------

TCaseStructure::TCaseStructure(const TLoc& Loc, TStructure* AParentStructure)
    : TCondStructure(Loc, AParentStructure) {
  MainBlock()->SetStartLoc(LocNextLine(Loc));
}

TCaseStructure::~TCaseStructure() {
  while (!FCaseLabels.empty()) FCaseLabels.pop_back();
}

// The else part of a case is stored on its last label. Earlier labels also have else blocks, given
// by TCaseLabel::Add, but a newly added last label has none until CreateElseBlock runs, so looking
// at the last one is enough.
bool TCaseStructure::HasElseBlock() const {
  return !FCaseLabels.empty() && FCaseLabels.back()->ElseBlock() != nullptr;
}

void TCaseStructure::SetStopLoc(TLoc Value) {
  TCondStructure::SetStopLoc(Value);
  const TLoc Before = LocPrevLine(Value);
  // Earlier labels are extended as well. Labels are modelled like a chain of if and else if, where
  // the else block of one label covers the labels after it, so the span of a label is wider than
  // its own statements. Use its main block for those.
  for (auto& L : FCaseLabels) {
    if (L->ElseBlock() != nullptr) L->ElseBlock()->SetStopLoc(Before);
    // A label that has an else block keeps the stop of its main block here, so extending the label
    // does not stretch its own statements over the next ones.
    L->SetStopLoc(Before);
  }
  // Set without a condition, so that it replaces both the stop the base call may just have given
  // and one set earlier by CreateElseBlock.
  MainBlock()->SetStopLoc(Before);
}

// Hands the else part to the last label instead of creating a block on the case itself, which is
// where HasElseBlock looks for it. A case without labels ignores the call.
void TCaseStructure::CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) {
  TCaseLabel* P = LastLabel();
  if (P == nullptr) return;
  const TLoc Stop = TokenStatus == TTokenLineStatus::tsFirst ? LocPrevLine(Loc) : Loc;
  MainBlock()->SetStopLoc(Stop);
  P->SetStopLoc(Stop);
  P->MainBlock()->SetStopLoc(Stop);
  // Has to come after the label was closed: once the label has an else block, its SetStopLoc no
  // longer closes the main block.
  P->CreateLabelElseBlock(Loc, TokenStatus);
}

bool TCaseStructure::LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const {
  if (TCondStructure::LocsInSameBlock(Loc1, Loc2)) return true;
  const TCaseLabel* L1 = nullptr;
  const TCaseLabel* L2 = nullptr;
  for (const auto& L : FCaseLabels) {
    if (L1 == nullptr && L->LocInStructure(Loc1)) L1 = L.get();
    if (L2 == nullptr && L->LocInStructure(Loc2)) L2 = L.get();
  }
  return L1 == nullptr || L2 == nullptr || L1 == L2;
}

bool TCaseStructure::ObjSetInEveryBranch(const TAbsBaseElement* Obj) const {
  if (Obj == nullptr) return false;
  for (const auto& L : FCaseLabels)
    if (!Obj->IsSetBetween(L->StartLoc(), L->StopLoc())) return false;
  if (!HasElseBlock()) return true;
  return Obj->IsSetBetween(LastLabel()->ElseBlock()->StartLoc(), StopLoc());
}

TCaseLabel::TCaseLabel(const TLoc& Loc, TCaseStructure* AParentCase)
    : TIfStructure(Loc, AParentCase), FParentCase(AParentCase) {}

// Adds a label to the case, which then owns it; the returned pointer is borrowed. The previous
// label is first closed on the line before Loc and given an else block from Loc on.
TCaseLabel* TCaseLabel::Add(const TLoc& Loc, TCaseStructure* AParentCase) {
  // The first label has the level of the case and each further one is a level deeper, following
  // the else if chain. A case at level 2 has labels at 2, 3 and 4.
  std::int16_t NewLevel = AParentCase->Level();
  if (TCaseLabel* P = AParentCase->LastLabel()) {
    const TLoc Before = LocPrevLine(Loc);
    P->CreateLabelElseBlock(Before, TTokenLineStatus::tsNone);
    P->SetStopLoc(Before);
    NewLevel = static_cast<std::int16_t>(P->Level() + 1);
  }
  // The construction takes the parent block from the case's current block:
  // its main block for the first label, none once a label has an else
  // block.
  std::unique_ptr<TCaseLabel> L(new TCaseLabel(Loc, AParentCase));
  L->SetLevel(NewLevel);
  L->MainBlock()->SetStartLoc(Loc);
  TCaseLabel* Result = L.get();
  AParentCase->FCaseLabels.push_back(std::move(L));
  return Result;
}

// Both lists grow together, so entries with the same index form one range. A null Higher stands
// for a single value, which is how CoversAllValues reads it.
void TCaseLabel::AddCaseList(TAbsElement* Lower, TAbsElement* Higher) {
  CaseListsLow.push_back(Lower);
  CaseListsHigh.push_back(Higher);
  // The selector type is learned from the labels: the first lower bound that is a constant owned
  // by a type supplies it, and once it is set later labels do not change it. Without such a
  // constant it stays null and CoversAllValues cannot check the values.
  if (FParentCase->SelectorType == nullptr && Lower != nullptr &&
      Lower->ElementClass() == TElementClass::ecPascalConstant) {
    auto* C = static_cast<TPascalConstant*>(Lower);
    TAbsTypedElement* Owner = C->Owner();
    if (Owner != nullptr && Owner->ElementClass() == TElementClass::ecPascalType)
      FParentCase->SelectorType = static_cast<TPascalType*>(Owner);
  }
}

void TCaseLabel::SetStopLoc(TLoc Value) {
  // The main block is closed with the label only while the label has no
  // else block (the part after it).
  SetStopLocOnly(Value);
  if (FElseBlock == nullptr) MainBlock()->SetStopLoc(Value);
}

// Differs from TCondStructure::CreateElseBlock in two ways: it moves the stop of the main block
// even if that was already closed, and it treats tsNone like tsLast. Add depends on the second
// point, as it has no else token to report.
void TCaseLabel::CreateLabelElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) {
  FElseBlock = std::make_unique<TStrucBlock>(MainBlock()->ParentBlock(), this, false);
  TStrucBlock* MB = MainBlock();
  switch (TokenStatus) {
    case TTokenLineStatus::tsAlone:
      FElseBlock->SetStartLoc(LocNextLine(Loc));
      MB->SetStopLoc(LocPrevLine(Loc));
      break;
    case TTokenLineStatus::tsFirst:
      FElseBlock->SetStartLoc(Loc);
      MB->SetStopLoc(LocPrevLine(Loc));
      break;
    case TTokenLineStatus::tsMiddle:
      FElseBlock->SetStartLoc(Loc);
      MB->SetStopLoc(Loc);
      break;
    case TTokenLineStatus::tsLast:
    case TTokenLineStatus::tsNone:
      FElseBlock->SetStartLoc(LocNextLine(Loc));
      MB->SetStopLoc(Loc);
      break;
  }
}

// --- TCodeStructures ----------------------------------------------------------

void TCodeStructures::Initialize() {
  AbsClassCreatedLoc = NewLocList(64, 64);
  AbsClassCreatedObj = TQuorList::Create(64);
  AmbiguousUnitRefLoc = NewLocList(16, 16);
  AmbiguousUnitRefObj = TQuorList::Create(16);
  AmbiguousUnitRefUnits = TAutoStringList::Create();
  AmbiguousWithLoc = NewLocList(8, 8);
  AmbiguousWithObj = TQuorList::Create(8);
  AnomalyInterfacedForward = NewLocList(64, 64);
  AnomalyMissingParams = NewLocList(64, 64);
  BadCaseElements = TBadCaseElements::Create();
  BadObjCreate = NewLocList(64, 64);
  BoolCompare = NewLocList(64, 64);
  ConstLitStrings = TStringLocArray::Create(false);
  CodeLitNumbers = TStringLocArray::Create(false);
  CodeLitStrings = TStringLocArray::Create(false);
  DangerExits = NewLocList(64, 64);
  DangerRaises = NewLocList(64, 64);
  EmptyBlocks = NewLocList(64, 64);
  EmptyExcept = NewLocList(64, 64);
  EmptyFinally = NewLocList(64, 64);
  EmptyFor = NewLocList(64, 64);
  EmptyIf = NewLocList(64, 64);
  EmptyOn = NewLocList(64, 64);
  EmptyRepeat = NewLocList(64, 64);
  EmptyWhile = NewLocList(64, 64);
  MultiWithVariables = NewLocList(64, 64);
  Raises = std::make_shared<TRaiseList>();
  WithStatements = NewLocList(64, 64);
  // Makes a new array per call, so that no two start or stop indexes share storage.
  auto NewArray = [] { return std::make_shared<TIntegerArray>(); };
  CaseStructures = TQuorList::Create(64);
  CaseStartIndex = NewArray();
  CaseStopIndex = NewArray();
  ForStructures = TQuorList::Create(64);
  ForStartIndex = NewArray();
  ForStopIndex = NewArray();
  g_Exit_StartIndex = NewArray();
  g_Exit_StopIndex = NewArray();
  IfStructures = TQuorList::Create(64);
  IfStartIndex = NewArray();
  IfStopIndex = NewArray();
  RepeatStructures = TQuorList::Create(64);
  RepeatStartIndex = NewArray();
  RepeatStopIndex = NewArray();
  ResourceStringLocs = TStringLocArray::Create(false);
  TryStructures = TQuorList::Create(64);
  TryStartIndex = NewArray();
  TryStopIndex = NewArray();
  WhileStructures = TQuorList::Create(64);
  WhileStartIndex = NewArray();
  WhileStopIndex = NewArray();
  LocIndexes = std::make_shared<TStructureLocIndexes>();
}

namespace {

// The index arrays of one list whose entries have the modules Modules (a
// negative module is passed over).
void BuildIndex(const std::vector<TModIndex>& Modules, TIntegerArray& Start, TIntegerArray& Stop) {
  // Fills, per module, the first and last list position of its entries, with -1 for a module that
  // has none. Modules {0, 0, 2, 2, 2} give Start {0, -1, 2} and Stop {1, -1, 4}. If a module comes
  // back later, as in {0, 1, 0}, its range 0 to 2 also takes in the foreign entry between, so
  // users of a range still have to check locations.
  Start.clear();
  Stop.clear();
  TModIndex M = -1;
  for (TModIndex Mod : Modules) M = std::max(M, Mod);
  if (M < 0) return;
  Start.assign(static_cast<std::size_t>(M) + 1, -1);
  Stop.assign(static_cast<std::size_t>(M) + 1, -1);
  TModIndex Prev = -1;
  const auto N = static_cast<std::int32_t>(Modules.size());
  for (std::int32_t I = 0; I < N; ++I) {
    const TModIndex Mod = Modules[static_cast<std::size_t>(I)];
    if (Mod < 0) continue;
    const auto MI = static_cast<std::size_t>(Mod);
    if (Start[MI] == -1) Start[MI] = I;
    // A change of module closes the range of the previous one just before position I.
    if (Prev >= 0 && Prev != Mod) Stop[static_cast<std::size_t>(Prev)] = I - 1;
    // The last entry has no successor that would close its range, so it does so itself.
    if (I == N - 1) Stop[MI] = I;
    Prev = Mod;
  }
}

void BuildStructIndex(const IQuorList& List, const std::shared_ptr<TIntegerArray>& Start,
                      const std::shared_ptr<TIntegerArray>& Stop) {
  if (List == nullptr || Start == nullptr || Stop == nullptr) return;
  std::vector<TModIndex> Modules;
  Modules.reserve(static_cast<std::size_t>(List->Count()));
  for (void* P : *List)
    Modules.push_back(P != nullptr ? static_cast<TStructure*>(P)->Module() : -1);
  BuildIndex(Modules, *Start, *Stop);
}

// The union-find walk over stretches not yet given a holder: the first
// free stretch at or after J.
std::int32_t NextFree(std::vector<std::int32_t>& Next, std::int32_t J) {
  // A stretch is free while Next points to itself; Build points a taken one at its successor. The
  // second loop shortens the path for later calls: with Next {0, 2, 3, 3}, a call for 1 returns 3
  // and changes Next[1] to 3. The last stretch is never taken, since it begins after the highest
  // stop, and so the walk cannot leave the array.
  std::int32_t R = J;
  while (Next[static_cast<std::size_t>(R)] != R) R = Next[static_cast<std::size_t>(R)];
  while (Next[static_cast<std::size_t>(J)] != R) {
    const std::int32_t N = Next[static_cast<std::size_t>(J)];
    Next[static_cast<std::size_t>(J)] = R;
    J = N;
  }
  return R;
}

void FreeStructures(IQuorList& List) {
  if (List == nullptr) return;
  for (std::int32_t I = List->Count() - 1; I >= 0; --I) {
    // The entries are stored as TStructure pointers in an untyped list, so they must be cast back
    // to exactly that type. Case labels and exception handlers are not in these lists; they go
    // with the case or try that owns them.
    delete static_cast<TStructure*>(List->GetListValue(I));
    List->SetListValue(I, nullptr);
  }
  List->Clear();
}

}  // namespace

// --- TStructureLocIndex -------------------------------------------------------

void TStructureLocIndex::Build(const IQuorList& List, const TIntegerArray& Start,
                               const TIntegerArray& Stop) {
  // Everything is cleared first, so the index can be built again after the lists have changed.
  FModules.clear();
  FStretchLines.clear();
  FStretchHolders.clear();
  FStartLines.clear();
  FStopMax.clear();
  if (List == nullptr) return;
  const std::int32_t Count = List->Count();
  FStartLines.resize(static_cast<std::size_t>(Count));
  // The lowest possible value means that no structure seen so far holds any line, which sorts
  // before every real line in HoldersRange.
  FStopMax.assign(static_cast<std::size_t>(Count), std::numeric_limits<TExpandedLine>::min());
  for (std::int32_t I = 0; I < Count; ++I) {
    const auto* S = static_cast<const TStructure*>(List->GetListValue(I));
    FStartLines[static_cast<std::size_t>(I)] = S != nullptr ? S->StartLoc().Line : -1;
  }
  const std::size_t NumModules = std::min(Start.size(), Stop.size());
  FModules.resize(NumModules);
  struct TSpan {
    // Index is the position in the list. From and To are both lines that the structure still
    // holds.
    std::int32_t Index;
    TExpandedLine From, To;
  };
  std::vector<TSpan> Spans;
  std::vector<TExpandedLine> Bounds;
  std::vector<std::int32_t> Holders, Next;
  for (std::size_t M = 0; M < NumModules; ++M) {
    TModuleEntry& E = FModules[M];
    E.FirstStretch = static_cast<std::int32_t>(FStretchLines.size());
    if (Start[M] == -1) continue;
    // The range a scan of the module walks.
    E.First = Start[M];
    // First and Last form a half-open range, while Stop is inclusive: a stop of 4 in a list of 5
    // gives Last 5. The stop is limited to the list, and the outer max turns a missing stop into
    // an empty range.
    E.Last = std::max(E.First, std::min(Stop[M], Count - 1) + 1);
    const auto Module = static_cast<TModIndex>(M);
    Spans.clear();
    TExpandedLine StopMax = std::numeric_limits<TExpandedLine>::min();
    for (std::int32_t I = E.First; I < E.Last; ++I) {
      const auto* S = static_cast<const TStructure*>(List->GetListValue(I));
      // A null entry or one from another module breaks the guarantee that StartingWithin gives for
      // its range, so the module loses InStartOrder. The running maximum is still written, to keep
      // the array ascending over this range.
      if (S == nullptr || S->StartLoc().Module != Module) {
        E.InStartOrder = false;
        FStopMax[static_cast<std::size_t>(I)] = StopMax;
        continue;
      }
      if (I > E.First &&
          FStartLines[static_cast<std::size_t>(I)] < FStartLines[static_cast<std::size_t>(I - 1)])
        E.InStartOrder = false;
      // A structure holds the lines of its module from its start to its
      // stop; one never closed, or closed in another module, holds none.
      if (S->StopLoc().Module == Module && S->StartLoc().Line <= S->StopLoc().Line) {
        Spans.push_back(TSpan{I, S->StartLoc().Line, S->StopLoc().Line});
        // A running maximum never falls, unlike the stops themselves, which drop whenever a nested
        // structure ends before its parent. This is what makes a binary search over it possible.
        StopMax = std::max(StopMax, TExpandedLine{S->StopLoc().Line});
      }
      FStopMax[static_cast<std::size_t>(I)] = StopMax;
    }
    if (Spans.empty()) continue;
    // Stretches between the starts and the lines after the stops; each
    // takes the holder of highest list index, given from the last
    // structure back, every stretch once.
    Bounds.clear();
    for (const TSpan& Sp : Spans) {
      Bounds.push_back(Sp.From);
      Bounds.push_back(Sp.To + 1);
    }
    std::sort(Bounds.begin(), Bounds.end());
    Bounds.erase(std::unique(Bounds.begin(), Bounds.end()), Bounds.end());
    const auto N = static_cast<std::int32_t>(Bounds.size());
    Holders.assign(static_cast<std::size_t>(N), -1);
    Next.resize(static_cast<std::size_t>(N));
    for (std::int32_t J = 0; J < N; ++J) Next[static_cast<std::size_t>(J)] = J;
    // Going backwards lets the highest list index claim its stretches first; earlier entries get
    // what is left. In the example entry 1 takes the stretch from 12, then entry 0 takes those
    // from 10 and 16, and the one from 21 keeps -1.
    for (auto It = Spans.rbegin(); It != Spans.rend(); ++It) {
      const auto A = static_cast<std::int32_t>(
          std::lower_bound(Bounds.begin(), Bounds.end(), It->From) - Bounds.begin());
      const auto B = static_cast<std::int32_t>(
          std::lower_bound(Bounds.begin(), Bounds.end(), It->To + 1) - Bounds.begin());
      for (std::int32_t J = NextFree(Next, A); J < B; J = NextFree(Next, J)) {
        Holders[static_cast<std::size_t>(J)] = It->Index;
        // Marks the stretch as taken, so NextFree jumps over it from now on. This keeps deep
        // nesting from visiting the same stretch once per structure.
        Next[static_cast<std::size_t>(J)] = J + 1;
      }
    }
    // Neighbouring stretches with one holder are joined.
    for (std::int32_t J = 0; J < N; ++J) {
      const std::int32_t H = Holders[static_cast<std::size_t>(J)];
      // NumStretches is tested first because back() could otherwise belong to the module before,
      // and joining with that would lose this module's first stretch.
      if (E.NumStretches > 0 && FStretchHolders.back() == H) continue;
      FStretchLines.push_back(Bounds[static_cast<std::size_t>(J)]);
      FStretchHolders.push_back(H);
      ++E.NumStretches;
    }
  }
}

std::int32_t TStructureLocIndex::InnermostAt(const TLoc& Loc) const {
  if (Loc.Module < 0 || static_cast<std::size_t>(Loc.Module) >= FModules.size()) return -1;
  const TModuleEntry& E = FModules[static_cast<std::size_t>(Loc.Module)];
  const auto Begin = FStretchLines.begin() + E.FirstStretch;
  const auto End = Begin + E.NumStretches;
  const auto It = std::upper_bound(Begin, End, TExpandedLine{Loc.Line});
  if (It == Begin) return -1;
  return FStretchHolders[static_cast<std::size_t>(It - 1 - FStretchLines.begin())];
}

void TStructureLocIndex::HoldersRange(const TLoc& Loc, std::int32_t& First,
                                      std::int32_t& Last) const {
  First = Last = 0;
  // The holder of highest list index ends the range; those before the
  // first whose running stop maximum reaches Loc all stop above it.
  const std::int32_t H = InnermostAt(Loc);
  if (H < 0) return;
  const TModuleEntry& E = FModules[static_cast<std::size_t>(Loc.Module)];
  Last = H + 1;
  First = static_cast<std::int32_t>(std::lower_bound(FStopMax.begin() + E.First,
                                                     FStopMax.begin() + Last,
                                                     TExpandedLine{Loc.Line}) -
                                    FStopMax.begin());
}

// The result tells whether the index can answer, not whether something was found. False means that
// the module is not in start order and the caller has to scan; true with First equal to Last means
// that no structure starts there.
bool TStructureLocIndex::StartingWithin(TModIndex Module, const TLoc& From, const TLoc& To,
                                        std::int32_t& First, std::int32_t& Last) const {
  First = Last = 0;
  if (Module < 0 || static_cast<std::size_t>(Module) >= FModules.size()) return true;
  const TModuleEntry& E = FModules[static_cast<std::size_t>(Module)];
  if (!E.InStartOrder) return false;
  // Every structure of the range lies in Module.
  if (From.Module != Module || To.Module != Module || From.Line > To.Line) return true;
  const auto Begin = FStartLines.begin() + E.First;
  const auto End = FStartLines.begin() + E.Last;
  First = static_cast<std::int32_t>(std::lower_bound(Begin, End, TExpandedLine{From.Line}) -
                                    FStartLines.begin());
  Last = static_cast<std::int32_t>(std::upper_bound(Begin, End, TExpandedLine{To.Line}) -
                                   FStartLines.begin());
  return true;
}

// The kinds without structures, stNone and st_g_Exit, have no location index and give null, which
// callers must expect.
const TStructureLocIndex* TStructureLocIndexes::Of(TStructureType Kind) const {
  switch (Kind) {
    case TStructureType::stCase:
      return &Case;
    case TStructureType::stFor:
      return &For;
    case TStructureType::stIf:
      return &If;
    case TStructureType::stRepeat:
      return &Repeat;
    case TStructureType::stTry:
      return &Try;
    case TStructureType::stWhile:
      return &While;
    default:
      return nullptr;
  }
}

// --- TCodeStructures ------------------------------------------------------------

void TCodeStructures::LoadStructIndex() {
  const TPredefinedDecls& Predef = RunPredefined();
  BuildStructIndex(CaseStructures, CaseStartIndex, CaseStopIndex);
  BuildStructIndex(ForStructures, ForStartIndex, ForStopIndex);
  BuildStructIndex(IfStructures, IfStartIndex, IfStopIndex);
  BuildStructIndex(RepeatStructures, RepeatStartIndex, RepeatStopIndex);
  BuildStructIndex(TryStructures, TryStartIndex, TryStopIndex);
  BuildStructIndex(WhileStructures, WhileStartIndex, WhileStopIndex);
  if (LocIndexes != nullptr) {
    auto Build = [](TStructureLocIndex& X, const IQuorList& List,
                    const std::shared_ptr<TIntegerArray>& Start,
                    const std::shared_ptr<TIntegerArray>& Stop) {
      // A missing array is replaced by an empty one, which produces an index without modules that
      // finds nothing.
      static const TIntegerArray None;
      X.Build(List, Start != nullptr ? *Start : None, Stop != nullptr ? *Stop : None);
    };
    Build(LocIndexes->Case, CaseStructures, CaseStartIndex, CaseStopIndex);
    Build(LocIndexes->For, ForStructures, ForStartIndex, ForStopIndex);
    Build(LocIndexes->If, IfStructures, IfStartIndex, IfStopIndex);
    Build(LocIndexes->Repeat, RepeatStructures, RepeatStartIndex, RepeatStopIndex);
    Build(LocIndexes->Try, TryStructures, TryStartIndex, TryStopIndex);
    Build(LocIndexes->While, WhileStructures, WhileStartIndex, WhileStopIndex);
  }
  // This index runs over the references to the predefined Exit, not over structures, so its
  // positions belong to that reference list. Without references both arrays end up empty.
  if (g_Exit_StartIndex != nullptr && g_Exit_StopIndex != nullptr) {
    std::vector<TModIndex> Modules;
    if (Predef.PredefinedExit != nullptr && Predef.PredefinedExit->RefList() != nullptr) {
      const TRefList* L = Predef.PredefinedExit->RefList();
      for (std::int32_t I = 0; I < L->Count(); ++I)
        Modules.push_back(TModIndex{L->List()[static_cast<std::size_t>(I)].Loc.Module});
    }
    BuildIndex(Modules, *g_Exit_StartIndex, *g_Exit_StopIndex);
  }
}

// On true, StartIndex and StopIndex are inclusive positions in the list of that kind. On false
// they are not to be used: they may be unchanged or, for a module without entries, set to -1.
bool TCodeStructures::GetStartStopIndex(TModIndex ModuleIndex, TStructureType StructureType,
                                        std::int32_t& StartIndex, std::int32_t& StopIndex) const {
  const TIntegerArray* Start = nullptr;
  const TIntegerArray* Stop = nullptr;
  auto Pick = [&](const std::shared_ptr<TIntegerArray>& A,
                  const std::shared_ptr<TIntegerArray>& B) {
    Start = A.get();
    Stop = B.get();
  };
  switch (StructureType) {
    case TStructureType::stNone:
      return false;
    case TStructureType::stCase:
      Pick(CaseStartIndex, CaseStopIndex);
      break;
    case TStructureType::stFor:
      Pick(ForStartIndex, ForStopIndex);
      break;
    case TStructureType::stIf:
      Pick(IfStartIndex, IfStopIndex);
      break;
    case TStructureType::stRepeat:
      Pick(RepeatStartIndex, RepeatStopIndex);
      break;
    case TStructureType::stTry:
      Pick(TryStartIndex, TryStopIndex);
      break;
    case TStructureType::stWhile:
      Pick(WhileStartIndex, WhileStopIndex);
      break;
    case TStructureType::st_g_Exit:
      Pick(g_Exit_StartIndex, g_Exit_StopIndex);
      break;
  }
  if (Start == nullptr || Stop == nullptr || ModuleIndex < 0 ||
      static_cast<std::size_t>(ModuleIndex) >= Start->size() ||
      static_cast<std::size_t>(ModuleIndex) >= Stop->size())
    return false;
  StartIndex = (*Start)[static_cast<std::size_t>(ModuleIndex)];
  StopIndex = (*Stop)[static_cast<std::size_t>(ModuleIndex)];
  return StartIndex != -1;
}

// False can mean that the kind has no location index or that the module is out of order. The
// caller's answer to both is a scan of the module range.
bool TCodeStructures::StructuresStartingWithin(TStructureType Kind, TModIndex Module,
                                               const TLoc& From, const TLoc& To,
                                               std::int32_t& First, std::int32_t& Last) const {
  const TStructureLocIndex* X = LocIndexOf(Kind);
  return X != nullptr && X->StartingWithin(Module, From, To, First, Last);
}

// The structures must be deleted before the object is reset, since the lists hold bare pointers
// and dropping them would not free what they point to. Afterwards the lists are null, and
// Initialize is needed before structures can be collected again.
void TCodeStructures::Finalize() {
  FreeStructures(WhileStructures);
  FreeStructures(TryStructures);
  FreeStructures(RepeatStructures);
  FreeStructures(IfStructures);
  FreeStructures(ForStructures);
  FreeStructures(CaseStructures);
  *this = TCodeStructures{};
}

// Takes ownership when the structure is added, because FreeStructures later deletes it. A kind
// without a list, such as a case label, or a list that was not created leaves the structure with
// its present owner.
void AddStructureToList(TCodeStructures& Structures, TStructure* S) {
  if (S == nullptr) return;
  IQuorList* L = nullptr;
  switch (S->StructureClass()) {
    case TStructureClass::scIfStructure:
      L = &Structures.IfStructures;
      break;
    case TStructureClass::scCaseStructure:
      L = &Structures.CaseStructures;
      break;
    case TStructureClass::scForStructure:
      L = &Structures.ForStructures;
      break;
    case TStructureClass::scWhileStructure:
      L = &Structures.WhileStructures;
      break;
    case TStructureClass::scRepeatStructure:
      L = &Structures.RepeatStructures;
      break;
    case TStructureClass::scTryStructure:
      L = &Structures.TryStructures;
      break;
    default:
      return;
  }
  if (*L != nullptr) (*L)->Add(S);
}

namespace {

// A negative indent is treated as 0; converted to size_t directly it would ask for an enormous
// string.
std::string Spaces(int Indent) { return std::string(static_cast<std::size_t>(std::max(0, Indent)), ' '); }

void Line(TStringList& SL, int Indent, std::string_view Text) {
  SL.Add(Spaces(Indent) + std::string(Text));
}

std::string ElementName(const TAbsElement* E) { return E != nullptr ? E->Name() : "nil"; }

}  // namespace

// --- Debugging listing --------------------------------------------------------

void TBlock::DebugDisplay(TStringList& SL, int Indent) const {
  Line(SL, Indent, "ID=" + std::to_string(FID));
  if (FStartLoc.Line != -1) Line(SL, Indent, "Start: " + LocDisplayText(FStartLoc));
  if (FStopLoc.Line != -1) Line(SL, Indent, "Stop: " + LocDisplayText(FStopLoc));
  Line(SL, Indent, "NumStatements: " + std::to_string(NumStatements()));
}

void TStrucBlock::DebugDisplay(TStringList& SL, int Indent) const {
  TBlock::DebugDisplay(SL, Indent);
  // A label's listing ends with its own block.
  if (FStructure != nullptr && FStructure->IsCaseLabel()) return;
  Line(SL, Indent, "ParentBlock:");
  // The qualified call avoids the virtual one, so the parent shows its own data and does not go on
  // to list its parent in turn.
  if (FParentBlock != nullptr) FParentBlock->TBlock::DebugDisplay(SL, Indent + 2);
}

const char* TStructure::ClassName() const {
  switch (StructureClass()) {
    case TStructureClass::scStructure:
      return "TStructure";
    case TStructureClass::scCondStructure:
      return "TCondStructure";
    case TStructureClass::scIfStructure:
      return "TIfStructure";
    case TStructureClass::scCaseStructure:
      return "TCaseStructure";
    case TStructureClass::scCaseLabel:
      return "TCaseLabel";
    case TStructureClass::scLoopStructure:
      return "TLoopStructure";
    case TStructureClass::scForStructure:
      return "TForStructure";
    case TStructureClass::scWhileStructure:
      return "TWhileStructure";
    case TStructureClass::scRepeatStructure:
      return "TRepeatStructure";
    case TStructureClass::scTryStructure:
      return "TTryStructure";
    case TStructureClass::scExceptionHandler:
      return "TExceptionHandler";
  }
  return "TStructure";
}

void TStructure::DebugDisplay(TStringList& SL, int Indent) const {
  // The case already prints a numbered heading for each label, so class, address and level are
  // left out here. The address differs from run to run, which matters when listings are compared.
  if (!IsCaseLabel()) {
    char Addr[32];
    std::snprintf(Addr, sizeof Addr, "%p", static_cast<const void*>(this));
    Line(SL, Indent, std::string(ClassName()) + " " + Addr + " " + LocDisplayText(FStartLoc));
    Line(SL, Indent, "Level: " + std::to_string(FLevel));
  }
  Line(SL, Indent, "Start: " + LocDisplayText(FStartLoc));
  Line(SL, Indent, "Stop: " + LocDisplayText(FStopLoc));
  Line(SL, Indent, "MainBlock:");
  FMainBlock->DebugDisplay(SL, Indent + 2);
}

void TCondStructure::DebugDisplay(TStringList& SL, int Indent) const {
  TStructure::DebugDisplay(SL, Indent);
  Line(SL, Indent, "ElseBlock:");
  if (FElseBlock != nullptr) FElseBlock->DebugDisplay(SL, Indent + 2);
  if (!IsCaseLabel()) Line(SL, Indent, std::string("CoversAllValues: ") + (CoversAllValues() ? "1" : "0"));
}

void TForStructure::DebugDisplay(TStringList& SL, int Indent) const {
  TCondStructure::DebugDisplay(SL, Indent);
  Line(SL, Indent, "LoopVariable=" + ElementName(LoopVariable));
  Line(SL, Indent, std::string("LoopsAtLeastOnce=") + (LoopsAtLeastOnce() ? "1" : "0"));
  Line(SL, Indent, std::string("LoopVariableUsed=") + (LoopVariableUsed() ? "1" : "0"));
}

void TTryStructure::DebugDisplay(TStringList& SL, int Indent) const {
  TCondStructure::DebugDisplay(SL, Indent);
  Line(SL, Indent, "ExceptLoc=" + LocDisplayText(ExceptLoc()));
  Line(SL, Indent, "FinallyLoc=" + LocDisplayText(FinallyLoc()));
  for (std::size_t I = 0; I < FExceptionHandlers.size(); ++I) {
    const TExceptionHandler& H = *FExceptionHandlers[I];
    Line(SL, Indent,
         "ExceptionHandlers[" + std::to_string(I) + "]=" + H.Name + " " +
             LocDisplayText(H.StartLoc()) + " " + LocDisplayText(H.StopLoc()) +
             " MB.Start=" + LocDisplayText(H.MainBlock()->StartLoc()) +
             " MB.Stop=" + LocDisplayText(H.MainBlock()->StopLoc()) +
             " CatchesAll=" + (H.CatchesAll ? "1" : "0"));
  }
}

void TCaseStructure::DebugDisplay(TStringList& SL, int Indent) const {
  TCondStructure::DebugDisplay(SL, Indent);
  Line(SL, Indent, "SelectorType: " + ElementName(SelectorType));
  for (std::size_t I = 0; I < FCaseLabels.size(); ++I) {
    SL.Add("");
    Line(SL, Indent, "CaseLabel[" + std::to_string(I) + "]:");
    FCaseLabels[I]->DebugDisplay(SL, Indent + 2);
  }
}

void TCaseLabel::DebugDisplay(TStringList& SL, int Indent) const {
  TCondStructure::DebugDisplay(SL, Indent);
  if (Empty) Line(SL, Indent, "Empty=1");
  for (std::size_t I = 0; I < CaseListsLow.size(); ++I) {
    Line(SL, Indent, "CaseListsLow[" + std::to_string(I) + "]=" + ElementName(CaseListsLow[I]));
    Line(SL, Indent, "CaseListsHigh[" + std::to_string(I) + "]=" + ElementName(CaseListsHigh[I]));
  }
}

namespace {

// The try structures of the run's code structures.
class TCodeStructuresTryRanges final : public ITryStructureRanges {
 public:
  explicit TCodeStructuresTryRanges(const TCodeStructures& S) : FS(S) {}
  bool GetTryStartStopIndex(TModIndex ModuleIndex, std::int32_t& StartIndex,
                            std::int32_t& StopIndex) const override {
    return FS.TryStructures &&
           FS.GetStartStopIndex(ModuleIndex, TStructureType::stTry, StartIndex, StopIndex);
  }
  bool LocInFinallyBranch(std::int32_t Index, TLoc Loc) const override {
    const TTryStructure* T = At(Index);
    return T && T->LocInFinallyBranch(Loc);
  }
  bool LocInExceptBranch(std::int32_t Index, TLoc Loc) const override {
    const TTryStructure* T = At(Index);
    return T && T->LocInExceptBranch(Loc);
  }

 private:
  // Returns null for a missing list, a position outside it or an empty slot, and the two branch
  // tests turn that into false.
  const TTryStructure* At(std::int32_t Index) const {
    if (!FS.TryStructures || Index < 0 || Index >= FS.TryStructures->Count()) return nullptr;
    return static_cast<const TTryStructure*>(FS.TryStructures->GetListValue(Index));
  }
  const TCodeStructures& FS;
};

}  // namespace

bool IsExitOrRaiseReportable(TLoc Loc, const TCodeStructures& Structures) {
  // The temporary adapter lives until the call has returned, which is as long as the reference in
  // it is needed.
  return IsExitOrRaiseReportable(Loc, TCodeStructuresTryRanges(Structures));
}

const IQuorList& TCodeStructures::ListOf(TStructureType Kind) const {
  // The function returns a reference, so the answer for a kind without a list needs an object that
  // stays alive. It is a null list, which callers check for.
  static const IQuorList None;
  switch (Kind) {
    case TStructureType::stCase:
      return CaseStructures;
    case TStructureType::stFor:
      return ForStructures;
    case TStructureType::stIf:
      return IfStructures;
    case TStructureType::stRepeat:
      return RepeatStructures;
    case TStructureType::stTry:
      return TryStructures;
    case TStructureType::stWhile:
      return WhileStructures;
    default:
      return None;
  }
}

TStructure* FindInnermostStructureAt(const TLoc& Loc, TStructureType Kind,
                                     const TCodeStructures& Structures) {
  const TStructureLocIndex* X = Structures.LocIndexOf(Kind);
  const IQuorList& L = Structures.ListOf(Kind);
  if (X == nullptr || L == nullptr) return nullptr;
  const std::int32_t I = X->InnermostAt(Loc);
  // The index may be older than the list, so the position is checked against the present count
  // before it is used.
  return I >= 0 && I < L->Count() ? static_cast<TStructure*>(L->GetListValue(I)) : nullptr;
}

TStructure* FindInnermostIfAt(const TLoc& Loc, const TCodeStructures& Structures) {
  return FindInnermostStructureAt(Loc, TStructureType::stIf, Structures);
}

namespace {

// The structure at index I of a structure list.
TStructure* StructureAt(const IQuorList& List, std::int32_t I) {
  return static_cast<TStructure*>(List->GetListValue(I));
}

// Calls F on every structure in the index range of Module for Kind, in
// list order, until F answers true; answers whether it did.
template <typename F>
bool ForEachInModule(const TCodeStructures& S, TModIndex Module, TStructureType Kind, F&& Fn) {
  // The range can contain entries of other modules when the list is not grouped by module, so Fn
  // should test locations itself. An Fn that always returns false visits the complete range.
  std::int32_t Start = -1, Stop = -1;
  if (!S.GetStartStopIndex(Module, Kind, Start, Stop)) return false;
  const IQuorList& L = S.ListOf(Kind);
  if (L == nullptr) return false;
  Stop = std::min(Stop, L->Count() - 1);
  for (std::int32_t I = Start; I <= Stop; ++I) {
    TStructure* St = StructureAt(L, I);
    if (St != nullptr && Fn(St)) return true;
  }
  return false;
}

bool RefListHasLocWithin(const TRefList* RefList, const TLoc& From, const TLoc& To) {
  if (RefList == nullptr) return false;
  for (std::int32_t I = 0; I < RefList->Count(); ++I)
    if (LocWithin(RefList->List()[static_cast<std::size_t>(I)].Loc, From, To)) return true;
  return false;
}

}  // namespace

// --- Checks of loops, ifs and tries ---------------------------------------------

bool TForStructure::STWA7_LoopVariablePossibleBadCondition(const ILocList& Locs,
                                                           const IQuorList& Objs) const {
  // The loop variable and the start location are added together, so their positions correspond
  // when both lists are passed. Either list may be null if just the answer is wanted.
  if (!LoopVariableBadCondition) return false;
  if (Objs != nullptr) Objs->Add(LoopVariable);
  if (Locs != nullptr) Locs->AddLocation(StartLoc());
  return true;
}

bool TForStructure::WARN42_LoopVariableNotUsed() const {
  // The check is limited to local variables without an absolute clause. A variable visible
  // elsewhere, or one that shares storage with another, can matter to code that does not name it
  // inside the loop.
  return LocIsReportable(StartLoc()) && LoopVariable != nullptr && LoopVariable->IsLocal() &&
         !LoopVariable->IsAbsolute() && !LoopVariableUsed();
}

bool TTryStructure::WARN48_DuplicateTypesInExcept(const ILocList& Locs) const {
  if (ExceptLine == -1 || !LocIsReportable(ExceptLoc())) return false;
  std::vector<std::string> Seen;
  bool Result = false;
  for (const auto& H : FExceptionHandlers) {
    bool Dup = false;
    // Names are compared without regard to ASCII case, as Pascal identifiers are. The first
    // handler for a name is remembered and not reported: three handlers for one name add two
    // locations.
    for (const std::string& N : Seen)
      if (SameTextAscii(N, H->Name)) Dup = true;
    if (Dup) {
      if (Locs != nullptr) Locs->AddLocation(H->StartLoc());
      Result = true;
    } else {
      Seen.push_back(H->Name);
    }
  }
  return Result;
}

namespace {

// One token of a part of an if statement.
struct TPartToken {
  TToken Token;
  TCodeKind Keyword;
  std::string Text;
};

// Both string kinds count as one, so that SameToken can compare their text whatever encoding the
// tokenizer chose.
bool IsLiteral(TToken T) { return T == TToken::toAnsiString || T == TToken::toUnicodeString; }

// The span from From up to To is one the parser can have recorded.
bool IsSpan(TTokenPos From, TTokenPos To) {
  return From.Defined() && To.Defined() &&
         (To.Line > From.Line || (To.Line == From.Line && To.Col >= From.Col));
}

// The tokens of Module's text from From up to To (comments left out), an
// enclosing begin / end pair and a trailing ";" dropped as often as they
// enclose or end the rest.
std::vector<TPartToken> PartTokens(TAnsiTokenizer& Tokenizer, TModIndex Module, TTokenPos From,
                                   TTokenPos To) {
  // Columns are used as offsets from 0, with To.Col exclusive. In "if a then b else c" a part from
  // column 10 to 12 gives "b ". The limits to the line length keep a column beyond the end from
  // reading outside the source line.
  std::vector<TPartToken> R;
  std::string Text;
  for (TExpandedLine Line = From.Line; Line <= To.Line; ++Line) {
    const std::string Source = LocToSourceLine(TLoc{Module, Line});
    const std::size_t Stop =
        Line == To.Line ? std::min(Source.size(), static_cast<std::size_t>(To.Col)) : Source.size();
    const std::size_t Start =
        Line == From.Line ? std::min(Stop, static_cast<std::size_t>(From.Col)) : 0;
    Text.append(Source, Start, Stop - Start);
    // The line break keeps the last word of a line apart from the first word of the next, and ends
    // a comment that runs to the end of its line.
    Text += '\n';
  }
  std::istringstream In(Text);
  Tokenizer.Initialize(&In);
  for (;;) {
    TPartToken T;
    Tokenizer.NextToken(T.Token, T.Keyword, T.Text);
    if (T.Token == TToken::toEndOfFile) break;
    if (T.Token == TToken::toComment || T.Token == TToken::toSlashComment) continue;
    R.push_back(std::move(T));
  }
  // The tokenizer is shared by the thread and outlives the local stream, so it is detached before
  // that stream goes away.
  Tokenizer.Initialize(nullptr);
  // Repeats because one removal can expose the next. "begin X; end;" loses its last semicolon,
  // then the pair, then the semicolon after X, and leaves X, which equals a part written without
  // begin and end.
  for (bool Changed = true; Changed && !R.empty();) {
    Changed = false;
    if (R.back().Token == TToken::toSemicolon) {
      R.pop_back();
      Changed = true;
    }
    if (R.size() >= 2 && R.front().Keyword == TCodeKind::sBegin &&
        R.back().Keyword == TCodeKind::sEnd) {
      R.pop_back();
      R.erase(R.begin());
      Changed = true;
    }
  }
  return R;
}

// String literals must match exactly, including case, since they are data. Other tokens need the
// same kind and may differ in ASCII case, because Pascal ignores it there.
bool SameToken(const TPartToken& A, const TPartToken& B) {
  if (IsLiteral(A.Token) && IsLiteral(B.Token)) return A.Text == B.Text;
  return A.Token == B.Token && SameTextAscii(A.Text, B.Text);
}

}  // namespace

bool TIfStructure::STWA12_EqualIfThenElse() const {
  // Without an else block or with a part whose span was not recorded there is nothing to compare,
  // and the parts count as different.
  if (FElseBlock == nullptr || !IsSpan(ThenPartStart, ThenPartStop) ||
      !IsSpan(ElsePartStart, ElsePartStop))
    return false;
  // Each part is compared by its own tokens, so a statement written on one
  // line compares its then part with its else part, not the line with
  // itself.
  // Not AddModuleLinesToList: whole lines would take in what stands beside a part on its lines.
  TAnsiTokenizer& Tokenizer = ThreadTokenizer(ParsingCompiler());
  const TModIndex Module = StartLoc().Module;
  const std::vector<TPartToken> A = PartTokens(Tokenizer, Module, ThenPartStart, ThenPartStop);
  const std::vector<TPartToken> B = PartTokens(Tokenizer, Module, ElsePartStart, ElsePartStop);
  // Two parts that are both empty after stripping, such as a lone semicolon and an empty begin and
  // end pair, count as equal.
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (!SameToken(A[I], B[I])) return false;
  return true;
}

// --- Case structures ----------------------------------------------------------

bool TCaseStructure::CoversAllValues(const ILocList& Locs, const IQuorList& Objs) const {
  // An else part takes every remaining value. Without one, only an enumeration with known members
  // can be checked; for any other selector the answer is false and nothing is added to the lists.
  if (HasElseBlock()) return true;
  if (SelectorType == nullptr || !SelectorType->IsEnumType()) return false;
  const TMembers& Members = SelectorType->Members();
  if (Members.Empty()) return false;
  std::vector<bool> Marked(static_cast<std::size_t>(Members.Count()), false);
  // Members are matched by name key rather than by pointer, so a label constant need not be the
  // same object as the member. The result is -1 for null and for a name that is not a member.
  auto IndexOfKey = [&](const TAbsElement* E) -> std::int32_t {
    if (E == nullptr) return -1;
    for (std::int32_t I = 0; I < Members.Count(); ++I)
      if (Members[I] != nullptr && Members[I]->NameKey() == E->NameKey()) return I;
    return -1;
  };
  for (const auto& L : FCaseLabels) {
    for (std::size_t I = 0; I < L->CaseListsLow.size(); ++I) {
      const TAbsElement* High = I < L->CaseListsHigh.size() ? L->CaseListsHigh[I] : nullptr;
      const std::int32_t Lo = IndexOfKey(L->CaseListsLow[I]);
      if (High == nullptr) {
        if (Lo >= 0) Marked[static_cast<std::size_t>(Lo)] = true;
        continue;
      }
      const std::int32_t Hi = IndexOfKey(High);
      // A range with an unknown bound or with its bounds reversed marks nothing. For members Red,
      // Green and Blue, the label Red..Green marks positions 0 and 1, and Blue is then reported as
      // missing.
      if (Lo >= 0 && Hi >= Lo)
        for (std::int32_t K = Lo; K <= Hi; ++K) Marked[static_cast<std::size_t>(K)] = true;
    }
  }
  bool Result = true;
  for (std::int32_t I = 0; I < Members.Count(); ++I) {
    if (Marked[static_cast<std::size_t>(I)]) continue;
    Result = false;
    if (Locs != nullptr) Locs->AddLocation(StartLoc());
    if (Objs != nullptr) Objs->Add(Members[I]);
  }
  return Result;
}

bool TCaseStructure::WARN28_EmptyCaseLabels(const ILocList& Locs) const {
  bool Result = false;
  for (const auto& L : FCaseLabels) {
    if (!L->Empty) continue;
    if (Locs != nullptr) Locs->AddLocation(L->StartLoc());
    Result = true;
  }
  return Result;
}

bool TCaseStructure::WARN57_EnumMissingInCase(const ILocList& Locs, const IQuorList& Objs) const {
  if (HasElseBlock()) return false;
  return !CoversAllValues(Locs, Objs);
}

// Tests the main blocks and not the label spans, since a closed label also covers the labels after
// it and would find their references. The else part is required as well if there is one, and a
// case without labels gives false.
bool TCaseStructure::RefsInAllLabels(const TRefList* RefList) const {
  if (FCaseLabels.empty()) return false;
  for (const auto& L : FCaseLabels)
    if (!RefListHasLocWithin(RefList, L->MainBlock()->StartLoc(), L->MainBlock()->StopLoc()))
      return false;
  if (HasElseBlock()) {
    const TStrucBlock* E = LastLabel()->ElseBlock();
    if (!RefListHasLocWithin(RefList, E->StartLoc(), E->StopLoc())) return false;
  }
  return true;
}

// The counterpart of RefsInAllLabels over the same blocks: one reference in a label or in the else
// part is enough.
bool TCaseStructure::RefInAnyLabel(const TRefList* RefList) const {
  for (const auto& L : FCaseLabels)
    if (RefListHasLocWithin(RefList, L->MainBlock()->StartLoc(), L->MainBlock()->StopLoc()))
      return true;
  if (HasElseBlock()) {
    const TStrucBlock* E = LastLabel()->ElseBlock();
    if (RefListHasLocWithin(RefList, E->StartLoc(), E->StopLoc())) return true;
  }
  return false;
}

// --- Lookups ------------------------------------------------------------------

TStructure* LaterStartingStructure(TStructure* S1, TStructure* S2) {
  if (S1 == nullptr) return S2;
  if (S2 == nullptr) return S1;
  // Among structures that hold the same place, the one starting later is the inner one. On equal
  // lines S1 wins, so the order in which callers pass the kinds decides ties.
  return S2->StartLoc().Line > S1->StartLoc().Line ? S2 : S1;
}

TStructure* FindInnermostLoopAt(const TLoc& Loc, const TCodeStructures& Structures) {
  TStructure* R = FindInnermostStructureAt(Loc, TStructureType::stFor, Structures);
  R = LaterStartingStructure(R, FindInnermostStructureAt(Loc, TStructureType::stRepeat, Structures));
  return LaterStartingStructure(R,
                                FindInnermostStructureAt(Loc, TStructureType::stWhile, Structures));
}

TStructure* FindInnermostAnyStructureAt(const TLoc& Loc, const TCodeStructures& Structures) {
  // Each kind has its own index, so the best of each is found first and then compared. For
  // structures starting on the same line, the kind named first in the list is kept.
  TStructure* R = nullptr;
  for (TStructureType K : {TStructureType::stCase, TStructureType::stIf, TStructureType::stFor,
                           TStructureType::stRepeat, TStructureType::stTry,
                           TStructureType::stWhile})
    R = LaterStartingStructure(R, FindInnermostStructureAt(Loc, K, Structures));
  return R;
}

bool StructureStartsInCode(const TLoc& CodeBegins, const TLoc& CodeEnds, const TStructure* S,
                           bool& StartsAfter) {
  const TLoc L = S->StartLoc();
  // A start outside the code gives false on either side; StartsAfter tells the two sides apart,
  // being true when S begins below the end in the same module.
  StartsAfter = L.Module == CodeEnds.Module && L.Line > CodeEnds.Line;
  return LocWithin(L, CodeBegins, CodeEnds);
}

bool LocInTopLevelIfMainBlock(const TLoc& Loc, const TCodeStructures& Structures) {
  return ForEachInModule(Structures, Loc.Module, TStructureType::stIf, [&](TStructure* S) {
    return S->Level() == 0 && S->LocInMainBlock(Loc);
  });
}

// Not the opposite of LocInTopLevelIfMainBlock: with two top-level ifs of which one holds Loc,
// both answer true, and without any such if both answer false.
bool SomeTopLevelIfMainLacksLoc(const TLoc& Loc, const TCodeStructures& Structures) {
  return ForEachInModule(Structures, Loc.Module, TStructureType::stIf, [&](TStructure* S) {
    return S->Level() == 0 && !S->LocInMainBlock(Loc);
  });
}

bool LocInAnyLoop(const TLoc& Loc, const TCodeStructures& Structures) {
  for (TStructureType K : {TStructureType::stFor, TStructureType::stRepeat,
                           TStructureType::stWhile})
    if (FindInnermostStructureAt(Loc, K, Structures) != nullptr) return true;
  return false;
}

// Appends to List without clearing it, and the result speaks for this call alone. The index gives
// the range directly when the module is in start order; otherwise the module is scanned.
bool CollectTryStructuresOfSub(const TAbsSubprog* Sub, const TCodeStructures& Structures,
                               std::vector<TTryStructure*>& List) {
  if (Sub == nullptr) return false;
  const TLoc B = Sub->CodeBeginsLoc();
  const TLoc E = Sub->CodeEndsLoc();
  bool Any = false;
  std::int32_t First = 0, Last = 0;
  if (Structures.StructuresStartingWithin(TStructureType::stTry, B.Module, B, E, First, Last)) {
    // No null test is needed here, because a module with a null entry in its range is not in start
    // order and does not get this far.
    for (std::int32_t I = First; I < Last; ++I) {
      List.push_back(static_cast<TTryStructure*>(StructureAt(Structures.TryStructures, I)));
      Any = true;
    }
    return Any;
  }
  ForEachInModule(Structures, B.Module, TStructureType::stTry, [&](TStructure* S) {
    if (LocWithin(S->StartLoc(), B, E)) {
      List.push_back(static_cast<TTryStructure*>(S));
      Any = true;
    }
    return false;
  });
  return Any;
}

bool FindInnermostCondStructureAt(const TCodeStructures& Structures, const TLoc& Loc,
                                  TCondStructure*& S) {
  S = nullptr;
  // Ifs are searched first, and cases are looked at only if no if holds Loc.
  for (TStructureType K : {TStructureType::stIf, TStructureType::stCase}) {
    auto Take = [&](TStructure* X) {
      if (!X->LocInStructure(Loc)) return false;
      // A later candidate replaces the current one only if it starts on a later line and also
      // stops on an earlier one. Structures that share a line at either end leave the first one
      // found in place.
      if (S == nullptr || (X->StartLoc().Line > S->StartLoc().Line &&
                           X->StopLoc().Line < S->StopLoc().Line))
        S = static_cast<TCondStructure*>(X);
      return false;
    };
    // Only the index range that can hold Loc is walked, in list order.
    const TStructureLocIndex* X = Structures.LocIndexOf(K);
    const IQuorList& L = Structures.ListOf(K);
    // The range from the index is trusted only if it was built over as many entries as the list
    // has now. After additions the slower module scan gives the same selection.
    if (X != nullptr && L != nullptr && X->NumEntries() == L->Count()) {
      std::int32_t First = 0, Last = 0;
      X->HoldersRange(Loc, First, Last);
      for (std::int32_t I = First; I < Last; ++I)
        if (TStructure* St = StructureAt(L, I)) Take(St);
    } else {
      ForEachInModule(Structures, Loc.Module, K, Take);
    }
    if (S != nullptr) return true;
  }
  return false;
}

// If a structure holds Loc1, that one has to hold Loc2 too, and it does not matter whether Loc2 is
// nested deeper inside it. If none holds Loc1, the places match only when none holds Loc2 either,
// so two places outside any if or case count as together.
bool LocsInSameCondStructure(const TCodeStructures& Structures, const TLoc& Loc1,
                             const TLoc& Loc2) {
  TCondStructure* S = nullptr;
  if (FindInnermostCondStructureAt(Structures, Loc1, S)) return S->LocInStructure(Loc2);
  TCondStructure* S2 = nullptr;
  return !FindInnermostCondStructureAt(Structures, Loc2, S2);
}

}  // namespace korvane
