#pragma once
// The index-error check of typed elements: a static array (a variable, a
// constant, a field of a class or a field instance) indexed by an
// expression that can take a value outside the declared bounds of that
// dimension. Each index expression of each indexed reference is asked for
// the values it can take along the code paths of its subprogram (its own
// value when it is a constant integer), and every value is compared with
// the dimension's low and high bound.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/parser/ExprTokens.h"

namespace korvane {

class TAbsElement;
class TAbsTypedElement;
class TCodeHandler;
class TCodePathsHandler;
class TExpression;
class TStringList;

// An operand that short-circuit evaluation, the default, looks at before
// another: the other is evaluated only where it holds (MustHold, an
// operand before it in an "and") or where it fails (an operand before it
// in an "or"). A range of token positions.
struct TShortCircuitGuard {
  TFirstLast Range;
  bool MustHold;
};

// The guards of the operand holding position P of Tokens (raw tokens of a
// root expression), at its own level and at every level of parentheses
// around it: in A and (B or C and X[I]), X[I] is evaluated only where A
// and C hold and B fails.
std::vector<TShortCircuitGuard> ShortCircuitGuardsBefore(std::span<const TExprToken> Tokens,
                                                         std::int32_t P);

// Positions First to Last of Root's raw arrays as an expression of their
// own, as the parser recorded them, with its constants and the handled
// functions (High, SizeOf ...) computed: what the root's own evaluation
// put into its arrays (the values of children, of the whole) is not
// carried over. It keeps the root's number and place, so that the code
// paths find the assignments before it. With Var, every position of Var
// holds the integer Value, and the positions of Emptied (of Root) hold
// nothing.
std::unique_ptr<TExpression> ExpressionPartOf(const TExpression& Root, std::int32_t First,
                                              std::int32_t Last, const TAbsElement* Var = nullptr,
                                              const TExprValue* Value = nullptr,
                                              std::span<const std::int32_t> Emptied = {});

// STWA4: appends the location of a reference once for every value of one
// of its index expressions that lies outside the bounds (so one reference
// can appear several times), with, per location, the element to Elements
// (when given) and "When evaluated for: " and the value to Messages. True
// when Locs holds any location afterwards.
bool STWA4_IndexErrors(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                       TLocList& Locs, TQuorList* Elements, TStringList& Messages);

}  // namespace korvane
