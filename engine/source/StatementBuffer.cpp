/*
 * Loads the tokens of one statement at a time from the tokenizer and lets the caller take, peek at
 * and measure them. FCurrIndex is the token taken last and FNumRemaining the number of loaded
 * tokens after it; once that is 0, Next and the filling peeks call Fill for the next statement,
 * while the other queries stay within the loaded one. Fill also finds the assigned symbol and,
 * when FReported is set, compares the statement with the one kept before it. Texts are answered as
 * references into the token sets, so a caller must copy a text it needs beyond the next fill.
 */
#include "engine/source/StatementBuffer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/SourceRun.h"

namespace korvane {

namespace {

// Gives the functions that answer a reference something lasting to refer to when there is no
// token.
const std::string kEmptyText;

// Keywords end a statement as well as ";" does: "if A then B;" is loaded as "if A then" and "B;".
// The ending token belongs to the statement it ends.
bool EndsStatement(TToken Token, TCodeKind Keyword) {
  if (Token == TToken::toEndOfFile || Token == TToken::toSemicolon) return true;
  switch (Keyword) {
    case TCodeKind::sAsm:
    case TCodeKind::sBegin:
    case TCodeKind::sDo:
    case TCodeKind::sElse:
    case TCodeKind::sEnd:
    case TCodeKind::sOf:
    case TCodeKind::sThen: return true;
    default: return false;
  }
}


// The index of the ">" that closes the generic arguments opened by the "<"
// at Open (Foo<Integer, TList<string>>(X)), or -1 when that "<" is a
// comparison (Count < 0, 'Count'); see GenericArgumentsEndAhead.
std::int32_t GenericArgumentsClose(const std::vector<TToken>& Tokens,
                                   const std::vector<TCodeKind>& Keywords, std::int32_t Open,
                                   std::int32_t NumLoaded) {
  // A generic list needs a name before its "<", so index 0 cannot open one; testing Open first
  // also keeps Open - 1 in range.
  if (Open <= 0 || Open >= NumLoaded ||
      Tokens[static_cast<std::size_t>(Open)] != TToken::toLeftChevron ||
      Tokens[static_cast<std::size_t>(Open - 1)] != TToken::toSymbol)
    return -1;
  // Counts the inner "<" still open, without the one at Open. In Foo<Integer, TList<string>>(X)
  // the inner "<" makes it 1, the first ">" brings it back to 0 and the second ">" is the answer.
  std::int32_t Depth = 0;
  for (std::int32_t I = Open + 1; I < NumLoaded; ++I) {
    switch (Tokens[static_cast<std::size_t>(I)]) {
      case TToken::toSymbol:
      case TToken::toComma:
      case TToken::toDot: break;
      case TToken::toLeftChevron: ++Depth; break;
      case TToken::toRightChevron: {
        if (Depth-- > 0) break;
        if (I == Open + 1) return -1;  // a <> b
        // Nothing loaded follows that could speak against a generic list.
        if (I + 1 >= NumLoaded) return I;
        const auto Next = static_cast<std::size_t>(I + 1);
        // The token after the ">" decides: in "a < b, c > 5" the integer shows that both signs
        // compare, while a "(" or "." lets the list stand.
        switch (Tokens[Next]) {
          // A reserved word may follow (Make<K, V> as TObject), a name
          // may not.
          case TToken::toSymbol: return Keywords[Next] != TCodeKind::sNone ? I : -1;
          case TToken::toInteger:
          case TToken::toFloat:
          case TToken::toAnsiString:
          case TToken::toUnicodeString:
          case TToken::toEquals:
          case TToken::toPlus:
          case TToken::toMinus:
          case TToken::toAt: return -1;
          default: return I;
        }
      }
      // Anything but names, commas, dots and chevrons cannot stand in the list, so "Count < 0"
      // ends here at the 0.
      default: return -1;
    }
  }
  return -1;
}

}  // namespace

TModIndex TSourceModuleStatementLink::StatementModuleIndex() const {
  return FModule != nullptr ? FModule->GetModuleIndex() : -1;
}

// Lines out of range give an empty text, so the caller need not check the line first.
std::string_view TSourceModuleStatementLink::StatementSourceLine(TExpandedLine Line) const {
  if (FModule == nullptr) return {};
  const TCodeLines& lines = FModule->GetCodeLines();
  if (Line < 0 || Line >= lines.Count()) return {};
  return lines.GetSourceLine(Line);
}

// Without a module the answer is true, which makes CheckDuplicate drop its finding when the run
// honours suppression.
bool TSourceModuleStatementLink::StatementLineSuppresses(TExpandedLine Line, TBrvReport Report,
                                                         std::int64_t Section) const {
  if (FModule == nullptr) return true;
  return FModule->GetCodeLines().ReportSectionIsSuppressed(Line, Report, Section);
}

TStatementBuf::TStatementBuf(TAnsiTokenizer* Tokenizer)
    : FAssignSourceIndexa(TDynIntegerArray::Create(32, 32)),
      FTokenizer(Tokenizer),
      FCur(std::make_unique<TTokenSet>()),
      FKept(std::make_unique<TTokenSet>()) {
  FCur->Grow();
}

TStatementBuf::~TStatementBuf() = default;

// The five arrays always get the same size, since one index is used for all of them. The room
// doubles up to kMaxTokens; Fill stops at that count and so never asks for more.
void TStatementBuf::TTokenSet::Grow() {
  const std::size_t room = Tokens.empty() ? static_cast<std::size_t>(kFirstRoom)
                                          : std::min(Tokens.size() * 2, std::size_t{kMaxTokens});
  Tokens.resize(room);
  Keywords.resize(room);
  LinePos.resize(room);
  SourceLine.resize(room);
  Strings.resize(room);
}

void TStatementBuf::Fill() {
  // The statement in the buffer is kept aside for the duplicate check.
  const bool keep = FReported;
  if (keep) {
    // The count is stored before the swap because it travels with the set. With nothing loaded yet
    // it is 0, and FKeptValid then keeps the duplicate check from comparing.
    FCur->Count = FNumLoaded;
    std::swap(FCur, FKept);
    FKeptValid = FKept->Count > 0;
  }

  FNumLoaded = 0;
  FNumRemaining = 0;
  FAssignIndex = -1;
  FAssignedSymbolIndex = -1;
  // Emptied without giving back its room (Clear would reallocate).
  FAssignSourceIndexa->SetCount(0);
  FTypeOfStatement = TStatement::tsCall;

  // Bound after the swap; taken earlier, it would name the set that was just put aside.
  TTokenSet& set = *FCur;
  std::int32_t n = 0;
  for (;;) {
    // Room has to be there before the token is read, as the tokenizer writes the text straight
    // into its place in the set.
    if (n == set.Room()) set.Grow();
    TToken token;
    TCodeKind keyword;
    FTokenizer->NextToken(token, keyword, set.Strings[static_cast<std::size_t>(n)]);
    set.Tokens[static_cast<std::size_t>(n)] = token;
    set.Keywords[static_cast<std::size_t>(n)] = keyword;
    set.LinePos[static_cast<std::size_t>(n)] = FTokenizer->LinePos();
    set.SourceLine[static_cast<std::size_t>(n)] = FTokenizer->SourceLine();
    ++n;
    if (token == TToken::toAssignment) {
      FTypeOfStatement = TStatement::tsAssignment;
      // Only the first ":=" counts; later ones in the same statement leave the index alone.
      if (FAssignIndex < 0) FAssignIndex = n - 1;
    }
    // A statement with more than kMaxTokens tokens is cut here, and its rest is loaded by the next
    // fill as if it were a statement of its own.
    if (EndsStatement(token, keyword) || n == kMaxTokens) break;
  }
  set.Count = n;
  FNumLoaded = n;
  // Needs FNumLoaded and FAssignIndex, so it cannot run before both are set.
  if (FTypeOfStatement == TStatement::tsAssignment) FindAssignment();
  FNumRemaining = n;
  // Stands before the first token, so that FCurrIndex + 1 is the next token right after a fill
  // too; the peeks rely on this. At least one token has been loaded by now.
  FCurrIndex = -1;
  if (FReported) CheckDuplicate();
}

// Both walks go backwards, so a closing bracket raises the depth and an opening one lowers it. For
// "A[i] := x" the i is passed over at depth 1 and A is found.
void TStatementBuf::FindAssignment() {
  const TTokenSet& set = *FCur;
  // The assigned symbol: the first identifier outside brackets, walking
  // back from the ":="; a "." met first means there is none.
  std::int32_t par = 0, brack = 0;
  for (std::int32_t i = FAssignIndex - 1; i >= 0; --i) {
    const TToken t = set.Tokens[static_cast<std::size_t>(i)];
    if (t == TToken::toRightPar) {
      ++par;
    } else if (t == TToken::toLeftPar) {
      --par;
    } else if (t == TToken::toRightBrack) {
      ++brack;
    } else if (t == TToken::toLeftBrack) {
      --brack;
    } else if (par == 0 && brack == 0) {
      if (t == TToken::toDot) break;
      if (IsIdentifier(i)) {
        FAssignedSymbolIndex = i;
        break;
      }
    }
  }
  // The identifiers the right side reads: outside brackets, and not to the
  // left of a "." within the same operand (of a.b + c: b and c).
  par = 0;
  brack = 0;
  bool dotted = false;
  // Indexes are added from right to left. In "x := a.b + c;" c is token 6 and is added first, the
  // "+" clears dotted, b (4) follows, and the "." then keeps a out.
  for (std::int32_t i = FNumLoaded - 1; i > FAssignIndex; --i) {
    const TToken t = set.Tokens[static_cast<std::size_t>(i)];
    if (t == TToken::toRightPar) {
      ++par;
    } else if (t == TToken::toLeftPar) {
      --par;
    } else if (t == TToken::toRightBrack) {
      ++brack;
    } else if (t == TToken::toLeftBrack) {
      --brack;
    } else if (par == 0 && brack == 0) {
      if (t == TToken::toDot) {
        dotted = true;
      } else if (IsBinaryOperatorToken(t)) {
        dotted = false;
      } else if (IsIdentifier(i) && !dotted) {
        FAssignSourceIndexa->Add(i);
      }
    }
  }
}

void TStatementBuf::CheckDuplicate() {
  if (FSrcMod == nullptr || !FKeptValid) return;
  const TTokenSet& cur = *FCur;
  const TTokenSet& prev = *FKept;
  const std::int32_t n = FNumLoaded;
  // Statements of a single token, such as a lone ";" or "begin", are not compared.
  if (n != prev.Count || n <= 1) return;
  if (cur.Tokens[static_cast<std::size_t>(n - 1)] == TToken::toEndOfFile) return;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const TToken t = cur.Tokens[k];
    if (t != prev.Tokens[k]) return;
    // String literals must match exactly, all other tokens only without regard to ASCII case: "x
    // := 'A';" repeats "X := 'A';" but not "x := 'a';".
    if (t == TToken::toAnsiString || t == TToken::toUnicodeString) {
      if (cur.Strings[k] != prev.Strings[k]) return;
    } else if (!SameTextAscii(cur.Strings[k], prev.Strings[k])) {
      return;
    }
  }
  const std::int32_t line = cur.SourceLine[0];
  const std::int32_t prevLine = prev.SourceLine[0];
  // Looks at the whole source line on which the statement starts, not at its tokens.
  if (SameTextAscii(Trim(FSrcMod->StatementSourceLine(line)), "end;")) return;
  if (!RunActive()) return;
  // A suppression at either of the two lines is enough to drop the finding.
  if (RunSuppressedLines() &&
      (FSrcMod->StatementLineSuppresses(line, TBrvReport::prWarnings, 47) ||
       FSrcMod->StatementLineSuppresses(prevLine, TBrvReport::prWarnings, 47)))
    return;
  const TModIndex mod = FSrcMod->StatementModuleIndex();
  RunAddDuplicateLine(TLoc{mod, line}, TLoc{mod, prevLine});
}

const std::string& TStatementBuf::Next(TToken& Token, TCodeKind& Keyword,
                                       std::int32_t& SourceLine) {
  if (FNumRemaining <= 0) Fill();
  ++FCurrIndex;
  --FNumRemaining;
  const auto k = static_cast<std::size_t>(FCurrIndex);
  Token = FCur->Tokens[k];
  Keyword = FCur->Keywords[k];
  SourceLine = FCur->SourceLine[k];
  // Moved on with each token taken, so FPrevLine is the line of the token before this one, even
  // when that belonged to the previous statement.
  FPrevLine = FCurrLine;
  FCurrLine = SourceLine;
  return FCur->Strings[k];
}

const std::string& TStatementBuf::Current(TToken& Token, TCodeKind& Keyword,
                                          std::int32_t& SourceLine) const {
  // A peek that had to fill leaves no current token: until the next call of Next this answers
  // toNone, an empty text and the line of the token taken last.
  if (FCurrIndex < 0 || FCurrIndex >= FNumLoaded) {
    Token = TToken::toNone;
    Keyword = TCodeKind::sNone;
    SourceLine = FCurrLine;
    return kEmptyText;
  }
  const auto k = static_cast<std::size_t>(FCurrIndex);
  Token = FCur->Tokens[k];
  Keyword = FCur->Keywords[k];
  SourceLine = FCur->SourceLine[k];
  return FCur->Strings[k];
}

const std::string& TStatementBuf::PeekNext(TToken& Token) {
  if (FNumRemaining <= 0) Fill();
  // Read only after the fill, which changes FCurrIndex: the next token is then at 0.
  const auto k = static_cast<std::size_t>(FCurrIndex + 1);
  Token = FCur->Tokens[k];
  return FCur->Strings[k];
}

const std::string& TStatementBuf::PeekNextKeywordToken(TToken& Token, TCodeKind& Keyword) {
  if (FNumRemaining <= 0) Fill();
  const auto k = static_cast<std::size_t>(FCurrIndex + 1);
  Token = FCur->Tokens[k];
  Keyword = FCur->Keywords[k];
  return FCur->Strings[k];
}

std::int32_t TStatementBuf::PeekNextSourceLine() {
  if (FNumRemaining <= 0) Fill();
  return FCur->SourceLine[static_cast<std::size_t>(FCurrIndex + 1)];
}

std::int32_t TStatementBuf::PeekNextStringKey(TToken& Token) {
  const std::string& text = PeekNext(Token);
  TStringTable* Table = RunStringTable();
  // Token is already set at this point, even though there is no key to give.
  if (!Table) return -1;
  // The table is given the lower-case form, so Foo and FOO get the same key. The member is used as
  // a work buffer and is overwritten by each call.
  FLowerText.assign(text);
  for (char& c : FLowerText) c = AsciiLower(c);
  return Table->AddString(FLowerText);
}

// sNone can mean that the statement is used up or that the next token is no keyword; the caller
// cannot tell the two apart.
TCodeKind TStatementBuf::PeekNextKeywordNoFill() const {
  if (FNumRemaining <= 0) return TCodeKind::sNone;
  return FCur->Keywords[static_cast<std::size_t>(FCurrIndex + 1)];
}

// NumAhead 0 is the next token: with FCurrIndex 3, NumAhead 2 looks at index 6. Unlike in
// PeekNext, the end of the file is shown as toNone.
const std::string& TStatementBuf::PeekNextNoFill(TToken& Token, std::int32_t NumAhead) const {
  const std::int32_t i = FCurrIndex + 1 + NumAhead;
  if (NumAhead < 0 || i >= FNumLoaded || FCur->Tokens[static_cast<std::size_t>(i)] == TToken::toEndOfFile) {
    Token = TToken::toNone;
    return kEmptyText;
  }
  Token = FCur->Tokens[static_cast<std::size_t>(i)];
  return FCur->Strings[static_cast<std::size_t>(i)];
}

// Moves forward only; an index at or behind the current token changes nothing. The limit to the
// last loaded token keeps Next from filling, and going through Next keeps the line fields right.
void TStatementBuf::MoveTo(std::int32_t Idx) {
  if (Idx >= FNumLoaded) Idx = FNumLoaded - 1;
  TToken token;
  TCodeKind keyword;
  std::int32_t line;
  while (FCurrIndex < Idx && FNumRemaining > 0) Next(token, keyword, line);
}

// On true the keyword is the current token. It does not end a statement, so tokens that follow it
// may already be in the buffer and come with the next call of Next.
bool TStatementBuf::GotoImplementation() {
  TToken token;
  TCodeKind keyword;
  std::int32_t line;
  for (;;) {
    Next(token, keyword, line);
    if (keyword == TCodeKind::sImplementation) return true;
    if (token == TToken::toEndOfFile) return false;
  }
}

bool TStatementBuf::LastSymbolIsAssigned() const {
  std::int32_t i = FCurrIndex < FNumLoaded ? FCurrIndex : FNumLoaded - 1;
  while (i >= 0 && !IsIdentifier(i)) --i;
  // The test for a negative i comes first, because -1 also stands for "no assigned symbol" and
  // would otherwise match it.
  if (i < 0 || i != FAssignedSymbolIndex) return false;
  if (i == FCurrIndex && FNumRemaining <= 0) return true;
  // In "P^ := 1" the assignment goes to what P points to, so P itself does not count as assigned.
  return i + 1 >= FNumLoaded || FCur->Tokens[static_cast<std::size_t>(i + 1)] != TToken::toCaret;
}

// Counts from the called name, taken as the current token. In Foo(A, B[1, 2], C) the "(" gives 1,
// the commas at depth 1 outside brackets give 2 and 3, the comma within the index is passed over,
// and the closing ")" answers 3.
std::int32_t TStatementBuf::GetNumCallParams() const {
  const TTokenSet& set = *FCur;
  const std::int32_t start = FCurrIndex < 0 ? 0 : FCurrIndex;
  std::int32_t count = 0;
  std::int32_t par = 0, brack = 0;
  for (std::int32_t i = start; i < FNumLoaded; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const TToken t = set.Tokens[k];
    switch (t) {
      case TToken::toSymbol:
        // A reserved word before any argument means that the name has no list, as in "if Foo
        // then". In Foo(nil) the "(" has already made the count 1.
        if (set.Keywords[k] != TCodeKind::sNone && count == 0) return 0;
        // An argument that is an anonymous method: its body may hold
        // anything (and lies beyond the statement), so the count is not
        // known.
        if (par == 1 && (set.Keywords[k] == TCodeKind::sProcedure ||
                         set.Keywords[k] == TCodeKind::sFunction))
          return -1;
        break;
      case TToken::toLeftPar:
        if (par == 0 && brack == 0 &&
            !(i + 1 < FNumLoaded && set.Tokens[k + 1] == TToken::toRightPar))
          ++count;
        ++par;
        break;
      case TToken::toRightPar:
        if (par >= 2) {
          --par;
        } else {
          // Foo(): the ")" right after the "(" of the call.
          if (i - 1 > start && set.Tokens[k - 1] == TToken::toLeftPar) return 0;
          return count;
        }
        break;
      case TToken::toCaret:
      case TToken::toDot:
        // In "Foo.Bar(1)", asked at Foo, the argument is Bar's.
        if (i == start || i == start + 1) return 0;
        // Name<T>.Member: the arguments that follow are the member's.
        if (t == TToken::toDot && par == 0 && brack == 0 &&
            set.Tokens[k - 1] == TToken::toRightChevron)
          return 0;
        break;
      case TToken::toComma:
        // A comma outside parentheses belongs to a list around the name, as after A in "F(A, B)".
        if (par == 0) return 0;
        if (par == 1 && brack == 0) ++count;
        break;
      case TToken::toDiv:
      case TToken::toMultiply:
      case TToken::toPlus:
      case TToken::toMinus:
        // Without this, A in "A + F(1)" would be given the argument of F.
        if (par == 0) return 0;
        break;
      case TToken::toLeftBrack: ++brack; break;
      case TToken::toRightBrack: --brack; break;
      case TToken::toLeftChevron: {
        // Generic arguments (string among them, Foo<string>(X)) are passed
        // whole; a "<" or ">" of a comparison is an operator like any other.
        const std::int32_t close = GenericArgumentsClose(set.Tokens, set.Keywords, i, FNumLoaded);
        // Going on behind the ">" keeps the comma of Make<K, V>(X) from ending the count at depth
        // 0.
        if (close >= 0) i = close;
        break;
      }
      default: break;
    }
  }
  return count;
}

std::int32_t TStatementBuf::PeekNumGenericParams() const {
  const TTokenSet& set = *FCur;
  std::int32_t open;
  if (FCurrIndex + 1 < FNumLoaded &&
      set.Tokens[static_cast<std::size_t>(FCurrIndex + 1)] == TToken::toLeftChevron)
    open = FCurrIndex + 1;
  else if (FCurrIndex >= 0 && FCurrIndex < FNumLoaded &&
           set.Tokens[static_cast<std::size_t>(FCurrIndex)] == TToken::toLeftChevron)
    open = FCurrIndex;
  else
    return 0;
  // Starts at 1 for the parameter before the first separator. Only depth 1 counts: <TPair<A, B>,
  // C> gives 2, as the inner comma is at depth 2.
  std::int32_t count = 1;
  std::int32_t depth = 1;
  for (std::int32_t i = open + 1; i < FNumLoaded; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const TToken t = set.Tokens[k];
    if (t == TToken::toLeftChevron) {
      ++depth;
    } else if (t == TToken::toRightChevron) {
      if (depth == 1) break;
      --depth;
    } else if (depth == 1 && t == TToken::toSemicolon) {
      ++count;
    } else if (depth == 1 && t == TToken::toComma) {
      // A constraint list (T: class, constructor) adds no parameter.
      const TCodeKind next = i + 1 < FNumLoaded ? set.Keywords[k + 1] : TCodeKind::sNone;
      if (next != TCodeKind::sClass && next != TCodeKind::sConstructor &&
          next != TCodeKind::sRecord)
        ++count;
    }
  }
  return count;
}

bool TStatementBuf::PossibleGenericsUse(std::int32_t& NumGenericParams,
                                        bool NextIsLeftChevron) const {
  const TTokenSet& set = *FCur;
  // Counted up while scanning, so the number means something only when the answer is true. For
  // Dict<string, TList<Integer>> it ends at 2.
  NumGenericParams = 1;
  std::int32_t i = FCurrIndex + 1;
  if (NextIsLeftChevron) ++i;
  // The closing ">" must leave at least one token between it and the "<"
  // (a <> b is no generic list).
  const std::int32_t first = i;
  std::int32_t depth = 0;
  for (; i < FNumLoaded; ++i) {
    const TToken t = set.Tokens[static_cast<std::size_t>(i)];
    switch (t) {
      case TToken::toSymbol:
      case TToken::toDot: break;
      case TToken::toComma:
        if (depth == 0) ++NumGenericParams;
        break;
      case TToken::toLeftChevron: ++depth; break;
      case TToken::toRightChevron:
        // Answers at the closing ">" without looking at the token behind it, which
        // GenericArgumentsClose does; hence only a possible use.
        if (depth == 0) return i > first;
        --depth;
        break;
      default: return false;
    }
  }
  return false;
}

std::int32_t TStatementBuf::GenericArgumentsEndAhead(std::int32_t NumAhead) const {
  if (NumAhead < 0) return -1;
  const std::int32_t Next = FCurrIndex + 1;
  const std::int32_t Close =
      GenericArgumentsClose(FCur->Tokens, FCur->Keywords, Next + NumAhead, FNumLoaded);
  // Turned back into a distance from the next token, counted as in PeekNextNoFill. With Foo at
  // index 4 and <T> at 5 to 7, NumAhead 0 answers 7 - 5 = 2.
  return Close >= 0 ? Close - Next : -1;
}

bool TStatementBuf::HasDotAfterGenerics(std::int32_t& Idx) const {
  const TTokenSet& set = *FCur;
  std::int32_t i = FCurrIndex + 1;
  // Whether the current token is the "<" or the name before it.
  if (i < FNumLoaded && set.Tokens[static_cast<std::size_t>(i)] == TToken::toLeftChevron &&
      !(FCurrIndex >= 0 && set.Tokens[static_cast<std::size_t>(FCurrIndex)] == TToken::toLeftChevron))
    ++i;
  // The scan starts inside the list, so its own "<" is already counted.
  std::int32_t depth = 1;
  for (; i < FNumLoaded; ++i) {
    const TToken t = set.Tokens[static_cast<std::size_t>(i)];
    if (t == TToken::toLeftChevron) {
      ++depth;
    } else if (t == TToken::toRightChevron) {
      if (depth == 1) {
        if (i + 1 < FNumLoaded && set.Tokens[static_cast<std::size_t>(i + 1)] == TToken::toDot) {
          // An index into the statement, as MoveTo takes it: for TList<T>.Create with TList at 0
          // it is 3, the ">". On false Idx is left as it was.
          Idx = i;
          return true;
        }
        return false;
      }
      --depth;
    }
  }
  return false;
}

}  // namespace korvane
