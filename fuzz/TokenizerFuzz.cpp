// Fuzz target over the tokenizer and the statement buffer: the text is read
// token by token through the statement buffer as a parser reads it, and at
// every token the buffer is asked what the parser asks of it (assignment
// position, call arguments, generic lists, peeks ahead). A reported module
// also has its repeated statements checked.
//
// Option bytes: the compiler (which picks the ANSI or the UTF-8 tokenizer);
// then flags: 1 the text is declared ANSI, 2 the module is reported, 4 the
// buffer moves by Fill and MoveTo rather than token by token.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput In(Data, Size);
  TAnalysisGlobals& G = ProcessRun();
  G.Compiler = FuzzCompiler(In.Byte());
  const std::uint8_t Flags = In.Byte();
  SelectReservedWordMatcher(G.Compiler);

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
