// The rules of the runner's blocks that both sides follow: the ring slot of
// a line, the room rule, slot texts, lines made to fit a slot, and the
// parameter record, and which blocks the next run removes.
#include "shared/RunnerBlocks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Utf16.h"
#include "engine/core/platform/SharedMemory.h"
#include "shared/FindingLine.h"
#include "shared/ReportGlobals.h"

namespace lvx {
namespace {

using korvane::Utf16ToUtf8;
using korvane::Utf8ToUtf16;

TEST(RunnerBlocksTest, EveryLineOfARingRoundHasASlotOfItsOwn) {
  struct {
    std::uint32_t Line, Slot;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {9998, 9998}, {9999, 9999}, {10000, 0}, {10001, 1},
               {25000, 5000}, {0xFFFFFFFFu, 7295}};
  for (const auto& c : cases) EXPECT_EQ(GetSlotIndex(c.Line), c.Slot) << c.Line;
}

TEST(RunnerBlocksTest, TheWriterStaysFewerThan9990LinesAhead) {
  struct {
    std::uint32_t Write, Read;
    bool Room;
  } cases[] = {
      {0, 0, true},
      {9989, 0, true},
      {9990, 0, false},
      {19990, 10001, true},
      {19990, 10000, false},
      // The counters wrap at 2^32; the difference still counts.
      {5, 0xFFFFFFFFu - 9983, true},
      {5, 0xFFFFFFFFu - 9984, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasRoom(c.Write, c.Read), c.Room) << c.Write << " " << c.Read;
}

TEST(RunnerBlocksTest, SlotTextsStopAtTheNulOrTheSlotsEnd) {
  TLvxSlotString slot;
  std::fill(std::begin(slot), std::end(slot), u'x');
  // A slot without a NUL is read to its end and no further.
  EXPECT_EQ(SlotText(slot).size(), LvxSlotSize);
  StoreSlotText(slot, u"@1;;a.pas;WARN1;t;1;2");
  EXPECT_EQ(SlotText(slot), u"@1;;a.pas;WARN1;t;1;2");
  StoreSlotText(slot, std::u16string(400, u'y'));
  EXPECT_EQ(SlotText(slot), std::u16string(LvxSlotChars, u'y'));
}

std::u16string Repeat(std::u16string_view S, std::size_t Units) {
  std::u16string r;
  while (r.size() < Units) r += S;
  return r;
}

bool HasLoneSurrogate(std::u16string_view S) {
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char16_t c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= S.size() || S[i + 1] < 0xDC00 || S[i + 1] > 0xDFFF) return true;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

TEST(RunnerBlocksTest, ShortLinesStayAsTheyAre) {
  for (std::u16string line : {std::u16string(), std::u16string(u"#12"),
                              std::u16string(LvxSlotChars, u'a'),
                              u"@1;;f.pas;WARN1;" + std::u16string(200, u't') + u";7;8"})
    EXPECT_EQ(FitResultLine(line), line);
}

// What the ring holds never breaks the protocol: in the texts of a finding
// every control character becomes a blank; in any line a NUL (which would
// end the slot's text) does. A finding's path stays the file's own name.
TEST(RunnerBlocksTest, ControlCharactersOfALineBecomeBlanks) {
  using namespace std::string_literals;
  struct TCase {
    const char* Name;
    std::u16string Line;
    std::u16string Fitted;
  };
  const TCase cases[] = {
      {"NUL in a title", u"@4;;/m.pas;REDU20;C = \0;3;2673"s, u"@4;;/m.pas;REDU20;C =  ;3;2673"},
      {"line break in a title", u"@4;;/m.pas;REDU20;a\r\nb;3;2673", u"@4;;/m.pas;REDU20;a  b;3;2673"},
      {"tab in the element, DEL in the file", u"@1;X\tY;/a\x7F.pas;WARN7;t;5;6",
       u"@1;X Y;/a\x7F.pas;WARN7;t;5;6"},
      {"failure message keeps its line break", u"Error loading A\nSee the log",
       u"Error loading A\nSee the log"},
      {"NUL in a failure message", u"Error\0 loading"s, u"Error  loading"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FitResultLine(c.Line), c.Fitted);
  }
  // An overlong finding line is cleaned before it is shortened.
  const std::u16string Long = u"@1;;/m.pas;WARN1;" + std::u16string(300, u'\n') + u";5;6";
  const std::u16string Fitted = FitResultLine(Long);
  EXPECT_EQ(Fitted.find(u'\n'), std::u16string::npos);
  EXPECT_TRUE(Fitted.ends_with(u";5;6"));
}

TEST(RunnerBlocksTest, AnOverlongFindingLineKeepsItsFieldsAndLosesTitleCharacters) {
  struct TCase {
    const char* Name;
    std::u16string Head;   // everything before the title
    std::u16string Title;
    std::u16string Tail;   // ";" line ";" help
  };
  const TCase cases[] = {
      {"plain title", u"@2;TStock.Count;/src/Stock.pas;CONV19;", Repeat(u"abc", 400), u";123;4567"},
      {"title of pairs", u"@1;X;/a.pas;WARN4;", u"T" + Repeat(u"\U0001F600", 400), u";9;10"},
      {"pairs the other way", u"@1;X;/a.pas;WARN4;", Repeat(u"\U0001F600", 400), u";9;10"},
      {"title with ;", u"@0;;;;", u"Cannot parse; " + Repeat(u"x;", 400), u";0;0"},
      {"file with ;", u"@3;Y;/a;b/c.pas;OPTI8;", Repeat(u"t", 300), u";42;7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string line = c.Head + c.Title + c.Tail;
    ASSERT_GT(line.size(), LvxSlotChars);
    const std::u16string fitted = FitResultLine(line);
    EXPECT_GE(fitted.size(), LvxSlotChars - 1);
    EXPECT_LE(fitted.size(), LvxSlotChars);
    EXPECT_FALSE(HasLoneSurrogate(fitted));
    ASSERT_TRUE(fitted.starts_with(c.Head));
    ASSERT_TRUE(fitted.ends_with(c.Tail));
    const std::u16string_view title(fitted.data() + c.Head.size(),
                                    fitted.size() - c.Head.size() - c.Tail.size());
    EXPECT_TRUE(c.Title.starts_with(title));
    std::optional<TFindingLine> original = ParseFindingLine(Utf16ToUtf8(line));
    std::optional<TFindingLine> shortened = ParseFindingLine(Utf16ToUtf8(fitted));
    ASSERT_TRUE(original && shortened);
    EXPECT_EQ(shortened->Kind, original->Kind);
    EXPECT_EQ(shortened->Element, original->Element);
    EXPECT_EQ(shortened->File, original->File);
    EXPECT_EQ(shortened->CheckId, original->CheckId);
    EXPECT_EQ(shortened->Line, original->Line);
    EXPECT_EQ(shortened->Help, original->Help);
  }
}

// A finding in a deep folder keeps what finds it again: its kind, file,
// check, line and help. What gives way is its element first and then the
// end of a long title; a path that leaves no room for the title keeps its
// end (the file's name) and the title says so.
TEST(RunnerBlocksTest, AnOverlongFindingLineGivesUpItsElementAndTitleBeforeItsCheckLineAndPath) {
  const std::u16string deep = u"/" + std::u16string(222, u'd') + u"/Stock.pas";  // 233 units
  struct TCase {
    const char* Name;
    std::u16string Element, File, Title;
    bool ElementWhole, TitleWhole, PathWhole;
  };
  const TCase cases[] = {
      {"deep folder, short element", u"TStock.FCount", u"/" + std::u16string(190, u'd') + u"/S.pas",
       u"Variable is set but never used", false, true, true},
      {"deeper folder, no room for the title", u"TStock.FCount",
       u"/" + std::u16string(200, u'd') + u"/S.pas", u"Variable is set but never used", false,
       false, false},
      {"deep folder, long element", u"TStockItems.UpdateQuantityFromSupplierOrder",
       u"/" + std::u16string(180, u'd') + u"/S.pas", u"Local variable is set but never used",
       false, true, true},
      {"long element, short title", Repeat(u"TLongName.", 300), u"/src/S.pas", u"Duplicate lines",
       false, true, true},
      {"element of pairs", Repeat(u"\U0001F600", 300), u"/src/S.pas", Repeat(u"\U0001F600", 300),
       false, false, true},
      {"path alone too long", u"TStock.FCount", u"/" + std::u16string(150, u'a') + deep,
       u"Variable is set but never used", false, false, false},
      {"one long file name", u"E", u"/" + std::u16string(300, u'f') + u".pas", u"Title", false,
       false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string line =
        u"@1;" + c.Element + u";" + c.File + u";WARN5;" + c.Title + u";1234;2160";
    ASSERT_GT(line.size(), LvxSlotChars);
    const std::u16string fitted = FitResultLine(line);
    EXPECT_LE(fitted.size(), LvxSlotChars);
    if (c.PathWhole) {
      EXPECT_GE(fitted.size(), LvxSlotChars - 1);
    }
    EXPECT_FALSE(HasLoneSurrogate(fitted));
    std::optional<TFindingLine> f = ParseFindingLine(Utf16ToUtf8(fitted));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Kind, 1);
    EXPECT_EQ(f->CheckId, "WARN5");
    EXPECT_EQ(f->Line, "1234");
    EXPECT_EQ(f->Help, "2160");
    const std::u16string element = Utf8ToUtf16(f->Element);
    const std::u16string title = Utf8ToUtf16(f->Title);
    const std::u16string file = Utf8ToUtf16(f->File);
    EXPECT_EQ(element == c.Element, c.ElementWhole) << f->Element;
    if (c.PathWhole) {
      EXPECT_EQ(file, c.File);
      EXPECT_TRUE(c.Element.starts_with(element));
      EXPECT_TRUE(c.Title.starts_with(title)) << f->Title;
      EXPECT_EQ(title == c.Title, c.TitleWhole) << f->Title;
      // Both shortened: the element gave way first.
      if (!c.ElementWhole && !c.TitleWhole) {
        EXPECT_LT(element.size(), title.size());
      }
    } else {
      // The end of the path, from a folder's start when one fits.
      EXPECT_TRUE(file.starts_with(u".../") || file.starts_with(u"...f")) << f->File;
      EXPECT_TRUE(c.File.ends_with(file.substr(3))) << f->File;
      EXPECT_EQ(f->Element, "");
      EXPECT_TRUE(title.starts_with(u"(path too long for the runner) ")) << f->Title;
    }
  }
  // The sample's findings in a 223-character folder lose none of these.
  const std::u16string sample = u"@1;TStockList.Add;/" + std::u16string(222, u's') +
                                u"/Stock.pas;WARN47;Duplicate lines;64;1970";
  std::optional<TFindingLine> f = ParseFindingLine(Utf16ToUtf8(FitResultLine(sample)));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->CheckId, "WARN47");
  EXPECT_EQ(f->Line, "64");
  EXPECT_TRUE(f->File.ends_with("/Stock.pas"));
}

// The sample's findings in ever deeper folders: a deeper folder never reads
// better than a shallower one. The element gives way first; a title that no
// longer fits beside the whole path takes the long-path form, which keeps
// it whole, so the title never shrinks to a few characters on the way.
TEST(RunnerBlocksTest, ADeeperFolderNeverKeepsMoreOfAFindingThanAShallowerOne) {
  struct TFinding {
    const char* Name;
    std::u16string Element, Check, Title, Tail;
  };
  const TFinding findings[] = {
      {"unused local", u"Unused : Integer", u"REDU1", u"Identifiers never used", u";117;2500"},
      {"result ignored", u"Add", u"REDU12",
       u"Functions called only as procedures (result ignored)", u";85;2510"},
      {"long title", u"TStockList.Find", u"WARN8",
       u"Local variables that may be referenced by unknown subprogram before they are set",
       u";91;2160"},
      {"long element", u"TInventoryForm.UpdateTotalsFromSupplierOrders.Count : Integer",
       u"REDU24", u"Local identifiers never used", u";117;2730"},
  };
  const std::u16string_view tooLong = u"(path too long for the runner) ";
  for (const TFinding& c : findings) {
    std::size_t lastElement = c.Element.size();
    bool longForm = false;
    for (std::size_t folderLength = 180; folderLength <= 240; ++folderLength) {
      SCOPED_TRACE(std::string(c.Name) + " in a folder of " + std::to_string(folderLength));
      const std::u16string file = u"/tmp/" + std::u16string(folderLength - 5, u'd') + u"/Stock.pas";
      const std::u16string line =
          u"@4;" + c.Element + u";" + file + u";" + c.Check + u";" + c.Title + c.Tail;
      const std::u16string fitted = FitResultLine(line);
      EXPECT_LE(fitted.size(), LvxSlotChars);
      std::optional<TFindingLine> f = ParseFindingLine(Utf16ToUtf8(fitted));
      ASSERT_TRUE(f);
      EXPECT_EQ(Utf8ToUtf16(f->CheckId), c.Check);
      EXPECT_EQ(u";" + Utf8ToUtf16(f->Line) + u";" + Utf8ToUtf16(f->Help), c.Tail);
      const std::u16string element = Utf8ToUtf16(f->Element);
      const std::u16string title = Utf8ToUtf16(f->Title);
      if (Utf8ToUtf16(f->File) == file) {
        // Once the path had to give way, a deeper folder does not get it back.
        EXPECT_FALSE(longForm);
        EXPECT_TRUE(c.Element.starts_with(element)) << f->Element;
        EXPECT_EQ(title, c.Title) << f->Title;
      } else {
        longForm = true;
        EXPECT_TRUE(f->File.starts_with(".../") && f->File.ends_with("/Stock.pas")) << f->File;
        EXPECT_EQ(element, u"");
        EXPECT_EQ(title, std::u16string(tooLong) + c.Title) << f->Title;
      }
      EXPECT_LE(element.size(), lastElement) << f->Element;
      lastElement = element.size();
    }
    EXPECT_TRUE(longForm) << "the deepest folders leave no room for the whole path";
  }
}

TEST(RunnerBlocksTest, OtherOverlongLinesAreCutAtTheirEnd) {
  struct {
    const char* Name;
    std::u16string Line;
    std::size_t Kept;
  } cases[] = {
      {"plain line", std::u16string(300, u'p'), 256},
      {"pair across the cut", std::u16string(255, u'p') + Repeat(u"\U0001F600", 20), 255},
      {"pair before the cut", std::u16string(254, u'p') + Repeat(u"\U0001F600", 20), 256},
      {"@ line that is no finding", u"@" + std::u16string(300, u'q'), 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string fitted = FitResultLine(c.Line);
    EXPECT_EQ(fitted, c.Line.substr(0, c.Kept));
  }
}

TEST(RunnerBlocksTest, TheParameterRecordCarriesTheRunsArgumentsAndRefusesOverlongTexts) {
  auto params = std::make_unique<TLvxRunnerParams>();
  std::memset(params.get(), 0xAB, sizeof *params);
  const TLvxAnalyzerOptions options = AllChecksOptions();
  EXPECT_EQ(FillRunnerParams(*params, 107, "Debug", "", options, "/p/Inventory.dpr", true), "");
  EXPECT_EQ(params->Compiler, 107);
  EXPECT_EQ(SlotText(params->Configuration), u"Debug");
  // A whole-project run: the only-reported path is a NUL first.
  EXPECT_EQ(params->OnlyReportedPath[0], u'\0');
  EXPECT_EQ(SlotText(params->ProjectPath), u"/p/Inventory.dpr");
  EXPECT_EQ(params->QuickAnalysis, 1);
  EXPECT_EQ(std::memcmp(&params->Options, &options, sizeof options), 0);
  EXPECT_EQ(params->Reserved1, 0);
  EXPECT_EQ(params->Reserved2[0] | params->Reserved2[1], 0);
  for (std::uint8_t b : params->Reserved3) EXPECT_EQ(b, 0);
  // Behind each text's NUL the field is zero.
  EXPECT_EQ(params->Configuration[LvxSlotChars], u'\0');

  const std::string path = "/" + std::string(256, 'd') + ".dpr";
  EXPECT_EQ(FillRunnerParams(*params, 107, "Debug", "", options, path, false),
            "The project path is longer than 256 characters: " + path);
  EXPECT_EQ(SlotText(params->ProjectPath).size(), LvxSlotChars);
  EXPECT_NE(FillRunnerParams(*params, 107, std::string(257, 'c'), "", options, "/p.dpr", false)
                .find("The build configuration"),
            std::string::npos);
  // 256 characters of a non-ASCII text fit, as UTF-16 code units count.
  EXPECT_EQ(FillRunnerParams(*params, 107, "", "/" + std::string(255, 'x'), options,
                             "/\u00e4" + std::string(254, 'x'), false),
            "");
}

}  // namespace
}  // namespace lvx

namespace lvx {
namespace {

// A process id that names no process any more: a child that has ended and
// been reaped.
int GoneProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<int>(child);
}

TEST(RunnerBlocksTest, TheNextRunRemovesOnlyOurBlocksOfHostsThatAreGone) {
  const std::string gone = std::to_string(GoneProcessId());
  const std::string live = std::to_string(::getpid());
  const std::string token = ".1.0123456789abcdef";
  const bool root = ::geteuid() == 0;
  const struct {
    std::string Name;
    bool Removed;
    bool OtherUser = false;
  } cases[] = {
      {std::string("/") + DataBlockBaseName + "." + gone + token, true},
      {std::string("/") + ParamsBlockBaseName + "." + gone + token, true},
      {std::string("/") + DataBlockBaseName + "." + live + token, false},
      {korvane::UniqueSharedMemoryName(ParamsBlockBaseName), false},
      // Not a run's name: another base, no counter, a short token.
      {"/ValdrinLvxOther." + gone + token, false},
      {std::string("/") + DataBlockBaseName + "." + gone + ".0123456789abcdef", false},
      {std::string("/") + DataBlockBaseName + "." + gone + ".1.0123", false},
      {"/Lintrove." + gone + token, false},
      {std::string("/") + ParamsBlockBaseName + "." + gone + ".2.0123456789abcdef", false, true},
  };
  std::vector<korvane::TSharedMemory> blocks;
  struct TUnlink {
    std::vector<std::string> Names;
    ~TUnlink() {
      for (const std::string& n : Names) korvane::UnlinkSharedMemory(n);
    }
  } unlink;
  for (const auto& c : cases) {
    if (c.OtherUser && !root) continue;
    blocks.push_back(korvane::TSharedMemory::CreateNew(c.Name, 64));
    unlink.Names.push_back(c.Name);
    if (c.OtherUser) {
      ASSERT_EQ(::chown(("/dev/shm" + c.Name).c_str(), 65534, 65534), 0);
    }
  }
  // A run of another test process may remove the blocks of the gone host
  // first; none removes the others.
  const std::vector<std::string> removed = RemoveBlocksOfGoneHosts();
  for (const auto& c : cases) {
    if (c.OtherUser && !root) continue;
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(std::filesystem::exists("/dev/shm" + c.Name), !c.Removed);
    if (!c.Removed) {
      EXPECT_EQ(std::count(removed.begin(), removed.end(), c.Name), 0);
    }
  }
}

}  // namespace
}  // namespace lvx
