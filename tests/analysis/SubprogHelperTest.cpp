// Which methods look like event handlers: the test that the checks of
// calls, parameters and properties share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/SubprogHelper.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Subprograms.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

class SubprogHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Handler = PreparedCodeHandler(std::string(KORVANE_FIXTURES_DIR) +
                                  "/analysis/subprogs/eventhandlers/Handlers.pas");
    Handler->Parse();
  }
  void TearDown() override {
    Handler.reset();
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }

  // The subprogram Name (a method when TypeName is given).
  TAbsSubprog* Sub(std::string_view TypeName, std::string_view Name) {
    TIdentifierLists& Ids = AnalysisGlobals->AllIds();
    for (const TIdList* List : {Ids.StrucProcsList.get(), Ids.ProcsList.get()}) {
      for (std::int32_t i = 0; List != nullptr && i < List->NumItems(); ++i) {
        auto* S = static_cast<TAbsSubprog*>(List->GetItem(i));
        if (!SameTextAscii(S->Name(), Name)) continue;
        if (TypeName.empty() ? S->Owner() == nullptr
                             : S->Owner() != nullptr && SameTextAscii(S->Owner()->Name(), TypeName))
          return S;
      }
    }
    ADD_FAILURE() << TypeName << "." << Name;
    return nullptr;
  }

  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler;
};

TEST_F(SubprogHelperTest, MethodsThatLookLikeEventHandlers) {
  const struct {
    const char* Type;
    const char* Name;
    bool Expected;
  } Cases[] = {
      // A form's method with a Sender first; one without, which the form
      // file does not name.
      {"TMainForm", "ButtonClick", true},
      {"TMainForm", "Refresh", false},
      // A control's method: only the name of the first parameter counts.
      {"TPanel", "Paint", true},
      {"TPanel", "Resize", false},
      {"TPanel", "Clear", false},
      // Any other class: only a method assigned somewhere.
      {"TPlain", "Run", false},
      {"TPlain", "Wired", true},
      // A routine that is no method, whatever its parameters.
      {"", "Standalone", false},
  };
  for (const auto& C : Cases) {
    const TAbsSubprog* S = Sub(C.Type, C.Name);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(MaybeEventHandler(S), C.Expected) << C.Type << "." << C.Name;
  }
}

TEST_F(SubprogHelperTest, AFormMethodTheFormFileNamesIsAnEventHandler) {
  TAbsSubprog* S = Sub("TMainForm", "Wire");
  ASSERT_NE(S, nullptr);
  EXPECT_FALSE(MaybeEventHandler(S));
  S->SetFormRef(true);
  EXPECT_TRUE(MaybeEventHandler(S));
}

}  // namespace
}  // namespace korvane::testing
