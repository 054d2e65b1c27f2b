// Fuzz target over the tokenizer and the statement buffer: the text is read
// token by token through the statement buffer as a parser reads it, and at
// every token the buffer is asked what the parser asks of it (assignment
// position, call arguments, generic lists, peeks ahead). A reported module
// also has its repeated statements checked.
//
// Option bytes: the compiler (which picks the ANSI or the UTF-8 tokenizer);
// then flags: 1 the text is declared ANSI, 2 the module is reported, 4 the
// buffer moves by Fill and MoveTo rather than token by token. A flag byte
// of 8 or 9 (rare, as such texts are slow) takes a third byte N and, in
// place of the statement buffer's reading, has the tokenizer read the text
// between line feeds, N less than half its buffer before it and enough
// after it to fill the buffer, so that the first refill cuts the text at
// its last line feed in its first N bytes (a comment or literal that runs
// on is read across the refill), and compares the tokens with those of the
// text alone.
//
// The errors of bad input (EOwnHandledError: a line too long) are expected;
// any other exception, a crash, a sanitizer finding, a hang, or a reader
// that gives more tokens than the text has bytes is a fault.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace korvane;
using namespace korvane::fuzz;

// The module of the duplicate-statement check: its lines are not kept, and
// no line suppresses anything.
class TNoLinesModule final : public IStatementModule {
 public:
  TModIndex StatementModuleIndex() const override { return 1; }
  std::string_view StatementSourceLine(TExpandedLine) const override { return {}; }
  bool StatementLineSuppresses(TExpandedLine, TBrvReport, std::int64_t) const override {
    return false;
  }
};

// What a parser asks of the buffer at its current token.
void AskAtCurrent(TStatementBuf& Buf) {
  std::int32_t N = 0, Idx = 0;
  TToken T;
  volatile std::int64_t Sink = Buf.GetNumCallParams() + Buf.PeekNumGenericParams() +
                               Buf.PossibleGenericsUse(N, false) +
                               Buf.PossibleGenericsUse(N, true) + Buf.HasDotAfterGenerics(Idx) +
                               Buf.LastSymbolIsAssigned() + Buf.InAssignmentLeft() +
                               Buf.InAssignmentRight() +
                               static_cast<std::int64_t>(Buf.PeekNextKeywordNoFill());
  for (std::int32_t Ahead = 0; Ahead < 3; ++Ahead)
    Sink = Sink + static_cast<std::int64_t>(Buf.PeekNextNoFill(T, Ahead).size());
}

// The tokens of Alone and of Padded (the same text behind PadLines line
// feeds and before more) are the same, on the same lines: a refill that cuts
// the text changes nothing. Alone ends with a line feed, as the text does
// in Padded (three quotes at its end open a multi-line literal only then).
// A comment or literal that runs to the end of the text takes the line
// feeds after it in Padded, so texts are compared without line ends at
// their end, and the lines of such tokens not at all.
void ExpectSameTokens(TCompilerVersion Compiler, bool Ansi, std::string_view Alone,
                      const std::string& Padded, std::int32_t PadLines) {
  std::istringstream A{std::string(Alone)}, B{Padded};
  auto TA = CreateTokenizer(Compiler), TB = CreateTokenizer(Compiler);
  TA->SetSourceIsAnsi(Ansi);
  TB->SetSourceIsAnsi(Ansi);
  TA->Initialize(&A);
  TB->Initialize(&B);
  const auto Trimmed = [](std::string S) {
    while (!S.empty() && (S.back() == '\n' || S.back() == '\r')) S.pop_back();
    return S;
  };
  for (std::size_t Read = 0;; ++Read) {
    if (Read > Padded.size() + 2) Fault("the tokenizer does not reach the end of the text");
    TToken KA = TToken::toNone, KB = TToken::toNone;
    TCodeKind CA, CB;
    std::string SA, SB;
    const bool FailsA = !RunExpectingOnly<EOwnHandledError>([&] { TA->NextToken(KA, CA, SA); });
    const bool FailsB = !RunExpectingOnly<EOwnHandledError>([&] { TB->NextToken(KB, CB, SB); });
    if (FailsA != FailsB) Fault("a refill changes whether the text reads:", SA.c_str());
    if (FailsA) return;
    if (KA != KB || CA != CB || Trimmed(SA) != Trimmed(SB))
      Fault("a refill changes a token:", SA.c_str());
    if (KA == TToken::toEndOfFile) return;
    const bool Spans = KA == TToken::toComment || KA == TToken::toAnsiString ||
                       KA == TToken::toUnicodeString;
    if (!Spans && TA->SourceLine() + PadLines != TB->SourceLine())
      Fault("a refill changes the line of a token:", SA.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput In(Data, Size);
  TAnalysisGlobals& G = ProcessRun();
  G.Compiler = FuzzCompiler(In.Byte());
  const std::uint8_t Flags = In.Byte();
  SelectReservedWordMatcher(G.Compiler);

  if ((Flags & 0xFE) == 8) {
    const std::size_t PadLines = TAnsiTokenizer::kMaxLineLength - In.Byte();
    std::string Padded(PadLines, '\n');
    Padded += In.Text();
    if (Padded.size() <= TAnsiTokenizer::kBufferSize)
      Padded.append(TAnsiTokenizer::kBufferSize + 1 - Padded.size(), '\n');
    ExpectSameTokens(G.Compiler, (Flags & 1) != 0, std::string(In.Text()) + "\n", Padded,
                     static_cast<std::int32_t>(PadLines));
    return 0;
  }

  std::istringstream Source{std::string(In.Text())};
  auto Tokenizer = CreateTokenizer(G.Compiler);
  Tokenizer->SetModuleName("Fuzzed");
  Tokenizer->SetSourceIsAnsi((Flags & 1) != 0);
  Tokenizer->Initialize(&Source);
  TStatementBuf Buf(Tokenizer.get());
  TNoLinesModule Module;
  Buf.SetReported((Flags & 2) != 0);
  Buf.SetSrcMod(&Module);

  // Every token but the end of the file takes at least one byte, and every
  // round reads at least one token.
  const std::size_t MaxTokens = In.Text().size() + 2;
  RunExpectingOnly<EOwnHandledError>([&] {
    TToken T = TToken::toNone;
    TCodeKind K;
    std::int32_t Line;
    for (std::size_t Read = 0; T != TToken::toEndOfFile; ++Read) {
      if (Read > MaxTokens) Fault("the reader does not reach the end of the text");
      if ((Flags & 4) != 0 && Buf.NeedsFilling()) {
        Buf.Fill();
        AskAtCurrent(Buf);
        Buf.MoveTo(Buf.NumLoaded() / 2);
      }
      Buf.PeekNext(T);
      Buf.Next(T, K, Line);
      AskAtCurrent(Buf);
      if (Buf.TypeOfStatement() == TStatement::tsAssignment)
        for (std::int32_t I = 0; I < Buf.AssignSourceIndexes()->GetCount(); ++I)
          if (Buf.AssignSourceIndexes()->GetListValue(I) >= Buf.NumLoaded())
            Fault("an assignment source beyond the statement");
    }
  });
  // The repeated statements found belong to this input only.
  G.DuplicateLines.clear();
  return 0;
}
