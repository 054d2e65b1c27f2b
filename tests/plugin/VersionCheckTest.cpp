/*
 * Follows the check for a newer version from parsing its text, through the web request and the
 * background thread, to the wizard's announcement. The pages come from a local server, whose
 * address goes straight to the functions or reaches the wizard through an environment variable.
 * That variable and the options must be in place before StartWizard, because the check begins
 * there. The wizard cases then run a command and compare the message boxes, the options in memory
 * and the stored ini file.
 */
#include "plugin/VersionCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "core/PlatformTestSupport.h"
#include "plugin/AppInfo.h"
#include "plugin/LocalHttpServer.h"
#include "plugin/PluginTestSupport.h"
#include "plugin/WizardTestSupport.h"

namespace lintrove {
namespace {

using ::testing::HasSubstr;
using testing::TLocalHttpServer;

using TVersion = std::tuple<int, int, int, int>;

// Starting at -1 shows that the parser writes all four numbers: one it left alone would come back
// as -1 and not as the expected 0.
TVersion Parsed(std::string_view Text) {
  int a = -1, b = -1, c = -1, d = -1;
  ParseVersionText(Text, a, b, c, d);
  return {a, b, c, d};
}

// Parsing is lenient and IsVersionText is strict. "9.x.3.4" parses to 9, 0, 3, 4, yet "9.14.0.x"
// is no version text, so a zero from the parser does not prove that a zero was written. In
// "1.2.3.4.5" the fourth part takes all that follows the third dot and is no number.
TEST(VersionText, FourNumbersAreReadWithMissingOrBadPartsAsZero) {
  const struct {
    const char* Text;
    TVersion Expected;
  } cases[] = {
      {"9.14.0.1", {9, 14, 0, 1}}, {"9.1.0.10", {9, 1, 0, 10}}, {"10", {10, 0, 0, 0}},
      {"9.2", {9, 2, 0, 0}},       {"", {0, 0, 0, 0}},          {"a.b.c.d", {0, 0, 0, 0}},
      {"9.x.3.4", {9, 0, 3, 4}},   {"1.2.3.4.5", {1, 2, 3, 0}},  // the build is "4.5"
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.Text), c.Expected) << c.Text;

  // Fewer than four numbers stand for the version with the missing ones 0.
  for (const char* good : {"9.14.0.1", "0.0.0.0", "123456789.1.1.1", "9.15.0", "10.0", "10"})
    EXPECT_TRUE(IsVersionText(good)) << good;
  // Nine digits in a part pass above and ten fail here; every nine-digit number fits a 32-bit int,
  // which not every ten-digit one does. Blanks are refused too, so the page reader has to trim
  // before it asks.
  for (const char* bad : {"", "9.14.0.1.2", "9.14.0.x", "9..0.1", " 9.1.0.0", "9.", ".9",
                          "9.14.", "1234567890.1.1.1", "-1.0.0.0", "Not found"})
    EXPECT_FALSE(IsVersionText(bad)) << bad;
}

// What the page answered and which version, if any, it gives.
struct TPageCase {
  const char* Name;
  int Status;
  std::string Body;
  const char* Version;  // nullptr: the page gives none
};

// A page of more than 100 characters with Body between its body tags.
std::string LongPage(std::string_view Body) {
  // This frame alone is longer than 100 characters, so even a short Body is looked for between the
  // tags.
  return "<!DOCTYPE html>\n<html><head><title>The newest Lintrove version</title>"
         "<meta charset=\"utf-8\"></head>\n<body>" + std::string(Body) + "</body></html>\n";
}

TEST(VersionPage, OnlyAStatus200PageWithAVersionTextGivesAVersion) {
  const TPageCase cases[] = {
      {"alone", 200, "9.15.0.0", "9.15.0.0"},
      {"alone with blanks", 200, "  9.15.0.0\r\n", "9.15.0.0"},
      {"between the body tags", 200, LongPage("9.15.2.7"), "9.15.2.7"},
      {"between the tags with blanks", 200, LongPage("\n 9.15.2.7 \n"), "9.15.2.7"},
      {"a page of 100 characters", 200, std::string(92, ' ') + "9.15.0.0", "9.15.0.0"},
      {"more than 100 characters between the tags", 200, LongPage(std::string(101, '9')),
       nullptr},
      {"a long page without the tags", 200, std::string(200, ' ') + "9.15.0.0", nullptr},
      {"tags in another case", 200, "<BODY>" + std::string(120, ' ') + "9.15.0.0</BODY>",
       nullptr},
      // An answer of another status gives no version, whatever its body.
      {"an error page", 404, "404", nullptr},
      {"a server error with a version", 500, "9.15.0.0", nullptr},
      {"text", 200, "Not found", nullptr},
      {"three numbers", 200, "9.15.0", "9.15.0"},
      {"two numbers", 200, "10.0", "10.0"},
      {"empty", 200, "", nullptr},
      {"longer than the cap", 200, std::string(70 * 1024, ' ') + "9.15.0.0", nullptr},
  };
  for (const TPageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLocalHttpServer server({c.Status, c.Body});
    int a = 0, b = 0, r = 0, d = 0;
    std::string text;
    if (c.Version) {
      EXPECT_TRUE(GetVersionFromPage(server.Url(), a, b, r, d, text));
      EXPECT_EQ(text, c.Version);
      EXPECT_EQ(TVersion(a, b, r, d), Parsed(c.Version));
    } else {
      // EXPECT_THROW would check the type but not the message, which names this server's address.
      // ADD_FAILURE lets the loop go on to the other pages, where FAIL would leave the test.
      try {
        GetVersionFromPage(server.Url(), a, b, r, d, text);
        ADD_FAILURE() << "no error";
      } catch (const korvane::EKorvaneError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not get version info from " + server.Url());
      }
    }
  }
}

TEST(VersionPage, NewerMeansGreaterNumberByNumber) {
  const struct {
    const char* Page;
    TVersion Own;
    bool Newer;
  } cases[] = {
      {"9.1.0.10", {9, 1, 0, 9}, true},    // numbers, not texts
      {"9.1.0.9", {9, 1, 0, 9}, false},    // equal
      {"9.1.0.8", {9, 1, 0, 9}, false},    // older
      {"10.0.0.0", {9, 99, 99, 99}, true},
      {"9.2.0.0", {9, 1, 5, 5}, true},
      {"9.1.0.0", {9, 2, 0, 0}, false},
      // The parts a version text leaves out count as 0.
      {"10.0", {9, 14, 0, 1}, true},
      {"9.15", {9, 14, 0, 1}, true},
      {"9.14", {9, 14, 0, 1}, false},
      {"9.14.0", {9, 14, 0, 0}, false},
  };
  for (const auto& c : cases) {
    TLocalHttpServer server({200, c.Page});
    std::string text;
    const auto [a, b, r, d] = c.Own;
    EXPECT_EQ(IsNewerVersionAvailable(server.Url(), a, b, r, d, false, text), c.Newer) << c.Page;
    // The text is filled in even when the page's version is not newer, so a caller has to go by
    // the result and not by a text that is present.
    EXPECT_EQ(text, c.Page);
  }

  // No version: false, or the page's error again when asked for.
  TLocalHttpServer missing({404, "404"});
  std::string text;
  EXPECT_FALSE(IsNewerVersionAvailable(missing.Url(), 0, 0, 0, 0, false, text));
  EXPECT_THROW(IsNewerVersionAvailable(missing.Url(), 0, 0, 0, 0, true, text),
               korvane::EKorvaneError);
}

TEST(VersionPage, OnlyAVersionAboveThePluginsOwnIsNewer) {
  // The rows below are chosen around this number. When the plug-in's version changes, the test
  // stops here, before they give misleading failures.
  ASSERT_EQ(GetModuleVersionText(), "9.14.0.1");
  const struct {
    const char* Page;
    const char* Newer;
  } cases[] = {{"9.14.0.2", "9.14.0.2"}, {"9.14.0.1", ""}, {"9.13.99.99", ""}, {"9.14", ""},
               {"10.0", "10.0"}, {"9.15", "9.15"}};
  for (const auto& c : cases) {
    TLocalHttpServer server({200, c.Page});
    std::string found = "before";
    GetNewerVersion(server.Url(), false, found);
    EXPECT_EQ(found, c.Newer) << c.Page;
  }
}

TEST(VersionPage, ARequestGivesUpAtItsTimeOutOrWhenStopped) {
  // The third field makes the server take the connection and never answer, so only the time-out or
  // a stop can end a request.
  TLocalHttpServer silent({200, "", true});
  std::string text = "before";
  THttpLimits limits;
  limits.TotalTimeoutMs = 200;
  EXPECT_FALSE(HttpGetText(silent.Url(), text, limits));
  // A failed request empties the text, so "before" cannot be mistaken for an answer.
  EXPECT_EQ(text, "");

  // A check still waiting for the server when its owner goes: the request
  // is stopped and the thread joined (without the stop, the owner would
  // wait for the hour-long time-out).
  {
    THttpLimits patient;
    patient.TotalTimeoutMs = 3600 * 1000;
    const std::string url = silent.Url();
    // The timed-out request above was connection one, so the wait below is for two. It makes sure
    // that this request is under way when the scope ends and the owner stops it. The address and
    // the limits are captured by value for use on the other thread.
    TVersionCheck check([url, patient](std::stop_token Stop) {
      std::string page;
      return HttpGetText(url, page, patient, Stop) ? page : std::string("failed");
    });
    while (silent.Connections() < 2) std::this_thread::yield();
  }
  while (silent.ClosedByClient() < 2) std::this_thread::yield();

  // Nothing listens: no answer, no text.
  EXPECT_FALSE(HttpGetText("http://127.0.0.1:1/LvxV2.htm", text));
  // Only web addresses are asked.
  EXPECT_FALSE(HttpGetText("file:///etc/hostname", text));
}

// The answer can be taken once; after that there is nothing to take. Work that throws still counts
// as done and hands over an empty text, so a caller can tell "finished without a version" from
// "nothing to take".
TEST(VersionCheckThread, HandsItsAnswerOverOnceWhenDone) {
  TVersionCheck check([](std::stop_token) { return std::string("9.15.0.0"); });
  check.Wait();
  EXPECT_EQ(check.TakeResult(), std::optional<std::string>("9.15.0.0"));
  EXPECT_EQ(check.TakeResult(), std::nullopt);

  TVersionCheck failing([](std::stop_token) -> std::string { throw std::runtime_error("x"); });
  failing.Wait();
  EXPECT_EQ(failing.TakeResult(), std::optional<std::string>(""));
}

// The wizard with the version page served by a local server.
class WizardVersionTest : public WizardTest {
 protected:
  // Analysis commands are refused (no family on), so each one shows the
  // announcement, if any, and then its refusal.
  void WriteRefusingOptions(const std::string& More = "") {
    // More goes in front of the [Reports] header, because a key written after it would belong to
    // that section.
    WriteOptions(More + "\n[Reports]\nAlertsEnabled=0\nConventionsEnabled=0\n"
                        "OptimizationsEnabled=0\nReductionsEnabled=0");
  }
  // Waiting here makes the answer ready before any command, so the tests do not depend on timing.
  // A failed ASSERT leaves only this helper, not the test that called it.
  void StartAndWait() {
    StartWizard();
    ASSERT_NE(Wizard->VersionCheck(), nullptr);
    Wizard->VersionCheck()->Wait();
  }
  // The texts of the information boxes shown.
  std::vector<std::string> Informations() {
    // Going by the caption leaves out the refusal box, which has another one.
    std::vector<std::string> texts;
    for (const auto& box : Ide.MessageBoxes)
      if (box.Caption == "Information") texts.push_back(box.Text);
    return texts;
  }
  // Gives the whole "Key=value" line, or "(none)", which tells a missing key from one stored with
  // an empty value. The line break in the search keeps a longer key with the same ending from
  // matching.
  std::string StoredLine(const std::string& Key) {
    const std::string ini = korvane::testing::ReadBytes(Config / "Valdrin/Lintrove/Lvx12.ini");
    const std::size_t at = ini.find("\n" + Key + "=");
    if (at == std::string::npos) return "(none)";
    const std::size_t end = ini.find_first_of("\r\n", at + 1);
    // With the break at 10 and the next one at 20, this takes 9 characters from 11 on. On a last
    // line without a break, end is npos and substr stops at the end of the text.
    return ini.substr(at + 1, end - at - 1);
  }
  // An earlier setting is destroyed before the new one is made, so a loop can point the wizard at
  // one server after another.
  void UsePage(const TLocalHttpServer& Server) { Page.emplace("LINTROVE_VERSION_PAGE", Server.Url()); }

  // Kept in the fixture so that the variable stays set after UsePage returns.
  std::optional<korvane::testing::ScopedEnv> Page;
};

const std::string kAnnouncement =
    "There is a newer version 9.15.0.0 available at our web site.\r\n"
    "Your current version is 9.14.0.1";

TEST_F(WizardVersionTest, ANewerVersionIsAnnouncedOnceAtTheNextAnalysisCommand) {
  TLocalHttpServer server({200, "9.15.0.0"});
  UsePage(server);
  WriteRefusingOptions();
  OpenShop();
  StartAndWait();
  // Found, but nothing is shown before an analysis command.
  EXPECT_TRUE(Ide.MessageBoxes.empty());

  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  // The announcement comes first and the refusal second, so a version is announced even when the
  // run itself is then refused.
  ASSERT_EQ(Ide.MessageBoxes.size(), 2u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Information");
  EXPECT_EQ(Ide.MessageBoxes[0].Text, kAnnouncement);
  EXPECT_EQ(Ide.MessageBoxes[1].Text,
            "There are no active report items. Please check your options.");
  EXPECT_EQ(Wizard->OptionsHandler().Options().LastInformedVersion, "9.15.0.0");

  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_EQ(Informations().size(), 1u);
  Wizard.reset();
  EXPECT_EQ(StoredLine("LastInformedVersion"), "LastInformedVersion=9.15.0.0");

  // The next start of the IDE finds the same version: not announced again.
  Ide.MessageBoxes.clear();
  StartAndWait();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_TRUE(Informations().empty());
  // Two connections show that the second start did ask again and kept quiet because of the stored
  // version, not because the check was left out.
  EXPECT_EQ(server.Connections(), 2);
}

TEST_F(WizardVersionTest, AnAnswerThatComesAfterAnAnalysisCommandIsAnnouncedWhenItComes) {
  // The fourth field holds the answer back until Answer is called, which fixes the order: first
  // the command, then the answer.
  TLocalHttpServer server({200, "9.15.0.0", false, true});
  UsePage(server);
  WriteRefusingOptions();
  OpenShop();
  StartWizard();
  while (server.Connections() < 1) std::this_thread::yield();
  // The command finds the check still asking: nothing to announce yet.
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_TRUE(Informations().empty());
  server.Answer();
  // No further command is given: the box has to come out of the message loop. The 30 seconds are
  // only an upper limit, as the loop ends when the box is there.
  ASSERT_TRUE(
      Ide.RunMessageLoop([&] { return !Informations().empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(Informations(), std::vector<std::string>{kAnnouncement});
  EXPECT_EQ(Wizard->OptionsHandler().Options().LastInformedVersion, "9.15.0.0");
  // Announced once; nothing keeps running for it.
  EXPECT_FALSE(Ide.AnyTimerEnabled());
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_EQ(Informations().size(), 1u);
}

// A version is remembered when it is shown, not when it is found. Otherwise a user who closes the
// IDE early would never hear of it.
TEST_F(WizardVersionTest, AVersionFoundButNeverShownIsNotRemembered) {
  TLocalHttpServer server({200, "9.15.0.0"});
  UsePage(server);
  WriteRefusingOptions();
  OpenShop();
  StartAndWait();
  Wizard.reset();  // the IDE closes before any analysis command
  EXPECT_EQ(StoredLine("LastInformedVersion"), "(none)");

  StartAndWait();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_EQ(Informations(), std::vector<std::string>{kAnnouncement});
}

TEST_F(WizardVersionTest, PagesThatGiveNoNewerVersionAnnounceAndStoreNothing) {
  const TPageCase cases[] = {
      {"the own version", 200, "9.14.0.1", nullptr},
      {"an older one", 200, "9.13.0.0", nullptr},
      // An answer of another status gives no version, whatever its body.
      {"an error page", 404, "404", nullptr},
      {"no version between the tags", 200, LongPage("Lintrove 9.15"), nullptr},
      {"a body above the cap", 200, std::string(70 * 1024, '9'), nullptr},
      {"announced before", 200, "9.15.0.0", nullptr},
  };
  for (const TPageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLocalHttpServer server({c.Status, c.Body});
    UsePage(server);
    const bool before = std::string_view(c.Name) == "announced before";
    WriteRefusingOptions(before ? "LastInformedVersion=9.15.0.0" : "");
    OpenShop();
    Ide.MessageBoxes.clear();
    StartAndWait();
    ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
    EXPECT_TRUE(Informations().empty());
    // A check without news must not mark the options as changed.
    EXPECT_FALSE(Wizard->OptionsHandler().IsDirty());
    EXPECT_EQ(Wizard->OptionsHandler().Options().LastInformedVersion,
              before ? "9.15.0.0" : "");
    // The server ends with this pass of the loop while the wizard belongs to the fixture, so the
    // wizard has to go first.
    Wizard.reset();
  }
}

TEST_F(WizardVersionTest, NoPageSetOrTheOptionOffAsksNothing) {
  TLocalHttpServer server({200, "9.15.0.0"});
  WriteOptions("");
  // No page is set yet at this point, so the wizard makes no check at all. The second half sets
  // the page and turns the option off instead.
  StartWizard();
  EXPECT_EQ(Wizard->VersionCheck(), nullptr);
  Wizard.reset();

  UsePage(server);
  WriteOptions("InformNewVersions=0");
  StartWizard();
  EXPECT_EQ(Wizard->VersionCheck(), nullptr);
  Wizard.reset();
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(WizardVersionTest, AServerThatNeverAnswersDoesNotHoldThePluginAtUnload) {
  TLocalHttpServer silent({200, "", true});
  UsePage(silent);
  WriteOptions("");
  StartWizard();
  while (silent.Connections() < 1) std::this_thread::yield();
  OpenShop(kShopTools);
  // An analysis meanwhile runs as usual; nothing is announced.
  ASSERT_TRUE(Execute(Wizard->FQuickAnalysisAction));
  EXPECT_TRUE(Informations().empty());
  Wizard.reset();  // stops the request and joins the thread
  while (silent.ClosedByClient() < 1) std::this_thread::yield();
}

// Two sides change the options here: the dialog and the announcement. If either saved a copy taken
// before the other's change, one of the two lines read at the end would be missing or old.
TEST_F(WizardVersionTest, TheRememberedVersionAndAnOptionsDialogChangeBothSurvive) {
  TLocalHttpServer server({200, "9.15.0.0"});
  UsePage(server);
  WriteRefusingOptions();
  OpenShop();
  StartAndWait();
  // The check has its answer while the user changes an option.
  Ide.DialogScript = {lvx::host::step::Click("chkShowToolbar"), lvx::host::step::Click("CmdOK")};
  ASSERT_TRUE(Execute(Wizard->FOptionsAction));
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_EQ(Informations(), std::vector<std::string>{kAnnouncement});
  Wizard.reset();
  EXPECT_EQ(StoredLine("LastInformedVersion"), "LastInformedVersion=9.15.0.0");
  EXPECT_EQ(StoredLine("ShowToolbar"), "ShowToolbar=0");
}

}  // namespace
}  // namespace lintrove
