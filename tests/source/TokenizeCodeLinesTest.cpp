// The tokenizer and the statement buffer over a module's processed lines:
// the file is loaded and scanned as for parsing, its lines are written to a
// stream and read back as tokens.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "source/LoadingTestSupport.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"

using namespace korvane;
using korvane::testing::TTestModule;
using korvane::testing::TTestRun;

namespace {

std::string TokensFixture(const std::string& Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/tokens/" + Name;
}

struct TRead {
  std::vector<std::pair<TToken, std::string>> Tokens;
  std::vector<std::pair<int, int>> Duplicates;  // (line, previous line)
};

TRead ReadModule(TTestRun& Run, TTestModule& Module) {
  SelectReservedWordMatcher(Run.G.Compiler);
  std::stringstream stream;
  Module.CodeLines.SaveToStream(stream);
  auto tokenizer = CreateTokenizer();
  tokenizer->SetModuleName(Module.Name);
  tokenizer->SetSourceIsAnsi(Module.CodeLines.GetEncoding() == TextEncoding::Ansi);
  tokenizer->Initialize(&stream);
  TStatementBuf buf(tokenizer.get());
  buf.SetReported(Module.Reported);
  buf.SetSrcMod(static_cast<ISourceModuleLink*>(&Module));
  TRead r;
  TToken t;
  TCodeKind k;
  std::int32_t line;
  for (;;) {
    const std::string& s = buf.Next(t, k, line);
    if (t == TToken::toEndOfFile) break;
    r.Tokens.emplace_back(t, s);
  }
  for (const auto& d : Run.G.DuplicateLines) {
    EXPECT_EQ(d.Loc.Module, Module.GetModuleIndex());
    r.Duplicates.emplace_back(d.Loc.Line, d.PrevLoc.Line);
  }
  return r;
}

using TPairs = std::vector<std::pair<int, int>>;

TEST(TokenizeCodeLines, RepeatedStatementsOfAScannedModule) {
  TTestRun run(TCompilerVersion::D12Win32);
  TTestModule module("Duplicates");
  module.Load(TokensFixture("DuplicatesAnsi.pas"));
  module.Scan();
  const TRead r = ReadModule(run, module);
  // Comment lines stay (empty) lines, so the later lines keep their numbers.
  EXPECT_EQ(r.Duplicates, (TPairs{{8, 7}, {11, 8}, {12, 11}, {13, 12}}));
}

TEST(TokenizeCodeLines, MarkersSuppressTheCheckOnEitherLine) {
  TTestRun run(TCompilerVersion::D12Win32);
  run.G.SuppressedLines = true;
  run.G.SuppressedLineMarker = "BRVOFF";
  TTestModule module("Duplicates");
  module.Load(TokensFixture("DuplicatesAnsi.pas"));
  module.Scan();
  const TRead r = ReadModule(run, module);
  EXPECT_EQ(r.Duplicates, (TPairs{{8, 7}, {11, 8}}));
}

TEST(TokenizeCodeLines, AnsiModuleTextReadsAsUtf8) {
  for (auto compiler : {TCompilerVersion::D7, TCompilerVersion::D12Win32}) {
    TTestRun run(compiler);
    TTestModule module("Duplicates");
    module.Reported = false;
    module.Load(TokensFixture("DuplicatesAnsi.pas"));
    module.Scan();
    ASSERT_EQ(module.CodeLines.GetEncoding(), TextEncoding::Ansi);
    const TRead r = ReadModule(run, module);
    EXPECT_TRUE(r.Duplicates.empty());
    bool found = false;
    for (const auto& [kind, text] : r.Tokens)
      if (text == "Gr\xC3\xB6\xC3\x9F" "e") {
        found = true;
        EXPECT_EQ(kind, compiler == TCompilerVersion::D7 ? TToken::toAnsiString
                                                         : TToken::toUnicodeString);
      }
    EXPECT_TRUE(found);
    // The comments are gone: the scan removed them before the tokenizer.
    for (const auto& [kind, text] : r.Tokens) {
      EXPECT_NE(kind, TToken::toComment);
      EXPECT_NE(kind, TToken::toSlashComment);
    }
  }
}

}  // namespace
