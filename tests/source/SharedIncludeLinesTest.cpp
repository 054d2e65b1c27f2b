// An include file's scanned lines held once per run and shared by the
// modules that include it: every module must see its lines exactly as it
// would if it held them all itself, whatever its defines, switches and
// encoding make of the file.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "engine/source/SharedIncludeLines.h"
#include "source/LoadingTestSupport.h"

namespace korvane {
namespace {

using korvane::testing::TempDir;
using korvane::testing::TTestModule;
using korvane::testing::TTestRun;
using korvane::testing::WriteBytes;

// Everything a later step reads of one expanded line.
struct TSeenLine {
  std::string Text;
  std::int32_t Indent, File, Line, Status, Loc, CommentLines;
  std::int64_t Chars, CommentChars;
  bool ScopedEnums;
  bool operator==(const TSeenLine&) const = default;
};

struct TSeen {
  std::vector<TSeenLine> Lines;
  std::string Stream;  // what a parse step reads
  std::string Saved;   // what SaveToStream writes
  bool operator==(const TSeen&) const = default;
};

TSeen SeenOf(const TCodeLines& L) {
  TSeen s;
  for (std::int32_t i = 0; i < L.Count(); ++i) {
    TSeenLine l{};
    l.Text = std::string(L.GetSourceLine(i, l.Indent));
    l.File = L.GetFileIndex(i);
    l.Line = L.GetLineIndex(i);
    l.Status = static_cast<int>(L.StatusArray()[static_cast<std::size_t>(i)]);
    l.Loc = L.GetLOC(i, i);
    l.CommentLines = L.GetNumCommentLines(i, i);
    l.Chars = L.GetChars(i, i);
    l.CommentChars = L.GetNumCommentChars(i, i);
    l.ScopedEnums = L.ScopedEnums(i);
    s.Lines.push_back(std::move(l));
  }
  TLinesSource source(L);
  s.Stream.assign(std::istreambuf_iterator<char>(source.Stream()), {});
  std::ostringstream out;
  L.SaveToStream(out);
  s.Saved = out.str();
  return s;
}

struct TUnit {
  std::string Name;
  std::string Defines;  // the project's defines for this unit
};

struct TCase {
  const char* What;
  std::map<std::string, std::string> Files;  // name, bytes
  std::vector<TUnit> Units;                  // loaded in order; each main file Name.pas
  // The unit of Units (by position) and the expanded lines it must not
  // share (its own scan leaves them other than the first unit's).
  std::size_t Checked;
  std::vector<std::int32_t> Own;
  // What the checked unit sees on those lines.
  std::vector<std::string> OwnTexts;
};

// Loads and scans the units in order in one run, with or without the run's
// shared lines; gives what each unit sees and how many lines it shares.
std::vector<std::pair<TSeen, std::int32_t>> LoadUnits(const TCase& C, const TempDir& Dir,
                                                       bool Share) {
  TTestRun run;
  if (!Share) run.G.SharedIncludeLines.reset();
  std::vector<std::unique_ptr<TTestModule>> units;
  std::vector<std::pair<TSeen, std::int32_t>> seen;
  for (const TUnit& u : C.Units) {
    units.push_back(std::make_unique<TTestModule>(u.Name, u.Defines));
    units.back()->Load(Dir / (u.Name + ".pas"));
    units.back()->Scan();
  }
  // Read once every unit has sealed: the first unit's view of the shared
  // lines must not have moved.
  for (const auto& m : units) seen.emplace_back(SeenOf(m->CodeLines), m->CodeLines.SharedLineCount());
  return seen;
}

TEST(SharedIncludeLines, EveryUnitSeesItsOwnScanOfASharedIncludeFile) {
  const std::string guardInc =
      "{$IFNDEF GUARD_INC}\r\n"
      "{$DEFINE GUARD_INC}\r\n"
      "const G = 1; // guarded\r\n"
      "{$ENDIF}\r\n";
  const TCase cases[] = {
      {"one include in two units with other defines: each blanks its own inactive lines",
       {{"shared.inc",
         "{$IFDEF WIDE}\r\n"
         "  W = 1;\r\n"
         "{$ELSE}\r\n"
         "  N = 2; { narrow }\r\n"
         "{$ENDIF}\r\n"
         "  C = 3;\r\n"},
        {"A.pas", "unit A;\r\nconst\r\n{$I shared.inc}\r\nend.\r\n"},
        {"B.pas", "unit B;\r\nconst\r\n{$I shared.inc}\r\nend.\r\n"}},
       {{"A", "WIDE"}, {"B", ""}},
       1,
       {3, 5},
       {"      ", "N = 2;  "}},
      {"included twice in one unit: the guarded second inclusion is blanked",
       {{"guard.inc", guardInc},
        {"A.pas", "unit A;\r\n{$I guard.inc}\r\n{$I guard.inc}\r\nend.\r\n"}},
       {{"A", ""}},
       0,
       {8},
       {""}},
      {"nested includes with code around a directive",
       {{"outer.inc", "x := 1; {$I inner.inc} y := 2;\r\n{$IFDEF B}b;{$ENDIF}\r\nz;\r\n"},
        {"inner.inc", "{$IFDEF A}a1;{$ELSE}a2;{$ENDIF}\r\n"},
        {"A.pas", "unit A;\r\n{$I outer.inc}\r\nend.\r\n"},
        {"B.pas", "unit B;\r\n{$I outer.inc}\r\nend.\r\n"}},
       {{"A", "A"}, {"B", "B"}},
       1,
       {2, 3, 4},
       {"     a2; ", "y := 2;", " b; "}},
      {"string as ShortString under H- in one unit only",
       {{"types.inc", "type TName = string;\r\n"},
        {"A.pas", "unit A;\r\n{$I types.inc}\r\nend.\r\n"},
        {"B.pas", "unit B;\r\n{$H-}\r\n{$I types.inc}\r\nend.\r\n"}},
       {{"A", ""}, {"B", ""}},
       1,
       {2},
       {"type TName = ShortString;"}},
      {"SCOPEDENUMS on before the include in one unit",
       {{"enums.inc", "type TE = (e1, e2);\r\n"},
        {"A.pas", "unit A;\r\n{$I enums.inc}\r\nend.\r\n"},
        {"B.pas", "unit B;\r\n{$SCOPEDENUMS ON}\r\n{$I enums.inc}\r\nend.\r\n"}},
       {{"A", ""}, {"B", ""}},
       1,
       {},
       {}},
      {"a line beyond ASCII in an ANSI unit after a UTF-8 one",
       {{"text.inc", "const S = '\xE9t\xE9';\r\nconst T = 'x';\r\n"},
        {"A.pas", "\xEF\xBB\xBFunit A; // \xC3\xA9\r\n{$I text.inc}\r\nend.\r\n"},
        {"B.pas", "unit B;\r\n{$I text.inc}\r\nend.\r\n"}},
       {{"A", ""}, {"B", ""}},
       1,
       {1},
       {"const S = '\xC3\xA9t\xC3\xA9';"}},
      {"a unit that ends inside the include file",
       {{"tail.inc", "x;\r\nend. y;\r\nz;\r\n"},
        {"A.pas", "unit A;\r\n{$IFDEF STOP}{$I tail.inc}{$ENDIF}\r\nend.\r\n"},
        {"B.pas", "unit B;\r\n{$I tail.inc}\r\nend.\r\n"}},
       {{"A", ""}, {"B", "STOP"}},
       1,
       {1, 2},
       {"x;", "end."}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    for (const auto& [name, bytes] : c.Files) WriteBytes(dir / name, bytes);
    const auto shared = LoadUnits(c, dir, true);
    const auto alone = LoadUnits(c, dir, false);
    ASSERT_EQ(shared.size(), alone.size());
    for (std::size_t u = 0; u < shared.size(); ++u) {
      SCOPED_TRACE("unit " + c.Units[u].Name);
      EXPECT_EQ(alone[u].second, 0);
      ASSERT_EQ(shared[u].first.Lines.size(), alone[u].first.Lines.size());
      for (std::size_t i = 0; i < alone[u].first.Lines.size(); ++i)
        EXPECT_EQ(shared[u].first.Lines[i], alone[u].first.Lines[i])
            << "line " << i << ": '" << shared[u].first.Lines[i].Text << "' against '"
            << alone[u].first.Lines[i].Text << "'";
      EXPECT_EQ(shared[u].first.Stream, alone[u].first.Stream);
      EXPECT_EQ(shared[u].first.Saved, alone[u].first.Stream);
    }
    // The checked unit shares every include line but those its own scan
    // changed, which it sees as its scan left them.
    const TSeen& checked = shared[c.Checked].first;
    std::int32_t includeLines = 0;
    for (const TSeenLine& l : checked.Lines) includeLines += l.File > 0;
    EXPECT_EQ(shared[c.Checked].second, includeLines - static_cast<std::int32_t>(c.Own.size()));
    for (std::size_t k = 0; k < c.Own.size(); ++k) {
      ASSERT_LT(static_cast<std::size_t>(c.Own[k]), checked.Lines.size());
      EXPECT_EQ(checked.Lines[static_cast<std::size_t>(c.Own[k])].Text, c.OwnTexts[k]);
    }
  }
}

// Main files are never shared, and lines that were never scanned (sealed
// straight after loading) stay the module's own.
TEST(SharedIncludeLines, MainFilesAndUnscannedLinesStayTheModulesOwn) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "x.inc", "a;\r\n");
  WriteBytes(dir / "A.pas", "unit A;\r\n{$I x.inc}\r\nend.\r\n");
  TTestModule first("A"), second("A"), unscanned("A");
  first.Load(dir / "A.pas");
  first.Scan();
  second.Load(dir / "A.pas");
  second.Scan();
  EXPECT_EQ(second.CodeLines.SharedLineCount(), 1);
  EXPECT_EQ(second.CodeLines.GetSourceLine(1).data(), first.CodeLines.GetSourceLine(1).data());
  EXPECT_NE(second.CodeLines.GetSourceLine(0).data(), first.CodeLines.GetSourceLine(0).data());
  unscanned.Load(dir / "A.pas");
  unscanned.CodeLines.Seal();
  EXPECT_EQ(unscanned.CodeLines.SharedLineCount(), 0);
  EXPECT_EQ(unscanned.CodeLines.Text(), "unit A;\r\na;\r\n\r\nend.\r\n");
}

}  // namespace
}  // namespace korvane
