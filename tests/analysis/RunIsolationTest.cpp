// Runs of different projects one after the other in one process, as the
// plug-in makes them: each run's findings are those of the same run in a
// fresh process, whatever ran before it, and on whichever thread.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/EngineTestSupport.h"
#include "engine/core/DelphiUtils.h"
#include "engine/core/platform/TextFile.h"
#include "shared/ReportGlobals.h"

namespace korvane::testing {
namespace {

constexpr std::uint8_t kD12Win32 = 107;
constexpr std::uint8_t kD7 = static_cast<std::uint8_t>(TCompilerVersion::D7);
constexpr std::uint8_t kBP7 = static_cast<std::uint8_t>(TCompilerVersion::BP7);

// A Delphi 12 program: a unit named with its file, a class with strict
// visibility, Unicode strings, FreeAndNil, Inc and an unused local.
constexpr const char* kModernProgram =
    "program Modern;\n"
    "uses\n"
    "  SysUtils, Shapes in 'lib\\Shapes.pas';\n"
    "var\n"
    "  S: TShape;\n"
    "  N: Integer;\n"
    "  U: UnicodeString;\n"
    "procedure Work;\n"
    "var\n"
    "  Unused: NativeInt;\n"
    "  Count: Integer;\n"
    "begin\n"
    "  Count := 0;\n"
    "  Inc(Count);\n"
    "  N := Count;\n"
    "end;\n"
    "begin\n"
    "  S := TShape.Create;\n"
    "  U := 'x';\n"
    "  Work;\n"
    "  if Assigned(S) then FreeAndNil(S);\n"
    "  WriteLn(N, U);\n"
    "end.\n";

constexpr const char* kModernUnit =
    "unit Shapes;\n"
    "interface\n"
    "type\n"
    "  TShape = class(TObject)\n"
    "  strict private\n"
    "    FSize: Integer;\n"
    "  private\n"
    "    FName: string;\n"
    "  public\n"
    "    function Area: Double;\n"
    "  end;\n"
    "implementation\n"
    "function TShape.Area: Double;\n"
    "var\n"
    "  Extra: Currency;\n"
    "begin\n"
    "  Result := FSize * 2.0;\n"
    "end;\n"
    "end.\n";

// A Delphi 7 program: a unit of the same name found on the search path
// (no file named for it), declaring its own UnicodeString, which Delphi 7
// does not know, a class with fields where the newer compilers would want
// strict visibility, and New/Dispose on a pointer.
constexpr const char* kOldProgram =
    "program Old;\n"
    "uses\n"
    "  Shapes;\n"
    "var\n"
    "  L: TLegacy;\n"
    "  P: PInteger;\n"
    "  T: UnicodeString;\n"
    "begin\n"
    "  L := TLegacy.Create;\n"
    "  New(P);\n"
    "  P^ := L.Sum(3);\n"
    "  T := 'y';\n"
    "  Dispose(P);\n"
    "  L.Free;\n"
    "  WriteLn(T);\n"
    "end.\n";

constexpr const char* kOldUnit =
    "unit Shapes;\n"
    "interface\n"
    "type\n"
    "  UnicodeString = AnsiString;\n"
    "  PInteger = ^Integer;\n"
    "  TLegacy = class\n"
    "  private\n"
    "    FTotal: Integer;\n"
    "    FUnused: Byte;\n"
    "  public\n"
    "    function Sum(A: Integer): Integer;\n"
    "  end;\n"
    "implementation\n"
    "function TLegacy.Sum(A: Integer): Integer;\n"
    "var\n"
    "  Spare: Integer;\n"
    "begin\n"
    "  FTotal := FTotal + A;\n"
    "  Result := FTotal;\n"
    "end;\n"
    "end.\n";

// A Borland Pascal 7 program, read with the reserved words of BP7 (where
// "on", "string" of any length and the class words mean nothing special):
// an object type, a local that is never used, a variable named like a
// later compiler's directive.
constexpr const char* kBP7Program =
    "program Legacy;\n"
    "type\n"
    "  PCounter = ^TCounter;\n"
    "  TCounter = object\n"
    "    Total: Integer;\n"
    "    procedure Add(A: Integer);\n"
    "  end;\n"
    "procedure TCounter.Add(A: Integer);\n"
    "var\n"
    "  Spare: Word;\n"
    "begin\n"
    "  Total := Total + A;\n"
    "end;\n"
    "var\n"
    "  C: TCounter;\n"
    "  Override: Integer;\n"
    "begin\n"
    "  C.Total := 0;\n"
    "  C.Add(3);\n"
    "  Override := C.Total;\n"
    "  WriteLn(Override);\n"
    "end.\n";

struct TProject {
  std::string Path;
  std::uint8_t Compiler;
};

// The lines of a run that do not depend on timing: the progress of the
// expression analysis and the parsing header (with its seconds) are left
// out.
std::vector<std::string> StableLines(const std::vector<std::string>& Lines) {
  std::vector<std::string> kept;
  for (const std::string& L : Lines) {
    if (L.starts_with("===") || L.starts_with("Processing expression") ||
        L.starts_with("Analyzing expressions"))
      continue;
    kept.push_back(L);
  }
  return kept;
}

std::vector<std::string> RunHere(const TProject& P) {
  TLineCollector c;
  c.FreeString = Engine().FreeString;
  const lvx::TLvxAnalyzerOptions options = lvx::AllChecksOptions();
  const lvx::TParserCallback cb = c.Callback();
  const std::u16string path = Utf8ToUtf16(P.Path);
  Engine().Analyze(&options, &cb, P.Compiler, u"Debug", path.c_str(), nullptr, 0);
  return StableLines(c.Lines);
}

// The run in a child process forked before any run of this one: a process
// with the library loaded and nothing of a run in it.
std::vector<std::string> RunInFreshProcess(const TProject& P) {
  int fds[2];
  if (::pipe(fds) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string text;
    for (const std::string& L : RunHere(P)) text += L + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class RunIsolationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Engine().Loaded()) << Engine().Error();
    std::filesystem::create_directories(FDir / "modern/lib");
    std::filesystem::create_directories(FDir / "old");
    std::filesystem::create_directories(FDir / "bp7");
    WriteBytes(FDir / "modern/Modern.dpr", kModernProgram);
    WriteBytes(FDir / "modern/lib/Shapes.pas", kModernUnit);
    WriteBytes(FDir / "old/Old.dpr", kOldProgram);
    WriteBytes(FDir / "old/Shapes.pas", kOldUnit);
    WriteBytes(FDir / "bp7/Legacy.dpr", kBP7Program);
    FModern = {FDir / "modern/Modern.dpr", kD12Win32};
    FOld = {FDir / "old/Old.dpr", kD7};
    FLegacy = {FDir / "bp7/Legacy.dpr", kBP7};
    // The references first, while this process has made no run.
    FModernAlone = RunInFreshProcess(FModern);
    FOldAlone = RunInFreshProcess(FOld);
    FLegacyAlone = RunInFreshProcess(FLegacy);
    // Both runs complete with findings of their own, so that a comparison
    // shows something.
    ASSERT_GT(FModernAlone.size(), 2u) << ::testing::PrintToString(FModernAlone);
    ASSERT_GT(FOldAlone.size(), 2u) << ::testing::PrintToString(FOldAlone);
    ASSERT_TRUE(FModernAlone.back().starts_with("#") && FModernAlone.back() != "#0");
    ASSERT_TRUE(FOldAlone.back().starts_with("#") && FOldAlone.back() != "#0");
    ASSERT_NE(FModernAlone, FOldAlone);
    ASSERT_GT(FLegacyAlone.size(), 2u) << ::testing::PrintToString(FLegacyAlone);
    ASSERT_TRUE(FLegacyAlone.back().starts_with("#") && FLegacyAlone.back() != "#0")
        << ::testing::PrintToString(FLegacyAlone);
  }

  // The findings of a fresh process for P.
  const std::vector<std::string>& Alone(const TProject* P) const {
    return P == &FModern ? FModernAlone : P == &FOld ? FOldAlone : FLegacyAlone;
  }

  TempDir FDir;
  TProject FModern;
  TProject FOld;
  TProject FLegacy;
  std::vector<std::string> FModernAlone;
  std::vector<std::string> FOldAlone;
  std::vector<std::string> FLegacyAlone;
};

TEST_F(RunIsolationTest, RunsOneAfterTheOtherGiveTheFindingsOfFreshProcesses) {
  // Each order, and each project again after the other; a BP7 run, whose
  // reserved words differ from the others', between two Delphi 12 runs.
  const std::vector<const TProject*> order = {&FModern, &FOld,    &FModern, &FOld,
                                              &FOld,    &FModern, &FLegacy, &FModern};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::vector<std::string> lines = RunHere(*order[i]);
    EXPECT_EQ(lines, Alone(order[i])) << "run " << i;
  }
}

TEST_F(RunIsolationTest, RunsOnTwoThreadsOneAfterTheOtherGiveTheFindingsOfFreshProcesses) {
  std::vector<std::string> modern, old, modernAgain;
  std::thread first([&] { modern = RunHere(FModern); });
  first.join();
  std::thread second([&] { old = RunHere(FOld); });
  second.join();
  std::thread third([&] { modernAgain = RunHere(FModern); });
  third.join();
  EXPECT_EQ(modern, FModernAlone);
  EXPECT_EQ(old, FOldAlone);
  EXPECT_EQ(modernAgain, FModernAlone);
}

}  // namespace
}  // namespace korvane::testing
