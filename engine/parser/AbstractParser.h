#pragma once
// TAbstractParser: what every parser of the engine shares. It owns the
// tokenizer, the statement buffer and the parser context of one parse,
// turns the statement buffer's tokens into the context's current token,
// offers the small "expect" routines that raise numbered syntax errors, and
// formats a syntax error as a result line.
//
// A syntax error ends the analysis: it is raised as EOwnHandledError whose
// message is the complete result line
//   "@0;;" file ";;" "Syntax error type #" number " (" token ");" line
//   ";0 for " compiler
// (seNotAModuleFile, a unit file that does not begin with unit, program or
// library, has a loading message instead). The numbers are named in
// engine/parser/SyntaxErrors.h.
//
// The code parser (TBaseCodeParser, TCodeParser) and the form-file parser
// derive from it.
//
// It also owns the hand-off of the current token between parse routines. A
// routine ends in one of two states: it consumed its last token (the next
// routine reads a new one), or it left the current token for whatever
// follows. The context's ReadNextToken keeps that state; the routines set
// it only through the steps here (Consume, Leave, Advance, ...).
#include <cassert>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DelphiUtils.h"
#include "engine/core/EnumSet.h"
#include "engine/core/SrcLoc.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/SyntaxErrors.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"

namespace korvane {

class TSymbolFinder;

// A set of compiler versions (RequireCompilerIn).
using TCompilerVersionSet = TEnumSet<TCompilerVersion, 127>;

// The compiler of the active run (DefaultRunCompiler, D12 Win32, between
// runs): the language level the parsers read.
TCompilerVersion ParsingCompiler();

// The message of a syntax error at location Loc with the current token
// text TokenText (";" shows as "semicolon").
std::string SyntaxErrorLine(TSyntaxError Error, TLoc Loc, std::string_view TokenText);
// The message of seNotAModuleFile (a unit file whose first word is none of
// unit, program and library).
std::string LoadingErrorMessage(std::string_view ModuleName);

class TAbstractParser {
 public:
  // Creates the tokenizer for the run's compiler, a statement buffer over
  // it and the parser context with this parser and that buffer, in this
  // order.
  TAbstractParser();
  // Frees the context, the statement buffer and the tokenizer, in this
  // order.
  virtual ~TAbstractParser();
  TAbstractParser(const TAbstractParser&) = delete;
  TAbstractParser& operator=(const TAbstractParser&) = delete;

  // Raises the syntax error at the current location (see the head of this
  // file). Never returns.
  [[noreturn]] virtual void RaiseSyntaxError(TSyntaxError ErrorNo);

  TParserContext* Context() const { return FContext.get(); }
  TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
  const std::string& ModuleName() const { return FModuleName; }
  void SetModuleName(std::string_view Value) { FModuleName = std::string(Value); }
  TModIndex ModIndex() const { return FModIndex; }
  // The statement buffer; nil after ReleaseEarly.
  TStatementBuf* StatementBuf() const { return FStatementBuf.get(); }
  TAnsiTokenizer* Tokenizer() const { return FTokenizer.get(); }
  std::int32_t OldCurrLine() const { return FOldCurrLine; }

  // Starts the tokenizer on the stream (not owned) and clears the
  // statement buffer.
  void SetSource(std::istream* ASource);

  // Takes the statement buffer's current token into the context.
  void ReadCurrent();
  // Advances the statement buffer and takes the new token into the
  // context. Every routine that moves on by one token does exactly this.
  void ReadNext();

  // --- Token hand-off (see the head of this file) ---------------------------

  // The current token is consumed: the next routine reads on.
  void Consume() { FContext->SetReadNextToken(true); }
  // The current token is left for whatever follows.
  void Leave() { FContext->SetReadNextToken(false); }
  // Consume when Consumed, else Leave.
  void ConsumeOrLeave(bool Consumed) { FContext->SetReadNextToken(Consumed); }
  // Reads the next token unless the routine before left the current one;
  // the hand-off state stays as it is.
  void ReadNextIfConsumed() {
    if (FContext->ReadNextToken()) ReadNext();
  }
  // ReadNextIfConsumed, and the current token counts as consumed: it is
  // the one to handle, and a routine that stops on it leaves it.
  void Advance() {
    ReadNextIfConsumed();
    Consume();
  }

  // Where the parse stands, to tell whether a routine moved on: the
  // statement buffer's position and the current line and token.
  struct TTokenMark {
    std::int32_t Index = 0;
    std::int32_t Remaining = 0;
    TExpandedLine Line = 0;
    TToken Token = TToken::toNone;
    bool operator==(const TTokenMark&) const = default;
  };
  TTokenMark Mark() const {
    TTokenMark M;
    if (FStatementBuf != nullptr) {
      M.Index = FStatementBuf->CurrIndex();
      M.Remaining = FStatementBuf->NumRemaining();
    }
    M.Line = FContext->CurrLine();
    M.Token = FContext->CurrToken();
    return M;
  }
  bool Moved(const TTokenMark& Before) const { return !(Mark() == Before); }

  // A parse loop found that a routine did not move on and forced the parse
  // on; the number of such stalls over this parser's life. On source
  // without errors a stall is a fault of the parser; the loops force the
  // parse on all the same, so that no input can make it hang.
  void NoteStall() { ++FStallCount; }
  std::int32_t StallCount() const { return FStallCount; }

  // The module and the current line; one line earlier when the current
  // token is the end of the file.
  TLoc Location() const;

  // ReadNext; seKeywordExpected when the token text is not S (ignoring
  // case).
  void ExpectKeyword(std::string_view S);
  // ReadNext; seSemicolonExpected unless the token is ";".
  void ExpectSemicolon();
  // ReadNext; seTokenExpected unless the token is of kind Token.
  void ExpectToken(TToken Token);
  // ReadNext; the context reads on after a dispatch exactly when the token
  // is ";" (no error).
  void PassSemicolon();
  // ReadNext; seNameExpected when the token is no identifier,
  // seNameIsReservedWord when it is a reserved word.
  void ExpectSimpleIdentifier();
  // Reads a possibly dotted name (Form1.Button1) or a signed value (-1);
  // the last part is the current token afterwards.
  void ReadDottedName(std::string& Name);
  // With "[" (or "(") current: the balanced group as text, the closing
  // bracket included; seBracketsNotClosed (or seParensNotClosed) at the
  // end of the file.
  void ReadBracketText(std::string& Text);
  void ReadParenText(std::string& Text);

  // seCompilerTooOld when the run's compiler is below Minimum.
  void RequireCompiler(TCompilerVersion Minimum);
  // seCompilerNotInSet when the run's compiler is not in Allowed.
  void RequireCompilerIn(const TCompilerVersionSet& Allowed);

  // Frees the statement buffer (its memory is given back early once a
  // module is parsed).
  void ReleaseEarly();

  // The source line the statement buffer gave for the current token.
  std::int32_t CurrTokenSourceLine = 0;
  // The byte column just after the current token on that line.
  std::int32_t CurrTokenLinePos = 0;

 protected:
  // Where a parse ends without a syntax error: no routine stalled on the
  // source read (checked in debug builds). A parse that ends in a syntax
  // error is not checked: broken source may stall a routine before the
  // error is found.
  void AssertNoStall() const {
    assert(FStallCount == 0 && "a parse routine did not move on");
  }
  // The same for the parser modes: every kind pushed on the minor stacks
  // was popped when its construct ended, none was left to be cleared.
  // Broken source that still parses may leave a bracket open, and with it
  // the kind its "[" pushed: the check is made where every bracket and
  // parenthesis read was closed.
  void AssertNoModeLeft() const {
    assert((!FContext->BracketsBalanced() ||
            (FContext->ModesLeft() == 0 && FContext->ModesOnStacks() == 0)) &&
           "a parser mode was pushed and never popped");
  }

  std::unique_ptr<TParserContext> FContext;
  // Set by the derived parser (the code parser creates its own; the form
  // parser receives the unit's).
  TSymbolFinder* FSymbolFinder = nullptr;
  std::string FModuleName;
  TModIndex FModIndex = 0;
  // The line the run's line counter was last told of (the derived parsers'
  // progress).
  std::int32_t FOldCurrLine = 0;
  std::unique_ptr<TStatementBuf> FStatementBuf;
  // The stream being parsed (not owned); set by the derived parser's parse
  // routine, which hands it to SetSource.
  std::istream* FSource = nullptr;
  std::unique_ptr<TAnsiTokenizer> FTokenizer;

 private:
  // Steps 2 to 5 of taking a token into the context.
  void TakeToken(TToken Token, TCodeKind Keyword, const std::string& Text, std::int32_t SourceLine,
                 bool IsNext);
  // The statement buffer, failing cleanly once it has been released.
  TStatementBuf& Buf();
  std::string FTokenText;
  std::int32_t FStallCount = 0;
};

}  // namespace korvane
