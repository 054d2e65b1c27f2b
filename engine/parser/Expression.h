#pragma once
// Recorded expressions and their evaluation.
//
// Every expression the parser records becomes an object of the family
// rooted at TBaseExpression. An expression that is a single literal value
// is one of six small value classes (Boolean, Int64, float, nil, empty set,
// literal string); any other expression is a TExpression, which keeps the
// recorded source texts (as keys of the case-sensitive string table), the
// element each text was resolved to and a token kind per text, and which
// can be split into a tree of child expressions for its argument lists,
// parenthesised groups and array indexes.
//
// Evaluation computes the value of a TExpression when it can be known
// without running the program: constant declarations, literal arithmetic,
// comparisons of known values, Boolean combinations, the predefined
// functions Assigned, Ord, Length, Low, High and SizeOf on what the symbol
// model knows, and the last value assigned to a local integer, enumeration
// or pointer variable in straight-line code. Values are computed by the
// numeric evaluator on typed values: integers stay exact over the whole
// 64-bit range, "/" gives a real, strings compare by their UTF-16 code units
// (so "=" is case-sensitive), and parentheses group as written (those inside
// string literals are text). A case that cannot be decided leaves the value
// unknown ("??"); evaluation never raises on its own account.
//
// Ownership: the expression manager owns every recorded (root) expression;
// a TExpression owns its children. Element references and structures are
// never owned.
//
// Memory: an expression is made on the heap or in an arena (a memory
// resource that gives nothing back before it goes), and its children and
// arrays come from the same place. The manager's recorded expressions live
// in its arenas and go with them as a whole; clones made for a check are
// made on the heap and freed when dropped.
//
// Threads: expressions are created on the parsing thread; constant
// declarations are evaluated on the expression thread while parsing goes on
// (ProcessConst), the others by the pool threads of the per-module pass
// (Evaluate, then AnalyzeTree once every range is evaluated); one
// expression is worked on by one thread at a time.
// LateSetObject (parsing thread) and ProcessConst (expression thread) are
// serialised by a lock of this unit, so a late binding never meets an
// evaluation half done.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/SrcLoc.h"
#include "engine/parser/ExprTokens.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TStringList;
class TBaseExpression;
class TExpression;
// Provided by other units: the control structures, the remark bag, the code
// handler, the code-paths handler and the expression manager.
class TStructure;
struct TCommentsBag;
class TCodeHandler;
class TCodePathsHandler;
class TExprManager;
struct TRef;

// Arrays of keys and elements as the recorded expressions' arrays read
// them (the token array is TExprTokenArray).
using TExprKeyArray = std::pmr::vector<std::int32_t>;
using TExprObjectArray = std::pmr::vector<TAbsElement*>;

// One array of a TExpression: a contiguous run of trivially copyable
// positions in the memory of the expression (its arena, or the heap). It
// reads like a vector; what fills or replaces it takes the expression's
// memory resource, and the expression gives the memory back (nothing, for
// an arena) when it goes. Sixteen bytes, half a vector with its allocator.
template <typename T>
class TExprArray {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  TExprArray() = default;
  TExprArray(const TExprArray&) = delete;
  TExprArray& operator=(const TExprArray&) = delete;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T* data() { return FData; }
  const T* data() const { return FData; }
  T& operator[](std::size_t I) {
    assert(I < FSize);
    return FData[I];
  }
  const T& operator[](std::size_t I) const {
    assert(I < FSize);
    return FData[I];
  }
  T* begin() { return FData; }
  T* end() { return FData + FSize; }
  const T* begin() const { return FData; }
  const T* end() const { return FData + FSize; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[FSize - 1]; }
  const T& back() const { return (*this)[FSize - 1]; }
  operator std::span<const T>() const { return {FData, FSize}; }

  // The positions become those of [First, Last), which must not lie in
  // this array; new memory, when needed, comes from Res.
  template <typename TIt>
  void Assign(std::pmr::memory_resource* Res, TIt First, TIt Last) {
    const auto N = static_cast<std::size_t>(std::distance(First, Last));
    Reserve(Res, N);
    std::copy(First, Last, FData);
    FSize = static_cast<std::uint32_t>(N);
  }
  void Assign(std::pmr::memory_resource* Res, std::span<const T> From) {
    Assign(Res, From.begin(), From.end());
  }
  // N positions of Value.
  void Assign(std::pmr::memory_resource* Res, std::size_t N, const T& Value) {
    Reserve(Res, N);
    std::fill_n(FData, N, Value);
    FSize = static_cast<std::uint32_t>(N);
  }
  // Keeps the first N positions (N at most the size).
  void Shrink(std::size_t N) {
    assert(N <= FSize);
    FSize = static_cast<std::uint32_t>(N);
  }
  // Reads positions [First, First + N) of From, which must outlive this
  // array and not change meanwhile, without a copy; filling the array
  // later gives it memory of its own.
  void Borrow(const TExprArray& From, std::size_t First, std::size_t N) {
    assert(FData == nullptr && First + N <= From.FSize);
    FData = From.FData + First;
    FSize = static_cast<std::uint32_t>(N);
    FCapacity = 0;
  }
  // Gives the memory back to Res, where it came from (none for a borrowed
  // range); empty after.
  void Release(std::pmr::memory_resource* Res) {
    if (FData != nullptr && FCapacity > 0)
      Res->deallocate(FData, FCapacity * sizeof(T), alignof(T));
    FData = nullptr;
    FSize = FCapacity = 0;
  }

 private:
  static_assert(std::is_trivially_copyable_v<T>);
  // Room for N positions of its own, exactly N when it must grow (the
  // positions are not kept).
  void Reserve(std::pmr::memory_resource* Res, std::size_t N) {
    if (N <= FCapacity) return;
    if (FCapacity == 0) FData = nullptr;  // a borrowed range stays its owner's
    Release(Res);
    FData = static_cast<T*>(Res->allocate(N * sizeof(T), alignof(T)));
    FCapacity = static_cast<std::uint32_t>(N);
  }

  T* FData = nullptr;
  std::uint32_t FSize = 0;
  std::uint32_t FCapacity = 0;
};

// The children of a TExpression, owned by it, in its memory: filled once,
// with exactly the room they take. Sixteen bytes.
class TExprChildList {
 public:
  using TChild = std::unique_ptr<TBaseExpression>;
  TExprChildList() = default;
  TExprChildList(const TExprChildList&) = delete;
  TExprChildList& operator=(const TExprChildList&) = delete;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const TChild& operator[](std::size_t I) const {
    assert(I < FSize);
    return FData[I];
  }
  const TChild* begin() const { return FData; }
  const TChild* end() const { return FData + FSize; }
  // Takes the children of From, in order, in memory from Res; the list
  // must be empty.
  void Take(std::pmr::memory_resource* Res, std::vector<TChild>& From);
  // Frees the children, the last first, and gives the room back to Res.
  void Clear(std::pmr::memory_resource* Res);

 private:
  TChild* FData = nullptr;
  std::uint32_t FSize = 0;
  std::uint32_t FCapacity = 0;
};

// Position by position the same as any other sequence of the same type.
template <typename T, typename TRange>
bool operator==(const TExprArray<T>& A, const TRange& B) {
  return std::equal(A.begin(), A.end(), std::begin(B), std::end(B));
}

// Serialises the parsing thread's changes to what constant evaluation reads
// while parsing goes on. ProcessConst holds it for a whole evaluation and
// LateSetObject takes it itself; whoever appends to an element's
// Expressions, LowArray or HighArray during parsing holds it for the append
// (and not while calling LateSetObject).
std::mutex& ExpressionBindLock();

// --- The base ------------------------------------------------------------------

class TBaseExpression {
 public:
  // Loc, Typ, the two parent indexes and IsReported; ParamIndex -1;
  // everything else zero or nil. The base itself is a usable object (the
  // manager's placeholder at index 0): its value is the unknown value.
  TBaseExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp, std::int16_t AFirstParentIndex,
                  std::int16_t ALastParentIndex);
  virtual ~TBaseExpression();
  TBaseExpression(const TBaseExpression&) = delete;
  TBaseExpression& operator=(const TBaseExpression&) = delete;

  // Memory. Expressions are made by Make: in Arena, or on the heap when it
  // is nil. Deleting one runs its destructor, and gives its memory back
  // when it is on the heap; an arena keeps it until the arena goes.
  template <typename T, typename... TArgs>
  static std::unique_ptr<T> Make(std::pmr::memory_resource* Arena, TArgs&&... Args) {
    std::unique_ptr<T> E(new (Arena) T(std::forward<TArgs>(Args)...));
    static_cast<TBaseExpression*>(E.get())->FArena = Arena;
    return E;
  }
  static void* operator new(std::size_t Size, std::pmr::memory_resource* Arena);
  // For a constructor that raises.
  static void operator delete(void* P, std::pmr::memory_resource* Arena) noexcept;
  static void operator delete(TBaseExpression* E, std::destroying_delete_t);
  // Where the expression was made; nil for the heap.
  std::pmr::memory_resource* Arena() const { return FArena; }

 protected:
  // For a constructor that fills arrays in the expression's memory before
  // Make has told it where it is.
  void SetArena(std::pmr::memory_resource* Value) { FArena = Value; }

 public:

  // Fields.

  // The index in the manager's raw list; a child carries its root's ID.
  std::uint32_t ID() const { return FID; }
  void SetID(std::uint32_t Value) { FID = Value; }
  TExprFlags Flags() const { return FFlags; }
  // Replaces the whole flag set.
  void AssignFlags(TExprFlags Value) { FFlags = Value; }
  bool HasFlag(TExprFlag F) const { return FFlags.Contains(F); }
  void SetFlag(TExprFlag F, bool Value) {
    if (Value)
      FFlags.Include(F);
    else
      FFlags.Exclude(F);
  }
  // Where the expression was recorded.
  TLoc Loc() const { return FLoc; }
  void SetLoc(TLoc Value) { FLoc = Value; }
  // For an argument the called subprogram, for a default value the routine
  // whose parameter it belongs to; nil otherwise.
  TAbsBaseElement* ObjBefore() const { return FObjBefore; }
  void SetObjBefore(TAbsBaseElement* Value) { FObjBefore = Value; }
  // The argument's 0-based position in its call; -1 when not an argument.
  std::int16_t ParamIndex() const { return FParamIndex; }
  void SetParamIndex(std::int16_t Value) { FParamIndex = Value; }
  // The expression this is a child of; nil for a recorded (root) one.
  TExpression* Parent() const { return FParent; }
  void SetParent(TExpression* Value) { FParent = Value; }
  // The control structure the expression stands in; nil outside one.
  TStructure* Structure() const { return FStructure; }
  void SetStructure(TStructure* Value) { FStructure = Value; }
  // Where the parser stood when it began to record the expression: the
  // structure it was parsing (nil outside any; for a condition the one
  // around its if) and whether that structure's else part had begun. It
  // tells the then part from the else part, and one case label from
  // another, also when they share a line.
  TStructure* PlaceStructure() const { return FPlaceStructure; }
  bool PlaceInElse() const { return FPlaceInElse; }
  void SetPlace(TStructure* AStructure, bool InElse) {
    FPlaceStructure = AStructure;
    FPlaceInElse = InElse;
  }
  TExprType Typ() const { return FTyp; }
  void SetTyp(TExprType Value) { FTyp = Value; }
  // For a child, the first and last position of the parent's arrays that
  // it covers; 0 for a root.
  std::int16_t FirstParentIndex() const { return FFirstParentIndex; }
  void SetFirstParentIndex(std::int16_t Value) { FFirstParentIndex = Value; }
  std::int16_t LastParentIndex() const { return FLastParentIndex; }
  void SetLastParentIndex(std::int16_t Value) { FLastParentIndex = Value; }

  // One property per flag.
  bool IsElement() const { return HasFlag(TExprFlag::eIsElement); }
  void SetIsElement(bool V) { SetFlag(TExprFlag::eIsElement, V); }
  // Needs no further evaluation.
  bool IsFinished() const { return HasFlag(TExprFlag::eIsFinished); }
  void SetIsFinished(bool V) { SetFlag(TExprFlag::eIsFinished, V); }
  bool IsParam() const { return HasFlag(TExprFlag::eIsParam); }
  void SetIsParam(bool V) { SetFlag(TExprFlag::eIsParam, V); }
  bool HasRawAnySubCall() const { return HasFlag(TExprFlag::eHasRawAnySubCall); }
  void SetHasRawAnySubCall(bool V) { SetFlag(TExprFlag::eHasRawAnySubCall, V); }
  bool HasRawBrackets() const { return HasFlag(TExprFlag::eHasRawBrackets); }
  void SetHasRawBrackets(bool V) { SetFlag(TExprFlag::eHasRawBrackets, V); }
  bool HasRawComma() const { return HasFlag(TExprFlag::eHasRawComma); }
  void SetHasRawComma(bool V) { SetFlag(TExprFlag::eHasRawComma, V); }
  bool HasRawComparison() const { return HasFlag(TExprFlag::eHasRawComparison); }
  void SetHasRawComparison(bool V) { SetFlag(TExprFlag::eHasRawComparison, V); }
  bool HasRawConst() const { return HasFlag(TExprFlag::eHasRawConst); }
  void SetHasRawConst(bool V) { SetFlag(TExprFlag::eHasRawConst, V); }
  bool HasRawDot() const { return HasFlag(TExprFlag::eHasRawDot); }
  void SetHasRawDot(bool V) { SetFlag(TExprFlag::eHasRawDot, V); }
  bool HasRawHandledFunc() const { return HasFlag(TExprFlag::eHasRawHandledFunc); }
  void SetHasRawHandledFunc(bool V) { SetFlag(TExprFlag::eHasRawHandledFunc, V); }
  bool HasRawParens() const { return HasFlag(TExprFlag::eHasRawParens); }
  void SetHasRawParens(bool V) { SetFlag(TExprFlag::eHasRawParens, V); }
  bool HasRawSubParens() const { return HasFlag(TExprFlag::eHasRawSubParens); }
  void SetHasRawSubParens(bool V) { SetFlag(TExprFlag::eHasRawSubParens, V); }
  bool HasRawVariable() const { return HasFlag(TExprFlag::eHasRawVariable); }
  void SetHasRawVariable(bool V) { SetFlag(TExprFlag::eHasRawVariable, V); }
  // A value has been produced or was known at creation.
  bool HasResult() const { return HasFlag(TExprFlag::eHasResult); }
  void SetHasResult(bool V) { SetFlag(TExprFlag::eHasResult, V); }
  // The last argument of a call.
  bool HighestParam() const { return HasFlag(TExprFlag::eHighestParam); }
  void SetHighestParam(bool V) { SetFlag(TExprFlag::eHighestParam, V); }
  // The expression stands in code whose findings are reported.
  bool IsReported() const { return HasFlag(TExprFlag::eIsReported); }
  void SetIsReported(bool V) { SetFlag(TExprFlag::eIsReported, V); }

  // Virtual operations.

  // The long debug text.
  virtual std::string DebugDisplayAsString() const;
  // Some raw token is etSymbol (false for the value classes).
  virtual bool HasRawSymbol() const { return false; }
  // The recorded source text; "!" for the value classes.
  virtual std::string RawStringsToString() const { return "!"; }
  // The short debug text.
  virtual std::string ShortDebugDisplayAsString() const;
  // The integer value; only TInt64Expression (and a TExpression) have one,
  // the other classes raise EKorvaneError.
  virtual std::int64_t ValueAsInt64() const;
  // The key of the value's text in the case-sensitive string table.
  virtual std::int32_t ValueAsStringKey() const;
  // The kind that stands for the value in a parent's token array.
  virtual TExprToken ValueAsToken() const;
  virtual TExprValueType ValueType() const;

  // Other operations.

  // The object is a TExpression.
  virtual bool IsExpression() const { return false; }
  TExpression* AsExpression();
  const TExpression* AsExpression() const;
  // The position in the root's arrays of IndexInParent, a position in this
  // expression's parent: plus the FirstParentIndex of every ancestor that
  // has a parent itself (16-bit arithmetic).
  std::int16_t GetTopParentIndex(std::int16_t IndexInParent) const;
  // IsReported, and the run does not suppress lines or the location is not
  // suppressed.
  bool IsReportableLoc() const;
  std::string VTypeToString() const { return korvane::VTypeToString(ValueType()); }

 protected:
  // "XXX", "TLX", "TNX", "TFX", "TIX", "TBX", "TESX"; "BX" for the base.
  virtual const char* DebugClassTag() const { return "BX"; }
  // What the value classes append to the short debug text.
  virtual std::string ShortDebugSuffix() const { return std::string(); }

 private:
  std::uint32_t FID = 0;
  TExprFlags FFlags{};
  TLoc FLoc = UndefinedLoc;
  TAbsBaseElement* FObjBefore = nullptr;
  std::int16_t FParamIndex = -1;
  TExpression* FParent = nullptr;
  TStructure* FStructure = nullptr;
  TStructure* FPlaceStructure = nullptr;
  bool FPlaceInElse = false;
  TExprType FTyp = TExprType::exNone;
  std::int16_t FFirstParentIndex = 0;
  std::int16_t FLastParentIndex = 0;
  std::pmr::memory_resource* FArena = nullptr;
};

// --- The value classes -------------------------------------------------------------
// Each constructor takes the value, then Loc, IsReported, Typ and the two
// parent indexes, and sets HasResult; all but TBooleanExpression are also
// IsFinished unless Typ is exParam.

class TBooleanExpression : public TBaseExpression {
 public:
  TBooleanExpression(bool AValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                     std::int16_t AFirstParentIndex = 0, std::int16_t ALastParentIndex = 0);
  bool Value() const { return FValue; }
  bool ValueAsBoolean() const { return FValue; }
  std::int64_t ValueAsInt64() const override;  // raises
  std::int32_t ValueAsStringKey() const override;
  TExprToken ValueAsToken() const override { return TExprToken::etConstBoolean; }
  TExprValueType ValueType() const override { return TExprValueType::vtBoolean; }

 protected:
  const char* DebugClassTag() const override { return "TBX"; }
  std::string ShortDebugSuffix() const override;

 private:
  bool FValue;
};

class TInt64Expression : public TBaseExpression {
 public:
  TInt64Expression(std::int64_t AValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                   std::int16_t AFirstParentIndex = 0, std::int16_t ALastParentIndex = 0);
  std::int64_t Value() const { return FValue; }
  std::int64_t ValueAsInt64() const override { return FValue; }
  std::int32_t ValueAsStringKey() const override { return FKey; }
  TExprToken ValueAsToken() const override { return TExprToken::etConstInteger; }
  TExprValueType ValueType() const override { return TExprValueType::vtInt64; }

 protected:
  const char* DebugClassTag() const override { return "TIX"; }
  std::string ShortDebugSuffix() const override;

 private:
  std::int64_t FValue;
  std::int32_t FKey;  // the decimal text, interned at creation
};

class TFloatExpression : public TBaseExpression {
 public:
  TFloatExpression(long double AValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                   std::int16_t AFirstParentIndex = 0, std::int16_t ALastParentIndex = 0);
  long double Value() const { return FValue; }
  std::int64_t ValueAsInt64() const override;  // raises
  std::int32_t ValueAsStringKey() const override { return FKey; }
  TExprToken ValueAsToken() const override { return TExprToken::etConstFloat; }
  TExprValueType ValueType() const override { return TExprValueType::vtFloat; }

 protected:
  const char* DebugClassTag() const override { return "TFX"; }
  std::string ShortDebugSuffix() const override;

 private:
  long double FValue;
  std::int32_t FKey;  // ExprFloatToText of the value, interned at creation
};

class TNilExpression : public TBaseExpression {
 public:
  TNilExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp, std::int16_t AFirstParentIndex = 0,
                 std::int16_t ALastParentIndex = 0);
  std::int64_t ValueAsInt64() const override;  // raises
  std::int32_t ValueAsStringKey() const override;  // "nil"
  TExprToken ValueAsToken() const override { return TExprToken::etNil; }
  TExprValueType ValueType() const override { return TExprValueType::vtNil; }

 protected:
  const char* DebugClassTag() const override { return "TNX"; }
  std::string ShortDebugSuffix() const override { return " nil"; }
};

class TEmptySetExpression : public TBaseExpression {
 public:
  TEmptySetExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp,
                      std::int16_t AFirstParentIndex = 0, std::int16_t ALastParentIndex = 0);
  std::int64_t ValueAsInt64() const override;  // raises
  std::int32_t ValueAsStringKey() const override;  // "[]"
  TExprToken ValueAsToken() const override { return TExprToken::etEmptySet; }
  TExprValueType ValueType() const override { return TExprValueType::vtEmptySet; }

 protected:
  const char* DebugClassTag() const override { return "TESX"; }
  std::string ShortDebugSuffix() const override { return " []"; }
};

class TLiteralStringExpression : public TBaseExpression {
 public:
  // AValue is the string's text without quotes; it is interned at creation.
  TLiteralStringExpression(std::string_view AValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                           std::int16_t AFirstParentIndex = 0,
                           std::int16_t ALastParentIndex = 0);
  // The key of the text.
  std::int32_t Value() const { return FValue; }
  std::int64_t ValueAsInt64() const override;  // raises
  std::int32_t ValueAsStringKey() const override { return FValue; }
  TExprToken ValueAsToken() const override { return TExprToken::etConstString; }
  TExprValueType ValueType() const override { return TExprValueType::vtString; }

 protected:
  const char* DebugClassTag() const override { return "TLX"; }
  std::string ShortDebugSuffix() const override;

 private:
  std::int32_t FValue;
};

// --- Expression trees ----------------------------------------------------------------

class TExpression : public TBaseExpression {
 public:
  // The base constructor, then IsElement, IsParam and Parent; the arrays
  // and children come from Arena (nil: the heap), where Make is to put the
  // expression itself. With SL (a string list whose objects are the
  // elements resolved for each text) the raw arrays get one position per
  // text: a text longer than one character that begins and ends with a
  // single quote becomes its inner text with no element and kind
  // etConstString; any other text keeps its element. Then the raw-token
  // pass classifies the texts, joins "<" "=" into "<=" (and the like), turns
  // "[" "]" into one empty-set position, drops the emptied positions and
  // copies the raw arrays into the processed ones.
  TExpression(TExpression* AParent, bool AnIsElement, bool AnIsParam, TLoc ALoc,
              bool AnIsReported, TExprType ATyp, std::int16_t AFirstParentIndex,
              std::int16_t ALastParentIndex, const TStringList* SL,
              std::pmr::memory_resource* Arena);
  // Frees the children, last first.
  ~TExpression() override;

  // A recorded expression over the texts of SL. Ends, when it holds one
  // entry more than SL, tells where the recording began (entry 0) and where
  // each text's token ends, so that the expression's source text can be
  // read (SourceText); otherwise the expression has none. Made in Arena
  // (nil: the heap).
  // RunKeys, when it holds one entry per text, gives each text's key in
  // the run's string table where the tokenizer interned it (-1 where not).
  static std::unique_ptr<TExpression> CreateRoot(const TStringList& SL, TLoc ALoc,
                                                 bool AnIsReported, TExprType ATyp,
                                                 const TExprTextEnds& Ends = {},
                                                 std::pmr::memory_resource* Arena = nullptr,
                                                 const std::vector<std::int32_t>& RunKeys = {});
  // An independent copy of ID, the flag set, Loc, Typ, ObjBefore, Structure
  // and the five arrays; no children, no parent, no value. AsVariant has no
  // effect. On the heap, wherever RawCloned is.
  static std::unique_ptr<TExpression> CreateClone(const TExpression& RawCloned, bool AsVariant);
  // A value object for an expression of one or two texts, or nil:
  // "[" "]" an empty set; "-" and a number a negative Int64 or float; one
  // text True or False, an integer, a float, nil, a quoted string or "[]".
  // Words ignore case; the parent indexes are 0. Made in Arena (nil: the
  // heap).
  static std::unique_ptr<TBaseExpression> TryCreateSimpleExpression(
      std::string_view S1, std::string_view S2, TLoc ALoc, bool AnIsReported, TExprType ATyp,
      std::pmr::memory_resource* Arena = nullptr);

  // The arrays (one entry per position).

  std::span<const std::unique_ptr<TBaseExpression>> Children() const {
    return {FChildren.begin(), FChildren.size()};
  }
  std::int32_t NumChildren() const { return static_cast<std::int32_t>(FChildren.size()); }
  TBaseExpression* Child(std::int32_t Index) const;
  // The evaluation result (vtUnknown until evaluation succeeds).
  const TExprValue& FinalValue() const { return FFinalValue; }
  void SetFinalValue(const TExprValue& Value) { FFinalValue = Value; }
  TExprArray<std::int32_t>& ProcessedStringsKey() { return FProcessedStringsKey; }
  const TExprArray<std::int32_t>& ProcessedStringsKey() const { return FProcessedStringsKey; }
  TExprArray<TExprToken>& ProcessedTokens() { return FProcessedTokens; }
  const TExprArray<TExprToken>& ProcessedTokens() const { return FProcessedTokens; }
  TExprArray<TAbsElement*>& RawObjects() { return FRawObjects; }
  const TExprArray<TAbsElement*>& RawObjects() const { return FRawObjects; }
  TExprArray<std::int32_t>& RawStringsKey() { return FRawStringsKey; }
  const TExprArray<std::int32_t>& RawStringsKey() const { return FRawStringsKey; }
  TExprArray<TExprToken>& RawTokens() { return FRawTokens; }
  const TExprArray<TExprToken>& RawTokens() const { return FRawTokens; }
  std::int32_t NumRawTokens() const { return static_cast<std::int32_t>(FRawTokens.size()); }
  // The raw arrays become positions First to Last of Root's, and the
  // processed arrays copies of them.
  void TakeRawRange(const TExpression& Root, std::int32_t First, std::int32_t Last);
  // The memory the arrays come from and go back to.
  std::pmr::memory_resource* ArrayMemory() const {
    return Arena() != nullptr ? Arena() : std::pmr::new_delete_resource();
  }

  // Queries.

  bool IsExpression() const override { return true; }
  bool HasChildren() const { return !FChildren.empty(); }
  bool HasRawSymbol() const override;
  // Exactly two raw tokens, etLeftBracket then etRightBracket.
  bool IsEmptySetExpression() const;
  // Adds to the flag set what the raw tokens contain (handled functions,
  // calls, commas, constants, dots, comparisons, parentheses, brackets,
  // variables).
  void SetFlags();
  // Binds an element resolved after the expression was made: from the last
  // position back, the first position without an element whose text equals
  // the element's name (ignoring case) gets the element and its kind.
  void LateSetObject(TAbsElement* Obj);
  // This expression or a TExpression child (recursively) is "Obj = nil" or
  // "nil = Obj" (three raw positions); ...NotNil the same with "<>".
  bool ChecksObjectForNil(const TAbsElement* Obj) const;
  bool ChecksObjectForNotNil(const TAbsElement* Obj) const;
  // The raw element arrays differ (length or some position), or one of
  // Expr1's elements is assigned strictly between the two locations.
  static bool ObjSetBetween(const TExpression& Expr1, const TExpression& Expr2);
  // A bracket lies strictly between the two positions (in either order).
  static bool IsBracketBetween(std::span<const TExprToken> Tokens, std::int32_t Idx1,
                               std::int32_t Idx2);

  // Renderings.

  // The recorded source text (SubRangeText over all positions).
  std::string RawStringsToString() const override;
  // Each processed text followed by one blank.
  std::string ProcessedStringsToString() const;
  // The token names separated by blanks; the processed form in "{" "}".
  std::string RawTokensToString() const;
  std::string ProcessedTokensToString() const;
  // "[", the element names (or "nil") separated by ",", "]".
  std::string RawObjectsToString() const;
  // The texts of positions First to Last joined, a blank between two
  // positions whose kinds need one (NeedsBlankBetween), trimmed; with
  // exactly one raw position that position's text, trimmed.
  std::string SubRangeText(std::int32_t First, std::int32_t Last) const;
  // The expression as it reads in the source, from the end of the token
  // before its first position to the end of its last (lines joined by a
  // line break, comments left out as the parser reads the text); for a
  // child, the part of its root that it covers. Empty when the root was
  // recorded without the ends of its tokens.
  std::string SourceText() const;
  std::string DebugDisplayAsString() const override;
  std::string ShortDebugDisplayAsString() const override;

  // Trees.

  // Splits the expression into children: one argument child (exParam) per
  // argument of each call, one child per parenthesised group (the parent's
  // Typ) and per bracket index (exIndex); children with more than two raw
  // tokens are built in turn. Nothing with fewer than three raw tokens.
  // False when a child would repeat its parent. Trees deeper than
  // kMaxTreeDepth levels, and expressions with more positions than a 16-bit
  // parent index can address, are left without the deeper children.
  bool BuildChildren();
  static constexpr int kMaxTreeDepth = 256;
  // Parentheses nested deeper than this are all taken as grouping
  // parentheses by the raw-token pass.
  static constexpr int kMaxParenDepth = 256;

  // Evaluation.

  // A constant declaration, on the expression thread: ResolveConstants,
  // ResolveFixedValues, the children from the last to the first,
  // ResolveFunctions, ProduceResult; then IsFinished. MyIndex and Comments
  // are not used.
  void ProcessConst(std::uint32_t MyIndex, const TCommentsBag* Comments);
  // Any other recorded expression, in the per-module pass. A root resolves
  // its constants and fixed values and builds its children first; then the
  // children from the last to the first, ResolveFunctions, ProduceResult,
  // and, except for array bounds, DoAnalyze.
  void ProcessAndAnalyze(std::uint32_t MyIndex, const TCommentsBag* Comments,
                         TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                         TExprManager* Manager);
  // ProcessAndAnalyze in two steps, as the per-module pass runs it: Evaluate
  // does all of it but DoAnalyze; AnalyzeTree, later, the DoAnalyze calls
  // in the same order (children from the last to the first, each after its
  // own children, then the expression itself). The checks thus see the
  // whole expression evaluated.
  void Evaluate();
  void AnalyzeTree(std::uint32_t MyIndex, const TCommentsBag* Comments,
                   TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                   TExprManager* Manager);
  // The expression checks installed through the hooks.
  void DoAnalyze(std::uint32_t MyIndex, const TCommentsBag* Comments,
                 TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                 TExprManager* Manager);
  // Each position holding a constant that is not a typed constant gets its
  // value: an enumeration value its ordinal, another constant the value of
  // its first recorded expression.
  void ResolveConstants();
  // Positions holding a local integer variable, an integer typed constant,
  // a pointer or an enumeration variable get the value of the expression
  // last assigned to it in straight-line code of the same subprogram.
  void ResolveFixedValues();
  // Computes the calls of Assigned (of nil), Ord (of an integer or a
  // one-character string), Length (of a string), Low, High and SizeOf (of
  // what the element tells) in the processed arrays.
  void ResolveFunctions();
  // Computes FinalValue from the processed arrays; for a child with a
  // value, writes the value into the parent's processed arrays. Sets
  // HasResult; true on success.
  bool ProduceResult();
  // Every position whose raw element is Obj gets SourceExpr's value text
  // and kind.
  void SetExpressionValue(const TAbsElement* Obj, const TBaseExpression& SourceExpr);
  // Every position whose raw element is Obj gets the decimal text of Value
  // and etConstInteger.
  void SetExpressionEnumValue(const TAbsElement* Obj, std::uint32_t Value);

  // The value: FinalValue.
  std::int64_t ValueAsInt64() const override { return FFinalValue.VInt64; }
  std::int32_t ValueAsStringKey() const override { return FFinalValue.VStringKey; }
  TExprToken ValueAsToken() const override;
  TExprValueType ValueType() const override { return FFinalValue.VType; }

 protected:
  const char* DebugClassTag() const override { return "XXX"; }

 private:
  // The raw arrays from the texts of SL (see the constructor).
  // RunKeys: as CreateRoot's, or nil.
  void TakeTexts(const TStringList& SL, const std::int32_t* RunKeys = nullptr);
  void ProcessRawTokens(const std::int32_t* RunKeys = nullptr);
  bool BuildChildrenAt(int Depth);
  // The child for positions [First..Last]; nil when Last < First or no
  // value object fits a single position.
  std::unique_ptr<TBaseExpression> MakeChildExpression(std::int32_t First, std::int32_t Last,
                                                       TExprType ATyp, std::int16_t AParamIndex,
                                                       bool AHighestParam,
                                                       TAbsBaseElement* AObjBefore);
  void EmptyProcessed(std::int32_t First, std::int32_t Last);
  void SetUnknownValue();
  // The text ProduceResult evaluates.
  std::string EvaluationText() const;
  void ProcessConstUnlocked();
  // The evaluation of ProcessAndAnalyze and Evaluate: a root resolves its
  // constants and fixed values and builds its children; then the children
  // from the last to the first, ResolveFunctions, ProduceResult, and
  // AfterEach on each expression once its own result is produced.
  template <typename TAfterEach>
  void EvaluateEach(TAfterEach&& AfterEach);
  // DoAnalyze runs on the expression: all but array bounds.
  bool IsAnalyzed() const;

  TExprChildList FChildren;
  TExprValue FFinalValue;
  TExprArray<std::int32_t> FProcessedStringsKey;
  TExprArray<TExprToken> FProcessedTokens;
  TExprArray<TAbsElement*> FRawObjects;
  TExprArray<std::int32_t> FRawStringsKey;
  TExprArray<TExprToken> FRawTokens;
  // A root's TExprTextEnds: where its recording began, then where each raw
  // position's token ends; empty for children, clones and roots recorded
  // without them.
  TExprArray<TExprTextEnd> FRawEnds;
};

// --- Evaluation helpers ------------------------------------------------------------------

// Whether the comparison Text holds; Token is the comparison the text is
// split at (its first occurrence outside string literals) when the text as
// a whole cannot be evaluated. False when it cannot be decided.
bool EvalComparison(TExprToken Token, std::string_view Text);
// The same, telling in addition whether it could be decided.
bool TryEvalComparison(TExprToken Token, std::string_view Text, bool& Value);
// Reduces a text of the words True and False and the operators not, and, or
// and xor (ignoring case) to one Boolean: not binds tightest, then and, then
// or and xor, which group from the left. False when the text has any other
// shape.
bool EvalBooleanWordString(std::string_view Text, bool& Value);

// --- What keeps a value ------------------------------------------------------------------

// E is a property, or an instance of one, that methods read or store (or
// whose accessors are not known): what was written to it is not what a
// read gives.
bool ReadThroughAccessors(const TAbsElement* E);
// R hands its variable to a routine that may change it: a var, out or
// unknown argument, or its address.
bool MayChangeThroughArgument(const TRef& R);
// Code other than the statements of Declaring, the routine that declares
// the local variable E, writes E or hands it on: a nested routine or an
// anonymous method. What E holds after any call is what that code left.
bool WrittenByOtherCode(const TAbsElement* E, const TAbsBaseElement* Declaring);

// While one lives on a thread, that thread's WrittenByOtherCode answers are
// kept and given again for the same variable and routine: the per-module
// expression pass asks them for every expression that reads a local, and
// the reference lists no longer change once parsing is over. Not for use
// while parsing goes on.
class TWrittenByOtherCodeAnswers {
 public:
  TWrittenByOtherCodeAnswers();
  ~TWrittenByOtherCodeAnswers();
  TWrittenByOtherCodeAnswers(const TWrittenByOtherCodeAnswers&) = delete;
  TWrittenByOtherCodeAnswers& operator=(const TWrittenByOtherCodeAnswers&) = delete;

  // The answer kept for E and Declaring, computed once.
  bool Answer(const TAbsElement* E, const TAbsBaseElement* Declaring);

 private:
  struct TKeyHash {
    std::size_t operator()(const std::pair<const TAbsElement*, const TAbsBaseElement*>& K) const {
      return std::hash<const void*>()(K.first) * 31u + std::hash<const void*>()(K.second);
    }
  };
  std::unordered_map<std::pair<const TAbsElement*, const TAbsBaseElement*>, bool, TKeyHash>
      FAnswers;
  TWrittenByOtherCodeAnswers* FOuter;
};

}  // namespace korvane
