// Reading units ahead on a helper thread: the units a uses clause names as
// guessed from scanned lines, and a project examined with its units read
// ahead giving modules that are the same as when each unit is read in its
// turn, also when a Declared() answer has changed or a unit is broken.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/source/ModuleLoadAhead.h"
#include "source/SourceModuleTestSupport.h"

using namespace korvane;
using korvane::testing::TempDir;
using korvane::testing::TModuleRun;
using korvane::testing::WriteBytes;

namespace {

std::vector<std::string> NamesOf(const std::vector<TModuleLoadAhead::TUnit>& Units) {
  std::vector<std::string> Names;
  for (const TModuleLoadAhead::TUnit& U : Units) Names.push_back(U.Name);
  return Names;
}

TEST(ModuleLoadAhead, UsesClausesAreReadFromTheScannedLines) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      {"unit A;\ninterface\nuses B, C.D;\nimplementation\nuses E;\nend.\n", {"B", "C.D", "E"}},
      // On one line, as on several.
      {"unit A; interface uses B, C.D; implementation uses E; end.", {"B", "C.D", "E"}},
      {"unit A;\ninterface\nuses\n  B { , X },\n  (* Y, *) C // , Z\n  ;\nimplementation\nend.\n",
       {"B", "C"}},
      // Names as the parser reads them, "&" and all.
      {"unit A;\ninterface\nuses B in 'b\\B.pas', &Type;\nimplementation\nend.\n", {"B", "&Type"}},
      // A comment that spans lines.
      {"unit A;\ninterface\n{ uses X;\n  still a comment }\nuses B;\nimplementation\nend.\n", {"B"}},
      // No clause; words after the implementation's start are not read.
      {"unit A;\ninterface\ntype T = Integer;\nimplementation\nvar uses_count: Integer;\nend.\n",
       {}},
      {"program P;\nuses A, B;\nbegin\nend.\n", {"A", "B"}},
  };
  SelectReservedWordMatcher(TCompilerVersion::D12Win32);
  for (const TCase& C : Cases) {
    TCodeLines Lines(nullptr, nullptr);
    Lines.LoadFromText(C.Text, TextEncoding::Utf8);
    const std::vector<TModuleLoadAhead::TUnit> Units = TModuleLoadAhead::UsesClauseUnits(Lines);
    EXPECT_EQ(NamesOf(Units), C.Expected) << C.Text;
    // After the implicit System.
    for (std::size_t i = 0; i < Units.size(); ++i) EXPECT_EQ(Units[i].Position, i + 1) << C.Text;
  }
}

// A project of four units: Alpha includes a file that defines and tests
// symbols twice, names a missing include file and a resource; Beta and
// Gamma test Declared(); Delta has tabs and a form directive.
class LoadAheadProject : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(FDir / "App/Main.dpr", "program Main;\nuses Alpha, Beta, Gamma, Delta;\nbegin\nend.\n");
    WriteBytes(FDir / "App/Alpha.pas",
               "unit Alpha;\ninterface\n{$I Common.inc}\n{$I Missing.inc}\n{$R Alpha.res}\n"
               "uses Beta;\n{$IFDEF SHARED}{$IFDEF SHARED}const X = 1;{$ENDIF}{$ENDIF}\n"
               "implementation\nuses Gamma;\nend.\n");
    WriteBytes(FDir / "App/Common.inc", "{$DEFINE SHARED}\n{$DEFINE SHARED}\n{$IFNDEF LATER}\n{$ENDIF}\n");
    WriteBytes(FDir / "App/Beta.pas",
               "unit Beta;\ninterface\n{$IF Declared(Foo)}\nconst B = 1;\n{$ELSE}\nconst B = 2;\n{$IFEND}\n"
               "implementation\nend.\n");
    WriteBytes(FDir / "App/Gamma.pas",
               "unit Gamma;\ninterface\n{$I Common.inc}\n{$IF not Declared(Foo)}\ntype G = Integer;\n"
               "{$IFEND}\nimplementation\nuses Delta;\nend.\n");
    WriteBytes(FDir / "App/Delta.pas",
               "unit Delta;\ninterface\n\tconst D = 1;\n{$R *.dfm}\nimplementation\nend.\n");
  }

  // A run whose directive handler keeps its findings, and whose Declared()
  // answers as FooDeclared says.
  struct TRun : TModuleRun {
    TRun()
        : Defined(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
          Tested(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
          Already(TStringLocArray::Create()),
          Handler("", LongStrings(), "", nullptr, Defined, nullptr, Tested, Already, nullptr) {
      G->StringTable = std::make_unique<TStringTable>(false);
      FooKey = G->StringTable->AddString("foo");
      G->IsDeclaredProc = [this](std::int32_t Key) { return Key == FooKey && FooDeclared; };
    }
    TSourceModule* Examine(const std::string& Path) {
      auto* Root = new TSourceModule(0, TDelphiSourceFileType::sfProject, &Handler, "Main", Path,
                                     Path.substr(0, Path.find_last_of('/')));
      Root->Examine();
      return Root;
    }
    IAutoStringList Defined;
    IAutoStringList Tested;
    IStringLocArray Already;
    TDirectiveHandler Handler;
    std::int32_t FooKey = -1;
    bool FooDeclared = false;
  };

  // All that reading a unit gives its module, the run's handler and the
  // run's progress, as text.
  static std::vector<std::string> Outcome(const TRun& Run) {
    std::vector<std::string> Out;
    const auto Add = [&Out](const std::string& S) { Out.push_back(S); };
    for (const char* Name : {"Main", "Alpha", "Beta", "Gamma", "Delta"}) {
      TSourceModule* M = Run.Module(Name);
      if (!M) {
        Add(std::string("no module ") + Name);
        continue;
      }
      Add(std::string("module ") + Name);
      for (std::int32_t i = 0; i < M->SourcePaths()->GetCount(); ++i)
        Add("path " + M->SourcePaths()->Get(i) + " " +
            std::to_string(reinterpret_cast<std::intptr_t>(M->SourcePaths()->GetObject(i))));
      for (std::int32_t i = 0; i < M->FilesNotFound()->GetCount(); ++i)
        Add("not found " + M->FilesNotFound()->Get(i) + " " +
            std::to_string(reinterpret_cast<std::intptr_t>(M->FilesNotFound()->GetObject(i))));
      for (std::int32_t i = 0; i < M->ExtraPaths()->GetCount(); ++i)
        Add("extra " + M->ExtraPaths()->Get(i));
      Add("form " + M->FormPath());
      const std::vector<TCodeLineStatus>& Status = M->LineStatusArray();
      for (std::int32_t i = 0; i < M->GetCodeLines().Count(); ++i)
        Add(std::to_string(static_cast<int>(Status[static_cast<std::size_t>(i)])) + " " +
            std::string(M->GetCodeLines().GetSourceLine(i)) + " " +
            std::to_string(M->GetCodeLines().GetFileIndex(i)) + ":" +
            std::to_string(M->GetCodeLines().GetLineIndex(i)));
    }
    for (std::int32_t i = 0; i < Run.Defined->GetCount(); ++i) Add("defined " + Run.Defined->Get(i));
    for (std::int32_t i = 0; i < Run.Tested->GetCount(); ++i) Add("tested " + Run.Tested->Get(i));
    for (std::int32_t i = 0; i < Run.Already->GetCount(); ++i)
      Add("already " + Run.Already->GetCaption(i) + " " +
          std::to_string(Run.Already->GetLocation(i).Module) + ":" +
          std::to_string(Run.Already->GetLocation(i).Line));
    for (const std::string& C : Run.Captions) Add("caption " + C);
    Add("lines " + std::to_string(DistinctSourceLines()));
    return Out;
  }

  std::vector<std::string> InTurn(bool FooDeclared) {
    TRun Run;
    Run.FooDeclared = FooDeclared;
    ResetDistinctSourceLines();
    Run.Examine(FDir / "App/Main.dpr");
    return Outcome(Run);
  }

  // The project examined once the helper has read every unit it can: the
  // dpr's units asked for at their places, Declared(Foo) answered (false)
  // before. Taken: how many units the examination took from the helper.
  std::vector<std::string> ReadAhead(bool FooDeclared, std::int32_t& Taken) {
    TRun Run;
    ResetDistinctSourceLines();
    TModuleLoadAhead Ahead(Run.Handler);
    std::string Extra;
    Run.Handler.CheckExpression("IF Declared(Foo)", Extra, 0, 0);
    Run.Handler.Initialize();
    Run.FooDeclared = FooDeclared;
    const std::string Dir = FDir / "App";
    Ahead.Request({{"Alpha", "", 1}, {"Beta", "", 2}, {"Gamma", "", 3}, {"Delta", "", 4}}, Dir, {});
    for (int i = 0; i < 500 && Ahead.ReadCount() < 4; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(Ahead.ReadCount(), 4);
    Run.G->ModuleLoadAhead = &Ahead;
    Run.Examine(FDir / "App/Main.dpr");
    Run.G->ModuleLoadAhead = nullptr;
    Taken = Ahead.TakenCount();
    return Outcome(Run);
  }

  TempDir FDir;
};

TEST_F(LoadAheadProject, ModulesReadAheadAreTheModulesReadInTurn) {
  const std::vector<std::string> Expected = InTurn(false);
  std::int32_t Taken = 0;
  EXPECT_EQ(ReadAhead(false, Taken), Expected);
  EXPECT_EQ(Taken, 4);
}

TEST_F(LoadAheadProject, AUnitReadUnderAnotherAnswerToDeclaredIsReadAgain) {
  const std::vector<std::string> Expected = InTurn(true);
  ASSERT_NE(Expected, InTurn(false));
  std::int32_t Taken = 0;
  // All four are handed over; Beta and Gamma took Declared(Foo) as false
  // and are read again in their turn.
  EXPECT_EQ(ReadAhead(true, Taken), Expected);
  EXPECT_EQ(Taken, 4);
}

TEST_F(LoadAheadProject, ABrokenUnitGivesItsErrorInItsTurn) {
  WriteBytes(FDir / "App/Gamma.pas", "unit Gamma;\ninterface\n{$IFDEF LATER}\nimplementation\nend.\n");
  const auto ErrorOf = [](auto&& Examine) {
    try {
      Examine();
    } catch (const std::exception& E) {
      return std::string(E.what());
    }
    return std::string("no error");
  };
  const std::string Expected = ErrorOf([&] { InTurn(false); });
  EXPECT_NE(Expected.find("$ENDIF directive missing"), std::string::npos) << Expected;
  std::int32_t Taken = 0;
  EXPECT_EQ(ErrorOf([&] { ReadAhead(false, Taken); }), Expected);
}

TEST_F(LoadAheadProject, AUnitAskedForUnderAnotherFileIsNotTaken) {
  TRun Run;
  TModuleLoadAhead Ahead(Run.Handler);
  Ahead.Request({{"Delta", "", 0}}, FDir / "App", {});
  for (int i = 0; i < 500 && Ahead.ReadCount() < 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Ahead.Take("Delta", FDir / "Other/Delta.pas"), nullptr);
  // Taken or not, an item is asked for once.
  EXPECT_EQ(Ahead.Take("Delta", FDir / "App/Delta.pas"), nullptr);
  Ahead.Request({{"Alpha", "", 0}}, FDir / "App", {});
  Ahead.Forget("Alpha");
  EXPECT_EQ(Ahead.Take("Alpha", FDir / "App/Alpha.pas"), nullptr);
  EXPECT_EQ(Ahead.TakenCount(), 0);
}

}  // namespace
