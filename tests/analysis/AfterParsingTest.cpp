// The completion of a run's model after parsing, as the report pass finds
// it: what the identifier lists keep, the predefined names the project may
// shadow, members reached indirectly, the order of the references of an
// assignment's line, generic declarations and their instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/ReportFilter.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

std::string CompletionFixture() {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/report/completion/Completion.pas";
}

class AfterParsingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Handler = PreparedCodeHandler(CompletionFixture());
    // Expressions are recorded (and linked to references) for the
    // expression checks.
    TExprSelectedReports Selected{};
    Selected.Include(TExprReport::rsWARN46);
    Handler->SetExprSelectedReports(Selected);
    Handler->Parse();
  }
  void TearDown() override {
    Handler.reset();
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }

  TIdentifierLists& Ids() { return AnalysisGlobals->AllIds(); }

  // The elements of List named Name (any letter case), in list order.
  static std::vector<TAbsElement*> Named(const TIdList& List, std::string_view Name) {
    std::vector<TAbsElement*> R;
    for (std::int32_t i = 0; i < List.NumItems(); ++i)
      if (SameTextAscii(TextBeforeGeneric(List.GetItem(i)->Name()), Name))
        R.push_back(List.GetItem(i));
    return R;
  }
  static std::string TextBeforeGeneric(const std::string& S) { return S.substr(0, S.find('<')); }

  // The method Name of the class TypeName.
  TAbsBaseElement* Method(std::string_view TypeName, std::string_view Name) {
    for (TAbsElement* E : Named(*Ids().StrucProcsList, Name)) {
      auto* M = static_cast<TAbsBaseElement*>(E);
      if (M->Owner() && SameTextAscii(TextBeforeGeneric(M->Owner()->Name()), TypeName)) return M;
    }
    ADD_FAILURE() << TypeName << "." << Name;
    return nullptr;
  }

  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler;
};

TEST_F(AfterParsingTest, ListsKeepOnlyWhatMayBeReported) {
  // Neither predefined declarations nor placeholders stay listed.
  for (TIdList* List : Ids().AllLists()) {
    if (List == nullptr || List == Ids().ThirdPartyIds.get()) continue;
    for (std::int32_t i = 0; i < List->NumItems(); ++i) {
      const TAbsElement* E = List->GetItem(i);
      ASSERT_NE(E, nullptr);
      EXPECT_FALSE(E->PreDefined()) << E->Name();
      EXPECT_TRUE(E->Declared()) << E->Name();
      EXPECT_EQ(AsciiUpperCase(E->Name()).find("DUMMY"), std::string::npos) << E->Name();
    }
  }
  EXPECT_EQ(Named(*Ids().VarsList, "Count").size(), 1u);
  EXPECT_EQ(Named(*Ids().VarsList, "Boxes").size(), 1u);
  // The parameters of interface methods are never reported.
  EXPECT_EQ(Named(*Ids().ParamsList, "Value").size(), 1u);
  EXPECT_TRUE(Named(*Ids().ParamsList, "Scale").empty());
}

TEST_F(AfterParsingTest, PredefinedNamesAreKeptOnceAndNeverTheGenericPlaceholder) {
  TQuorDictionaryString& Predefined = Handler->PredefinedIdentifiers();
  EXPECT_TRUE(Predefined.ExistsKey("Integer"));
  EXPECT_TRUE(Predefined.ExistsKey("WriteLn"));
  EXPECT_FALSE(Predefined.ExistsKey("T"));
}

TEST_F(AfterParsingTest, OverriddenThreadExecuteIsPossiblyUsed) {
  TAbsBaseElement* Worker = Method("TWorker", "Execute");
  TAbsBaseElement* SubJob = Method("TSubJob", "Execute");
  ASSERT_NE(Worker, nullptr);
  ASSERT_NE(SubJob, nullptr);
  EXPECT_TRUE(Worker->PossiblyUsed());
  EXPECT_FALSE(SubJob->PossiblyUsed());
}

TEST_F(AfterParsingTest, VirtualCallFromItsOwnTypeReachesEveryOverride) {
  TAbsBaseElement* Base = Method("TJob", "Execute");
  TAbsBaseElement* Override = Method("TSubJob", "Execute");
  ASSERT_NE(Base, nullptr);
  ASSERT_NE(Override, nullptr);
  ASSERT_EQ(Base->NumReads(), 1);  // the call in TJob.Start
  const TRef Call = Base->FirstRead();
  ASSERT_NE(Override->RefList(), nullptr);
  EXPECT_TRUE(Override->RefList()->HasRefAtLoc(Call.Loc));
  EXPECT_TRUE(Override->Used());
  // An abstract method keeps no references.
  TAbsBaseElement* Abstract = Method("TThread", "Execute");
  ASSERT_NE(Abstract, nullptr);
  EXPECT_EQ(Abstract->NumRefs(), 0);
}

TEST_F(AfterParsingTest, ReadOfAnAssignmentComesBeforeItsWriteOnOneLine) {
  const std::vector<TAbsElement*> Found = Named(*Ids().VarsList, "Count");
  ASSERT_EQ(Found.size(), 1u);
  const TRefList* Refs = static_cast<TAbsBaseElement*>(Found[0])->RefList();
  ASSERT_NE(Refs, nullptr);
  ASSERT_GE(Refs->Count(), 3);
  // Count := 0; Count := Count + 1; DummyValue := Count;
  const TRef Reset = Refs->GetLocation(0);
  const TRef Read = Refs->GetLocation(1);
  const TRef Write = Refs->GetLocation(2);
  EXPECT_TRUE(Reset.IsSet());
  EXPECT_EQ(Read.Loc, Write.Loc);
  EXPECT_TRUE(Read.IsRead() && !Read.IsSet()) << Read.DebugDisplayAsString() << " / "
                                              << Write.DebugDisplayAsString();
  EXPECT_TRUE(Write.IsSet());
  // Each reference holds its place within its line: the read's token, then
  // the end of the statement, where the write stands.
  EXPECT_GT(Read.IndexInList, 0);
  EXPECT_LT(Read.IndexInList, Write.IndexInList);
}

TEST_F(AfterParsingTest, GenericDeclarationsAreKeyedByTheirFullNameAndInstancesDropped) {
  const std::vector<TAbsElement*> Boxes = Named(*Ids().TypesList, "TBox");
  ASSERT_FALSE(Boxes.empty());
  bool FoundTemplate = false;
  for (TAbsElement* B : Boxes) {
    const auto* Base = static_cast<const TAbsBaseElement*>(B);
    if (!Base->HasGenericParams()) continue;
    FoundTemplate = true;
    EXPECT_EQ(B->NameKey(), AnalysisGlobals->StringTable->GetKey("tbox<t>"));
  }
  EXPECT_TRUE(FoundTemplate);
  for (TIdList* List : {Ids().StrucProcsList.get(), Ids().ProcsList.get()})
    for (std::int32_t i = 0; i < List->NumItems(); ++i) {
      const auto* E = static_cast<const TAbsBaseElement*>(List->GetItem(i));
      EXPECT_FALSE(E->HasGenericArgs()) << E->Name();
      if (E->Owner() != nullptr) {
        EXPECT_FALSE(E->Owner()->HasGenericArgs()) << E->Name();
      }
    }
}

TEST_F(AfterParsingTest, ReadBeforeSetFiltersTakeLocalUnmanagedVariables) {
  auto Var = [&](std::string_view Name) -> TAbsBaseElement* {
    const std::vector<TAbsElement*> Found = Named(*Ids().VarsList, Name);
    EXPECT_EQ(Found.size(), 1u) << Name;
    return Found.empty() ? nullptr : static_cast<TAbsBaseElement*>(Found[0]);
  };
  TAbsBaseElement* Result = nullptr;
  for (TAbsElement* F : Named(*Ids().FuncsList, "Caption"))
    Result = static_cast<TPascalFunction*>(F)->ResultVar();
  ASSERT_NE(Result, nullptr);
  struct TCase {
    const char* Name;
    TAbsBaseElement* Element;
    bool WARN3;
    bool WARN7;
  };
  const TCase Cases[] = {
      {"local integer", Var("Count"), true, true},
      {"local object", Var("Boxes"), true, true},
      // A long string is managed: only a function result escapes that.
      {"local string", Var("Title"), false, false},
      {"string result", Result, true, true},
      {"global", Var("Shared"), false, false},
  };
  for (const TCase& C : Cases) {
    ASSERT_NE(C.Element, nullptr) << C.Name;
    EXPECT_EQ(ElementPassesReportFilter(C.Element, TBrvReport::prWarnings, 3), C.WARN3) << C.Name;
    EXPECT_EQ(ElementPassesReportFilter(C.Element, TBrvReport::prWarnings, 4), C.WARN3) << C.Name;
    EXPECT_EQ(ElementPassesReportFilter(C.Element, TBrvReport::prWarnings, 7), C.WARN7) << C.Name;
    EXPECT_EQ(ElementPassesReportFilter(C.Element, TBrvReport::prWarnings, 8), C.WARN7) << C.Name;
  }
  // A parameter is never a candidate; a check without a filter takes any
  // element.
  const std::vector<TAbsElement*> Params = Named(*Ids().ParamsList, "Value");
  ASSERT_EQ(Params.size(), 1u);
  auto* Param = static_cast<TAbsBaseElement*>(Params[0]);
  EXPECT_FALSE(ElementPassesReportFilter(Param, TBrvReport::prWarnings, 3));
  EXPECT_FALSE(ElementPassesReportFilter(Param, TBrvReport::prWarnings, 7));
  EXPECT_TRUE(ElementPassesReportFilter(Param, TBrvReport::prWarnings, 5));
  EXPECT_TRUE(ElementPassesReportFilter(Param, TBrvReport::prStrongWarnings, 3));
  // The marker on a declaration line rules the element out of that check
  // before the filter is asked.
  TAbsBaseElement* Marked = Var("Marked");
  ASSERT_NE(Marked, nullptr);
  // WARN4 has WARN3's filter and is not marked: the filter alone takes it.
  EXPECT_TRUE(ElementPassesReportFilter(Marked, TBrvReport::prWarnings, 4));
  EXPECT_FALSE(ElementPassesReportFilter(Marked, TBrvReport::prWarnings, 3));
  EXPECT_TRUE(ElementPassesReportFilter(Marked, TBrvReport::prWarnings, 7));
}

// Every class of a hierarchy overrides the constructor of its ancestor and
// is created through a class reference of its own: the constructor of the
// class D levels down is reached by the D + 1 creations through the class
// references of its ancestors and its own, each once, however deep the
// hierarchy is.
TEST(ClassRefSharing, EachConstructorGetsEachCreationAboveItOnce) {
  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler = PreparedCodeHandler(
      std::string(KORVANE_FIXTURES_DIR) +
      "/analysis/report/classref_hierarchy/ClassRefHierarchy.pas");
  Handler->Parse();
  const TIdList& Ctors = *AnalysisGlobals->AllIds().ConstructorsList;
  int Seen = 0;
  for (std::int32_t i = 0; i < Ctors.NumItems(); ++i) {
    const auto* C = static_cast<const TAbsBaseElement*>(Ctors.GetItem(i));
    if (C->Owner() == nullptr || C->Owner()->Name().size() < 2 || C->Owner()->Name()[0] != 'K')
      continue;
    const int Depth = std::stoi(C->Owner()->Name().substr(1));
    std::vector<std::int32_t> Lines;
    const TRefList* Refs = C->RefList();
    for (std::int32_t k = 0; Refs != nullptr && k < Refs->Count(); ++k)
      if (Refs->GetLocation(k).IsClassRef() && Refs->GetLocation(k).IsRead())
        Lines.push_back(Refs->GetLocation(k).Loc.Line);
    EXPECT_EQ(Lines.size(), static_cast<std::size_t>(Depth + 1)) << C->Owner()->Name();
    std::sort(Lines.begin(), Lines.end());
    EXPECT_EQ(std::adjacent_find(Lines.begin(), Lines.end()), Lines.end()) << C->Owner()->Name();
    ++Seen;
  }
  EXPECT_EQ(Seen, 13);
  Handler.reset();
  EXPECT_EQ(AnalysisGlobals, nullptr);
}

}  // namespace
}  // namespace korvane::testing
