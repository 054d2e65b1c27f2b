#pragma once
// The checks that look at recorded expressions themselves, run after an
// expression has been evaluated in the per-module pass: redundant
// parentheses (REDU19), operators of different precedence mixed without
// parentheses (WARN58), comparisons of floating-point values (WARN59),
// constant conditions and values (WARN60), an argument equal to the
// parameter's default value (REDU21), a condition already tested by an
// enclosing if (REDU22) and a for loop whose end value looks off by one
// (STWA7). Each finding becomes a remark in the bag handed in, except the
// for-loop check, which marks the loop structure.
//
// Also here: the possible-results search (the values an expression can take
// on the code paths of its subprogram, by putting the values last assigned
// to its local variables into copies of it) and the search for
// sub-expressions repeated within one subprogram (REDU20).
//
// The checks keep no state; they run on the pass's worker threads, one
// expression at a time per thread, read the symbol model and the raw
// expression list, and write remarks through the bag's locks.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/parser/ExprTokens.h"
#include "engine/parser/ExpressionComment.h"

namespace korvane {

class TBaseExpression;
class TExpression;
class TExprManager;
class TCodeHandler;
class TCodePathsHandler;
class TStringList;

// A remark at Expr's location whose Msg is the trimmed source line of that
// location (a line reading only "else" or "begin" gives the next line's),
// with Typ and Msg2, handed to Bag.AddTheComment.
void AddExprComment(const TBaseExpression& Expr, const TCommentsBag& Bag, TExprCommentType Typ,
                    std::string_view Msg2);

// Runs, in this order, each check whose report the manager has selected and
// whose location is not suppressed (when the run honours suppressed lines):
// REDU19, WARN58, WARN59 (with a comparison among the processed tokens),
// WARN60, REDU21 (arguments), REDU22 (if conditions in a structure), STWA7
// (for-loop end values). Installed as the expressions' DoAnalyze.
void DoAnalyzeExpression(TExpression& Expr, std::uint32_t MyIndex, const TCommentsBag* Comments,
                         TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                         TExprManager* Manager);

// The token rules of two checks, on the raw tokens of one expression.

// The first pair of grouping parentheses whose removal keeps the value:
// true with its positions. Parentheses that follow a name, a closing
// bracket or parenthesis or "^" (a call or typecast), or ">" (a generic
// typecast), are never redundant; nor are parentheses that an operator of
// the same precedence level precedes (a - (b - c) keeps its value only
// with them).
bool FindRedundantParens(std::span<const TExprToken> RawTokens, std::int32_t& Left,
                         std::int32_t& Right);
// Operators of two precedence levels in one operand list without
// parentheses between them: true with the two operators, the tighter
// binding level first ("*" before "+"). Grouped parts count as one operand;
// signs are no operators; commas and comparisons separate operand lists.
bool FindMixedOps(std::span<const TExprToken> RawTokens, TExprToken& Op1, TExprToken& Op2);

// The checks.

// Redundant parentheses (a root with grouping parentheses only).
void CheckREDU19(const TExpression& Expr, const TCommentsBag& Comments);
// Mixed operators; Msg2 "Mixing "op1" and "op2"".
void CheckWARN58(const TExpression& Expr, const TCommentsBag& Comments);
// A comparison next to a float literal or a floating-point variable (not
// Currency).
void CheckWARN59(const TExpression& Expr, const TCommentsBag& Comments);
// A condition or assigned value that is constant, by the possible results
// of the expression or because both sides of its comparison read the same
// (X = X). Nothing in a subprogram with labels or inside a loop.
void CheckWARN60(TExpression& Expr, const TCommentsBag& Comments, TCodeHandler* CodeHandler,
                 TCodePathsHandler* CodePathsHandler);
// A literal value as the condition of an if, until or while.
void CheckWARN60Simple(const TBaseExpression& Expr, const TCommentsBag& Comments);
// The last argument of a call equals its parameter's default value.
void CheckREDU21(const TBaseExpression& Expr, const TCommentsBag& Comments);
// A nested if condition that an enclosing if tested already (same text,
// nothing of it assigned in between, no function called in it).
void CheckREDU22(const TExpression& Expr, const TCommentsBag& Comments, TExprManager& Manager);
// A for loop from 0 to an end ending in ".Count", or from 1 to one ending
// in ".Count-1": the loop structure is marked (LoopVariableBadCondition).
void CheckSTWA7(const TExpression& Expr, std::uint32_t MyIndex, TExprManager& Manager);

// Possible results.

// The values (without duplicates) that Expr can take on the code paths of
// the subprogram holding it; empty outside a subprogram. With Limits, only
// children whose token range (in the root's positions) is nested with one
// of the ranges contribute. May hold the unknown value.
TExprValueArray GetPossibleResults(TExpression& Expr, TCodeHandler* CodeHandler,
                                   TCodePathsHandler* CodePathsHandler,
                                   const TFirstLastArray& Limits);

// Repeated sub-expressions.

// Whether an expression may be a candidate of the repeated sub-expression
// search.
bool IsPossibleCse(const TExpression& Expr);
// Appends the candidates of an expression tree to SL (the candidate's text
// with the expression as the line's object): first those of its children,
// then the expression itself when it is a child or an assignment's value.
// The trimmed texts of the parts that would be candidates but call a
// routine go to CallTexts, when given.
void AddCseCandidate(const TExpression& Expr, TStringList& SL,
                     std::unordered_set<std::string>* CallTexts = nullptr);
// The search over the manager's raw expressions, grouped by the subprogram
// holding them: a candidate text met again later in the same group, with
// none of its elements assigned in between, gives a remark at the later
// one.
void SearchCommonSubExpressions(TExprManager& Manager);

}  // namespace korvane
