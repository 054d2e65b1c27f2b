#pragma once
// The checks on labels: every label is a convention finding, and a goto
// that jumps into a loop from outside it is a warning at the goto.
#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"

namespace korvane {

class TJumpLabel;
struct TCodeStructures;

// CONV16: every label.
bool CONV16_LabelUsed(TJumpLabel* Label);
// WARN22: appends to Locs the place of every goto to Label that lies
// outside the innermost for loop around the statement Label marks (from
// outside every loop, from an enclosing loop, from another loop).
bool WARN22_JumpIntoForLoop(TJumpLabel* Label, const IQuorList& ForStructures, TLocList& Locs);
// WARN23: the same with the innermost repeat or while loop around the
// statement Label marks.
bool WARN23_JumpIntoRepeatWhileLoop(TJumpLabel* Label, const TCodeStructures& Structures,
                                    TLocList& Locs);

}  // namespace korvane
