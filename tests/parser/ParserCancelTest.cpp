// A stop asked by the host is looked at while a unit is parsed: between the
// statements of a body and between the declarations of a unit, so that a
// long unit does not run to its end first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/parser/ParserRun.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {
namespace {

using CancelRun = ParserRun;

TEST_F(CancelRun, StopEndsTheParseWithinAStatementOrADeclaration) {
  constexpr int kDeclarations = 400;
  constexpr int kStatements = 3000;
  std::string unit = "unit ULong;\n\ninterface\n\n";
  for (int i = 0; i < kDeclarations; ++i) unit += "procedure P" + std::to_string(i) + ";\n";
  unit += "\nimplementation\n\nvar\n  G: Integer;\n\n";
  for (int i = 0; i < kDeclarations; ++i)
    unit += "procedure P" + std::to_string(i) + ";\nbegin\nend;\n\n";
  unit += "procedure Long;\nbegin\n";
  for (int i = 0; i < kStatements; ++i) unit += "  G := G + " + std::to_string(i) + ";\n";
  unit += "end;\n\nend.\n";

  auto Procs = [this] { return static_cast<std::uint64_t>(Ids->ProcsList->NumItems()); };
  const struct {
    const char* Name;
    // What the hook the run looks at counts; the stop is asked from At on,
    // and the parse may go on by Slack after it.
    std::function<std::uint64_t()> Count;
    std::uint64_t At;
    std::uint64_t Slack;
  } Cases[] = {
      {"after 1000 statements of one body", [] { return RunNumStatements(); }, 1000, 1},
      {"after 100 declarations of the interface", Procs, 100, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Restart(CV::D12Win32);
    G->CancelRequested = [&] { return C.Count() >= C.At; };
    EXPECT_THROW(ExamineText("ULong.pas", unit, SF::sfUnit), ECancelled);
    EXPECT_GE(C.Count(), C.At);
    EXPECT_LE(C.Count(), C.At + C.Slack);
  }
  // Unasked, the whole unit is parsed.
  Restart(CV::D12Win32);
  G->CancelRequested = [] { return false; };
  ExamineText("ULong.pas", unit, SF::sfUnit);
  EXPECT_GE(RunNumStatements(), static_cast<std::uint64_t>(kStatements));
}

}  // namespace
}  // namespace parsertest
