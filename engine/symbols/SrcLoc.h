#pragma once
// References: one use of an identifier at a source location, with the kinds
// of that use (TKindSet), up to four linked elements and three recorded
// expressions. Reference lists copy, compare and sort these records as raw
// byte blocks, so the record is packed and has no padding bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/EnumSet.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsElement;

enum class TKindType : std::uint8_t {
  kfNone = 0,
  kfRead = 1,
  kfSafeRead = 2,
  kfSet = 3,
  // Unused; they keep kfNone to kfSet alone in the first byte of a set.
  kfFiller1 = 4,
  kfFiller2 = 5,
  kfFiller3 = 6,
  kfFiller4 = 7,
  kfAfterAt = 8,
  kfAfterAtBeforeBrackets = 9,
  kfInIfElse = 10,
  kfAlsoMemberAccess = 11,
  kfAsmCode = 12,
  kfAssignSource = 13,
  kfAssignTarget = 14,
  kfInIfMain = 15,
  kfBool = 16,
  kfClassRef = 17,
  kfDereferenced = 18,
  kfElementFollows = 19,
  kfForInit1 = 20,
  kfForInit2 = 21,
  kfImplicit = 22,
  kfInAnonymousCode = 23,
  kfInAssignLeftSide = 24,
  kfInBrackets = 25,
  kfInExcept = 26,
  kfInConditionalCode = 27,
  kfInIfCondition = 28,
  kfInitialized = 29,
  kfInLoop = 30,
  kfInRepeatCondition = 31,
  kfInWhileCondition = 32,
  kfIs = 33,
  kfCalledLocal = 34,
  kfCallsLocal = 35,
  kfNotSelf = 36,
  kfPropDeclaration = 37,
  kfCreated = 38,
  kfFreed = 39,
  kfTypecasted = 40,
  kfConstParam = 41,
  kfOutParam = 42,
  kfUnkParam = 43,
  kfValParam = 44,
  kfVarParam = 45,
  kfParamHandled = 46,
  kfParamWinApiInfo = 47,
  kfInitialization = 48,
  kfFinalization = 49,
  kfSelected = 50,
};

inline constexpr int KindTypeCount = 51;
// The highest kind number a set can hold in its 56 bits.
inline constexpr int KindSetMaxBit = 55;

// Kind n is bit n mod 8 of byte n div 8. Seven bytes: room for 56 kinds, of
// which only kinds 0 to 50 exist and can be set.
using TKindSet = TEnumSet<TKindType, KindTypeCount - 1>;
static_assert(sizeof(TKindSet) == 7, "a kind set is stored in exactly 7 bytes");
static_assert(alignof(TKindSet) == 1);

// Where a reference stands within its line: the byte column just after the
// token it belongs to (1 on; lines are at most 32,767 bytes long), so that
// the references of one line keep the order of their tokens. The write of
// an assignment's target stands where its statement ends, after what the
// right side reads. 0: not known.
using TRefPlace = std::uint16_t;
// The place of a write whose statement ends on a later line: after every
// token of its own line.
inline constexpr TRefPlace LineEndPlace = 0x8000;
// The place of a token that ends at byte column Column of its line.
constexpr TRefPlace PlaceOf(std::int32_t Column) {
  return Column <= 0 ? TRefPlace{0}
                     : static_cast<TRefPlace>(Column < LineEndPlace ? Column : LineEndPlace - 1);
}

// One use of an identifier. Every field is byte-aligned, so the record has no
// padding and two records are equal exactly when their bytes are.
struct TRef {
  // The reference's place within its line (TRefPlace), given when it is
  // recorded; the analysis gives its own records the place of the
  // reference they stand for. 0xFFFF is the placeholder that the list
  // numbers (ReplaceMagic).
  [[gnu::packed]] std::uint16_t IndexInList = 0;
  TLoc Loc = UndefinedLoc;
  TKindSet Kind{};
  // Typecasted reference: the type cast to; kfIs: the type tested against.
  [[gnu::packed]] TAbsElement* Tag1 = nullptr;
  // kfCreated: the constructor that created the object.
  [[gnu::packed]] TAbsElement* Tag2 = nullptr;
  // An argument: the formal parameter it is passed to.
  [[gnu::packed]] TAbsElement* Tag3 = nullptr;
  // The assignment link: on a read that is an assignment source, the target;
  // on the target's last reference, the first source element read for it.
  [[gnu::packed]] TAbsElement* Tag4 = nullptr;
  // Indexes of recorded expressions in the expression manager; 0 = none.
  [[gnu::packed]] std::uint32_t Expression1 = 0;
  [[gnu::packed]] std::uint32_t Expression2 = 0;
  [[gnu::packed]] std::uint32_t Expression3 = 0;

  bool Has(TKindType K) const { return Kind.Contains(K); }

  // One-kind tests.
  bool IsRead() const { return Has(TKindType::kfRead); }
  bool IsSafeRead() const { return Has(TKindType::kfSafeRead); }
  bool IsSet() const { return Has(TKindType::kfSet); }
  bool IsAfterAt() const { return Has(TKindType::kfAfterAt); }
  bool InIfElse() const { return Has(TKindType::kfInIfElse); }
  bool IsAlsoMemberAccess() const { return Has(TKindType::kfAlsoMemberAccess); }
  bool IsAssignSource() const { return Has(TKindType::kfAssignSource); }
  bool IsAssignTarget() const { return Has(TKindType::kfAssignTarget); }
  bool InIfMain() const { return Has(TKindType::kfInIfMain); }
  bool IsClassRef() const { return Has(TKindType::kfClassRef); }
  bool IsDereferenced() const { return Has(TKindType::kfDereferenced); }
  bool IsElementFollows() const { return Has(TKindType::kfElementFollows); }
  bool IsForInit1() const { return Has(TKindType::kfForInit1); }
  bool IsForInit2() const { return Has(TKindType::kfForInit2); }
  bool IsImplicit() const { return Has(TKindType::kfImplicit); }
  bool InAssignLeftSide() const { return Has(TKindType::kfInAssignLeftSide); }
  bool InExcept() const { return Has(TKindType::kfInExcept); }
  bool InConditionalCode() const { return Has(TKindType::kfInConditionalCode); }
  bool InIfCondition() const { return Has(TKindType::kfInIfCondition); }
  bool Initialized() const { return Has(TKindType::kfInitialized); }
  bool InLoop() const { return Has(TKindType::kfInLoop); }
  bool IsIs() const { return Has(TKindType::kfIs); }
  bool IsCallsLocal() const { return Has(TKindType::kfCallsLocal); }
  bool IsCreated() const { return Has(TKindType::kfCreated); }
  bool IsObjCreated() const { return Has(TKindType::kfCreated); }
  bool IsFreed() const { return Has(TKindType::kfFreed); }
  bool IsObjFreed() const { return Has(TKindType::kfFreed); }
  bool IsTypecasted() const { return Has(TKindType::kfTypecasted); }
  bool IsOutParam() const { return Has(TKindType::kfOutParam); }
  bool IsUnkParam() const { return Has(TKindType::kfUnkParam); }
  bool IsValParam() const { return Has(TKindType::kfValParam); }
  bool IsVarParam() const { return Has(TKindType::kfVarParam); }
  bool IsParamHandled() const { return Has(TKindType::kfParamHandled); }

  // A plain write: kfSet, not through a var or out argument.
  bool IsSetClean() const {
    return IsSet() && !IsVarParam() && !IsOutParam();
  }
  // kfSet outside code that runs only under a condition.
  bool IsSetWithoutCondition() const { return IsSet() && !InConditionalCode(); }
  // A read that depends on an earlier write.
  bool IsUnsafeRead() const {
    return IsRead() && !IsSafeRead() && !InAssignLeftSide();
  }

  // Written here with nil, by the recorded expression Expression1.
  bool IsSetToNil() const;
  // The recorded expression Expression1 tests Obj against nil / not nil.
  bool IsCheckForNil(const TAbsElement* Obj) const;
  bool IsCheckForNotNil(const TAbsElement* Obj) const;

  // All bytes of the two records are identical.
  bool Equal(const TRef& R) const;
  bool operator==(const TRef& R) const { return Equal(R); }
  // True when R is exactly the undefined reference; otherwise false only when
  // one of the two is the start and the other the end expression of a for loop.
  bool Compatible(const TRef& R) const;
  // Turns a write into a read: removes kfSet and kfAssignTarget, adds kfRead.
  void ChangeSetToRead();

  // "{index} location kinds" and the assigned tags (each by its
  // QualifiedDebugName), for debug output.
  std::string DebugDisplayAsString() const;
};

static_assert(alignof(TRef) == 1, "no field of a reference needs alignment");
static_assert(std::is_standard_layout_v<TRef> && std::is_trivially_copyable_v<TRef>);
static_assert(offsetof(TRef, IndexInList) == 0);
static_assert(offsetof(TRef, Loc) == 2);
static_assert(offsetof(TRef, Kind) == 10);
static_assert(offsetof(TRef, Tag1) == 17);
static_assert(offsetof(TRef, Tag2) == 17 + sizeof(void*));
static_assert(offsetof(TRef, Tag3) == 17 + 2 * sizeof(void*));
static_assert(offsetof(TRef, Tag4) == 17 + 3 * sizeof(void*));
static_assert(offsetof(TRef, Expression1) == 17 + 4 * sizeof(void*));
static_assert(offsetof(TRef, Expression2) == 21 + 4 * sizeof(void*));
static_assert(offsetof(TRef, Expression3) == 25 + 4 * sizeof(void*));
// 45 bytes with 4-byte object references, 61 with 8-byte ones.
static_assert(sizeof(TRef) == 29 + 4 * sizeof(void*), "a reference has no padding");

// What the searches of a reference list return when nothing matches.
inline constexpr TRef UndefinedRef{};

// Free routines on kind sets.

// Adds K to Kind; nothing when K lies beyond the set.
void IncludeKind(TKindSet& Kind, TKindType K);
// A copy of Kind without RemoveK and with AddK; either is ignored when it
// lies beyond the set.
TKindSet ReplaceKind(TKindSet Kind, TKindType RemoveK, TKindType AddK);
// A copy of Kind adjusted for argument passing: a value, const or unknown
// argument is a read, an out argument is a write (in this order).
TKindSet NormalizeParamKind(TKindSet Kind);
// Any of kfConstParam, kfOutParam, kfUnkParam, kfValParam, kfVarParam.
bool IsAnyParamKind(const TKindSet& Kind);
inline bool KindHasAlsoMemberAccess(const TKindSet& Kind) {
  return Kind.Contains(TKindType::kfAlsoMemberAccess);
}
inline bool KindHasTypecasted(const TKindSet& Kind) {
  return Kind.Contains(TKindType::kfTypecasted);
}

// The label that DebugDisplayAsString prints for K; empty for the kinds that
// are never printed (kfNone, the fillers, kfInAnonymousCode).
const char* KindDebugLabel(TKindType K);

// R lies after Other: in the same module on a later line, or on the same
// line at a later place.
inline bool RefAfter(const TRef& R, const TRef& Other) {
  return R.Loc.Module == Other.Loc.Module &&
         (R.Loc.Line > Other.Loc.Line ||
          (R.Loc.Line == Other.Loc.Line && R.IndexInList > Other.IndexInList));
}

// Free routines on locations. Modules compare for equality, lines
// numerically; the undefined location gets no special treatment.

// Same module and the line of Loc not below that of Other.
inline bool LocAtOrAfter(TLoc Loc, TLoc Other) {
  return Loc.Module == Other.Module && Loc.Line >= Other.Line;
}
// Loc in the module of both bounds and between their lines (inclusive).
inline bool LocWithin(TLoc Loc, TLoc StartLoc, TLoc StopLoc) {
  return Loc.Module == StartLoc.Module && Loc.Module == StopLoc.Module &&
         StartLoc.Line <= Loc.Line && Loc.Line <= StopLoc.Line;
}
inline TExpandedLine NextLine(TExpandedLine Line) { return Line + 1; }
inline TExpandedLine PrevLine(TExpandedLine Line) { return Line - 1; }
inline TLoc LocNextLine(TLoc Src) { return TLoc{Src.Module, Src.Line + 1}; }
inline TLoc LocPrevLine(TLoc Src) { return TLoc{Src.Module, Src.Line - 1}; }
inline TLoc LocPlusOneLine(TLoc Src) { return LocNextLine(Src); }

// The display text of a location, from the run's source layer
// (TSymbolRunHooks::LocDisplay). Without it: "<undefined>" for line -1,
// "<System>" for module 1, else "<module M>(L)" with the 1-based line.
std::string LocDisplayText(TLoc Loc);

// The 1-based line of the file that line Line of the expanded text of
// module Module came from, from the run's source layer
// (TSymbolRunHooks::RealLine); 0 when unknown or without it.
TRealLine LocRealLine(TExpandedLine Line, TModIndex Module);

// Questions about recorded expressions, answered by the expression manager
// through the run's state (TSymbolRunState::RefExpressionHooks, filled by
// the parser's state). Without them every such question answers false.
class TBaseExpression;
struct TRefExpressionHooks {
  // The raw expression at Index has the value type nil.
  bool (*ExpressionIsNil)(std::uint32_t Index) = nullptr;
  // The raw expression at Index is a tree expression that tests Obj against
  // nil (NotNil false) or against not nil (NotNil true).
  bool (*ExpressionChecksNil)(std::uint32_t Index, const TAbsElement* Obj,
                              bool NotNil) = nullptr;
  // The text of a recorded expression.
  std::string (*ExpressionText)(const TBaseExpression* Expression) = nullptr;
};

}  // namespace korvane
