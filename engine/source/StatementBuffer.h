#pragma once
// The statement buffer: a parser reads its tokens through it. It reads a
// whole statement ahead (up to 4096 tokens), so that the parser can look
// forward and back inside it, and answers the questions the parser asks
// about the statement: where the assignment is and what it assigns, how
// many arguments a call has, how many parameters a generic list holds.
//
// While it fills, it also notices a statement that repeats the statement
// before it token for token in a reported module, and appends it to the
// run's duplicate lines (warnings check 47).
//
// The arrays start small (64 tokens) and grow, doubling, to the longest
// statement read so far (at most 4096 tokens), and keep their room: looking
// ahead and back never allocates, and a module whose file is never read
// holds only the small first room. Texts are kept in reused strings. The
// previous statement, kept for the duplicate check, lives in a second set
// of arrays that is swapped in.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DynArr.h"
#include "engine/core/SrcLoc.h"
#include "engine/source/CodeLines.h"
#include "engine/source/ReportCodes.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/Tokenizer.h"

namespace korvane {

enum class TStatement : std::uint8_t { tsUnknown = 0, tsAssignment = 1, tsCall = 2 };

// What the duplicate-statement check needs of the module being read: its
// index, the text of its lines and the suppression markers on them.
class IStatementModule {
 public:
  virtual ~IStatementModule() = default;
  virtual TModIndex StatementModuleIndex() const = 0;
  // The text of an expanded line of the module (empty beyond its lines).
  virtual std::string_view StatementSourceLine(TExpandedLine Line) const = 0;
  // True when the line suppresses that section of a report (section 0 of a
  // report in a marker suppresses all its sections).
  virtual bool StatementLineSuppresses(TExpandedLine Line, TBrvReport Report,
                                       std::int64_t Section) const = 0;
};

// The module link over a source module: its index, its code lines and the
// suppression markers the line scan found in them. Used for a reported
// module, where a line suppresses a check exactly when its marker lists it.
class TSourceModuleStatementLink final : public IStatementModule {
 public:
  explicit TSourceModuleStatementLink(ISourceModuleLink* Module = nullptr) : FModule(Module) {}
  void SetModule(ISourceModuleLink* Module) { FModule = Module; }
  ISourceModuleLink* Module() const { return FModule; }
  TModIndex StatementModuleIndex() const override;
  std::string_view StatementSourceLine(TExpandedLine Line) const override;
  bool StatementLineSuppresses(TExpandedLine Line, TBrvReport Report,
                               std::int64_t Section) const override;

 private:
  ISourceModuleLink* FModule;
};

class TStatementBuf {
 public:
  static constexpr std::int32_t kMaxTokens = 4096;
  // The room the arrays take when the first statement is read.
  static constexpr std::int32_t kFirstRoom = 64;

  // The tokenizer is not owned and must outlive the buffer.
  explicit TStatementBuf(TAnsiTokenizer* Tokenizer);
  ~TStatementBuf();
  TStatementBuf(const TStatementBuf&) = delete;
  TStatementBuf& operator=(const TStatementBuf&) = delete;

  // Reads the next statement: tokens up to and including ";", the end of
  // the file, 4096 tokens, or a token with the code of asm, begin, do, else,
  // end, of or then.
  void Fill();

  // Moves to the next token (filling first when none remains) and gives
  // its text, kind, code and line; PrevLine takes CurrLine, CurrLine the
  // token's line.
  const std::string& Next(TToken& Token, TCodeKind& Keyword, std::int32_t& SourceLine);
  // The current token without moving (toNone and an empty text before the
  // first token of a statement).
  const std::string& Current(TToken& Token, TCodeKind& Keyword, std::int32_t& SourceLine) const;
  // The next token; fills first when none remains.
  const std::string& PeekNext(TToken& Token);
  const std::string& PeekNextKeywordToken(TToken& Token, TCodeKind& Keyword);
  std::int32_t PeekNextSourceLine();
  // The key of the next token's lower-cased text in the run's
  // case-insensitive string table (-1 without a run).
  std::int32_t PeekNextStringKey(TToken& Token);
  // The code of the next token when one remains, else sNone; never fills.
  TCodeKind PeekNextKeywordNoFill() const;
  // The token NumAhead + 1 places ahead: toNone and an empty text beyond the
  // loaded tokens or at the end of the file; never fills.
  const std::string& PeekNextNoFill(TToken& Token, std::int32_t NumAhead) const;

  bool NeedsFilling() const { return FNumRemaining <= 0; }
  void Clear() {
    FNumLoaded = 0;
    FNumRemaining = 0;
  }
  // Moves forward until CurrIndex reaches Idx (nothing when it is there or
  // beyond already; never past the loaded tokens).
  void MoveTo(std::int32_t Idx);
  // Consumes tokens until one with the code of implementation (true) or the
  // end of the file (false).
  bool GotoImplementation();

  // The statement has ":=" at or after the current token.
  bool InAssignmentLeft() const { return FAssignIndex >= 0 && FAssignIndex >= FCurrIndex; }
  // The statement has ":=" before the current token.
  bool InAssignmentRight() const { return FAssignIndex >= 0 && FAssignIndex < FCurrIndex; }
  // The nearest identifier at or before the current token is the assigned
  // symbol, and it is not dereferenced ("^" after it).
  bool LastSymbolIsAssigned() const;

  // The number of arguments of the call at the current token (0 when the
  // tokens there are no plain call, -1 when an argument is an anonymous
  // method).
  std::int32_t GetNumCallParams() const;
  // The number of parameters of the generic list whose "<" is the next or
  // the current token; 0 when neither is "<".
  std::int32_t PeekNumGenericParams() const;
  // Whether the tokens after the current one (after its "<" when
  // NextIsLeftChevron) can be generic arguments closed by ">"; their number
  // in NumGenericParams.
  bool PossibleGenericsUse(std::int32_t& NumGenericParams, bool NextIsLeftChevron) const;
  // The "<" NumAhead tokens after the next one (counted as for
  // PeekNextNoFill) opens generic arguments, not a comparison: the count
  // of its ">" in the same way, or -1. Generic arguments follow a name,
  // hold only names, ",", "." and nested arguments, and no operand follows
  // them (A < B, C > D compares twice).
  std::int32_t GenericArgumentsEndAhead(std::int32_t NumAhead) const;
  // Whether a "." directly follows the ">" that closes the generic list
  // after the current token; Idx is the index of that ">".
  bool HasDotAfterGenerics(std::int32_t& Idx) const;

  std::int32_t CurrIndex() const { return FCurrIndex; }
  std::int32_t CurrLine() const { return FCurrLine; }
  std::int32_t PrevLine() const { return FPrevLine; }
  TStatement TypeOfStatement() const { return FTypeOfStatement; }
  void SetReported(bool Value) { FReported = Value; }
  bool Reported() const { return FReported; }
  // The module being read (not owned; nil for none: then no duplicates are
  // recorded).
  void SetSrcMod(const IStatementModule* Value) { FSrcMod = Value; }
  // The same for a source module (through a link the buffer keeps).
  void SetSrcMod(ISourceModuleLink* Module) {
    FModuleLink.SetModule(Module);
    FSrcMod = Module != nullptr ? &FModuleLink : nullptr;
  }

  // The loaded statement, for looking back and ahead.
  std::int32_t NumLoaded() const { return FNumLoaded; }
  std::int32_t NumRemaining() const { return FNumRemaining; }
  TToken TokenAt(std::int32_t Index) const { return FCur->Tokens[Slot(Index)]; }
  TCodeKind KeywordAt(std::int32_t Index) const { return FCur->Keywords[Slot(Index)]; }
  const std::string& StringAt(std::int32_t Index) const { return FCur->Strings[Slot(Index)]; }
  std::int32_t SourceLineAt(std::int32_t Index) const { return FCur->SourceLine[Slot(Index)]; }
  std::int32_t LinePosAt(std::int32_t Index) const { return FCur->LinePos[Slot(Index)]; }
  // Index of the first ":=" (-1 when none), of the assigned symbol (-1 when
  // none), and the indexes of the identifiers the right side reads.
  std::int32_t AssignIndex() const { return FAssignIndex; }
  std::int32_t AssignedSymbolIndex() const { return FAssignedSymbolIndex; }
  const IDynIntegerArray& AssignSourceIndexes() const { return FAssignSourceIndexa; }
  // The tokens the arrays of the loaded statement have room for.
  std::int32_t Room() const { return FCur->Room(); }

 private:
  // One statement's tokens; the five arrays have the same room, a power of
  // two (none for the kept set until a statement is kept in it).
  struct TTokenSet {
    std::vector<TToken> Tokens;
    std::vector<TCodeKind> Keywords;
    std::vector<std::int32_t> LinePos;
    std::vector<std::int32_t> SourceLine;
    std::vector<std::string> Strings;
    std::int32_t Count = 0;
    std::int32_t Room() const { return static_cast<std::int32_t>(Tokens.size()); }
    // Doubles the room (kFirstRoom the first time), up to kMaxTokens.
    void Grow();
  };
  static_assert((kMaxTokens & (kMaxTokens - 1)) == 0 && (kFirstRoom & (kFirstRoom - 1)) == 0 &&
                kFirstRoom <= kMaxTokens);

  // An index into the arrays: checked in debug builds, kept inside them in
  // any build.
  std::size_t Slot(std::int32_t Index) const {
    assert(Index >= 0 && Index < FNumLoaded);
    return static_cast<std::size_t>(Index) & (static_cast<std::size_t>(FCur->Room()) - 1);
  }
  bool IsIdentifier(std::int32_t Index) const {
    return FCur->Tokens[Slot(Index)] == TToken::toSymbol &&
           FCur->Keywords[Slot(Index)] == TCodeKind::sNone;
  }
  void FindAssignment();
  void CheckDuplicate();

  std::int32_t FAssignIndex = -1;
  std::int32_t FAssignedSymbolIndex = -1;
  IDynIntegerArray FAssignSourceIndexa;
  std::int32_t FCurrIndex = -1;
  std::int32_t FCurrLine = -1;
  std::int32_t FNumLoaded = 0;
  std::int32_t FNumRemaining = 0;
  std::int32_t FPrevLine = -1;
  bool FReported = false;
  const IStatementModule* FSrcMod = nullptr;
  TSourceModuleStatementLink FModuleLink;
  TAnsiTokenizer* FTokenizer;
  TStatement FTypeOfStatement = TStatement::tsUnknown;

  // The loaded statement and the one kept aside for the duplicate check.
  std::unique_ptr<TTokenSet> FCur;
  std::unique_ptr<TTokenSet> FKept;
  bool FKeptValid = false;
  std::string FLowerText;
};

}  // namespace korvane
