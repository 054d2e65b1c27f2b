#pragma once
// The clone-code collection of a run: while the parser reads the statements
// of the subprograms of reported modules it hands every token here; the
// token is reduced to a small code (or dropped) and appended to one token
// array for the whole run. Beside the array the manager keeps, per source
// module, per subprogram and per statement, where their tokens start and
// stop (inclusive indexes into the array). The result is a compact,
// layout-independent picture of all subprogram bodies in which repeated code
// can be looked for; nothing compares it yet.
//
// An entry of the array is a clone code 1..56 (CloneCodeOfToken) or, for an
// identifier whose element is known, the identity of that element's type,
// field or property: identities are numbered per run from 57 up in the
// order in which they are first met, so two identifiers count as equal when
// they have the same type, field or property.
//
// One manager per run, owned by the parser's part of the run's state
// (engine/parser/ParserRunState.h); the parser reaches it through its door
// (engine/parser/ParserRun.h). What the door calls is defined here, inline:
// the calls run for every token of the statement code of reported modules.
// Tokens arrive from the parsing thread only; nothing here takes a lock.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/SrcLoc.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/Tokenizer.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/Variables.h"

namespace korvane {

class TAbsSubprog;

// The token array: one 32-bit entry per collected token.
using TCloneTokenArray = std::vector<std::uint32_t>;

// Clone codes with a meaning of their own beyond the table.
inline constexpr std::uint32_t CloneCodeNone = 0;         // not collected
inline constexpr std::uint32_t CloneCodeIdentifier = 22;  // identifier, element unknown
inline constexpr std::uint32_t CloneCodeElse = 16;
inline constexpr std::uint32_t CloneCodeThen = 50;
// The highest clone code; identities start above it.
inline constexpr std::uint32_t CloneCodeLast = 56;
inline constexpr std::uint32_t CloneFirstIdentity = CloneCodeLast + 1;

// The clone code of a token: for toSymbol the keyword code decides (sNone,
// an identifier, gives 22), every other token kind has one code; 0 for
// what is not collected (begin, end, the declaration words, ";", comments
// and every value outside the table).
inline std::uint32_t CloneCodeOfToken(TToken Token, TCodeKind Keyword);

// An extent of the token array, Start to Stop inclusive. An entry is open
// until its Stop is set; the collection closes every entry at the latest
// when it ends (TCloneCodeManager::EndCollection).
class TCloneExtent {
 public:
  explicit TCloneExtent(std::uint32_t AStart) : FStart(AStart), FStop(AStart) {}
  std::uint32_t Start() const { return FStart; }
  std::uint32_t Stop() const { return FStop; }
  bool Closed() const { return FClosed; }
  // Stop - Start + 1 for a closed entry; 0 while open.
  std::uint32_t NumTokens() const { return FClosed ? FStop + 1 - FStart : 0; }

 protected:
  void Close(std::uint32_t AStop) {
    FStop = AStop;
    FClosed = true;
  }

 private:
  std::uint32_t FStart;
  std::uint32_t FStop;
  bool FClosed = false;
};

// One statement of a subprogram: the line of its first token.
class TCloneStatement : public TCloneExtent {
 public:
  TCloneStatement(std::uint32_t AStart, TExpandedLine ALine) : TCloneExtent(AStart), Line(ALine) {}
  void SetStop(std::uint32_t AStop) { Close(AStop); }

  TExpandedLine Line;
  bool Marked = false;
};

// The tokens of one subprogram that follow each other in the array; a
// routine whose tokens are interrupted (by those of a nested anonymous
// method) has one entry per run of its tokens.
class TCloneSub : public TCloneExtent {
 public:
  TCloneSub(const TAbsSubprog* ASub, std::uint32_t AStart) : TCloneExtent(AStart), FSub(ASub) {}

  const TAbsSubprog* Sub() const { return FSub; }
  const std::vector<TCloneStatement>& Stats() const { return FStats; }
  // The statement being filled (the last one started); nil before the
  // first.
  TCloneStatement* CurrStat() { return FStats.empty() ? nullptr : &FStats.back(); }

  // Closes the entry and its last statement at AStop.
  void SetStop(std::uint32_t AStop);
  // Closes the current statement just before I and starts one at I.
  void AddStatement(std::uint32_t I, TExpandedLine Line);

 private:
  const TAbsSubprog* FSub;
  std::vector<TCloneStatement> FStats;
};

// The tokens of one source module that follow each other in the array.
class TCloneModule : public TCloneExtent {
 public:
  TCloneModule(TModIndex AModIndex, std::uint32_t AStart)
      : TCloneExtent(AStart), FModIndex(AModIndex) {}

  TModIndex ModIndex() const { return FModIndex; }
  const std::vector<TCloneSub>& Subs() const { return FSubs; }
  TCloneSub* CurrCloneSub() { return FSubs.empty() ? nullptr : &FSubs.back(); }

  // Closes the entry, its last subprogram entry and that one's last
  // statement at AStop.
  void SetStop(std::uint32_t AStop);
  // Files the token at I under Sub (a new subprogram entry when Sub is not
  // the current one's) and, when StartsStatement, starts a statement at I.
  void AddToken(const TAbsSubprog* Sub, TExpandedLine Line, bool StartsStatement, std::uint32_t I);

 private:
  TModIndex FModIndex;
  std::vector<TCloneSub> FSubs;
};

class TCloneCodeManager {
 public:
  // The array grows by this many entries whenever it is full.
  static constexpr std::uint32_t GrowthStep = 100000;

  TCloneCodeManager() = default;
  TCloneCodeManager(const TCloneCodeManager&) = delete;
  TCloneCodeManager& operator=(const TCloneCodeManager&) = delete;

  // One token of statement code of a reported module, read inside the
  // subprogram Sub at line Line of module ModIndex.
  void AddToken(TModIndex ModIndex, TExpandedLine Line, const TAbsSubprog* Sub, TToken Token,
                TCodeKind Keyword);
  // A statement begins (the parser passes true): the next collected token
  // starts one.
  void SetNewStatement(bool Value) { FNewStatement = Value; }
  // A subprogram body begins, whatever the value: the next collected token
  // starts a statement.
  void SetNewSub(bool /*Value*/ = true) {
    FNewSub = true;
    FNewStatement = true;
  }
  // The element the last identifier of statement code resolved to: the
  // identifier's entry (the last one, else the one before it, as long as it
  // has not been given an identity yet) becomes the identity of the
  // element's field (a field instance), property (a property instance) or
  // type; an element with none of them leaves the identifier's code 22.
  void SetLastObject(const TAbsBaseElement* Value);
  // Parsing is over: the last module (with its last subprogram entry and
  // statement) is closed after the last collected token.
  void EndCollection();

  // Readers. Tokens holds the array in its allocated length (a multiple of
  // GrowthStep); its first NumTokens entries are used.
  const std::vector<TCloneModule>& Modules() const { return FModules; }
  const TCloneTokenArray& Tokens() const { return FTokens; }
  std::uint32_t NumTokens() const { return FNumTokens; }
  std::int32_t MinDP() const { return FMinDP; }
  void SetMinDP(std::int32_t Value) { FMinDP = Value; }
  // The number of distinct identities given out so far.
  std::uint32_t NumIdentities() const { return FNextIdentity - CloneFirstIdentity; }

 private:
  // The identity of an element (a type, field or property): its number of
  // the run, given out on first use.
  std::uint32_t IdentityOf(const void* Key);
  void GrowIdentities();

  TCloneModule* CurrModule() { return FModules.empty() ? nullptr : &FModules.back(); }

  TCloneTokenArray FTokens;
  std::uint32_t FNumTokens = 0;
  std::vector<TCloneModule> FModules;
  bool FJustNewStatement = false;
  bool FNewStatement = false;
  bool FNewSub = false;
  // The last and the one before the last entry are identifiers that have
  // no identity yet.
  bool FLastIsIdentifier = false;
  bool FBeforeLastIsIdentifier = false;
  std::int32_t FMinDP = 0;

  // Identities by element: open addressing, a power-of-two table at most
  // half full (null keys are free slots).
  struct TIdentitySlot {
    const void* Key = nullptr;
    std::uint32_t Identity = 0;
  };
  std::vector<TIdentitySlot> FIdentities;
  std::uint32_t FNextIdentity = CloneFirstIdentity;
};

// --- Inline definitions ----------------------------------------------------------------

namespace clonecode_detail {

inline constexpr std::size_t TokenKindCount = static_cast<std::size_t>(TToken::toAt) + 1;

// Codes of the token kinds other than toSymbol.
constexpr std::array<std::uint8_t, TokenKindCount> MakeTokenCodes() {
  std::array<std::uint8_t, TokenKindCount> C{};
  auto Set = [&C](TToken Tok, std::uint8_t Code) { C[static_cast<std::size_t>(Tok)] = Code; };
  Set(TToken::toAssignment, 4);
  Set(TToken::toAt, 5);
  Set(TToken::toCaret, 6);
  Set(TToken::toColon, 8);
  Set(TToken::toComma, 9);
  Set(TToken::toDiv, 11);
  Set(TToken::toDot, 12);
  Set(TToken::toDoubleDot, 13);
  Set(TToken::toEquals, 17);
  Set(TToken::toLeftBrack, 27);
  Set(TToken::toLeftChevron, 28);
  Set(TToken::toLeftPar, 29);
  Set(TToken::toMinus, 30);
  Set(TToken::toMultiply, 32);
  Set(TToken::toInteger, 35);
  Set(TToken::toFloat, 35);
  Set(TToken::toPlus, 40);
  Set(TToken::toRightBrack, 43);
  Set(TToken::toRightChevron, 44);
  Set(TToken::toRightPar, 45);
  Set(TToken::toAnsiString, 49);
  Set(TToken::toUnicodeString, 49);
  return C;
}

// Codes of the symbols by their keyword code.
constexpr std::array<std::uint8_t, CodeKindCount> MakeKeywordCodes() {
  std::array<std::uint8_t, CodeKindCount> C{};
  auto Set = [&C](TCodeKind Word, std::uint8_t Code) { C[static_cast<std::size_t>(Word)] = Code; };
  Set(TCodeKind::sAdd, 1);
  Set(TCodeKind::sAnd, 2);
  Set(TCodeKind::sAs, 3);
  Set(TCodeKind::sCase, 7);
  Set(TCodeKind::sDiv, 10);
  Set(TCodeKind::sDo, 14);
  Set(TCodeKind::sDownTo, 15);
  Set(TCodeKind::sElse, 16);
  Set(TCodeKind::sExcept, 18);
  Set(TCodeKind::sFinally, 19);
  Set(TCodeKind::sFor, 20);
  Set(TCodeKind::sGoto, 21);
  Set(TCodeKind::sNone, 22);
  Set(TCodeKind::sIf, 23);
  Set(TCodeKind::sIn, 24);
  Set(TCodeKind::sInherited, 25);
  Set(TCodeKind::sIs, 26);
  Set(TCodeKind::sMod, 31);
  Set(TCodeKind::sNil, 33);
  Set(TCodeKind::sNot, 34);
  Set(TCodeKind::sOf, 37);
  Set(TCodeKind::sOn, 38);
  Set(TCodeKind::sOr, 39);
  Set(TCodeKind::sRaise, 41);
  Set(TCodeKind::sRepeat, 42);
  Set(TCodeKind::sShl, 46);
  Set(TCodeKind::sShr, 47);
  Set(TCodeKind::sString, 48);
  Set(TCodeKind::sThen, 50);
  Set(TCodeKind::sTo, 51);
  Set(TCodeKind::sTry, 52);
  Set(TCodeKind::sUntil, 53);
  Set(TCodeKind::sWhile, 54);
  Set(TCodeKind::sWith, 55);
  Set(TCodeKind::sXor, 56);
  return C;
}

inline constexpr std::array<std::uint8_t, TokenKindCount> TokenCodes = MakeTokenCodes();
inline constexpr std::array<std::uint8_t, CodeKindCount> KeywordCodes = MakeKeywordCodes();

// The element whose identity an identifier resolved to Value takes: the
// field of a field instance, the property of a property instance, else the
// type; nil when there is none.
inline const void* IdentityKey(const TAbsBaseElement& Value) {
  switch (Value.ElementClass()) {
    case TElementClass::ecPascalFieldInstance:
      return static_cast<const TPascalFieldInstance&>(Value).StrucField();
    case TElementClass::ecPascalPropertyInstance:
      return static_cast<const TPascalPropertyInstance&>(Value).Prop();
    default:
      return Value.PasType();
  }
}

inline std::size_t SlotOf(const void* Key, std::size_t Mask) {
  // Elements are at least 8-byte aligned: the low bits carry nothing.
  const auto P = reinterpret_cast<std::uintptr_t>(Key) >> 3;
  return static_cast<std::size_t>((P * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
}

}  // namespace clonecode_detail

inline std::uint32_t CloneCodeOfToken(TToken Token, TCodeKind Keyword) {
  using namespace clonecode_detail;
  if (Token == TToken::toSymbol) {
    const auto W = static_cast<std::size_t>(Keyword);
    return W < KeywordCodes.size() ? KeywordCodes[W] : CloneCodeNone;
  }
  const auto Tok = static_cast<std::size_t>(Token);
  return Tok < TokenCodes.size() ? TokenCodes[Tok] : CloneCodeNone;
}

inline void TCloneSub::SetStop(std::uint32_t AStop) {
  Close(AStop);
  if (!FStats.empty()) FStats.back().SetStop(AStop);
}

inline void TCloneSub::AddStatement(std::uint32_t I, TExpandedLine Line) {
  if (!FStats.empty()) FStats.back().SetStop(I - 1);
  FStats.emplace_back(I, Line);
}

inline void TCloneModule::SetStop(std::uint32_t AStop) {
  Close(AStop);
  if (!FSubs.empty()) FSubs.back().SetStop(AStop);
}

inline void TCloneModule::AddToken(const TAbsSubprog* Sub, TExpandedLine Line, bool StartsStatement,
                                   std::uint32_t I) {
  if (FSubs.empty() || FSubs.back().Sub() != Sub) {
    if (!FSubs.empty()) FSubs.back().SetStop(I - 1);
    FSubs.emplace_back(Sub, I);
  }
  if (StartsStatement) FSubs.back().AddStatement(I, Line);
}

inline void TCloneCodeManager::AddToken(TModIndex ModIndex, TExpandedLine Line,
                                        const TAbsSubprog* Sub, TToken Token, TCodeKind Keyword) {
  const std::uint32_t Code = CloneCodeOfToken(Token, Keyword);
  if (Code == CloneCodeNone) {
    FNewStatement = false;
    FJustNewStatement = false;
    return;
  }
  // A statement begun right after another one began adds nothing: the
  // token belongs to the statement just started.
  if (FNewStatement) {
    if (FJustNewStatement) {
      FNewStatement = false;
      FJustNewStatement = false;
    } else {
      FJustNewStatement = true;
    }
  }

  if (FNumTokens == FTokens.size()) FTokens.resize(FTokens.size() + GrowthStep);
  const std::uint32_t I = FNumTokens;
  FTokens[I] = Code;
  ++FNumTokens;
  FBeforeLastIsIdentifier = FLastIsIdentifier;
  FLastIsIdentifier = Code == CloneCodeIdentifier;

  TCloneModule* M = CurrModule();
  if (M == nullptr || M->ModIndex() != ModIndex) {
    if (M != nullptr) M->SetStop(I - 1);
    M = &FModules.emplace_back(ModIndex, I);
  }
  M->AddToken(Sub, Line, FNewStatement, I);

  FNewSub = false;
  FNewStatement = false;
  // The branches of an if statement start statements of their own.
  if (Code == CloneCodeElse || Code == CloneCodeThen) {
    FNewStatement = true;
    FJustNewStatement = false;
  }
}

inline void TCloneCodeManager::SetLastObject(const TAbsBaseElement* Value) {
  if (Value == nullptr || FNumTokens == 0) return;
  std::uint32_t I;
  if (FLastIsIdentifier) {
    I = FNumTokens - 1;
    FLastIsIdentifier = false;
  } else if (FBeforeLastIsIdentifier) {
    I = FNumTokens - 2;
    FBeforeLastIsIdentifier = false;
  } else {
    return;
  }
  const void* Key = clonecode_detail::IdentityKey(*Value);
  // Without a type, field or property the identifier stays an identifier.
  if (Key != nullptr) FTokens[I] = IdentityOf(Key);
}

inline std::uint32_t TCloneCodeManager::IdentityOf(const void* Key) {
  if (FIdentities.empty()) FIdentities.resize(1024);
  for (;;) {
    const std::size_t Mask = FIdentities.size() - 1;
    for (std::size_t S = clonecode_detail::SlotOf(Key, Mask);; S = (S + 1) & Mask) {
      TIdentitySlot& Slot = FIdentities[S];
      if (Slot.Key == Key) return Slot.Identity;
      if (Slot.Key != nullptr) continue;
      // A new identity; the table stays at most half full.
      if (2 * (NumIdentities() + 1) > FIdentities.size()) break;
      Slot.Key = Key;
      Slot.Identity = FNextIdentity++;
      return Slot.Identity;
    }
    GrowIdentities();
  }
}

inline void TCloneCodeManager::GrowIdentities() {
  std::vector<TIdentitySlot> Old(FIdentities.size() * 2);
  Old.swap(FIdentities);
  const std::size_t Mask = FIdentities.size() - 1;
  for (const TIdentitySlot& Slot : Old) {
    if (Slot.Key == nullptr) continue;
    std::size_t S = clonecode_detail::SlotOf(Slot.Key, Mask);
    while (FIdentities[S].Key != nullptr) S = (S + 1) & Mask;
    FIdentities[S] = Slot;
  }
}

}  // namespace korvane
