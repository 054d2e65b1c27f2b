/*
 * Processes the conditional, symbol and switch directives of source text and tells the caller
 * whether the code that follows is active. CheckExpression splits off the first word and hands the
 * rest to a Do method; the conditional ones push, rewrite or pop entries of FIfStack, whose top
 * entry decides whether a later directive takes effect. IF and ELSEIF conditions are rewritten
 * step by step into TRUE and FALSE, and TBoolReducer works out what is left. Initialize resets
 * this state to the global settings, and Finalize rejects a conditional left open. A load-ahead
 * copy can do the same work separately, with its findings merged in afterwards.
 */
#include "engine/source/DirectiveHandler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/PredefinedSymbols.h"
#include "engine/source/SourceRun.h"

namespace korvane {

// --- Switch names ------------------------------------------------------------

namespace {

// Runs parallel to kShortNames: the same index must mean the same switch in both, as with
// STACKFRAMES and W at index 24. An initializer with too few names still compiles and leaves empty
// entries at the end.
constexpr std::array<std::string_view, SwitchNameCount> kLongNames = {
    "ALIGN",        "BOOLEVAL",       "ASSERTIONS",       "DEBUGINFO",
    "E",            "F",              "G",                "LONGSTRINGS",
    "HINTS",        "IOCHECKS",       "WRITEABLECONST",   "K",
    "LOCALSYMBOLS", "TYPEINFO",       "N",                "OPTIMIZATION",
    "OPENSTRINGS",  "OVERFLOWCHECKS", "RANGECHECKS",      "S",
    "TYPEDADDRESS", "SAFEDIVIDE",     "VARSTRINGSCHECKS", "WARNINGS",
    "STACKFRAMES",  "EXTENDEDSYNTAX", "REFERENCEINFO",    "DEFINITIONINFO",
    "MINENUMSIZE",  "ZEROBASEDSTRINGS", "EXTENDEDCOMPATIBILITY", "SCOPEDENUMS",
};

// Switches without a letter of their own, such as HINTS and SCOPEDENUMS, repeat the long name
// here, so that every switch has exactly one spelling under which it is stored.
constexpr std::array<std::string_view, SwitchNameCount> kShortNames = {
    "A", "B", "C", "D", "E", "F", "G", "H",
    "HINTS", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "WARNINGS",
    "W", "X", "Y", "YD", "Z", "ZEROBASEDSTRINGS", "EXTENDEDCOMPATIBILITY", "SCOPEDENUMS",
};

}  // namespace

// A name that is not a long one comes back unchanged, so short names pass straight through and
// unknown ones must be sorted out with IsShortSwitchName. In that case the result views the
// caller's text and is valid only as long as that text.
std::string_view ShortSwitchName(std::string_view Name) {
  for (int i = 0; i < SwitchNameCount; ++i)
    if (SameTextAscii(kLongNames[static_cast<std::size_t>(i)], Name))
      return kShortNames[static_cast<std::size_t>(i)];
  return Name;
}

bool IsShortSwitchName(std::string_view Name) {
  for (std::string_view s : kShortNames)
    if (SameTextAscii(s, Name)) return true;
  return false;
}

// --- Small text helpers --------------------------------------------------------

namespace {

// Replaces every occurrence of From (scanning on after each replacement);
// true when something changed. Linear in the length of S.
bool ReplaceAll(std::string& S, std::string_view From, std::string_view To) {
  // From must not be empty, because the scan moves on only by its length. Looking for the first
  // match before building anything spares the copy when there is nothing to replace.
  std::size_t Pos = S.find(From);
  if (Pos == std::string::npos) return false;
  std::string R;
  R.reserve(S.size());
  std::size_t At = 0;
  for (; Pos != std::string::npos; Pos = S.find(From, At)) {
    R.append(S, At, Pos - At);
    R.append(To);
    At = Pos + From.size();
  }
  R.append(S, At, std::string::npos);
  S.swap(R);
  return true;
}

// Upper case, single blanks, no blank just inside a parenthesis (what
// repeating those three replacements until nothing changes gives).
std::string NormalizeExpression(std::string_view Text) {
  std::string T;
  T.reserve(Text.size());
  for (char C : Text) {
    // "Defined( Foo )  and  X" becomes "DEFINED(FOO) AND X". A blank is dropped after another
    // blank or an opening parenthesis, which keeps runs down to one.
    if (C == ' ') {
      if (!T.empty() && (T.back() == ' ' || T.back() == '(')) continue;
    } else if (C == ')') {
      // One pop is enough, since the branch above never lets two blanks stand at the end of T.
      if (!T.empty() && T.back() == ' ') T.pop_back();
    }
    T += AsciiUpper(C);
  }
  return T;
}

// Calls Decide for every Func + name + ")" in T (Func such as "DEFINED(");
// when it answers, the call, together with a "NOT " right before it, is
// replaced by "TRUE" or "FALSE".
template <typename DecideFn>
void ReplaceNameTests(std::string& T, std::string_view Func, DecideFn Decide) {
  std::string R;
  std::size_t At = 0;  // T is copied to R up to here
  std::size_t From = 0;
  bool Changed = false;
  while (true) {
    std::size_t Pos = T.find(Func, From);
    if (Pos == std::string::npos) break;
    std::size_t NameStart = Pos + Func.size();
    std::size_t Close = T.find(')', NameStart);
    // Without a closing parenthesis no later call can be complete either, so the rest of the text
    // stays as it is.
    if (Close == std::string::npos) break;
    std::optional<bool> Value =
        Decide(std::string_view(T).substr(NameStart, Close - NameStart));
    // An undecided call stays in the text for a later pass. Only From moves on; At stays, so the
    // skipped text is copied along with the next replacement or at the end.
    if (!Value) {
      From = Pos + 1;
      continue;
    }
    if (!Changed) R.reserve(T.size());
    Changed = true;
    R.append(T, At, Pos - At);
    bool V = *Value;
    // A replacement never ends in "NOT ", so this looks at source text.
    if (R.size() >= 4 && R.compare(R.size() - 4, 4, "NOT ") == 0) {
      // The NOT has already been copied to R, so it is cut off there and the answer inverted: with
      // FOO defined, "NOT DEFINED(FOO) AND X" becomes "FALSE AND X".
      R.resize(R.size() - 4);
      V = !V;
    }
    R.append(V ? "TRUE" : "FALSE");
    At = From = Close + 1;
  }
  if (!Changed) return;
  R.append(T, At, std::string::npos);
  T.swap(R);
}

// Rewrites Name + operator + number (with or without a blank before the
// operator) into "TRUE" or "FALSE" by comparing Version with the number.
void ReplaceVersionComparisons(std::string& T, std::string_view Name, double Version) {
  static constexpr std::array<std::string_view, 6> kOps = {"<=", "<", "=", ">=", ">", "<>"};
  for (std::string_view Op : kOps) {
    // Normalizing collapses blanks but does not insert or remove them around operators, so
    // "COMPILERVERSION>=20" and "COMPILERVERSION >= 20" both occur and each needs its own pattern.
    for (bool Blank : {true, false}) {
      std::string Pattern(Name);
      if (Blank) Pattern += ' ';
      Pattern += Op;
      std::string R;
      std::size_t At = 0;
      std::size_t From = 0;
      bool Changed = false;
      while (true) {
        std::size_t Pos = T.find(Pattern, From);
        if (Pos == std::string::npos) break;
        // Set before the checks below, so that each continue resumes just past this match instead
        // of finding it again.
        From = Pos + 1;
        std::size_t I = Pos + Pattern.size();
        // "<" and ">" must not be read out of "<=", "<>" or ">=".
        if (I < T.size() && ((Op == "<" && (T[I] == '=' || T[I] == '>')) ||
                             (Op == ">" && T[I] == '=')))
          continue;
        while (I < T.size() && T[I] == ' ') ++I;
        // The operand runs to the next blank or closing parenthesis, so "20)" yields "20" and
        // leaves the parenthesis in the text.
        std::size_t NumEnd = I;
        while (NumEnd < T.size() && T[NumEnd] != ' ' && T[NumEnd] != ')') ++NumEnd;
        if (NumEnd == I) continue;
        const char* First = T.data() + I;
        const char* Last = T.data() + NumEnd;
        // Looking at the first character keeps out words such as INF and NAN, which from_chars
        // would otherwise accept as numbers.
        if (!((*First >= '0' && *First <= '9') || *First == '.' || *First == '-' ||
              *First == '+'))
          continue;
        // from_chars accepts a leading minus but not a leading plus.
        if (*First == '+') ++First;
        double Number = 0;
        auto [Ptr, Ec] = std::from_chars(First, Last, Number);
        // The whole operand has to be consumed: "20X" parses as 20 but leaves the X, so the
        // comparison stays unrewritten.
        if (Ec != std::errc() || Ptr != Last) continue;  // no number here
        bool V = false;
        if (Op == "<=") V = Version <= Number;
        else if (Op == "<") V = Version < Number;
        else if (Op == "=") V = Version == Number;
        else if (Op == ">=") V = Version >= Number;
        else if (Op == ">") V = Version > Number;
        else V = Version != Number;
        Changed = true;
        R.append(T, At, Pos - At);
        R.append(V ? "TRUE" : "FALSE");
        // Copying and searching both resume after the number. With Version 23, "(COMPILERVERSION
        // >= 20)" becomes "(TRUE)".
        At = From = NumEnd;
      }
      if (Changed) {
        R.append(T, At, std::string::npos);
        T.swap(R);
      }
    }
  }
}

// The boolean value of what the rewriting left: TRUE, FALSE, NOT, AND, OR,
// XOR and parentheses, with the language's precedence (not before and
// before or / xor, left to right). Anything else, or a malformed or too
// deeply nested text, gives no value.
class TBoolReducer {
 public:
  // Splits the text into tokens at blanks and parentheses. The words must be in upper case
  // already, as NormalizeExpression leaves them; a single unknown word sets FBad and spoils the
  // whole text.
  explicit TBoolReducer(std::string_view T) {
    std::size_t i = 0;
    while (i < T.size()) {
      char c = T[i];
      if (c == ' ') {
        ++i;
      } else if (c == '(' || c == ')') {
        FTokens.push_back(c == '(' ? TTok::tkOpen : TTok::tkClose);
        ++i;
      } else {
        std::size_t j = i;
        while (j < T.size() && T[j] != ' ' && T[j] != '(' && T[j] != ')') ++j;
        std::string_view W = T.substr(i, j - i);
        if (W == "TRUE") FTokens.push_back(TTok::tkTrue);
        else if (W == "FALSE") FTokens.push_back(TTok::tkFalse);
        else if (W == "NOT") FTokens.push_back(TTok::tkNot);
        else if (W == "AND") FTokens.push_back(TTok::tkAnd);
        else if (W == "OR") FTokens.push_back(TTok::tkOr);
        else if (W == "XOR") FTokens.push_back(TTok::tkXor);
        else FBad = true;
        i = j;
      }
    }
  }

  // Meant to be called once per object, since FPos is not reset. Tokens left over after a complete
  // expression, as in "TRUE FALSE", also give no value.
  std::optional<bool> Value() {
    if (FBad || FTokens.empty()) return std::nullopt;
    bool V = false;
    if (!Expr(V, 0) || FPos != FTokens.size()) return std::nullopt;
    return V;
  }

 private:
  enum class TTok : std::uint8_t { tkTrue, tkFalse, tkNot, tkAnd, tkOr, tkXor, tkOpen, tkClose };
  // Bounds the recursion of Factor, which goes one level deeper for each NOT and each opening
  // parenthesis, so that a long chain of them cannot exhaust the stack.
  static constexpr int kMaxDepth = 200;

  bool Peek(TTok K) const { return FPos < FTokens.size() && FTokens[FPos] == K; }

  // Expr, Term and Factor form one level of precedence each, and each advances FPos past what it
  // has read. "TRUE OR FALSE AND FALSE" is TRUE because Term takes the AND first, while "TRUE OR
  // TRUE XOR TRUE" is FALSE because OR and XOR go left to right.
  bool Expr(bool& V, int Depth) {
    if (!Term(V, Depth)) return false;
    while (Peek(TTok::tkOr) || Peek(TTok::tkXor)) {
      bool IsOr = Peek(TTok::tkOr);
      ++FPos;
      bool R = false;
      // The right side is parsed even when V already settles the result; otherwise its tokens
      // would be left unread and errors in it would go unnoticed.
      if (!Term(R, Depth)) return false;
      V = IsOr ? (V || R) : (V != R);
    }
    return true;
  }

  bool Term(bool& V, int Depth) {
    if (!Factor(V, Depth)) return false;
    while (Peek(TTok::tkAnd)) {
      ++FPos;
      bool R = false;
      if (!Factor(R, Depth)) return false;
      V = V && R;
    }
    return true;
  }

  bool Factor(bool& V, int Depth) {
    if (Depth > kMaxDepth || FPos >= FTokens.size()) return false;
    switch (FTokens[FPos++]) {
      case TTok::tkTrue: V = true; return true;
      case TTok::tkFalse: V = false; return true;
      case TTok::tkNot:
        // NOT applies to the next factor only, so "NOT TRUE OR TRUE" reads as (NOT TRUE) OR TRUE
        // and gives TRUE.
        if (!Factor(V, Depth + 1)) return false;
        V = !V;
        return true;
      case TTok::tkOpen:
        if (!Expr(V, Depth + 1) || !Peek(TTok::tkClose)) return false;
        ++FPos;
        return true;
      default: return false;
    }
  }

  std::vector<TTok> FTokens;
  std::size_t FPos = 0;
  bool FBad = false;
};

// The first word of a text (up to the first blank) and what follows the
// blank.
void SplitFirstWord(std::string_view Text, std::string_view& Word, std::string_view& Rest,
                    bool& HasBlank) {
  std::size_t B = Text.find(' ');
  HasBlank = B != std::string_view::npos;
  Word = HasBlank ? Text.substr(0, B) : Text;
  Rest = HasBlank ? Text.substr(B + 1) : std::string_view{};
}

bool HasExtension(std::string_view FileName) {
  // A dot counts only after the last path separator: "lib.d\icons" has no extension,
  // "lib\icons.res" has one.
  std::size_t Sep = FileName.find_last_of("\\/:");
  std::size_t Dot = FileName.rfind('.');
  return Dot != std::string_view::npos && (Sep == std::string_view::npos || Dot > Sep);
}

}  // namespace

// --- The names met -------------------------------------------------------------

void TDirectiveHandler::TNamesMet::Add(std::string_view Name) {
  if (!List) return;
  // The run empties the lists before it parses, so an empty list holds
  // nothing that was met before.
  if (List->GetCount() == 0) Held.Clear();
  // Held decides whether the name is new, which spares a search through List for each name met.
  if (Held.Add(Name)) List->Add(Name);
}

// --- Declared() -------------------------------------------------------------------

namespace {

// Declared(Name) for the lower-case name: what parsing has declared so far.
bool DeclaredInParse(std::string_view LowerName) {
  // With no string table, or with a name the table has no key for, nothing of that name can have
  // been declared, and the answer is false.
  const TStringTable* Table = RunStringTable();
  if (!Table) return false;
  const std::int32_t Key = Table->GetKey(LowerName);
  return Key >= 0 && RunIsDeclared(Key);
}

}  // namespace

void TDeclaredAnswers::Put(std::string_view LowerName, bool Value) {
  const std::lock_guard<std::mutex> Lock(FLock);
  // A later answer for the same name replaces the earlier one, as a name may be declared between
  // two tests.
  FAnswers.insert_or_assign(std::string(LowerName), Value);
}

std::size_t TDeclaredAnswers::Count() const {
  const std::lock_guard<std::mutex> Lock(FLock);
  return FAnswers.size();
}

std::optional<bool> TDeclaredAnswers::Get(std::string_view LowerName) const {
  const std::lock_guard<std::mutex> Lock(FLock);
  const auto It = FAnswers.find(std::string(LowerName));
  // No value means that the question has not been answered yet, which callers must keep apart from
  // an answer of false.
  if (It == FAnswers.end()) return std::nullopt;
  return It->second;
}

// --- TSymbolSet ------------------------------------------------------------------

std::uint64_t TSymbolSet::HashOf(std::string_view Name) {
  std::uint64_t H = 1469598103934665603ULL;
  for (const char C : Name) {
    // Hashing the upper-case form makes names that differ only in case hash alike, as the
    // SameTextAscii comparison in Find requires.
    H ^= static_cast<unsigned char>(AsciiUpper(C));
    H *= 1099511628211ULL;
  }
  return H;
}

// Returns the slot in FTable, not the index in FEntries, so that Remove can mark that slot; -1
// means not found. The caller passes the hash in, which lets Add compute it once for both the
// search and the insertion.
std::int64_t TSymbolSet::Find(std::string_view Name, std::uint64_t Hash) const {
  if (FTable.empty()) return -1;
  // The table size is 256 doubled any number of times, hence a power of two, and masking does the
  // work of a modulo.
  const std::size_t Mask = FTable.size() - 1;
  for (std::size_t Slot = Hash & Mask;; Slot = (Slot + 1) & Mask) {
    const std::int32_t E = FTable[Slot];
    if (E == kEmpty) return -1;
    // A removed slot does not end the search, because a name added while the slot was in use may
    // lie further along.
    if (E == kRemoved) continue;
    const TEntry& Entry = FEntries[static_cast<std::size_t>(E)];
    if (Entry.Hash == Hash &&
        SameTextAscii(std::string_view(FChars).substr(Entry.Start, Entry.Size), Name))
      return static_cast<std::int64_t>(Slot);
  }
}

bool TSymbolSet::Contains(std::string_view Name) const { return Find(Name, HashOf(Name)) >= 0; }

// Doubles the table and puts the live entries into new slots by their stored hashes. Removed slots
// are left behind, so FTaken is counted afresh; FEntries and FChars do not change.
void TSymbolSet::Grow() {
  const std::size_t Size = FTable.empty() ? 256 : FTable.size() * 2;
  std::vector<std::int32_t> Old = std::move(FTable);
  FTable.assign(Size, kEmpty);
  FTaken = 0;
  const std::size_t Mask = Size - 1;
  for (const std::int32_t E : Old) {
    if (E < 0) continue;
    std::size_t Slot = FEntries[static_cast<std::size_t>(E)].Hash & Mask;
    while (FTable[Slot] != kEmpty) Slot = (Slot + 1) & Mask;
    FTable[Slot] = E;
    ++FTaken;
  }
}

bool TSymbolSet::Add(std::string_view Name) {
  const std::uint64_t Hash = HashOf(Name);
  // The full search has to come first: the insertion below stops at the first removed slot, while
  // the same name may sit beyond it.
  if (Find(Name, Hash) >= 0) return false;
  // At most half the slots taken, so that every search meets an empty one.
  if ((FTaken + 1) * 2 > FTable.size()) Grow();
  TEntry Entry;
  Entry.Start = static_cast<std::uint32_t>(FChars.size());
  Entry.Size = static_cast<std::uint32_t>(Name.size());
  Entry.Hash = Hash;
  FChars.append(Name);
  FEntries.push_back(Entry);
  const std::size_t Mask = FTable.size() - 1;
  // The slot is computed only now because Grow may have changed the mask. With 256 slots the 129th
  // one taken triggers it, as 129 * 2 exceeds 256.
  std::size_t Slot = Hash & Mask;
  while (FTable[Slot] >= 0) Slot = (Slot + 1) & Mask;
  // A reused removed slot was counted when it was first filled, so only an empty one raises
  // FTaken.
  if (FTable[Slot] == kEmpty) ++FTaken;
  FTable[Slot] = static_cast<std::int32_t>(FEntries.size() - 1);
  return true;
}

bool TSymbolSet::Remove(std::string_view Name) {
  const std::int64_t Slot = Find(Name, HashOf(Name));
  if (Slot < 0) return false;
  // Marking the slot empty would cut off the names stored past it. The entry and its characters
  // stay until Clear, and FTaken still counts the slot, since it lengthens searches as before.
  FTable[static_cast<std::size_t>(Slot)] = kRemoved;
  return true;
}

void TSymbolSet::Clear() {
  FChars.clear();
  FEntries.clear();
  // The table keeps the size it has reached, so refilling the set after Initialize need not grow
  // it again.
  std::fill(FTable.begin(), FTable.end(), kEmpty);
  FTaken = 0;
}

// --- TDirectiveHandler ----------------------------------------------------------

TDirectiveHandler::TDirectiveHandler(std::string_view AGlobalDefined,
                                     IAutoStringList AGlobalSwitches,
                                     std::string_view AIFExpressions,
                                     IAutoStringList ADefinedAsFalse,
                                     IAutoStringList ADefinedAsTrue,
                                     IAutoStringList AEvalFalseDefines,
                                     IAutoStringList AEvalTrueDefines,
                                     IStringLocArray AnAlreadyDEFINE,
                                     IStringLocArray AnAlreadyIFDEF)
    : FGlobalDefined(AGlobalDefined),
      FGlobalSwitches(std::move(AGlobalSwitches)),
      FSwitches(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      FIFExpressionsList(TAutoStringList::Create()),
      FIfStackName(TAutoStringList::Create()),
      FDefinedAsFalse{std::move(ADefinedAsFalse), {}},
      FDefinedAsTrue{std::move(ADefinedAsTrue), {}},
      FEvalFalseDefines{std::move(AEvalFalseDefines), {}},
      FEvalTrueDefines{std::move(AEvalTrueDefines), {}},
      FAlreadyDEFINE(std::move(AnAlreadyDEFINE)),
      FAlreadyIFDEF(std::move(AnAlreadyIFDEF)) {
  for (const std::string& Item : SplitByDelimiters(AIFExpressions, ";")) {
    std::string_view E = Trim(Item);
    // Skipped items go into neither list, so FIFExpressionsUpper stays the normalized counterpart
    // of FIFExpressionsList, index by index. Leaving out empty items also meets the demand of
    // ReplaceAll for a text that is not empty.
    if (E.empty() || FIFExpressionsList->IndexOf(E) >= 0) continue;
    FIFExpressionsList->Add(E);
    FIFExpressionsUpper.push_back(NormalizeExpression(E));
  }
  Initialize();
}

// The copy starts from the global symbols and switches, not from the current state of this
// handler: its constructor runs Initialize, and its conditional stack is empty. Its lists of
// findings are new ones, so nothing it meets shows up here before TakeFindingsOf.
std::unique_ptr<TDirectiveHandler> TDirectiveHandler::MakeLoadAheadCopy() const {
  IAutoStringList Switches;
  if (FGlobalSwitches) {
    // The strings are copied into a new list so that the two handlers do not share one list
    // object. Without global switches the pointer stays null, which Initialize allows for.
    Switches = TAutoStringList::Create();
    for (std::int32_t i = 0; i < FGlobalSwitches->GetCount(); ++i)
      Switches->Add(FGlobalSwitches->Get(i));
  }
  auto Copy = std::make_unique<TDirectiveHandler>(
      FGlobalDefined, std::move(Switches), std::string_view{}, TAutoStringList::Create(),
      TAutoStringList::Create(), TAutoStringList::Create(), TAutoStringList::Create(),
      TStringLocArray::Create(), TStringLocArray::Create());
  // The expressions were passed to the constructor as empty text; taking over both finished lists
  // here saves splitting and normalizing them again.
  for (std::int32_t i = 0; i < FIFExpressionsList->GetCount(); ++i)
    Copy->FIFExpressionsList->Add(FIFExpressionsList->Get(i));
  Copy->FIFExpressionsUpper = FIFExpressionsUpper;
  // Makes a Declared() test in the copy use only the answers recorded in FDeclaredAnswers, and
  // throw when there is none, instead of asking the parse.
  Copy->FDeclinesDeclared = true;
  Copy->FDeclaredAnswers = FDeclaredAnswers;
  Copy->FReported = true;
  return Copy;
}

// Ahead must have all its lists, as a handler from MakeLoadAheadCopy does, since they are read
// without a null check. Lists missing on this side are simply not filled.
void TDirectiveHandler::TakeFindingsOf(const TDirectiveHandler& Ahead, TModIndex Module) {
  const auto TakeNames = [](TNamesMet& Into, const TNamesMet& From) {
    for (std::int32_t i = 0; i < From.List->GetCount(); ++i) Into.Add(From.List->Get(i));
  };
  TakeNames(FDefinedAsFalse, Ahead.FDefinedAsFalse);
  TakeNames(FDefinedAsTrue, Ahead.FDefinedAsTrue);
  TakeNames(FEvalFalseDefines, Ahead.FEvalFalseDefines);
  TakeNames(FEvalTrueDefines, Ahead.FEvalTrueDefines);
  const auto TakeLocations = [Module](const IStringLocArray& Into, const IStringLocArray& From) {
    if (!Into) return;
    for (std::int32_t i = 0; i < From->GetCount(); ++i) {
      // The line is kept but the module index is replaced by Module, the index under which this
      // handler's side knows the source.
      const TLoc Loc{Module, From->GetLocation(i).Line};
      if (Into->IndexOf(From->GetCaption(i), Loc) < 0) Into->AddLocation(From->GetCaption(i), Loc);
    }
  };
  TakeLocations(FAlreadyDEFINE, Ahead.FAlreadyDEFINE);
  TakeLocations(FAlreadyIFDEF, Ahead.FAlreadyIFDEF);
}

// Drops everything earlier directives have changed, so that symbols, switches and open
// conditionals of one run do not carry over into the next.
void TDirectiveHandler::Initialize() {
  FDefined.Clear();
  for (const std::string& Item : SplitByDelimiters(FGlobalDefined, ";")) {
    std::string_view Sym = Trim(Item);
    if (!Sym.empty()) FDefined.Add(Sym);
  }
  // Runs after the global symbols are in, so that its IsDefined callback already sees them.
  DefinePredefinedSymbols(
      RunCompiler(), [this](std::string_view S) { return IsDefined(S); },
      [this](std::string_view S) { FDefined.Add(S); });
  FSwitches->Clear();
  if (FGlobalSwitches) {
    for (std::int32_t i = 0; i < FGlobalSwitches->GetCount(); ++i)
      FSwitches->Add(FGlobalSwitches->Get(i));
  }
  FIfStack.clear();
  FIfStackName->Clear();
}

void TDirectiveHandler::Finalize() {
  if (!FIfStack.empty()) throw EEndifDirectiveMissing("$ENDIF directive missing");
}

bool TDirectiveHandler::IsDefined(std::string_view Symbol) const {
  return FDefined.Contains(Symbol);
}

// Value is a short name with its sign, such as "B+", the form in which DoSwitchOrResource stores
// switches.
bool TDirectiveHandler::IsSwitched(std::string_view Value) const {
  std::int32_t Index = 0;
  return FSwitches->GetSL().Find(Value, Index);
}

bool TDirectiveHandler::ScopedEnumsOn(std::string_view S) {
  return SameTextAscii(Trim(S), "SCOPEDENUMS ON");
}

bool TDirectiveHandler::ScopedEnumsOff(std::string_view S) {
  return SameTextAscii(Trim(S), "SCOPEDENUMS OFF");
}

// Tells whether the code at this point is active, which it is outside any conditional. Both
// invalid states count as inactive.
bool TDirectiveHandler::EnclosingValid() const {
  return FIfStack.empty() || EntryState(FIfStack.back()) == TCheckResult::rValid;
}

// Looks one level further out than EnclosingValid. ELSE, ELSEIF, ENDIF and IFEND need this,
// because the top entry is their own conditional and may well be inactive when they are met.
bool TDirectiveHandler::ParentValid() const {
  return FIfStack.size() <= 1 ||
         EntryState(FIfStack[FIfStack.size() - 2]) == TCheckResult::rValid;
}

// FIfStack and FIfStackName grow and shrink together, so that an index found by name also fits the
// state. Conditionals without a symbol push an empty name for this reason, and the list has to
// keep duplicates.
void TDirectiveHandler::Push(TCheckResult State, std::uint32_t Kind, std::string_view Name) {
  FIfStack.push_back(MakeEntry(State, Kind));
  FIfStackName->Add(Name);
}

void TDirectiveHandler::Pop() {
  if (FIfStack.empty()) return;
  FIfStack.pop_back();
  FIfStackName->Delete(FIfStackName->GetCount() - 1);
}

// What follows the end of a conditional is as active as the code around it, so the answer is taken
// after the pop.
TCheckResult TDirectiveHandler::PopAndResult() {
  Pop();
  return EnclosingValid() ? TCheckResult::rValid : TCheckResult::rInvalid;
}

void TDirectiveHandler::RecordEval(std::string_view Text, bool Value) {
  if (FReported) (Value ? FEvalTrueDefines : FEvalFalseDefines).Add(Text);
}

// Returns rValid or rInvalid when the directive settles whether the following code is active, and
// rUnknown when it leaves that unchanged. ExtraPath is empty on return unless an active resource
// or link directive named a file.
TCheckResult TDirectiveHandler::CheckExpression(std::string_view S, std::string& ExtraPath,
                                                TModIndex ModuleIndex, std::int32_t LineIndex) {
  ExtraPath.clear();
  std::string_view Text = Trim(S);
  std::string_view Name, Arg;
  bool HasBlank = false;
  SplitFirstWord(Text, Name, Arg, HasBlank);
  Arg = Trim(Arg);

  if (SameTextAscii(Name, "DEFINE")) {
    if (EnclosingValid()) DoDefine(Arg, HasBlank, ModuleIndex, LineIndex);
    return TCheckResult::rUnknown;
  }
  if (SameTextAscii(Name, "UNDEF")) {
    if (EnclosingValid()) DoUndef(Arg, HasBlank, ModuleIndex, LineIndex);
    return TCheckResult::rUnknown;
  }
  // Conditionals are handled in inactive code too, because each one must be pushed and popped for
  // the nesting to come out right; the other directives have no effect there.
  if (SameTextAscii(Name, "IFDEF")) return DoIfdef(Arg, HasBlank, false, ModuleIndex, LineIndex);
  if (SameTextAscii(Name, "IFNDEF")) return DoIfdef(Arg, HasBlank, true, ModuleIndex, LineIndex);
  if (SameTextAscii(Name, "IF")) return DoIf(Arg, HasBlank);
  if (SameTextAscii(Name, "IFOPT")) return DoIfopt(Arg);
  if (SameTextAscii(Name, "ELSEIF")) return DoElseif(Arg, HasBlank);
  if (SameTextAscii(Name, "ELSE")) return DoElse();
  if (SameTextAscii(Name, "ENDIF")) return DoEndif();
  if (SameTextAscii(Name, "IFEND")) return DoIfend();
  if (EnclosingValid()) DoSwitchOrResource(Text, ExtraPath);
  return TCheckResult::rUnknown;
}

void TDirectiveHandler::DoDefine(std::string_view Arg, bool HasBlank, TModIndex ModuleIndex,
                                 std::int32_t LineIndex) {
  if (!HasBlank || Arg.empty())
    throw EDirectiveError("Missing or invalid conditional symbol in '$DEFINE' directive");
  // The location is needed for the report below. In that condition FDefined.Add must stay the
  // first operand: it does the defining, and behind the other tests it would be skipped whenever
  // reporting is off.
  const TLoc Loc{ModuleIndex, LineIndex};
  // Defining a symbol that is defined already is the redundant case.
  if (!FDefined.Add(Arg) && FReported && FAlreadyDEFINE && FAlreadyDEFINE->IndexOf(Arg, Loc) < 0)
    FAlreadyDEFINE->AddLocation(Arg, Loc);
  if (FReported) FDefinedAsTrue.Add(Arg);
}

void TDirectiveHandler::DoUndef(std::string_view Arg, bool HasBlank, TModIndex ModuleIndex,
                                std::int32_t LineIndex) {
  if (!HasBlank || Arg.empty())
    throw EDirectiveError("Missing or invalid conditional symbol in '$UNDEF' directive");
  const TLoc Loc{ModuleIndex, LineIndex};
  // Removed in a statement of its own, so that the symbol goes whether or not anything is
  // reported.
  const bool Defined = FDefined.Remove(Arg);
  // Undefining a symbol that is not defined is the redundant case, the
  // counterpart of defining one that is.
  if (!Defined && FReported && FAlreadyDEFINE && FAlreadyDEFINE->IndexOf(Arg, Loc) < 0)
    FAlreadyDEFINE->AddLocation(Arg, Loc);
  if (FReported) FDefinedAsFalse.Add(Arg);
}

TCheckResult TDirectiveHandler::DoIfdef(std::string_view Arg, bool HasBlank, bool Negated,
                                        TModIndex ModuleIndex, std::int32_t LineIndex) {
  TCheckResult State = TCheckResult::rInvalid;
  if (EnclosingValid()) {
    if (!HasBlank || Arg.empty())
      throw EDirectiveError(std::string("Missing or invalid conditional symbol in ") +
                            (Negated ? "$IFnDEF" : "$IFDEF") + " directive");
    const bool Defined = IsDefined(Arg);
    // For IFNDEF the test is inverted: with the symbol undefined, false != true makes the branch
    // active.
    State = Defined != Negated ? TCheckResult::rValid : TCheckResult::rInvalid;
    // Records whether the symbol was defined, not whether the branch is active, so IFNDEF of an
    // undefined symbol goes to the false list.
    if (FReported) (Defined ? FEvalTrueDefines : FEvalFalseDefines).Add(Arg);
    // Finds a test that an open conditional of the same symbol has already settled, such as IFDEF
    // A inside IFDEF A. This has to precede Push, or the new entry would match itself.
    std::int32_t Open = FIfStackName->IndexOf(Arg);
    if (Open >= 0 && EntryState(FIfStack[static_cast<std::size_t>(Open)]) == State &&
        FReported && FAlreadyIFDEF) {
      const TLoc Loc{ModuleIndex, LineIndex};
      if (FAlreadyIFDEF->IndexOf(Arg, Loc) < 0) FAlreadyIFDEF->AddLocation(Arg, Loc);
    }
  }
  // Pushed in inactive code as well, as rInvalid and with the symbol unchecked, so that the
  // matching ENDIF has an entry to remove.
  Push(State, kIfdef, Arg);
  return State;
}

TCheckResult TDirectiveHandler::DoIf(std::string_view Arg, bool HasBlank) {
  TCheckResult State = TCheckResult::rInvalid;
  if (EnclosingValid()) {
    if (RunCompiler() < TCompilerVersion::D6)
      throw EDirectiveError("Invalid compiler directive 'IF'");
    if (!HasBlank || Arg.empty())
      throw EDirectiveError("Missing or invalid conditional symbol in '$IF' directive");
    // Evaluation may throw when a Declared() answer is not known yet. Nothing has been pushed or
    // recorded by then, so the stack is as it was before the directive.
    const bool Value = EvaluateIfExpression(Arg);
    State = Value ? TCheckResult::rValid : TCheckResult::rInvalid;
    RecordEval(Arg, Value);
  }
  Push(State, kIf, "");
  return State;
}

TCheckResult TDirectiveHandler::DoIfopt(std::string_view Arg) {
  TCheckResult State = TCheckResult::rInvalid;
  if (EnclosingValid()) {
    std::string_view Switch, Rest;
    bool HasBlank = false;
    SplitFirstWord(Arg, Switch, Rest, HasBlank);
    // A switch is active only if that name and sign are stored; one that has never been set fails
    // for both signs.
    if (!Switch.empty() && IsSwitched(Switch)) State = TCheckResult::rValid;
  }
  Push(State, kIfopt, "");
  return State;
}

// Across IF false, ELSEIF true, ELSEIF true, ELSE the results are rInvalid, rValid,
// rInvalidHasBeenValid and rUnknown: once a branch has been active, no later one can be.
TCheckResult TDirectiveHandler::DoElseif(std::string_view Arg, bool HasBlank) {
  if (!ParentValid()) return TCheckResult::rInvalid;
  if (RunCompiler() < TCompilerVersion::D6)
    throw EDirectiveError("Invalid compiler directive 'ELSEIF'");
  // Kind 0 stands for an empty stack and must differ from the accepted kinds, since the throw
  // below is what keeps FIfStack.back() from being reached without an entry.
  const std::uint32_t Kind = FIfStack.empty() ? 0 : EntryKind(FIfStack.back());
  if (Kind != kIfdef && Kind != kIfopt && Kind != kIf && Kind != kElseif)
    throw EDirectiveError("Invalid compiler directive: '$ELSEIF'");
  if (!HasBlank || Arg.empty())
    throw EDirectiveError("Missing or invalid conditional symbol in '$ELSEIF' directive");
  const TCheckResult TopState = EntryState(FIfStack.back());
  if (TopState == TCheckResult::rValid) {
    FIfStack.back() = MakeEntry(TCheckResult::rInvalidHasBeenValid, kElseif);
    return TCheckResult::rInvalidHasBeenValid;
  }
  // An earlier branch was active and the code is already inactive, so nothing changes and the
  // expression is neither evaluated nor recorded.
  if (TopState == TCheckResult::rInvalidHasBeenValid) return TCheckResult::rUnknown;
  const bool Value = EvaluateIfExpression(Arg);
  RecordEval(Arg, Value);
  if (Value) {
    FIfStack.back() = MakeEntry(TCheckResult::rValid, kElseif);
    return TCheckResult::rValid;
  }
  // The entry stays rInvalid, which leaves the next ELSEIF or the ELSE free to become active.
  return TCheckResult::rInvalid;
}

TCheckResult TDirectiveHandler::DoElse() {
  if (!ParentValid()) return TCheckResult::rInvalid;
  const std::uint32_t Kind = FIfStack.empty() ? 0 : EntryKind(FIfStack.back());
  // An ELSE closes the branches of IFDEF, IFNDEF, IFOPT, IF and ELSEIF; a
  // second ELSE of the same conditional is as wrong as one without any.
  if (Kind != kIfdef && Kind != kIfopt && Kind != kIf && Kind != kElseif)
    throw EDirectiveError("Invalid compiler directive: '$ELSE'");
  // The new kind is one that DoElse and DoElseif reject, which is how a second ELSE is caught. It
  // also remembers whether an IF was behind it, because DoEndif treats those differently.
  const std::uint32_t ElseKind = (Kind == kIf || Kind == kElseif) ? kElseOfIf : kElse;
  const TCheckResult TopState = EntryState(FIfStack.back());
  if (TopState == TCheckResult::rValid) {
    FIfStack.back() = MakeEntry(TCheckResult::rInvalid, ElseKind);
    return TCheckResult::rInvalid;
  }
  if (TopState == TCheckResult::rInvalidHasBeenValid) {
    // The active state stays; the entry now stands for the ELSE.
    FIfStack.back() = MakeEntry(TCheckResult::rInvalidHasBeenValid, ElseKind);
    return TCheckResult::rUnknown;
  }
  // The top state is plain rInvalid here, so no branch has been active so far and the ELSE is the
  // one that applies.
  FIfStack.back() = MakeEntry(TCheckResult::rValid, ElseKind);
  return TCheckResult::rValid;
}

TCheckResult TDirectiveHandler::DoEndif() {
  if (FIfStack.empty()) throw EDirectiveError("Invalid compiler directive: '$ENDIF'");
  // Up to XE2 an IF must be closed by IFEND, whichever of its branches is
  // active; only a conditional inside inactive code goes unchecked.
  const std::uint32_t Kind = EntryKind(FIfStack.back());
  if (ParentValid() && (Kind == kElseOfIf || Kind == kIf || Kind == kElseif) &&
      RunCompiler() <= TCompilerVersion::DXE2OSX)
    throw EDirectiveError("$IFEND expected but $ENDIF found");
  return PopAndResult();
}

TCheckResult TDirectiveHandler::DoIfend() {
  // ParentValid also holds for an empty stack, so a stray IFEND gets to the check inside and does
  // not reach PopAndResult.
  if (ParentValid()) {
    if (RunCompiler() < TCompilerVersion::D6)
      throw EDirectiveError("Invalid compiler directive 'IFEND'");
    if (FIfStack.empty()) throw EDirectiveError("Invalid compiler directive: '$IFEND'");
  }
  return PopAndResult();
}

// Handles "B-", comma lists, "HINTS OFF" and file directives such as "R 'my icons.res'". Name and
// Value are worked out first and then tried as a switch, and after that as a resource or link
// file.
void TDirectiveHandler::DoSwitchOrResource(std::string_view Text, std::string& ExtraPath) {
  std::string_view Name, Value;
  if (Text.find(' ') == std::string_view::npos) {
    // Several switches may share one directive: {$B-,H+,J-}.
    if (Text.find(',') != std::string_view::npos) {
      for (const std::string& Part : SplitByDelimiters(Text, ",")) {
        std::string_view P = Trim(Part);
        // Each part goes through this method again; demanding that it hold no comma keeps the
        // recursion to one level.
        if (!P.empty() && P.find(',') == std::string_view::npos)
          DoSwitchOrResource(P, ExtraPath);
      }
      return;
    }
    if (Text.empty()) return;
    // Without a blank the last character is the value, so "B-" splits into "B" and "-".
    Name = Trim(Text.substr(0, Text.size() - 1));
    Value = Text.substr(Text.size() - 1);
  } else {
    std::string_view Rest;
    bool HasBlank = false;
    SplitFirstWord(Text, Name, Rest, HasBlank);
    std::size_t Q1 = Text.find('\'');
    std::size_t Q2 = Q1 == std::string_view::npos ? Q1 : Text.find('\'', Q1 + 1);
    if (Q2 != std::string_view::npos) {
      // Quotes let a file name contain blanks. Without a closed pair the value is the next word.
      Value = Text.substr(Q1 + 1, Q2 - Q1 - 1);
    } else {
      std::string_view Second, After;
      // TrimLeft allows for several blanks after the name; otherwise the second word would come
      // out empty.
      SplitFirstWord(TrimLeft(Rest), Second, After, HasBlank);
      Value = Second;
    }
  }

  std::string_view Short = ShortSwitchName(Name);
  if (IsShortSwitchName(Short)) {
    const std::string Upper = AsciiUpperCase(Short);
    if (SameTextAscii(Value, "ON") || Value == "+") {
      std::int32_t Index = 0;
      // The opposite sign goes first, so that the list holds at most one sign per switch.
      // "BOOLEVAL ON" removes "B-" and adds "B+", and IFOPT B- then fails.
      if (FSwitches->GetSL().Find(Upper + "-", Index)) FSwitches->Delete(Index);
      FSwitches->Add(Upper + "+");
      return;
    }
    if (SameTextAscii(Value, "OFF") || Value == "-") {
      std::int32_t Index = 0;
      if (FSwitches->GetSL().Find(Upper + "+", Index)) FSwitches->Delete(Index);
      FSwitches->Add(Upper + "-");
      return;
    }
  }

  // R and L are switch letters as well as file directives. "R+" has returned above, while "R
  // icons" gets here because "icons" is neither ON nor OFF.
  const bool IsR = SameTextAscii(Name, "R");
  if (IsR || SameTextAscii(Name, "RESOURCE") || SameTextAscii(Name, "L") ||
      SameTextAscii(Name, "LINK")) {
    if (Value.empty()) return;
    ExtraPath.assign(Value);
    // Only the short form R adds an extension: "R icons" gives "icons.res", but "RESOURCE icons"
    // stays "icons".
    if (IsR && !HasExtension(ExtraPath)) ExtraPath += ".res";
  }
}

// Asks the parse again for every Declared() answer that Ahead relied on. A single difference means
// that Ahead may have chosen other branches than this handler would now.
bool TDirectiveHandler::DeclaredAnswersHold(const TDirectiveHandler& Ahead) const {
  for (const auto& [Name, Value] : Ahead.FDeclaredTaken)
    if (DeclaredInParse(Name) != Value) return false;
  return true;
}

// The order of the passes matters, as each works on the text left by the one before. With FOO
// defined and version 23, "Defined(FOO) and (CompilerVersion >= 20)" turns into "TRUE AND
// (COMPILERVERSION >= 20)", then "TRUE AND (TRUE)", and yields true.
bool TDirectiveHandler::EvaluateIfExpression(std::string_view Expression) const {
  std::string T = NormalizeExpression(Expression);

  // What the compiler knows of its pointer size.
  if (CompilerHasEightBytePointers(RunCompiler())) {
    ReplaceAll(T, "SIZEOF(POINTER) = 8", "TRUE");
    ReplaceAll(T, "SIZEOF(LONGINT) < SIZEOF(NATIVEINT)", "TRUE");
    ReplaceAll(T, "SIZEOF(INT64) = SIZEOF(POINTER)", "TRUE");
    ReplaceAll(T, "SIZEOF(POINTER) = 4", "FALSE");
    ReplaceAll(T, "SIZEOF(INTEGER) = SIZEOF(POINTER)", "FALSE");
    ReplaceAll(T, "SIZEOF(LONGINT) = SIZEOF(POINTER)", "FALSE");
    ReplaceAll(T, "SIZEOF(LONGINT) = SIZEOF(NATIVEINT)", "FALSE");
  } else {
    ReplaceAll(T, "SIZEOF(POINTER) = 8", "FALSE");
    ReplaceAll(T, "SIZEOF(INT64) = SIZEOF(POINTER)", "FALSE");
    ReplaceAll(T, "SIZEOF(POINTER) = 4", "TRUE");
    ReplaceAll(T, "SIZEOF(LONGINT) = SIZEOF(NATIVEINT)", "TRUE");
    ReplaceAll(T, "SIZEOF(INTEGER) = SIZEOF(POINTER)", "TRUE");
    ReplaceAll(T, "SIZEOF(LONGINT) = SIZEOF(POINTER)", "TRUE");
    ReplaceAll(T, "SIZEOF(LONGINT) < SIZEOF(NATIVEINT)", "FALSE");
  }

  // Defined symbols (ignoring case, as the compiler compares them).
  ReplaceNameTests(T, "DEFINED(", [this](std::string_view Name) -> std::optional<bool> {
    if (IsDefined(Name)) return true;
    // Undefined symbols are left standing for now, so that a user expression containing such a
    // test can still match; the last pass turns the remaining ones into FALSE.
    return std::nullopt;
  });

  // Expressions the user declared true.
  for (const std::string& E : FIFExpressionsUpper) ReplaceAll(T, E, "TRUE");

  const double Version = CompilerVersionNumber(RunCompiler());
  ReplaceVersionComparisons(T, "COMPILERVERSION", Version);
  ReplaceVersionComparisons(T, "RTLVERSION", Version);

  // Declared(Name): what parsing has declared so far.
  ReplaceNameTests(T, "DECLARED(", [this](std::string_view Name) -> std::optional<bool> {
    std::string Lower = AsciiLowerCase(Name);
    if (FDeclinesDeclared) {
      const std::optional<bool> Known =
          FDeclaredAnswers ? FDeclaredAnswers->Get(Lower) : std::nullopt;
      if (!Known) throw EDeclaredNotKnownYet("Declared() is answered in the parse's turn");
      // Kept so that DeclaredAnswersHold can later compare each answer used with what the parse
      // says at that time.
      FDeclaredTaken.emplace_back(std::move(Lower), *Known);
      return *Known;
    }
    const bool Value = DeclaredInParse(Lower);
    // Publishes the answer for load-ahead copies, which hold the same FDeclaredAnswers and cannot
    // ask the parse themselves.
    if (FDeclaredAnswers) FDeclaredAnswers->Put(Lower, Value);
    return Value;
  });

  // Every symbol still tested is undefined.
  ReplaceNameTests(T, "DEFINED(", [](std::string_view) -> std::optional<bool> { return false; });

  // A text that could not be fully rewritten counts as false as a whole: "TRUE OR FOO" is false,
  // because FOO is no word the reducer knows.
  return TBoolReducer(T).Value().value_or(false);
}

}  // namespace korvane
