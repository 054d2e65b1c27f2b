/*
 * Turns recorded source expressions into constant values where the code makes them certain. Texts
 * are interned and classified once into raw arrays, and a processed copy is then overwritten step
 * by step: constants and provable variable values are substituted, nested parts are evaluated
 * before what contains them, the handled predefined functions are computed, and what remains is
 * rendered as text for the numeric evaluator. A child writes its value into its parent's processed
 * arrays, so raw and processed positions must keep the same indexes; a consumed position becomes
 * etNone and is not removed. Texts live as keys in the shared case-sensitive string table. Late
 * binding and ProcessConst run under one process-wide lock; the other evaluation entry points take
 * no lock here.
 */
#include "engine/parser/Expression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/AutoStringList.h"
#include "engine/core/Exceptions.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExpressionChecks.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/NumEvaluator.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceTextUtils.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using ET = TExprToken;
using EC = TElementClass;
using KT = TPascalKindOfType;

// --- Texts and keys ------------------------------------------------------------------

TStringTable& CS() { return ExprStringTableCS(); }

// The text of a key of the case-sensitive table; empty for a key the table
// did not hand out.
const std::string& KeyText(std::int32_t Key) { return CS().TextOrEmpty(Key); }

// The run's key of a value text, interning it when the run has not done so
// (an expression used outside a run).
std::int32_t KnownKey(std::int32_t Key, std::string_view Text) {
  return Key >= 0 ? Key : CS().AddString(Text);
}
std::int32_t KeyTrue() { return KnownKey(ExprKeyTrue(), "True"); }
std::int32_t KeyFalse() { return KnownKey(ExprKeyFalse(), "False"); }
std::int32_t KeyEqual() { return KnownKey(ExprKeyEqual(), "="); }
std::int32_t KeyGreater() { return KnownKey(ExprKeyGreater(), ">"); }
std::int32_t KeyGreaterOrEqual() { return KnownKey(ExprKeyGreaterOrEqual(), ">="); }
std::int32_t KeyLessOrEqual() { return KnownKey(ExprKeyLessOrEqual(), "<="); }
std::int32_t KeyNotEqual() { return KnownKey(ExprKeyNotEqual(), "<>"); }
std::int32_t KeyUnknown() { return KnownKey(ExprKeyUnknown(), "??"); }
std::int32_t KeyBoolean(bool V) { return V ? KeyTrue() : KeyFalse(); }

// A string literal as source text: quoted, with every quote doubled.
std::string QuotedLiteral(std::string_view Text) {
  std::string S;
  // The reserved room covers the text and its two outer quotes; inner quotes make the string grow.
  // For example it's, four characters, becomes 'it''s' with seven.
  S.reserve(Text.size() + 2);
  S += '\'';
  for (char C : Text) {
    S += C;
    if (C == '\'') S += '\'';
  }
  S += '\'';
  return S;
}

std::string LocText(TLoc Loc) { return LocToDisplayString(Loc); }

// --- Element questions -------------------------------------------------------------------

bool IsIntegerVariable(const TAbsElement* E) { return E && E->IsIntegerVariable(); }
bool IsIntegerTypedConst(const TAbsElement* E) { return E && E->IsIntegerTypedConst(); }
bool IsPointerVar(const TAbsElement* E) { return E && E->IsPointerVar(); }
bool IsEnumVariable(const TAbsElement* E) { return E && E->IsEnumVariable(); }
bool IsEnumType(const TAbsElement* E) { return E && E->IsEnumType(); }
bool IsAnyFunction(const TAbsElement* E) { return E && E->IsAnyFunction(); }

// The reference passes its element to the predefined Sub (the argument's
// formal parameter belongs to it).
bool IsParamTo(const TRef& R, const TAbsSubprog* Sub) {
  // A null Sub answers false, so a predefined routine that is not registered matches no reference.
  // Tag3 can point to an element of another class, so its exact class is checked before the cast
  // below.
  if (!Sub || !R.Tag3 || !R.Tag3->IsExactly(EC::ecPascalParameter)) return false;
  const auto* Param = static_cast<const TAbsBaseElement*>(R.Tag3);
  return Param->SubProgOwner() == static_cast<const TAbsBaseElement*>(Sub);
}

// Rests on et_Assigned to et_SizeOf standing next to each other in TExprToken. A kind inserted
// between them would count as a handled function everywhere this test is used.
bool IsHandledFunctionToken(ET T) { return T >= ET::et_Assigned && T <= ET::et_SizeOf; }

// A name still unresolved to a value: the text cannot be evaluated.
bool IsUnresolvedName(ET T) {
  // ProduceResult gives up when one of these kinds is still in the processed tokens. A constant or
  // variable whose value was substituted no longer has such a kind there, so what is left is a
  // name without a known value.
  return T == ET::etSymbol || T == ET::etConstSymbol || T == ET::etSubCall || T == ET::etType ||
         T == ET::etVar;
}

// The token of a handled predefined function element, etNone for any other.
ET HandledFunctionOf(const TAbsElement* E) {
  const ET T = ExprTokenOfElement(E);
  return IsHandledFunctionToken(T) ? T : ET::etNone;
}

// The value of an Int64 value object; false for any other expression.
bool Int64ValueOf(const TBaseExpression* E, std::int64_t& Value) {
  // The dynamic_cast of a null pointer yields null, so a null E also answers false. Value is left
  // untouched on failure.
  const auto* I = dynamic_cast<const TInt64Expression*>(E);
  if (!I) return false;
  Value = I->Value();
  return true;
}

// --- Text search outside string literals --------------------------------------------------

// The first position of Op in Text outside quoted literals; npos when none.
std::size_t FindOutsideLiterals(std::string_view Text, std::string_view Op) {
  // A hit must lie outside quotes: in '=' = 'a' the search for = skips position 1 and answers 4.
  // Near the end substr yields a shorter piece, which cannot equal Op, so there is no read past
  // the text.
  bool InString = false;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\'') {
      InString = !InString;  // a doubled quote leaves and re-enters at once
      continue;
    }
    if (!InString && Text.substr(I, Op.size()) == Op) return I;
  }
  return std::string_view::npos;
}

}  // namespace

// Declared with the token kinds; defined here, where the element classes
// are known.
TExprToken ExprTokenOfElement(const TAbsElement* Element) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (!Element) return TExprToken::etSymbol;
  // The six predefined functions, by identity (none matches before they
  // are registered: a nil slot never equals an element).
  const std::pair<const TAbsSubprog*, ET> kHandled[] = {
      {Predef.PredefinedAssigned, TExprToken::et_Assigned},
      {Predef.PredefinedHigh, TExprToken::et_High},
      {Predef.PredefinedLength, TExprToken::et_Length},
      {Predef.PredefinedLow, TExprToken::et_Low},
      {Predef.PredefinedOrd, TExprToken::et_Ord},
      {Predef.PredefinedSizeOf, TExprToken::et_SizeOf}};
  // The identity test has to come before the class tests below: these functions are subprograms
  // themselves, and the general test would turn them into etSubCall, after which ResolveFunctions
  // would no longer compute them.
  for (const auto& [Sub, Token] : kHandled)
    if (Sub && static_cast<const TAbsElement*>(Sub) == Element) return Token;
  // Constants are asked for before variables because a constant counts as variable-like too; in
  // the other order it would come out as etVar.
  if (Element->IsA(TElementClass::ecPascalConstant)) return TExprToken::etConstSymbol;
  if (Element->IsA(TElementClass::ecAbsPascalVariable)) return TExprToken::etVar;
  if (Element->IsA(TElementClass::ecAbsSubprog)) return TExprToken::etSubCall;
  if (Element->IsA(TElementClass::ecPascalType)) return TExprToken::etType;
  return TExprToken::etSymbol;
}

// One mutex for the whole process, built on first use, which the language makes thread-safe for a
// local static. LateSetObject and ProcessConst hold it, so a late binding cannot change the token
// arrays while ProcessConst works on them. It is not recursive: code already holding it must not
// call either of the two again.
std::mutex& ExpressionBindLock() {
  static std::mutex M;
  return M;
}

// --- TBaseExpression -------------------------------------------------------------------------

TBaseExpression::TBaseExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                 std::int16_t AFirstParentIndex, std::int16_t ALastParentIndex)
    : FLoc(ALoc),
      FTyp(ATyp),
      FFirstParentIndex(AFirstParentIndex),
      FLastParentIndex(ALastParentIndex) {
  SetIsReported(AnIsReported);
}

TBaseExpression::~TBaseExpression() = default;

// With an arena the object's room comes from there, aligned for any ordinary type; without one it
// comes from the global heap. Whoever builds the object has to record the same arena in it,
// because the destroying delete decides by FArena how to give the room back.
void* TBaseExpression::operator new(std::size_t Size, std::pmr::memory_resource* Arena) {
  if (Arena == nullptr) return ::operator new(Size);
  return Arena->allocate(Size, alignof(std::max_align_t));
}

// The counterpart of the placement new, which the language calls when a constructor throws. Heap
// room is freed; arena room is left to the arena.
void TBaseExpression::operator delete(void* P, std::pmr::memory_resource* Arena) noexcept {
  if (Arena == nullptr) ::operator delete(P);
}

// A destroying delete replaces the language's own destructor call, so the destructor is called
// here by hand. FArena must be read first, since the member no longer exists afterwards. For an
// object in an arena only the destructor runs; its room stays with the arena.
void TBaseExpression::operator delete(TBaseExpression* E, std::destroying_delete_t) {
  std::pmr::memory_resource* const Arena = E->FArena;
  E->~TBaseExpression();
  if (Arena == nullptr) ::operator delete(static_cast<void*>(E));
}

// An integer reading exists only where a class provides one; the others throw. Callers therefore
// have to look at ValueType or the class before asking.
std::int64_t TBaseExpression::ValueAsInt64() const { throw EKorvaneError("Abstract Error"); }
std::int32_t TBaseExpression::ValueAsStringKey() const { return KeyUnknown(); }
// etSymbol counts as an unresolved name. When SetExpressionValue copies it from an expression
// without a value, the receiving expression is blocked in ProduceResult and stays unknown instead
// of computing with a wrong operand.
TExprToken TBaseExpression::ValueAsToken() const { return ET::etSymbol; }
TExprValueType TBaseExpression::ValueType() const { return TExprValueType::vtUnknown; }

TExpression* TBaseExpression::AsExpression() {
  return IsExpression() ? static_cast<TExpression*>(this) : nullptr;
}
const TExpression* TBaseExpression::AsExpression() const {
  return IsExpression() ? static_cast<const TExpression*>(this) : nullptr;
}

// IndexInParent is a position in the direct parent. Each ancestor that itself has a parent adds
// its own first position, which leads up to the root; the root adds nothing. For example, index 2
// in a parent that starts at position 5 of the root gives 7.
std::int16_t TBaseExpression::GetTopParentIndex(std::int16_t IndexInParent) const {
  std::int32_t Result = IndexInParent;
  for (const TBaseExpression* P = FParent; P && P->Parent(); P = P->Parent())
    Result = static_cast<std::int16_t>(Result + P->FirstParentIndex());
  return static_cast<std::int16_t>(Result);
}

bool TBaseExpression::IsReportableLoc() const {
  if (!IsReported()) return false;
  if (!RunSuppressedLines()) return true;
  return !LocIsSuppressed(FLoc);
}

std::string TBaseExpression::ShortDebugDisplayAsString() const {
  std::string S = ExprTypeShortName(FTyp) + " ID=" + std::to_string(FID);
  if (FLoc.Line != -1) S += " " + LocText(FLoc);
  if (FParent) S += " (child)";
  S += ShortDebugSuffix();
  return S;
}

std::string TBaseExpression::DebugDisplayAsString() const {
  std::string S = DebugClassTag();
  S += " ID=" + std::to_string(FID);
  if (FParent) S += "c";
  S += " " + LocText(FLoc) + " Typ=" + ExprTypeShortName(FTyp);
  if (IsExpression() && ValueType() != TExprValueType::vtUnknown)
    S += " Val=" + KeyText(ValueAsStringKey());
  S += " PI=" + std::to_string(FParamIndex);
  if (FTyp == TExprType::exDefaultParam || FTyp == TExprType::exParam)
    S += std::string(" HiP=") + (HighestParam() ? "1" : "0");
  if (FStructure)
    S += " Struc=" + std::to_string(FStructure->ID());
  return S;
}

// --- The value classes ------------------------------------------------------------------------

TBooleanExpression::TBooleanExpression(bool AValue, TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                       std::int16_t AFirstParentIndex,
                                       std::int16_t ALastParentIndex)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(AValue) {
  SetHasResult(true);
}

std::int64_t TBooleanExpression::ValueAsInt64() const {
  throw EKorvaneError("Error not TBooleanExpression");
}
std::int32_t TBooleanExpression::ValueAsStringKey() const { return KeyBoolean(FValue); }
std::string TBooleanExpression::ShortDebugSuffix() const { return FValue ? " True" : " False"; }

TInt64Expression::TInt64Expression(std::int64_t AValue, TLoc ALoc, bool AnIsReported,
                                   TExprType ATyp, std::int16_t AFirstParentIndex,
                                   std::int16_t ALastParentIndex)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(AValue),
      FKey(CS().AddStringLock(std::to_string(AValue))) {
  SetHasResult(true);
  // The purpose given at construction decides here. MakeChildExpression constructs one-token
  // arguments with exNone and sets exParam afterwards, so those are marked finished; a value
  // constructed directly as exParam is not.
  if (ATyp != TExprType::exParam) SetIsFinished(true);
}

std::string TInt64Expression::ShortDebugSuffix() const { return " " + std::to_string(FValue); }

TFloatExpression::TFloatExpression(long double AValue, TLoc ALoc, bool AnIsReported,
                                   TExprType ATyp, std::int16_t AFirstParentIndex,
                                   std::int16_t ALastParentIndex)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(AValue),
      FKey(CS().AddStringLock(ExprFloatToText(AValue))) {
  // The key made above is a text of 15 significant digits, so two reals that differ only beyond
  // them share one key. A whole value such as 3.0 is keyed as "3", which EvaluationText has to
  // turn back into a real.
  SetHasResult(true);
  if (ATyp != TExprType::exParam) SetIsFinished(true);
}

std::int64_t TFloatExpression::ValueAsInt64() const {
  throw EKorvaneError("Error not TFloatExpression");
}
std::string TFloatExpression::ShortDebugSuffix() const { return " " + KeyText(FKey); }

TNilExpression::TNilExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp,
                               std::int16_t AFirstParentIndex, std::int16_t ALastParentIndex)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
  SetHasResult(true);
  if (ATyp != TExprType::exParam) SetIsFinished(true);
}

std::int64_t TNilExpression::ValueAsInt64() const {
  throw EKorvaneError("Error not TNilExpression");
}
// Interning the same text again yields the same key, so asking repeatedly is harmless and no key
// has to be kept in the object.
std::int32_t TNilExpression::ValueAsStringKey() const { return CS().AddString("nil"); }

TEmptySetExpression::TEmptySetExpression(TLoc ALoc, bool AnIsReported, TExprType ATyp,
                                         std::int16_t AFirstParentIndex,
                                         std::int16_t ALastParentIndex)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
  SetHasResult(true);
  if (ATyp != TExprType::exParam) SetIsFinished(true);
}

std::int64_t TEmptySetExpression::ValueAsInt64() const {
  throw EKorvaneError("Error not TEmptySetExpression");
}
std::int32_t TEmptySetExpression::ValueAsStringKey() const { return CS().AddString("[]"); }

TLiteralStringExpression::TLiteralStringExpression(std::string_view AValue, TLoc ALoc,
                                                   bool AnIsReported, TExprType ATyp,
                                                   std::int16_t AFirstParentIndex,
                                                   std::int16_t ALastParentIndex)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(CS().AddString(AValue)) {
  SetHasResult(true);
  if (ATyp != TExprType::exParam) SetIsFinished(true);
}

std::int64_t TLiteralStringExpression::ValueAsInt64() const {
  throw EKorvaneError("Error not TLiteralStringExpression");
}
std::string TLiteralStringExpression::ShortDebugSuffix() const {
  return " '" + KeyText(FValue) + "'";
}

// --- The child list ------------------------------------------------------------------------

void TExprChildList::Take(std::pmr::memory_resource* Res, std::vector<TChild>& From) {
  // Moves the gathered children into one block of exactly the needed size. The list must hold no
  // children yet. FSize grows with each child built, so it equals the number of live entries at
  // each moment, which Clear relies on. An empty From takes no memory at all.
  assert(FSize == 0);
  if (From.empty()) return;
  Clear(Res);
  FData = static_cast<TChild*>(Res->allocate(From.size() * sizeof(TChild), alignof(TChild)));
  FCapacity = static_cast<std::uint32_t>(From.size());
  for (TChild& C : From) new (FData + FSize++) TChild(std::move(C));
  From.clear();
}

// Destroys the children from last to first, then returns the block. A memory resource wants the
// size and alignment of the original request back, hence FCapacity and not the count of children.
// Res must be the resource that Take was given.
void TExprChildList::Clear(std::pmr::memory_resource* Res) {
  while (FSize > 0) {
    --FSize;
    FData[FSize].~TChild();
  }
  if (FData != nullptr) Res->deallocate(FData, FCapacity * sizeof(TChild), alignof(TChild));
  FData = nullptr;
  FCapacity = 0;
}

// --- TExpression: creation ----------------------------------------------------------------------

TExpression::TExpression(TExpression* AParent, bool AnIsElement, bool AnIsParam, TLoc ALoc,
                         bool AnIsReported, TExprType ATyp, std::int16_t AFirstParentIndex,
                         std::int16_t ALastParentIndex, const TStringList* SL,
                         std::pmr::memory_resource* Arena)
    : TBaseExpression(ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
  // The destroying delete reads this arena, so it has to be the one the object itself was
  // allocated from. CreateRoot and MakeChildExpression therefore pass the same arena to Make and
  // to this constructor.
  SetArena(Arena);
  SetIsElement(AnIsElement);
  SetIsParam(AnIsParam);
  SetParent(AParent);
  FFinalValue.VStringKey = KeyUnknown();
  if (SL) TakeTexts(*SL);
}

// Fills the three parallel raw arrays, one entry per text, then classifies them. RunKeys is either
// null or holds one key per text. The arrays share their indexes from here on, so whatever removes
// a position must remove it from all of them.
void TExpression::TakeTexts(const TStringList& Texts, const std::int32_t* RunKeys) {
  const TStringList* SL = &Texts;
  const auto N = static_cast<std::size_t>(SL->Count());
  std::pmr::memory_resource* Res = ArrayMemory();
  FRawObjects.Assign(Res, N, nullptr);
  FRawStringsKey.Assign(Res, N, 0);
  FRawTokens.Assign(Res, N, ET::etNone);
  for (std::size_t I = 0; I < N; ++I) {
    const std::string& Text = SL->Get(static_cast<std::int32_t>(I));
    if (Text.size() > 1 && Text.front() == '\'' && Text.back() == '\'') {
      // A quoted text is stored without its outer quotes and marked as a string at once. The mark
      // is what later tells the literal '=' from the operator = when both have the same key, and
      // it also keeps the empty literal '' with key 0 from being dropped as an emptied position.
      FRawStringsKey[I] = CS().AddString(std::string_view(Text).substr(1, Text.size() - 2));
      FRawTokens[I] = ET::etConstString;
    } else {
      FRawStringsKey[I] = CS().AddString(Text);
      FRawObjects[I] = static_cast<TAbsElement*>(SL->GetObject(static_cast<std::int32_t>(I)));
    }
  }
  ProcessRawTokens(RunKeys);
}

TExpression::~TExpression() {
  // Children go first because their raw arrays are borrowed from this expression's arrays.
  // Releasing those earlier would leave the children pointing at freed memory during their own
  // destruction.
  std::pmr::memory_resource* Res = ArrayMemory();
  FChildren.Clear(Res);
  FProcessedStringsKey.Release(Res);
  FProcessedTokens.Release(Res);
  FRawObjects.Release(Res);
  FRawStringsKey.Release(Res);
  FRawTokens.Release(Res);
  FRawEnds.Release(Res);
}

std::unique_ptr<TExpression> TExpression::CreateRoot(const TStringList& SL, TLoc ALoc,
                                                     bool AnIsReported, TExprType ATyp,
                                                     const TExprTextEnds& Ends,
                                                     std::pmr::memory_resource* Arena,
                                                     const std::vector<std::int32_t>& RunKeys) {
  auto E = Make<TExpression>(Arena, nullptr, false, false, ALoc, AnIsReported, ATyp, 0, 0,
                             nullptr, Arena);
  if (Ends.size() == static_cast<std::size_t>(SL.Count()) + 1)
    E->FRawEnds.Assign(E->ArrayMemory(), Ends.begin(), Ends.end());
  // Run keys count only when there is exactly one for each text. Otherwise a null pointer is
  // passed, and ClassifyExprText gets -1 and looks the text up itself.
  E->TakeTexts(SL, RunKeys.size() == static_cast<std::size_t>(SL.Count()) && !RunKeys.empty()
                      ? RunKeys.data()
                      : nullptr);
  return E;
}

std::unique_ptr<TExpression> TExpression::CreateClone(const TExpression& RawCloned,
                                                      bool /*AsVariant*/) {
  // The clone lives on the heap, whatever arena the original came from, so it can outlive that
  // arena. It takes over the raw and processed arrays in their present state together with the
  // flags, so nothing is classified again. Children, text ends, the parent link and the final
  // value are not copied: the clone starts as a root with the unknown value.
  auto C = Make<TExpression>(nullptr, nullptr, false, false, RawCloned.Loc(),
                             RawCloned.IsReported(), RawCloned.Typ(), 0, 0, nullptr, nullptr);
  C->SetID(RawCloned.ID());
  C->AssignFlags(RawCloned.Flags());
  C->SetLoc(RawCloned.Loc());
  C->SetObjBefore(RawCloned.ObjBefore());
  std::pmr::memory_resource* Res = C->ArrayMemory();
  C->FProcessedStringsKey.Assign(Res, RawCloned.FProcessedStringsKey);
  C->FProcessedTokens.Assign(Res, RawCloned.FProcessedTokens);
  C->FRawObjects.Assign(Res, RawCloned.FRawObjects);
  C->FRawStringsKey.Assign(Res, RawCloned.FRawStringsKey);
  C->FRawTokens.Assign(Res, RawCloned.FRawTokens);
  C->SetStructure(RawCloned.Structure());
  C->SetPlace(RawCloned.PlaceStructure(), RawCloned.PlaceInElse());
  return C;
}

// Both ends are inclusive, hence the plus one for the iterator end. The range must lie inside
// Root's arrays; nothing is checked here. The processed arrays start from the raw ones, so values
// already substituted in Root are not carried over.
void TExpression::TakeRawRange(const TExpression& Root, std::int32_t First, std::int32_t Last) {
  const auto B = static_cast<std::ptrdiff_t>(First);
  const auto L = static_cast<std::ptrdiff_t>(Last) + 1;
  std::pmr::memory_resource* Res = ArrayMemory();
  FRawObjects.Assign(Res, Root.FRawObjects.begin() + B, Root.FRawObjects.begin() + L);
  FRawStringsKey.Assign(Res, Root.FRawStringsKey.begin() + B, Root.FRawStringsKey.begin() + L);
  FRawTokens.Assign(Res, Root.FRawTokens.begin() + B, Root.FRawTokens.begin() + L);
  FProcessedStringsKey.Assign(Res, FRawStringsKey);
  FProcessedTokens.Assign(Res, FRawTokens);
}

std::unique_ptr<TBaseExpression> TExpression::TryCreateSimpleExpression(
    std::string_view S1, std::string_view S2, TLoc ALoc, bool AnIsReported, TExprType ATyp,
    std::pmr::memory_resource* Arena) {
  std::int64_t I = 0;
  long double F = 0.0L;
  if (!S2.empty()) {
    if (S1 == "[" && S2 == "]") return Make<TEmptySetExpression>(Arena, ALoc, AnIsReported, ATyp);
    if (S1 == "-") {
      // The sign is joined before reading because the lowest 64-bit integer has no positive
      // counterpart: 9223372036854775808 alone does not fit, but with its minus it does. A pair
      // that is neither an empty set nor a negative number is not a simple expression.
      std::string Joined(S1);
      Joined += S2;
      if (TryExprTextToInt64(Joined, I))
        return Make<TInt64Expression>(Arena, I, ALoc, AnIsReported, ATyp);
      if (TryExprTextToFloat(Joined, F))
        return Make<TFloatExpression>(Arena, F, ALoc, AnIsReported, ATyp);
    }
    return nullptr;
  }
  if (SameTextAscii(S1, "True") || SameTextAscii(S1, "False"))
    return Make<TBooleanExpression>(Arena, SameTextAscii(S1, "True"), ALoc, AnIsReported, ATyp);
  // Integers are tried before reals because the real reader accepts plain digits too, and 5 would
  // otherwise become a real. A run of digits too large for 64 bits falls through to the next line
  // and becomes a real.
  if (TryExprTextToInt64(S1, I)) return Make<TInt64Expression>(Arena, I, ALoc, AnIsReported, ATyp);
  if (TryExprTextToFloat(S1, F)) return Make<TFloatExpression>(Arena, F, ALoc, AnIsReported, ATyp);
  if (SameTextAscii(S1, "nil")) return Make<TNilExpression>(Arena, ALoc, AnIsReported, ATyp);
  // A lone quote passes this test as well, since its first and last character are the same one; it
  // yields the empty text. Quoted digits such as '5' get this far because the quotes keep the
  // number readers from accepting them.
  if (!S1.empty() && S1.front() == '\'' && S1.back() == '\'') {
    const std::string_view Inner = S1.size() >= 2 ? S1.substr(1, S1.size() - 2) : std::string_view();
    return Make<TLiteralStringExpression>(Arena, Inner, ALoc, AnIsReported, ATyp);
  }
  if (S1 == "[]") return Make<TEmptySetExpression>(Arena, ALoc, AnIsReported, ATyp);
  return nullptr;
}

// The raw-token pass: classifies each text, decides what each "(", ")", "<"
// and ">" is, and drops the positions it empties.
void TExpression::ProcessRawTokens(const std::int32_t* RunKeys) {
  const auto N = static_cast<std::int32_t>(FRawTokens.size());
  // The open "(" kinds, innermost last; never deeper than the nesting
  // followed, so it lives on the stack rather than taking a block for
  // each expression with a parenthesis.
  std::array<ET, kMaxParenDepth> Stack;
  int Depth = 0;
  std::int32_t Overflow = 0;  // "(" beyond the deepest nesting followed
  ET Prev = ET::etNone;
  // One pass from left to right suffices because Prev holds the settled kind of the position
  // before, not the raw class. A "(" can therefore be judged by whether a function or subprogram
  // stands directly in front of it.
  for (std::int32_t I = 0; I < N; ++I) {
    const auto U = static_cast<std::size_t>(I);
    ET K = FRawTokens[U] == ET::etConstString
               ? ET::etConstString
               : ClassifyExprText(KeyText(FRawStringsKey[U]), RunKeys != nullptr ? RunKeys[U] : -1);
    switch (K) {
      case ET::etUnkLeftParen:
        // Once one "(" is beyond the limit, those that follow are counted here too until the count
        // is back at zero. The ")" branch first takes from this count and then from the stack, so
        // the parentheses within the limit still get their proper partner.
        if (Overflow > 0 || Depth >= kMaxParenDepth) {
          ++Overflow;
          K = ET::etLeftParen;
          SetHasRawParens(true);
          break;
        }
        // In Length(S) the "(" follows et_Length and opens an argument list; in (A + B) it only
        // groups. A name without a recorded element stays etSymbol, so the parenthesis after it is
        // taken as grouping.
        if (IsHandledFunctionToken(Prev) || Prev == ET::etSubCall) {
          K = ET::etLeftSubParen;
          SetHasRawSubParens(true);
        } else {
          K = ET::etLeftParen;
          SetHasRawParens(true);
        }
        Stack[static_cast<std::size_t>(Depth++)] = K;
        break;
      case ET::etUnkRightParen:
        if (Overflow > 0) {
          --Overflow;
          K = ET::etRightParen;
        } else if (Depth == 0) {
          // A ")" without an open partner is kept as a grouping parenthesis; the stack is not
          // touched, so its depth never falls below zero.
          K = ET::etRightParen;
        } else {
          --Depth;
          K = Stack[static_cast<std::size_t>(Depth)] == ET::etLeftParen ? ET::etRightParen
                                                                        : ET::etRightSubParen;
        }
        break;
      case ET::etUnkLeftChevron:
      case ET::etUnkRightChevron: {
        SetHasRawComparison(true);
        const bool Less = K == ET::etUnkLeftChevron;
        K = Less ? ET::etLess : ET::etGreater;
        // A following "=" (or ">" after "<") joins it; a string literal
        // holding that text does not.
        if (I + 1 < N && FRawTokens[U + 1] != ET::etConstString) {
          // Keys are compared instead of texts, which works because equal texts share a key. For A
          // < > B the position of "<" becomes etNotEqual with the text "<>", and the position of
          // ">" gets key 0.
          const std::int32_t Next = FRawStringsKey[U + 1];
          std::int32_t Joined = -1;
          if (Next == KeyEqual()) {
            K = Less ? ET::etLessOrEqual : ET::etGreaterOrEqual;
            Joined = Less ? KeyLessOrEqual() : KeyGreaterOrEqual();
          } else if (Less && Next == KeyGreater()) {
            K = ET::etNotEqual;
            Joined = KeyNotEqual();
          }
          if (Joined >= 0) {
            FRawStringsKey[U] = Joined;
            // Key 0 marks the position for the compaction at the end of this method. It may not be
            // removed here, because the loop and the arrays next to this one still use the old
            // indexes.
            FRawStringsKey[U + 1] = 0;
            FRawTokens[U] = K;
            Prev = K;
            ++I;  // the joined position is not classified
            continue;
          }
        }
        break;
      }
      case ET::etSymbol:
        // A text that looks like a plain name gets its kind from the element recorded with it.
        // Without an element it stays etSymbol, which LateSetObject may still replace later.
        K = ExprTokenOfElement(FRawObjects[U]);
        if (IsHandledFunctionToken(K)) {
          SetHasRawHandledFunc(true);
          SetHasRawAnySubCall(true);
        } else if (K == ET::etConstSymbol) {
          SetHasRawConst(true);
        } else if (K == ET::etSubCall) {
          SetHasRawAnySubCall(true);
        } else if (K == ET::etVar) {
          SetHasRawVariable(true);
        }
        break;
      case ET::etComma: SetHasRawComma(true); break;
      case ET::etDot: SetHasRawDot(true); break;
      case ET::etLeftBracket: SetHasRawBrackets(true); break;
      case ET::etConstHexInteger: {
        std::int64_t V = 0;
        TryExprTextToInt64(KeyText(FRawStringsKey[U]), V);
        // Hexadecimal texts are rewritten in decimal, so later steps meet one spelling of
        // integers: $FF becomes 255. Sixteen hexadecimal digits are read as a bit pattern, so
        // $FFFFFFFFFFFFFFFF becomes -1.
        FRawStringsKey[U] = CS().AddString(std::to_string(V));
        K = ET::etConstInteger;
        break;
      }
      case ET::etKeyword:
        if (SameTextAscii(KeyText(FRawStringsKey[U]), "string")) K = ET::etType;
        break;
      default: break;
    }
    FRawTokens[U] = K;
    Prev = K;
  }
  // "[" directly followed by "]" is the empty set.
  for (std::int32_t I = 0; I + 1 < N; ++I) {
    const auto U = static_cast<std::size_t>(I);
    // Both positions become one operand: the first takes the set's kind and text, the second gets
    // key 0 and is dropped below.
    if (FRawTokens[U] == ET::etLeftBracket && FRawTokens[U + 1] == ET::etRightBracket) {
      FRawTokens[U] = ET::etEmptySet;
      FRawStringsKey[U] = CS().AddString("[]");
      FRawStringsKey[U + 1] = 0;
    }
  }
  // Drop the emptied positions (an empty string literal is no emptied
  // position: it stays an operand).
  // A dropped position's token was joined to the one before it, which then
  // ends where the dropped one ended.
  const bool Ends = FRawEnds.size() == FRawTokens.size() + 1;
  // Compacts in place: W is where the next kept entry goes and never runs ahead of R, so no entry
  // is overwritten before it was read.
  std::size_t W = 0;
  for (std::size_t R = 0; R < FRawTokens.size(); ++R) {
    if (FRawStringsKey[R] == 0 && FRawTokens[R] != ET::etConstString) {
      // With the texts A, <, =, B the third is dropped while W is 2. Entry 2, so far the end of
      // "<", takes entry 3, the end of "=". B then moves to position 2 and its end to entry 3.
      // Entry 0, the end of what precedes the expression, is never changed.
      if (Ends && W > 0) FRawEnds[W] = FRawEnds[R + 1];
      continue;
    }
    FRawTokens[W] = FRawTokens[R];
    FRawStringsKey[W] = FRawStringsKey[R];
    FRawObjects[W] = FRawObjects[R];
    if (Ends) FRawEnds[W + 1] = FRawEnds[R + 1];
    ++W;
  }
  FRawTokens.Shrink(W);
  FRawStringsKey.Shrink(W);
  FRawObjects.Shrink(W);
  if (Ends) FRawEnds.Shrink(W + 1);
  std::pmr::memory_resource* Res = ArrayMemory();
  FProcessedStringsKey.Assign(Res, FRawStringsKey);
  FProcessedTokens.Assign(Res, FRawTokens);
}

// --- TExpression: queries -------------------------------------------------------------------------

TBaseExpression* TExpression::Child(std::int32_t Index) const {
  if (Index < 0 || Index >= NumChildren()) return nullptr;
  return FChildren[static_cast<std::size_t>(Index)].get();
}

bool TExpression::HasRawSymbol() const {
  return std::find(FRawTokens.begin(), FRawTokens.end(), ET::etSymbol) != FRawTokens.end();
}

bool TExpression::IsEmptySetExpression() const {
  return FRawTokens.size() == 2 && FRawTokens[0] == ET::etLeftBracket &&
         FRawTokens[1] == ET::etRightBracket;
}

// The kind under which this value appears in another expression's processed tokens. An unknown
// value gives etSymbol and thereby blocks the expression that receives it.
TExprToken TExpression::ValueAsToken() const {
  switch (FFinalValue.VType) {
    case TExprValueType::vtBoolean: return ET::etConstBoolean;
    case TExprValueType::vtEmptySet: return ET::etEmptySet;
    case TExprValueType::vtFloat: return ET::etConstFloat;
    case TExprValueType::vtInt64: return ET::etConstInteger;
    case TExprValueType::vtNil: return ET::etNil;
    case TExprValueType::vtString: return ET::etConstString;
    case TExprValueType::vtUnknown: break;
  }
  return ET::etSymbol;
}

// Derives the flags from tokens that are already classified. A child needs this because it takes
// its tokens from its parent and never goes through ProcessRawTokens. Flags are only switched on
// here, never off.
void TExpression::SetFlags() {
  for (ET T : FRawTokens) {
    switch (T) {
      case ET::et_Assigned:
      case ET::et_High:
      case ET::et_Length:
      case ET::et_Low:
      case ET::et_Ord:
      case ET::et_SizeOf:
        SetHasRawHandledFunc(true);
        SetHasRawAnySubCall(true);
        break;
      case ET::etSubCall: SetHasRawAnySubCall(true); break;
      case ET::etComma: SetHasRawComma(true); break;
      case ET::etConstSymbol: SetHasRawConst(true); break;
      case ET::etDot: SetHasRawDot(true); break;
      case ET::etEqual:
      case ET::etGreater:
      case ET::etGreaterOrEqual:
      case ET::etLess:
      case ET::etLessOrEqual:
      case ET::etNotEqual:
        SetHasRawComparison(true);
        break;
      case ET::etLeftSubParen:
      case ET::etRightSubParen:
        SetHasRawSubParens(true);
        break;
      case ET::etLeftBracket: SetHasRawBrackets(true); break;
      case ET::etLeftParen:
      case ET::etRightParen:
        SetHasRawParens(true);
        break;
      case ET::etVar: SetHasRawVariable(true); break;
      default: break;
    }
  }
}

void TExpression::LateSetObject(TAbsElement* Obj) {
  if (!Obj) return;
  // Evaluation under ProcessConst reads and writes the same arrays, so the binding takes the same
  // lock.
  std::lock_guard<std::mutex> Lock(ExpressionBindLock());
  const std::string Name = Obj->Name();
  // Searches from the end and binds one position per call: the last one that has no element yet
  // and matches the name without regard to case. Further occurrences of the name need further
  // calls. The processed token is changed along with the raw one so that both agree.
  for (std::size_t I = FRawTokens.size(); I-- > 0;) {
    // A string literal is text, never a name.
    if (FRawObjects[I] || FRawTokens[I] == ET::etConstString) continue;
    if (!SameTextAscii(KeyText(FRawStringsKey[I]), Name)) continue;
    const ET K = ExprTokenOfElement(Obj);
    FRawObjects[I] = Obj;
    FRawTokens[I] = K;
    if (I < FProcessedTokens.size()) FProcessedTokens[I] = K;
    return;
  }
}

namespace {

// Looks through the built children first, then at this expression itself. A node matches when it
// consists of exactly three tokens, the object and nil in either order around the wanted
// comparison. In (P = nil) and Q the whole has more tokens, but the child inside the parentheses
// matches. The tree must have been built for such nested checks to be found.
bool ChecksObjectFor(const TExpression& E, const TAbsElement* Obj, ET Comparison) {
  for (const auto& C : E.Children())
    if (const TExpression* X = C->AsExpression(); X && ChecksObjectFor(*X, Obj, Comparison))
      return true;
  const auto& T = E.RawTokens();
  const auto& O = E.RawObjects();
  if (T.size() != 3 || T[1] != Comparison) return false;
  return (O[0] == Obj && T[2] == ET::etNil) || (O[2] == Obj && T[0] == ET::etNil);
}

}  // namespace

bool TExpression::ChecksObjectForNil(const TAbsElement* Obj) const {
  return ChecksObjectFor(*this, Obj, ET::etEqual);
}

bool TExpression::ChecksObjectForNotNil(const TAbsElement* Obj) const {
  return ChecksObjectFor(*this, Obj, ET::etNotEqual);
}

bool TExpression::ObjSetBetween(const TExpression& Expr1, const TExpression& Expr2) {
  // Errs towards true: expressions that do not name the same elements in the same order cannot be
  // compared, and the caller must then assume a change. Otherwise one write strictly between the
  // two locations to one of the elements is enough.
  if (Expr1.FRawObjects.size() != Expr2.FRawObjects.size()) return true;
  if (Expr1.FRawObjects != Expr2.FRawObjects) return true;
  for (const TAbsElement* E : Expr1.FRawObjects) {
    if (!E || !E->IsA(EC::ecAbsBaseElement)) continue;
    if (static_cast<const TAbsBaseElement*>(E)->IsSetBetweenNotIncluding(Expr1.Loc(), Expr2.Loc()))
      return true;
  }
  return false;
}

bool TExpression::IsBracketBetween(std::span<const TExprToken> Tokens, std::int32_t Idx1,
                                   std::int32_t Idx2) {
  // The two positions may come in either order and are themselves not looked at: for 5 and 2 the
  // loop visits 3 and 4. Both bounds are clamped to the array, so positions outside it are
  // harmless.
  const std::int32_t Lo = std::max(std::min(Idx1, Idx2) + 1, 0);
  const std::int32_t Hi = std::min(std::max(Idx1, Idx2), static_cast<std::int32_t>(Tokens.size()));
  for (std::int32_t I = Lo; I < Hi; ++I) {
    const ET T = Tokens[static_cast<std::size_t>(I)];
    if (T == ET::etLeftBracket || T == ET::etRightBracket) return true;
  }
  return false;
}

// --- TExpression: renderings ----------------------------------------------------------------------

std::string TExpression::SubRangeText(std::int32_t First, std::int32_t Last) const {
  const auto N = static_cast<std::int32_t>(FRawStringsKey.size());
  if (N == 1) return std::string(Trim(KeyText(FRawStringsKey[0])));
  First = std::max(First, 0);
  Last = std::min(Last, N - 1);
  std::string S;
  // One hold of the table's lock for all the texts: the workers of the
  // per-module pass make these texts at the same time.
  const TStringTable::TReader Texts(CS());
  for (std::int32_t I = First; I <= Last; ++I) {
    const auto U = static_cast<std::size_t>(I);
    S += Texts.TextOrEmpty(FRawStringsKey[U]);
    // The blank rule looks at the following token even when that one lies beyond Last. A blank
    // added after the last text of the range is taken off by the final Trim.
    const ET Next = I + 1 < N ? FRawTokens[U + 1] : ET::etNone;
    if (NeedsBlankBetween(FRawTokens[U], Next)) S += ' ';
  }
  return std::string(Trim(S));
}

std::string TExpression::SourceText() const {
  // The root and this expression's first position in it.
  const TBaseExpression* Top = this;
  std::int32_t First = 0;
  // Only a root is given text ends, so the own position has to be converted into a position in the
  // root by adding up the first positions on the way.
  while (Top->Parent() != nullptr) {
    First += Top->FirstParentIndex();
    Top = Top->Parent();
  }
  if (!Top->IsExpression()) return {};
  const auto& Ends = Top->AsExpression()->FRawEnds;
  const std::int32_t Last = First + NumRawTokens() - 1;
  if (First < 0 || Last < First || static_cast<std::size_t>(Last) + 1 >= Ends.size()) return {};
  // The text starts where the token before it ended and stops where its own last token ends. For
  // positions 2 to 4 of the root these are entries 2 and 5, which is why the check above asks for
  // one entry beyond Last.
  const TExprTextEnd From = Ends[static_cast<std::size_t>(First)];
  const TExprTextEnd To = Ends[static_cast<std::size_t>(Last) + 1];
  if (!From.Defined() || !To.Defined()) return {};
  return LocToSourceText(Loc().Module, From.Line, From.Col, To.Line, To.Col);
}

std::string TExpression::RawStringsToString() const {
  return SubRangeText(0, static_cast<std::int32_t>(FRawStringsKey.size()) - 1);
}

std::string TExpression::ProcessedStringsToString() const {
  std::string S;
  for (std::int32_t K : FProcessedStringsKey) {
    S += KeyText(K);
    S += ' ';
  }
  return S;
}

namespace {

std::string TokensToString(std::span<const TExprToken> Tokens) {
  std::string S;
  for (std::size_t I = 0; I < Tokens.size(); ++I) {
    if (I > 0) S += ' ';
    S += ExprTokenName(Tokens[I]);
  }
  return S;
}

}  // namespace

std::string TExpression::RawTokensToString() const { return TokensToString(FRawTokens); }

std::string TExpression::ProcessedTokensToString() const {
  return "{" + TokensToString(FProcessedTokens) + "}";
}

std::string TExpression::RawObjectsToString() const {
  std::string S = "[";
  for (std::size_t I = 0; I < FRawObjects.size(); ++I) {
    if (I > 0) S += ',';
    S += FRawObjects[I] ? FRawObjects[I]->Name() : "nil";
  }
  return S + "]";
}

std::string TExpression::ShortDebugDisplayAsString() const {
  std::string S = TBaseExpression::ShortDebugDisplayAsString();
  S += " \"" + RawStringsToString() + "\" => ";
  S += FFinalValue.VType == TExprValueType::vtUnknown ? std::string("??")
                                                       : KeyText(FFinalValue.VStringKey);
  return S;
}

std::string TExpression::DebugDisplayAsString() const {
  std::string S = TBaseExpression::DebugDisplayAsString();
  S += " VTyp=" + VTypeToString();
  S += " PStrs=" + ProcessedStringsToString();
  S += "RStrs=\"" + RawStringsToString() + "\"\n";
  S += "RToks=[" + RawTokensToString() + "] RObjs={" + RawObjectsToString() + "} ";
  if (ObjBefore()) S += "ObjBef=" + ObjBefore()->Name();
  S += " PToks=" + ProcessedTokensToString();
  if (Structure()) S += " Struc=1";
  if (Parent())
    S += " FIP=" + std::to_string(FirstParentIndex()) + " LIP=" + std::to_string(LastParentIndex());
  return S;
}

// --- TExpression: trees ----------------------------------------------------------------------------

bool TExpression::BuildChildren() { return BuildChildrenAt(0); }

// Splits this expression into children: one per call argument, one per group and one per index,
// each split again in turn. Returns false when the building was stopped; children made up to then
// are kept. Fewer than three tokens cannot enclose anything, and an expression that already has
// children is left as it is.
bool TExpression::BuildChildrenAt(int Depth) {
  const std::int32_t N = NumRawTokens();
  if (N < 3 || HasChildren()) return true;
  // Deeper trees are not followed, and a child's position in a larger
  // parent could not be held in its 16-bit parent indexes.
  if (Depth >= kMaxTreeDepth || N > std::numeric_limits<std::int16_t>::max()) return true;

  // The children are gathered first and then take their room at once,
  // also when the building stops part way.
  std::vector<std::unique_ptr<TBaseExpression>> Made;
  // Its destructor hands the gathered children over on each way out of the method, early returns
  // included. It is declared after Made and is therefore destroyed before it, while the vector
  // still holds the children.
  struct TKeepMade {
    TExpression& Parent;
    std::vector<std::unique_ptr<TBaseExpression>>& Made;
    ~TKeepMade() { Parent.FChildren.Take(Parent.ArrayMemory(), Made); }
  } const Keep{*this, Made};
  const auto AddChild = [&](std::unique_ptr<TBaseExpression> C) {
    // A null child is no failure: an empty argument list or a lone name simply has none. E stays
    // valid after the move into Made, because only the owning pointer moves, not the object.
    if (!C) return true;
    TExpression* E = C->AsExpression();
    if (E && E->NumRawTokens() == N) return false;  // it would repeat its parent
    Made.push_back(std::move(C));
    return !(E && E->NumRawTokens() > 2) || E->BuildChildrenAt(Depth + 1);
  };

  std::int32_t P = -1, Q = -1;
  if (HasRawSubParens()) {
    std::int32_t From = 0;
    std::vector<std::int32_t> Commas;
    // The search resumes behind the closing parenthesis, so a call nested in an argument is not
    // met in this loop; the child made for that argument finds it when it is split itself.
    while (FindNextLeftSubParen(FRawTokens, From, P) &&
           FindMatchingRightSubParen(FRawTokens, P + 1, Q)) {
      TAbsBaseElement* Routine = nullptr;
      if (P > 0) {
        TAbsElement* E = FRawObjects[static_cast<std::size_t>(P - 1)];
        if (E && E->IsA(EC::ecAbsSubprog)) Routine = static_cast<TAbsBaseElement*>(E);
      }
      FindTopLevelCommas(FRawTokens, P + 1, Q - 1, Commas);
      // The opening parenthesis, the commas and the closing one enclose the arguments pairwise. In
      // Foo(A, B + 1) they stand at 1, 3 and 7, which gives the arguments 2 to 2 and 4 to 6. A
      // call with empty parentheses gives the range from P+1 to P, for which no child is made.
      std::vector<std::int32_t> Bounds;
      Bounds.reserve(Commas.size() + 2);
      Bounds.push_back(P);
      Bounds.insert(Bounds.end(), Commas.begin(), Commas.end());
      Bounds.push_back(Q);
      for (std::size_t K = 0; K + 1 < Bounds.size(); ++K) {
        // With three bounds there are two arguments, and K = 1 is the last since 1 + 2 equals 3.
        const bool Last = K + 2 == Bounds.size();
        if (!AddChild(MakeChildExpression(Bounds[K] + 1, Bounds[K + 1] - 1, TExprType::exParam,
                                          static_cast<std::int16_t>(K), Last, Routine)))
          return false;
      }
      From = Q + 1;
    }
  }
  if (HasRawParens() || HasRawBrackets()) {
    std::int32_t From = 0;
    while (FindNextParenOrBracket(FRawTokens, From, P)) {
      const bool Bracket = FRawTokens[static_cast<std::size_t>(P)] == ET::etLeftBracket;
      const bool Found = Bracket ? FindMatchingRightBracket(FRawTokens, P + 1, Q)
                                 : FindMatchingRightParen(FRawTokens, P + 1, Q);
      if (!Found) break;
      // A bracket's content is an index, while a group keeps the purpose of this expression.
      // Neither is an argument, so the parameter index and routine passed here are not stored.
      if (!AddChild(MakeChildExpression(P + 1, Q - 1, Bracket ? TExprType::exIndex : Typ(), -1,
                                        false, nullptr)))
        return false;
      From = Q + 1;
    }
  }
  return true;
}

std::unique_ptr<TBaseExpression> TExpression::MakeChildExpression(
    std::int32_t First, std::int32_t Last, TExprType ATyp, std::int16_t AParamIndex,
    bool AHighestParam, TAbsBaseElement* AObjBefore) {
  // A range without tokens makes no child. A single token becomes a value object when it is a
  // literal, nil or the like; a single name gives null, because the parent's own position already
  // says all there is to know about it.
  if (Last < First) return nullptr;
  std::unique_ptr<TBaseExpression> C;
  if (First == Last) {
    const auto U = static_cast<std::size_t>(First);
    // A string literal is offered as the literal it is, so that '5' stays a
    // string and does not become the number 5.
    const std::string Text = FRawTokens[U] == ET::etConstString
                                 ? "'" + KeyText(FRawStringsKey[U]) + "'"
                                 : SubRangeText(First, First);
    C = TryCreateSimpleExpression(Text, "", Loc(), IsReported(), TExprType::exNone, Arena());
    if (!C) return nullptr;
    C->SetParent(this);
  } else {
    auto E = Make<TExpression>(Arena(), this, IsElement(), IsParam(), Loc(), IsReported(),
                               TExprType::exNone, static_cast<std::int16_t>(First),
                               static_cast<std::int16_t>(Last), nullptr, Arena());
    const auto B = static_cast<std::ptrdiff_t>(First);
    const auto L = static_cast<std::ptrdiff_t>(Last) + 1;
    std::pmr::memory_resource* Res = E->ArrayMemory();
    // The processed part is a copy of the parent's present state, including values already
    // substituted there. It must be a copy, since the child overwrites it during its own
    // evaluation.
    E->FProcessedStringsKey.Assign(Res, FProcessedStringsKey.begin() + B, FProcessedStringsKey.begin() + L);
    E->FProcessedTokens.Assign(Res, FProcessedTokens.begin() + B, FProcessedTokens.begin() + L);
    // A child's raw positions are never changed: it reads its parent's,
    // which live as long as it does.
    E->FRawObjects.Borrow(FRawObjects, static_cast<std::size_t>(B), static_cast<std::size_t>(L - B));
    E->FRawStringsKey.Borrow(FRawStringsKey, static_cast<std::size_t>(B),
                             static_cast<std::size_t>(L - B));
    E->FRawTokens.Borrow(FRawTokens, static_cast<std::size_t>(B), static_cast<std::size_t>(L - B));
    E->SetFlags();
    C = std::move(E);
  }
  C->SetID(ID());
  // The purpose is set only now, after construction with exNone. The argument fields below are set
  // for exParam alone; other children keep their defaults.
  C->SetTyp(ATyp);
  if (ATyp == TExprType::exParam) {
    C->SetParamIndex(AParamIndex);
    C->SetHighestParam(AHighestParam);
    C->SetObjBefore(AObjBefore);
  }
  return C;
}

// --- TExpression: evaluation ----------------------------------------------------------------------

void TExpression::ProcessConst(std::uint32_t /*MyIndex*/, const TCommentsBag* /*Comments*/) {
  std::lock_guard<std::mutex> Lock(ExpressionBindLock());
  // The lock is taken once here. The recursion into the children goes through the variant without
  // lock, because a second attempt by the same thread would hang.
  ProcessConstUnlocked();
}

void TExpression::ProcessConstUnlocked() {
  ResolveConstants();
  // This reads reference lists: it is safe once nothing appends to them any
  // more, or while the parsing thread holds still.
  ResolveFixedValues();
  // Children must be done before the functions, since their values land in this expression's
  // positions. For Ord(1 + 2) the child covers positions 2 to 4 and leaves 3 at position 2; only
  // then does Ord see a single integer, and it becomes 3 itself.
  for (std::size_t I = FChildren.size(); I-- > 0;)
    if (TExpression* E = FChildren[I]->AsExpression()) E->ProcessConstUnlocked();
  if (HasRawHandledFunc()) ResolveFunctions();
  ProduceResult();
  SetIsFinished(true);
}

template <typename TAfterEach>
void TExpression::EvaluateEach(TAfterEach&& AfterEach) {
  // Only the root substitutes values, and it does so before the tree is built: MakeChildExpression
  // copies the processed positions, so each child starts with the values already in place. In the
  // other order the children would still hold bare names.
  if (!Parent()) {
    ResolveConstants();
    ResolveFixedValues();
    if (NumRawTokens() > 2) BuildChildren();
  }
  // Works from the leaves up: a child is evaluated and passed to AfterEach before its parent
  // produces a result, so AfterEach may rely on finished children.
  for (std::size_t I = FChildren.size(); I-- > 0;)
    if (TExpression* E = FChildren[I]->AsExpression()) E->EvaluateEach(AfterEach);
  if (HasRawHandledFunc()) ResolveFunctions();
  ProduceResult();
  AfterEach(*this);
}

// Array bounds are evaluated because their values are needed for Low and High, but they are kept
// out of the analysis.
bool TExpression::IsAnalyzed() const {
  return Typ() != TExprType::exArrayHighDeclaration && Typ() != TExprType::exArrayLowDeclaration;
}

void TExpression::ProcessAndAnalyze(std::uint32_t MyIndex, const TCommentsBag* Comments,
                                    TCodePathsHandler* CodePathsHandler,
                                    TCodeHandler* CodeHandler, TExprManager* Manager) {
  // Evaluation and analysis are interleaved: each expression is analyzed right after its own
  // result, before its parent has one. Calling Evaluate first and AnalyzeTree later separates the
  // two steps.
  EvaluateEach([&](TExpression& E) {
    if (E.IsAnalyzed()) E.DoAnalyze(MyIndex, Comments, CodePathsHandler, CodeHandler, Manager);
  });
}

void TExpression::Evaluate() {
  EvaluateEach([](TExpression&) {});
}

void TExpression::AnalyzeTree(std::uint32_t MyIndex, const TCommentsBag* Comments,
                              TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                              TExprManager* Manager) {
  // Visits the expressions in the same order as EvaluateEach, children from last to first and then
  // the parent. It computes nothing, so the tree must have been evaluated before.
  for (std::size_t I = FChildren.size(); I-- > 0;)
    if (TExpression* E = FChildren[I]->AsExpression())
      E->AnalyzeTree(MyIndex, Comments, CodePathsHandler, CodeHandler, Manager);
  if (IsAnalyzed()) DoAnalyze(MyIndex, Comments, CodePathsHandler, CodeHandler, Manager);
}

void TExpression::DoAnalyze(std::uint32_t MyIndex, const TCommentsBag* Comments,
                            TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                            TExprManager* Manager) {
  DoAnalyzeExpression(*this, MyIndex, Comments, CodePathsHandler, CodeHandler, Manager);
}

// Replaces each position that names Obj, compared by identity, in the processed arrays; the raw
// arrays keep the name. If the source has no value, its token is etSymbol, and this expression
// then stays unknown. The smaller of the two sizes bounds the loop.
void TExpression::SetExpressionValue(const TAbsElement* Obj, const TBaseExpression& SourceExpr) {
  const std::int32_t Key = SourceExpr.ValueAsStringKey();
  const ET Token = SourceExpr.ValueAsToken();
  const std::size_t N = std::min(FRawObjects.size(), FProcessedTokens.size());
  for (std::size_t I = 0; I < N; ++I) {
    if (FRawObjects[I] != Obj) continue;
    FProcessedStringsKey[I] = Key;
    FProcessedTokens[I] = Token;
  }
}

void TExpression::SetExpressionEnumValue(const TAbsElement* Obj, std::uint32_t Value) {
  // An enumeration constant is computed as its ordinal, so that comparing two of them becomes a
  // comparison of integers: the third member of a type numbered from 0 becomes 2.
  const std::int32_t Key = CS().AddString(std::to_string(Value));
  const std::size_t N = std::min(FRawObjects.size(), FProcessedTokens.size());
  for (std::size_t I = 0; I < N; ++I) {
    if (FRawObjects[I] != Obj) continue;
    FProcessedStringsKey[I] = Key;
    FProcessedTokens[I] = ET::etConstInteger;
  }
}

void TExpression::ResolveConstants() {
  for (const TAbsElement* E : FRawObjects) {
    if (!E || !E->IsA(EC::ecPascalConstant)) continue;
    const auto* C = static_cast<const TPascalConstant*>(E);
    // A typed constant is not taken from its declaration, as it may be written to like a variable.
    // ResolveFixedValues looks at the integer ones and asks for the last write.
    if (C->TypedConstant()) continue;
    if (C->IsEnumerated()) {
      SetExpressionEnumValue(E, C->EnumOrdinal());
    } else if (!C->Expressions().empty() && C->Expressions()[0]) {
      SetExpressionValue(E, *C->Expressions()[0]);
    }
  }
}

bool ReadThroughAccessors(const TAbsElement* E) {
  const TPascalProperty* P = nullptr;
  if (E != nullptr && E->IsExactly(EC::ecPascalProperty))
    P = static_cast<const TPascalProperty*>(E);
  else if (E != nullptr && E->IsExactly(EC::ecPascalPropertyInstance))
    P = static_cast<const TPascalPropertyInstance*>(E)->Prop();
  else
    return false;
  // Any reader other than a plain field may compute something, so the last assigned value proves
  // nothing; an unknown property is treated the same way.
  if (P == nullptr || P->ReadObj() == nullptr || !P->ReadObj()->IsExactly(EC::ecPascalField))
    return true;
  // Even with a field as reader, a setter may store something other than what was assigned. With a
  // field on both sides, or no writer at all, the property behaves like the field itself.
  return P->WriteObj() != nullptr && !P->WriteObj()->IsExactly(EC::ecPascalField);
}

// True for a reference through which a called routine, or code holding the address after "@",
// could write to the variable. An argument whose parameter kind is unknown counts as well, so
// doubt leads to giving up the value.
bool MayChangeThroughArgument(const TRef& R) {
  return R.IsVarParam() || R.IsOutParam() || R.IsUnkParam() || R.IsAfterAt();
}

namespace {

// The innermost live cache of this thread, or null when none is active. Being per thread, it needs
// no lock.
thread_local TWrittenByOtherCodeAnswers* GWrittenAnswers = nullptr;

bool WrittenByOtherCodeNow(const TAbsElement* E, const TAbsBaseElement* Declaring) {
  const TRefList* Refs = static_cast<const TAbsBaseElement*>(E)->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t I = 0; I < Refs->Count(); ++I) {
    const TRef R = Refs->GetLocation(I);
    // Plain reads cannot change the variable and are passed over. What remains counts when it
    // stands in anonymous code or in a routine other than the declaring one: such code may run at
    // a moment that the order of references in the source does not show.
    if (!R.IsSet() && !MayChangeThroughArgument(R)) continue;
    if (R.Has(TKindType::kfInAnonymousCode) || GetSubWithCodeAtLoc(R.Loc) != Declaring)
      return true;
  }
  return false;
}

}  // namespace

bool WrittenByOtherCode(const TAbsElement* E, const TAbsBaseElement* Declaring) {
  if (E == nullptr || !E->IsA(EC::ecAbsBaseElement) || Declaring == nullptr) return false;
  return GWrittenAnswers != nullptr ? GWrittenAnswers->Answer(E, Declaring)
                                    : WrittenByOtherCodeNow(E, Declaring);
}

// Works as a scope: the constructor makes this cache the active one and the destructor restores
// the one before. Instances on one thread must therefore end in reverse order of their creation.
// Answers are kept for the lifetime of the instance, so no references should be added to the
// elements meanwhile.
TWrittenByOtherCodeAnswers::TWrittenByOtherCodeAnswers() : FOuter(GWrittenAnswers) {
  GWrittenAnswers = this;
}

TWrittenByOtherCodeAnswers::~TWrittenByOtherCodeAnswers() { GWrittenAnswers = FOuter; }

bool TWrittenByOtherCodeAnswers::Answer(const TAbsElement* E, const TAbsBaseElement* Declaring) {
  const auto Key = std::make_pair(E, Declaring);
  if (const auto It = FAnswers.find(Key); It != FAnswers.end()) return It->second;
  const bool Written = WrittenByOtherCodeNow(E, Declaring);
  FAnswers.emplace(Key, Written);
  return Written;
}

// Substitutes the value a variable is certain to have at this place. It finds the last write
// before the expression, rules out whatever could have changed the variable since or skipped that
// write, and takes the value of the expression assigned there. After X := 5, the condition X > 3
// gets 5 at the position of X. Each doubt leaves the name standing, which makes the result unknown
// rather than wrong.
void TExpression::ResolveFixedValues() {
  const TPredefinedDecls& Predef = RunPredefined();
  const TLoc L = Loc();
  for (const TAbsElement* E : FRawObjects) {
    if (!E || !E->IsA(EC::ecAbsBaseElement)) continue;
    const bool IntegerLike = IsIntegerVariable(E) || IsIntegerTypedConst(E);
    if (!IntegerLike && !IsPointerVar(E) && !IsEnumVariable(E)) continue;
    if (ReadThroughAccessors(E)) continue;
    const auto* B = static_cast<const TAbsBaseElement*>(E);
    const TRefList* Refs = B->RefList();
    if (!Refs) continue;
    const std::int32_t Here = B->FindRefIndexAtLoc(L);
    if (Here < 0) continue;
    if (IntegerLike) {
      const TRef R0 = Refs->GetLocation(Here);
      // In Inc(X) or Dec(X) the argument is the variable to be changed, not its value, so putting
      // a number in its place would misstate the call.
      if (IsParamTo(R0, Predef.PredefinedDec) || IsParamTo(R0, Predef.PredefinedInc)) continue;
    }
    // The last write before the first reference at this location. Without one the variable's value
    // comes from elsewhere, and nothing is known.
    const std::int32_t Prev = B->GetPrevSet(Here);
    if (Prev < 0) continue;
    // A routine the variable was handed to since may have changed it, also
    // one it is handed to within the expression before a later read there
    // ((Fill(P) = 0) and (P <> nil)): the expression's own references of it
    // start at Here, one for each time it names the variable.
    bool Handed = false;
    // Starts at the write itself, because that may be an argument a routine filled; then no
    // assigned expression describes the value.
    for (std::int32_t I = Prev; I < Here && !Handed; ++I)
      Handed = MayChangeThroughArgument(Refs->GetLocation(I));
    const std::int32_t Named = static_cast<std::int32_t>(
        std::count(FRawObjects.begin(), FRawObjects.end(), E));
    // The last naming needs no check, as no later read follows it in the expression. In the
    // example above P is named twice, so just the reference at Here is examined; it is the
    // argument of Fill, and P keeps its name.
    for (std::int32_t I = Here; I < Here + Named - 1 && I < Refs->Count() && !Handed; ++I)
      Handed = MayChangeThroughArgument(Refs->GetLocation(I));
    if (Handed) continue;
    const TRef R = Refs->GetLocation(Prev);
    // A write in another routine, in a branch or in an except block is not sure to have run before
    // this place, so its value is not used.
    if (!LocsInSameSub(R.Loc, L) || R.InConditionalCode() || R.InExcept()) continue;
    // For a local variable a nested routine or anonymous method could write in between without
    // appearing between the two references.
    if (B->IsLocal() && WrittenByOtherCode(E, B->SubProgOwner())) continue;
    // The start value of a for loop holds for the first round only, while the expression may be
    // evaluated in each round.
    if (IntegerLike && (R.IsForInit1() || R.IsForInit2())) continue;
    // Index 0 stands for a write without a recorded expression. The lookup below may also come
    // back empty, and then the name stays as well.
    if (R.Expression1 == 0) continue;
    if (const TBaseExpression* Src = RawExpressionOfCurrentRun(R.Expression1))
      SetExpressionValue(E, *Src);
  }
}

// Empties positions without removing them, so that the remaining ones still line up with
// FRawObjects and with the parent indexes of the children. The range is clamped, and an empty
// range changes nothing.
void TExpression::EmptyProcessed(std::int32_t First, std::int32_t Last) {
  First = std::max(First, 0);
  Last = std::min(Last, static_cast<std::int32_t>(FProcessedTokens.size()) - 1);
  for (std::int32_t I = First; I <= Last; ++I) {
    FProcessedStringsKey[static_cast<std::size_t>(I)] = 0;
    FProcessedTokens[static_cast<std::size_t>(I)] = ET::etNone;
  }
}

void TExpression::ResolveFunctions() {
  const auto N = static_cast<std::int32_t>(std::min(FRawObjects.size(), FProcessedTokens.size()));
  const auto Tok = [&](std::int32_t I) { return FProcessedTokens[static_cast<std::size_t>(I)]; };
  const auto Put = [&](std::int32_t I, std::string_view Text, ET Kind) {
    FProcessedStringsKey[static_cast<std::size_t>(I)] = CS().AddString(Text);
    FProcessedTokens[static_cast<std::size_t>(I)] = Kind;
  };
  // From the last call to the first, so that a call inside another call's
  // arguments is computed before the outer one.
  for (std::int32_t P = N - 1; P >= 0; --P) {
    const TAbsElement* E = FRawObjects[static_cast<std::size_t>(P)];
    if (!IsAnyFunction(E)) continue;
    const ET Func = HandledFunctionOf(E);
    // Only a call still standing in the processed arrays.
    if (Func == ET::etNone || Tok(P) != Func) continue;
    // The call's own parentheses bound every search below.
    std::int32_t L = P + 1;
    while (L < N && Tok(L) == ET::etNone) ++L;
    // Emptied positions between the name and its parenthesis are skipped above. A function named
    // without an argument list is left alone and later blocks the result.
    if (L >= N || Tok(L) != ET::etLeftSubParen) continue;
    std::int32_t R = -1;
    if (!FindMatchingRightSubParen(FProcessedTokens, L + 1, R) || R >= N) continue;
    // The positions between the parentheses that are not emptied.
    std::vector<std::int32_t> Inside;
    for (std::int32_t I = L + 1; I < R; ++I)
      if (Tok(I) != ET::etNone) Inside.push_back(I);
    const auto InsideText = [&](std::size_t K) -> const std::string& {
      return KeyText(FProcessedStringsKey[static_cast<std::size_t>(Inside[K])]);
    };

    switch (Func) {
      case ET::et_Assigned:
        // Assigned can be decided only when its argument is known to be nil, and is then False.
        // Any other argument leaves the function standing, so the expression has no value.
        if (!Inside.empty() && Tok(Inside.back()) == ET::etNil && Inside.back() + 1 == R) {
          Put(P, KeyText(KeyFalse()), ET::etConstBoolean);
          EmptyProcessed(P + 1, R);
        }
        break;
      case ET::et_Ord: {
        FProcessedTokens[static_cast<std::size_t>(L)] = ET::etKnownFuncLParen;
        FProcessedTokens[static_cast<std::size_t>(R)] = ET::etKnownFuncRParen;
        if (Inside.size() != 1) break;
        const ET K = Tok(Inside[0]);
        std::int64_t V = 0;
        if (K == ET::etConstInteger && TryExprTextToInt64(InsideText(0), V)) {
          Put(P, std::to_string(V), ET::etConstInteger);
          EmptyProcessed(P + 1, R);
        } else if (K == ET::etConstString) {
          const std::u16string U = Utf8ToUtf16(InsideText(0));
          // Exactly one UTF-16 unit is required, as Ord takes a single character: 'A' gives 65. A
          // character made of two units, or a longer string, is not computed.
          if (U.size() == 1) {
            Put(P, std::to_string(static_cast<std::uint32_t>(U[0])), ET::etConstInteger);
            EmptyProcessed(P + 1, R);
          }
        }
        break;
      }
      case ET::et_Length:
        if (Inside.size() == 1 && Tok(Inside[0]) == ET::etConstString) {
          // The table holds UTF-8, but the length counts UTF-16 units: an accented letter stored
          // in two bytes still counts as 1, and 'abc' gives 3.
          Put(P, std::to_string(Utf16Length(InsideText(0))), ET::etConstInteger);
          EmptyProcessed(P + 1, R);
        }
        break;
      case ET::et_Low:
      case ET::et_High:
      case ET::et_SizeOf: {
        std::int32_t K = -1;
        // Takes the first name in the argument. A variable whose value was substituted no longer
        // has a name's kind here, so it is not found and the call is left standing. The index
        // found is valid for FRawObjects too, since both arrays are aligned.
        for (std::int32_t I : Inside) {
          const ET T = Tok(I);
          if (T == ET::etSymbol || T == ET::etConstSymbol || T == ET::etSubCall ||
              T == ET::etType || T == ET::etVar) {
            K = I;
            break;
          }
        }
        if (K < 0) break;
        const TAbsElement* Arg = FRawObjects[static_cast<std::size_t>(K)];
        std::string Value;
        if (Arg && Arg->IsA(EC::ecAbsTypedElement)) {
          const auto* T = static_cast<const TAbsTypedElement*>(Arg);
          const bool IsType = Arg->IsA(EC::ecPascalType);
          std::int64_t V = 0;
          // Low is 0 for an enumeration, by type or by variable. For an array it is the recorded
          // lower bound of the first dimension, provided that bound is an integer value object.
          if (Func == ET::et_Low) {
            if (IsEnumType(Arg) || IsEnumVariable(Arg))
              Value = "0";
            else if (IsArrayKind(T->PasTypeKind()) && !T->LowArray().empty() &&
                     Int64ValueOf(T->LowArray()[0], V))
              Value = std::to_string(V);
          } else if (Func == ET::et_High) {
            // High is answered for type names only. An enumeration with three members gives 2; one
            // without members gives 0.
            if (IsType && T->PasTypeKind() == KT::ktEnum) {
              const std::int32_t Count = static_cast<const TPascalType*>(T)->Members().Count();
              Value = std::to_string(Count > 0 ? Count - 1 : 0);
            } else if (IsType && IsArrayKind(T->PasTypeKind()) && !T->HighArray().empty() &&
                       Int64ValueOf(T->HighArray()[0], V)) {
              Value = std::to_string(V);
            }
          } else if (IsType) {
            std::int32_t Size = 0;
            if (GetTypeSizeInBytes(static_cast<const TPascalType*>(T), Size))
              Value = std::to_string(Size);
          }
        }
        if (!Value.empty()) Put(P, Value, ET::etConstInteger);
        // The argument is emptied even when no value was found. The function's own token then
        // remains at P, and ProduceResult treats it as a reason to give no value.
        EmptyProcessed(P + 1, R);
        break;
      }
      default: break;
    }
  }
}

void TExpression::SetUnknownValue() {
  FFinalValue = TExprValue{};
  FFinalValue.VStringKey = KeyUnknown();
}

// The processed positions as one text for the numeric evaluator: emptied
// positions are left out, string literals are quoted (so that what they
// hold stays text), reals are written so that they read as reals.
std::string TExpression::EvaluationText() const {
  std::string S;
  for (std::size_t I = 0; I < FProcessedTokens.size(); ++I) {
    const ET T = FProcessedTokens[I];
    if (T == ET::etNone) continue;
    const std::string& Text = KeyText(FProcessedStringsKey[I]);
    if (!S.empty()) S += ' ';
    if (T == ET::etConstString) {
      S += QuotedLiteral(Text);
    } else {
      S += Text;
      // A real such as 3.0 is keyed as "3" and would be read back as an integer, which changes the
      // type of the result. It is written as "3.0"; a text with a point or an exponent, like 1E20,
      // already reads as a real.
      if (T == ET::etConstFloat && Text.find_first_of(".eE") == std::string::npos) S += ".0";
    }
  }
  return S;
}

// Computes the final value from the processed tokens and, on success, passes it up to the parent.
// HasResult is set in either case and says that the attempt was made; the unknown value tells that
// it failed. A comma, a bare name or a function not computed rules out a value from the start.
bool TExpression::ProduceResult() {
  SetHasResult(true);
  bool Success = false;
  const auto& PT = FProcessedTokens;
  const bool Blocked =
      PT.empty() || HasRawComma() ||
      std::any_of(PT.begin(), PT.end(),
                  [](ET T) { return IsUnresolvedName(T) || IsHandledFunctionToken(T); });
  if (!Blocked) {
    const std::string Text = EvaluationText();
    std::int32_t Operands = 0, Nils = 0, Strings = 0;
    std::size_t NilAt = 0;
    for (std::size_t I = 0; I < PT.size(); ++I) {
      // Operators are counted too, so a count of 1 means that the expression is one single
      // operand, possibly in parentheses or surrounded by emptied positions.
      if (PT[I] == ET::etNone || IsParenToken(PT[I])) continue;
      ++Operands;
      if (PT[I] == ET::etNil) ++Nils, NilAt = I;
      if (PT[I] == ET::etConstString) ++Strings;
    }
    const auto Relational = std::find_if(PT.begin(), PT.end(), IsRelationalToken);
    // Parentheses are not among these kinds, because the word evaluator does not know them. A
    // Boolean expression that still contains some goes to the general evaluator further down.
    const bool BooleanWords = std::all_of(PT.begin(), PT.end(), [](ET T) {
      return T == ET::etNone || T == ET::etAnd || T == ET::etNot || T == ET::etOr ||
             T == ET::etXor || T == ET::etConstBoolean;
    });
    TExprValue V;
    // The order of the cases matters: a lone nil and the comparisons come before the string cases,
    // since a comparison may contain nil or string literals that the later branches would not
    // accept.
    if (Text.empty() || Text == "[ ]") {
      // nothing to evaluate
    } else if (Operands == 1 && Nils == 1) {
      V.VType = TExprValueType::vtNil;
      V.VStringKey = FProcessedStringsKey[NilAt];
    } else if (Relational != PT.end()) {
      bool B = false;
      // Not EvalComparison: a comparison it cannot decide gives no value here, not False.
      if (TryEvalComparison(*Relational, Text, B)) {
        V.VType = TExprValueType::vtBoolean;
        V.VBoolean = B;
        V.VStringKey = KeyBoolean(B);
      }
    } else if (BooleanWords) {
      bool B = false;
      if (EvalBooleanWordString(Text, B)) {
        V.VType = TExprValueType::vtBoolean;
        V.VBoolean = B;
        V.VStringKey = KeyBoolean(B);
      }
    } else if (Operands == 1 && Strings == 1) {
      for (std::size_t I = 0; I < PT.size(); ++I)
        if (PT[I] == ET::etConstString) {
          V.VType = TExprValueType::vtString;
          V.VStringKey = FProcessedStringsKey[I];
        }
    } else if (Strings == 0) {
      StoreThreadMessage(Text);
      bool Error = false;
      // Not EvalToString: the typed value tells reals, Booleans and strings apart.
      const TNumValue N = EvalToValue(Text, Error);
      if (!Error) {
        switch (N.VType) {
          case TNumValueType::nvInt64:
            V.VType = TExprValueType::vtInt64;
            V.VInt64 = N.VInt64;
            V.VStringKey = CS().AddStringLock(std::to_string(N.VInt64));
            break;
          case TNumValueType::nvFloat: {
            const std::string R = ExprFloatToText(N.VFloat);
            // Infinite and undefined results are no usable constants and leave the value unknown.
            if (std::isfinite(N.VFloat) && !SameTextAscii(R, "INF") && !SameTextAscii(R, "-INF") &&
                !SameTextAscii(R, "NAN") && !SameTextAscii(R, "-NAN")) {
              V.VType = TExprValueType::vtFloat;
              V.VFloat = N.VFloat;
              V.VStringKey = CS().AddStringLock(R);
            }
            break;
          }
          case TNumValueType::nvBoolean:
            V.VType = TExprValueType::vtBoolean;
            V.VBoolean = N.VBoolean;
            V.VStringKey = KeyBoolean(N.VBoolean);
            break;
          case TNumValueType::nvString:
            V.VType = TExprValueType::vtString;
            V.VStringKey = CS().AddString(N.VString);
            break;
        }
      }
    }
    if (V.VType != TExprValueType::vtUnknown) {
      FFinalValue = V;
      Success = true;
    }
  }
  if (!Success) {
    SetUnknownValue();
    return false;
  }
  // A child's value takes its place in the parent.
  if (TExpression* Pa = Parent()) {
    // In (1 + 2) * 3 the child covers positions 1 to 3. Its 3 goes to position 1, positions 2 and
    // 3 are emptied, and the parent evaluates ( 3 ) * 3 to 9. A child without a value returned
    // earlier, so the parent keeps the original tokens there.
    const std::int32_t First = FirstParentIndex();
    const std::int32_t Last = LastParentIndex();
    const auto Size = static_cast<std::int32_t>(Pa->FProcessedTokens.size());
    if (First >= 0 && First < Size && First <= Last) {
      Pa->FProcessedStringsKey[static_cast<std::size_t>(First)] = ValueAsStringKey();
      Pa->FProcessedTokens[static_cast<std::size_t>(First)] = ValueAsToken();
      Pa->EmptyProcessed(First + 1, Last);
    }
  }
  return true;
}

// --- Evaluation helpers ---------------------------------------------------------------------------

bool TryEvalComparison(TExprToken Token, std::string_view Text, bool& Value) {
  Value = false;
  StoreThreadMessage(Text);
  bool Error = false;
  // Not EvalToString on each side: the typed value of the whole compares as the language does.
  const TNumValue V = EvalToValue(Text, Error);
  if (!Error && V.VType == TNumValueType::nvBoolean) {
    Value = V.VBoolean;
    return true;
  }
  // Operands the evaluator does not know (nil, sets): equal texts are equal.
  if (Token != ET::etEqual && Token != ET::etNotEqual) return false;
  const std::string Op = ExprTokenText(Token);
  const std::size_t At = FindOutsideLiterals(Text, Op);
  if (At == std::string_view::npos) return false;
  const std::string_view Left = Trim(Text.substr(0, At));
  const std::string_view Right = Trim(Text.substr(At + Op.size()));
  if (Left.empty() || Left != Right) return false;
  Value = Token == ET::etEqual;
  return true;
}

bool EvalComparison(TExprToken Token, std::string_view Text) {
  bool Value = false;
  // The answer whether a decision was possible is dropped: an undecided comparison reads as False
  // here. Callers that must tell the two apart use TryEvalComparison.
  TryEvalComparison(Token, Text, Value);
  return Value;
}

// Evaluates a chain of Boolean words by shrinking the word list in three passes, which gives not
// the highest precedence, then and, then or together with xor. Each operator must have Boolean
// neighbours; if one is missing or something else stands there, the answer is false and Value
// stays False.
bool EvalBooleanWordString(std::string_view Text, bool& Value) {
  Value = false;
  std::vector<std::string_view> W;
  std::string_view S = Trim(Text);
  while (!S.empty()) {
    const std::size_t B = S.find(' ');
    const std::string_view Piece = Trim(S.substr(0, B));
    if (!Piece.empty()) W.push_back(Piece);
    if (B == std::string_view::npos) break;
    S.remove_prefix(B + 1);
  }
  const auto IsBool = [](std::string_view X) { return IsTrueWord(X) || IsFalseWord(X); };
  // The list holds views into Text or, for computed words, into string literals that live as long
  // as the program, so overwriting an entry leaves nothing dangling.
  const auto Word = [](bool B) { return std::string_view(B ? "True" : "False"); };
  // not, from the last word to the first.
  for (std::size_t I = W.size(); I-- > 0;) {
    if (!IsNotWord(W[I])) continue;
    if (I + 1 >= W.size() || !IsBool(W[I + 1])) return false;
    W[I] = Word(!IsTrueWord(W[I + 1]));
    W.erase(W.begin() + static_cast<std::ptrdiff_t>(I) + 1);
  }
  // and, from the last word to the first.
  for (std::size_t I = W.size(); I-- > 0;) {
    if (!IsAndWord(W[I])) continue;
    if (I == 0 || I + 1 >= W.size() || !IsBool(W[I - 1]) || !IsBool(W[I + 1])) return false;
    W[I - 1] = Word(IsTrueWord(W[I - 1]) && IsTrueWord(W[I + 1]));
    W.erase(W.begin() + static_cast<std::ptrdiff_t>(I), W.begin() + static_cast<std::ptrdiff_t>(I) + 2);
  }
  // or and xor, from the first word to the last (they group from the left).
  for (std::size_t I = 0; I < W.size();) {
    const bool Or = IsOrWord(W[I]);
    if (!Or && !IsXorWord(W[I])) {
      ++I;
      continue;
    }
    if (I == 0 || I + 1 >= W.size() || !IsBool(W[I - 1]) || !IsBool(W[I + 1])) return false;
    const bool A = IsTrueWord(W[I - 1]);
    const bool B = IsTrueWord(W[I + 1]);
    W[I - 1] = Word(Or ? (A || B) : (A != B));
    W.erase(W.begin() + static_cast<std::ptrdiff_t>(I), W.begin() + static_cast<std::ptrdiff_t>(I) + 2);
  }
  // One Boolean must be left. Two words without an operator between them, an unknown word or an
  // empty text end here without a value.
  if (W.size() != 1 || !IsBool(W[0])) return false;
  Value = IsTrueWord(W[0]);
  return true;
}

}  // namespace korvane
