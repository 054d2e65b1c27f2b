#include "engine/analysis/JumpLabelHelper.h"

#include <cstdint>

#include "engine/parser/CodeStructures.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/RefList.h"

namespace korvane {

namespace {

// The innermost loop of List whose body holds Loc: the structures holding
// one place are nested in each other and listed in the order the parser
// opened them, so the last one found is the innermost.
TStructure* InnermostLoopHolding(const IQuorList& List, TLoc Loc) {
  if (List == nullptr) return nullptr;
  TStructure* Found = nullptr;
  const std::int32_t Count = List->Count();
  for (std::int32_t i = 0; i < Count; ++i) {
    auto* S = static_cast<TStructure*>(List->GetListValue(i));
    if (S != nullptr && S->MainBlock() != nullptr && S->LocInMainBlock(Loc)) Found = S;
  }
  return Found;
}

// Of a repeat and a while loop that both hold one place, the inner one:
// the one that starts later, on one line the deeper one, the repeat loop
// when that does not tell them apart either.
TStructure* InnerOf(TStructure* Repeat, TStructure* While) {
  if (Repeat == nullptr) return While;
  if (While == nullptr) return Repeat;
  const TLoc R = Repeat->StartLoc();
  const TLoc W = While->StartLoc();
  if (R.Module != W.Module) return While;
  if (R.Line != W.Line) return R.Line > W.Line ? Repeat : While;
  return While->Level() > Repeat->Level() ? While : Repeat;
}

// Appends the place of every goto to Label that lies outside Loop, the
// loop around the statement Label marks.
bool AddJumpsFromOutside(const TJumpLabel* Label, const TStructure* Loop, TLocList& Locs) {
  if (Loop == nullptr) return false;
  const TRefList* Refs = Label->RefList();
  bool Any = false;
  // The references of a label are its gotos (and any other use by name):
  // neither its declaration nor the statement it marks is a reference.
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TLoc Loc = Refs->GetLocation(i).Loc;
    // Not StructureEnclosesStrictly: a goto from a sibling loop is reported as well.
    if (Loop->LocInMainBlock(Loc)) continue;
    Locs.AddLocation(Loc);
    Any = true;
  }
  return Any;
}

// The place of the statement Label marks, when the label has gotos and
// marks a statement.
bool JumpTarget(const TJumpLabel* Label, TLoc& Target) {
  if (Label == nullptr || Label->RefList() == nullptr || Label->RefList()->Count() == 0)
    return false;
  Target = Label->LabelLocation();
  return Target.Line >= 0;
}

}  // namespace

bool CONV16_LabelUsed(TJumpLabel* Label) { return Label != nullptr; }

bool WARN22_JumpIntoForLoop(TJumpLabel* Label, const IQuorList& ForStructures, TLocList& Locs) {
  TLoc Target;
  if (!JumpTarget(Label, Target)) return false;
  return AddJumpsFromOutside(Label, InnermostLoopHolding(ForStructures, Target), Locs);
}

bool WARN23_JumpIntoRepeatWhileLoop(TJumpLabel* Label, const TCodeStructures& Structures,
                                    TLocList& Locs) {
  TLoc Target;
  if (!JumpTarget(Label, Target)) return false;
  TStructure* Loop = InnerOf(InnermostLoopHolding(Structures.RepeatStructures, Target),
                             InnermostLoopHolding(Structures.WhileStructures, Target));
  return AddJumpsFromOutside(Label, Loop, Locs);
}

}  // namespace korvane
