/*
 * Location texts and questions about recorded expressions are passed on to hooks in the state of
 * the current run, and a missing hook gives a plain text, 0 or false instead, so these answers can
 * differ from one run to another. The rest works on the record itself: the kind-set helpers and
 * the TRef methods change or compare its bits and bytes without any run. DebugDisplayAsString
 * joins both halves, as it takes the location from the hook and the kinds from the record.
 */
#include "engine/symbols/SrcLoc.h"

#include "engine/symbols/ElementDebugTexts.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/SymbolRunState.h"

#include <array>
#include <cstring>

namespace korvane {

namespace {

using K = TKindType;

std::string FallbackLocDisplay(TLoc Loc) {
  if (Loc.Line == -1) return "<undefined>";
  if (Loc.Module == 1) return "<System>";
  return "<module " + std::to_string(Loc.Module) + ">(" + std::to_string(Loc.Line + 1) + ")";
}


// The order in which DebugDisplayAsString lists the kinds of a reference.
constexpr std::array<K, 45> kDebugOrder = {
    K::kfImplicit,          K::kfRead,            K::kfSet,
    K::kfConstParam,        K::kfValParam,        K::kfOutParam,
    K::kfVarParam,          K::kfUnkParam,        K::kfParamHandled,
    K::kfParamWinApiInfo,   K::kfAfterAt,         K::kfAfterAtBeforeBrackets,
    K::kfSafeRead,          K::kfInIfElse,        K::kfInIfMain,
    K::kfBool,              K::kfClassRef,        K::kfCalledLocal,
    K::kfCallsLocal,        K::kfNotSelf,         K::kfCreated,
    K::kfFreed,             K::kfElementFollows,  K::kfForInit1,
    K::kfForInit2,          K::kfInIfCondition,   K::kfInitialized,
    K::kfInLoop,            K::kfInRepeatCondition, K::kfInWhileCondition,
    K::kfIs,                K::kfAlsoMemberAccess, K::kfAsmCode,
    K::kfTypecasted,        K::kfDereferenced,    K::kfAssignSource,
    K::kfAssignTarget,      K::kfInAssignLeftSide, K::kfInBrackets,
    K::kfInExcept,          K::kfInConditionalCode, K::kfPropDeclaration,
    K::kfFinalization,      K::kfInitialization,  K::kfSelected,
};

// The bound is the last bit of the seven bytes, 55, not the last named kind, 50. A number of 56 or
// more would address a byte behind the set, so the callers drop it.
constexpr bool InSet(TKindType Kd) { return static_cast<int>(Kd) <= KindSetMaxBit; }

}  // namespace

// Returns a literal for each kind and never null, so the result can be appended unchecked. A new
// kind needs both a case here and a place in kDebugOrder: without the place it is not shown, and
// without the case it leaves a bare "+" in the text.
const char* KindDebugLabel(TKindType Kd) {
  switch (Kd) {
    case K::kfRead: return "Read";
    case K::kfSafeRead: return "SafeRead";
    case K::kfSet: return "Set";
    case K::kfAfterAt: return "AfterAt";
    case K::kfAfterAtBeforeBrackets: return "AfterAtBeforeBrackets";
    case K::kfInIfElse: return "InIfElse";
    case K::kfAlsoMemberAccess: return "AlsoMemberAccess";
    case K::kfAsmCode: return "AsmCode";
    case K::kfAssignSource: return "AssignSource";
    case K::kfAssignTarget: return "AssignTarget";
    case K::kfInIfMain: return "InIfMain";
    case K::kfBool: return "Bool";
    case K::kfClassRef: return "CRef";
    case K::kfDereferenced: return "Dereferenced";
    case K::kfElementFollows: return "ElementFollows";
    case K::kfForInit1: return "ForInit1";
    case K::kfForInit2: return "ForInit2";
    case K::kfImplicit: return "Implicit";
    case K::kfInAssignLeftSide: return "InAssignLeftSide";
    case K::kfInBrackets: return "InBrackets";
    case K::kfInExcept: return "InExcept";
    case K::kfInConditionalCode: return "InCondCode";
    case K::kfInIfCondition: return "InIfCond";
    case K::kfInitialized: return "Initialized";
    case K::kfInLoop: return "InLoop";
    case K::kfInRepeatCondition: return "RepeatCond";
    case K::kfInWhileCondition: return "WhileCond";
    case K::kfIs: return "Is";
    case K::kfCalledLocal: return "CalledLocal";
    case K::kfCallsLocal: return "CallsLocal";
    case K::kfNotSelf: return "NotSelf";
    case K::kfPropDeclaration: return "PropDeclaration";
    case K::kfCreated: return "Created";
    case K::kfFreed: return "Freed";
    case K::kfTypecasted: return "Typecasted";
    case K::kfConstParam: return "ConstP";
    case K::kfOutParam: return "OutP";
    case K::kfUnkParam: return "UnkP";
    case K::kfValParam: return "ValP";
    case K::kfVarParam: return "VarP";
    case K::kfParamHandled: return "Handled";
    case K::kfParamWinApiInfo: return "ParamWinApiInfo";
    case K::kfInitialization: return "Initialization";
    case K::kfFinalization: return "Finalization";
    case K::kfSelected: return "Selected";
    default: return "";  // kfNone, the fillers, kfInAnonymousCode
  }
}

// Location texts, from the run's source layer.

std::string LocDisplayText(TLoc Loc) {
  const TSymbolRunState* Run = SymbolRunState();
  return Run != nullptr && Run->SymbolHooks.LocDisplay != nullptr ? Run->SymbolHooks.LocDisplay(Loc)
                                                                  : FallbackLocDisplay(Loc);
}

// The result 0 cannot be confused with a real line, because those count from 1.
TRealLine LocRealLine(TExpandedLine Line, TModIndex Module) {
  const TSymbolRunState* Run = SymbolRunState();
  return Run != nullptr && Run->SymbolHooks.RealLine != nullptr
             ? Run->SymbolHooks.RealLine(Line, Module)
             : 0;
}


// Kind sets.

void IncludeKind(TKindSet& Kind, TKindType Kd) {
  if (InSet(Kd)) Kind.Include(Kd);
}

// The removal runs before the addition, so with RemoveK equal to AddK the result contains that
// kind, whether or not Kind had it. Kind is a copy; the caller's set stays as it was.
TKindSet ReplaceKind(TKindSet Kind, TKindType RemoveK, TKindType AddK) {
  if (InSet(RemoveK)) Kind.Exclude(RemoveK);
  if (InSet(AddK)) Kind.Include(AddK);
  return Kind;
}

// Example: {kfSet, kfValParam} becomes {kfRead, kfValParam}. A set whose only parameter kind is
// kfVarParam comes back unchanged, since such an argument may be both read and written.
TKindSet NormalizeParamKind(TKindSet Kind) {
  if (Kind.Contains(K::kfValParam) || Kind.Contains(K::kfConstParam) ||
      Kind.Contains(K::kfUnkParam)) {
    Kind.Exclude(K::kfSet);
    Kind.Include(K::kfRead);
  }
  // Runs second and so wins: a set with both kfUnkParam and kfOutParam first gets kfRead, then
  // loses it again and ends as a write.
  if (Kind.Contains(K::kfOutParam)) {
    Kind.Exclude(K::kfRead);
    Kind.Include(K::kfSet);
  }
  return Kind;
}

bool IsAnyParamKind(const TKindSet& Kind) {
  static constexpr TKindSet kParamKinds{K::kfConstParam, K::kfOutParam, K::kfUnkParam,
                                        K::kfValParam, K::kfVarParam};
  return Kind.Intersects(kParamKinds);
}

// Reference records.

bool TRef::IsSetToNil() const {
  // Index 0 stands for no expression and is sorted out before the hook is asked. Without the hook
  // a write of nil counts as an ordinary write.
  const TRefExpressionHooks& H = RunRefExpressionHooks();
  return IsSet() && Expression1 != 0 && H.ExpressionIsNil && H.ExpressionIsNil(Expression1);
}

// Unlike IsSetToNil, this looks at no kind of the reference, only at its expression.
// IsCheckForNotNil asks the same hook and differs only in the last argument.
bool TRef::IsCheckForNil(const TAbsElement* Obj) const {
  const TRefExpressionHooks& H = RunRefExpressionHooks();
  return Expression1 != 0 && H.ExpressionChecksNil && H.ExpressionChecksNil(Expression1, Obj, false);
}

bool TRef::IsCheckForNotNil(const TAbsElement* Obj) const {
  const TRefExpressionHooks& H = RunRefExpressionHooks();
  return Expression1 != 0 && H.ExpressionChecksNil && H.ExpressionChecksNil(Expression1, Obj, true);
}

// A byte comparison is valid only while the record has no padding. It covers every field, so two
// uses on one line that differ only in IndexInList are unequal, and tags are equal only when they
// point to the same element.
bool TRef::Equal(const TRef& R) const {
  return std::memcmp(this, &R, sizeof(TRef)) == 0;
}

bool TRef::Compatible(const TRef& R) const {
  // Names every field of the record one by one; a field added to TRef must be added here too, or a
  // reference that differs only in it would pass as undefined.
  const bool RIsUndefined = R.IndexInList == 0 && R.Loc == UndefinedLoc && R.Kind.Empty() &&
                            R.Tag1 == nullptr && R.Tag2 == nullptr && R.Tag3 == nullptr &&
                            R.Tag4 == nullptr && R.Expression1 == 0 && R.Expression2 == 0 &&
                            R.Expression3 == 0;
  if (RIsUndefined) return true;
  if (IsForInit1() && R.IsForInit2()) return false;
  if (IsForInit2() && R.IsForInit1()) return false;
  return true;
}

// kfAssignTarget has to go together with kfSet, or the read would still pass as the target of an
// assignment. Tags, expressions and the other kinds stay.
void TRef::ChangeSetToRead() {
  Kind.Exclude(K::kfSet);
  Kind.Exclude(K::kfAssignTarget);
  Kind.Include(K::kfRead);
}

std::string TRef::DebugDisplayAsString() const {
  std::string S = "{" + std::to_string(IndexInList) + "} " + LocDisplayText(Loc) + " ";
  const std::size_t KindsStart = S.size();
  // The order comes from kDebugOrder, not from the kind numbers: {kfSet, kfSafeRead} gives
  // "Set+SafeRead".
  for (K Kd : kDebugOrder) {
    if (Kind.Contains(Kd)) {
      S += KindDebugLabel(Kd);
      S += '+';
    }
  }
  // Nothing was added since KindsStart. This also happens for a set that holds only kinds missing
  // from kDebugOrder, such as kfInAnonymousCode, so "<empty>" does not prove an empty set.
  if (S.size() == KindsStart)
    S += "<empty>";
  else
    S.pop_back();  // the last "+"
  TAbsElement* const Tags[4] = {Tag1, Tag2, Tag3, Tag4};
  // Tags are numbered from 1 and nil ones left out. Each text brings a space before and after, so
  // Tag1 and Tag3 give " Tag1=A  Tag3=B " with two spaces between them.
  for (int i = 0; i < 4; ++i) {
    if (!Tags[i]) continue;
    S += " Tag" + std::to_string(i + 1) + "=";
    S += QualifiedDebugName(Tags[i]);
    S += ' ';
  }
  return S;
}

}  // namespace korvane
