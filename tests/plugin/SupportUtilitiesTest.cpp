/*
 * Checks the help, cursor and trace helpers against a headless IDE that records help requests and
 * holds the screen cursor as a plain value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plugin/HelpFile.h"
#include "plugin/HourGlassCursor.h"
#include "plugin/PluginTestSupport.h"
#include "plugin/Trace.h"

namespace lintrove {
namespace {

namespace fs = std::filesystem;

class SupportUtilitiesTest : public PluginTest {
 protected:
  // The path given to SetHelpFile outlives the test object, so it is cleared here to keep it from
  // reaching the next case.
  void TearDown() override {
    SetHelpFile("");
    PluginTest::TearDown();
  }
};

TEST_F(SupportUtilitiesTest, HelpWithoutItsFileRaisesAndAsksNoViewer) {
  SetHelpFile("/nonexistent/folder/Lvx.chm");
  try {
    ShowHelpContents();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Cannot find help file: /nonexistent/folder/Lvx.chm");
  }
  EXPECT_THROW(ShowHelpContext(2560), std::exception);
  // An empty path raises just as a path to a missing file does.
  SetHelpFile("");
  EXPECT_THROW(CheckHelpFile(), std::exception);
  EXPECT_TRUE(Ide.HelpRequests.empty());
}

TEST_F(SupportUtilitiesTest, HelpWithItsFileAsksTheViewerForContentsOrAContext) {
  // The process id in the name keeps test runs side by side from removing each other's file. Its
  // content is no real help file, so its presence is enough for the request to go out.
  fs::path file = fs::temp_directory_path() / ("LvxHelp" + std::to_string(::getpid()) + ".chm");
  std::ofstream(file) << "help";
  SetHelpFile(file.string());
  ShowHelpContents();
  ShowHelpContext(-1);  // a context the file lacks still goes to the viewer
  fs::remove(file);
  ASSERT_EQ(Ide.HelpRequests.size(), 2u);
  EXPECT_EQ(Ide.HelpRequests[0].HelpFile, file.string());
  EXPECT_EQ(Ide.HelpRequests[0].Command, THelpCommand::DisplayTableOfContents);
  EXPECT_EQ(Ide.HelpRequests[1].Command, THelpCommand::HelpContext);
  EXPECT_EQ(Ide.HelpRequests[1].Data, -1);
}

TEST_F(SupportUtilitiesTest, EachHourGlassHolderPutsBackTheCursorItFound) {
  {
    // The first holder saves crDefault and the second crHourGlass. The order of release decides
    // which of the two is written back last.
    IHourGlassCursor first = THourGlassCursor::ShowCursor();
    IHourGlassCursor second = THourGlassCursor::ShowCursor();
    EXPECT_EQ(Ide.ScreenCursor, TCursor::crHourGlass);
    second.reset();
    first.reset();  // reverse order: the cursor from before both
    EXPECT_EQ(Ide.ScreenCursor, TCursor::crDefault);
  }
  {
    IHourGlassCursor first = THourGlassCursor::ShowCursor();
    IHourGlassCursor second = THourGlassCursor::ShowCursor();
    first.reset();
    second.reset();  // creation order: the second found the hourglass
    EXPECT_EQ(Ide.ScreenCursor, TCursor::crHourGlass);
  }
  // The block above left the hourglass on, so the next part needs the default set by hand.
  Ide.ScreenCursor = TCursor::crDefault;
  Ide.ScreenExists = false;
  { IHourGlassCursor held = THourGlassCursor::ShowCursor(); }
  EXPECT_EQ(Ide.ScreenCursor, TCursor::crDefault);
}

TEST(SupportUtilities, TheTraceHookDoesNothing) {
  // Compared with the state before, so a log already on the machine does not fail the test.
  const auto before = fs::exists("C:\\TEMP\\Lintrove12Log.txt");
  EXPECT_NO_THROW(Trace(GetTraceLogPath(), "Exception in ReadOptions: x"));
  EXPECT_EQ(fs::exists("C:\\TEMP\\Lintrove12Log.txt"), before);
}

}  // namespace
}  // namespace lintrove
