// The code paths of subprograms parsed by the real parser: branches, the
// limit of paths, loops that always run, try statements, jumps, halts and
// raises; and the usage of an element along those paths, with constant
// conditions and the limits of that analysis.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/StructureRunSupport.h"
#include "engine/analysis/CodePaths.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ExprTokens.h"

namespace structtest {
namespace {

using LS = TLineStatus;
using U = TRefListsUsage;

class PathsRun : public ExpressionStructureRun {
 protected:
  void SetUp() override {
    ExpressionStructureRun::SetUp();
    ExamineIndexed("Paths.pas");
    Handler = std::make_unique<TCodePathsHandler>(&Structures);
  }
  void TearDown() override {
    Handler.reset();
    ExpressionStructureRun::TearDown();
  }
  const TCodePathList& PathsOf(std::string_view Name) {
    static const TCodePathList None;
    TAbsSubprog* S = Sub(Name);
    return S != nullptr ? Handler->AnalyzePaths(S) : None;
  }
  // The status of a marked line in every path of Name, in path order.
  std::vector<LS> StatusOf(std::string_view Name, const std::string& MarkName) {
    std::vector<LS> R;
    TAbsSubprog* S = Sub(Name);
    if (S == nullptr) return R;
    for (const TCodePath* P : Handler->AnalyzePaths(S))
      R.push_back(TCodePath::LineStatus(P->ValidLines, S, Mark(MarkName)));
    return R;
  }
  TRefListsUsageSet Usage(std::string_view Var, std::string_view SubName,
                          TListOfRefListsRef& Lists) {
    return AnalyzeUsageInSubOf(&Structures, Handler.get(), this->Var(Var), Sub(SubName), 0, Lists);
  }

  std::unique_ptr<TCodePathsHandler> Handler;
};

TEST_F(PathsRun, BranchesMultiplyPathsUpToTheLimit) {
  struct TCase {
    const char* Sub;
    std::size_t Paths;
    bool TooMany;
  };
  const TCase Cases[] = {
      {"OneIf", 2, false},   {"SixIfs", 64, false},  {"SevenIfs", 101, true},
      {"TryExcept", 2, false}, {"TryFinally", 1, false}, {"Loops", 2, false},
      {"SameLineElse", 2, false},
      // Loops known to run at least once (a constant start value, a
      // constant true condition) open no branch; a loop starting at a
      // variable's value does.
      {"ConstantLoops", 1, false}, {"VariableStartLoop", 2, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sub);
    EXPECT_EQ(PathsOf(C.Sub).size(), C.Paths);
    EXPECT_EQ(Handler->GetTooManyPaths(), C.TooMany);
  }
  // A second request is served from the cache with its own flag.
  EXPECT_EQ(PathsOf("SevenIfs").size(), 101u);
  EXPECT_TRUE(Handler->GetTooManyPaths());
  EXPECT_EQ(PathsOf("OneIf").size(), 2u);
  EXPECT_FALSE(Handler->GetTooManyPaths());
  // Path IDs count from 0 per subprogram.
  const TCodePathList& P = PathsOf("OneIf");
  EXPECT_EQ(P[0]->ID, 0);
  EXPECT_EQ(FindPathByID(P, 1), P[1]);
  EXPECT_EQ(FindPathByID(P, 7), nullptr);
}

TEST_F(PathsRun, OneHandlersPathsStayAsMadeWhileItMakesTheOthers) {
  // A handler keeps every subprogram's paths, the dropped copies too, until
  // it goes: the paths made first must read the same after all the others
  // were made (and duplicates dropped), and the same as a handler that made
  // only them.
  const char* Subs[] = {"OneIf",     "SixIfs",      "SevenIfs",     "TryExcept",
                        "TryFinally", "BreakInLoop", "ContinueInRepeat", "Raising",
                        "SameLineElse", "Halting",   "CallsRaiser",  "ExitInFinallyPart",
                        "NestedSameLineElse", "ConstantTrueExit"};
  using TSnapshot = std::vector<std::vector<LS>>;
  const auto Snapshot = [](const TCodePathList& Paths) {
    TSnapshot R;
    for (const TCodePath* P : Paths) R.emplace_back(P->ValidLines.begin(), P->ValidLines.end());
    return R;
  };
  std::vector<TSnapshot> First;
  for (const char* Name : Subs) First.push_back(Snapshot(PathsOf(Name)));
  for (std::size_t I = 0; I < std::size(Subs); ++I) {
    EXPECT_EQ(Snapshot(PathsOf(Subs[I])), First[I]) << Subs[I] << " from the cache";
    TCodePathsHandler Alone(&Structures);
    EXPECT_EQ(Snapshot(Alone.AnalyzePaths(Sub(Subs[I]))), First[I]) << Subs[I] << " alone";
    EXPECT_FALSE(First[I].empty()) << Subs[I];
  }
}

TEST_F(PathsRun, PathsMadeBeforeThePathLimitStayAsMade) {
  // Making paths stops at the path that passes the limit: the paths made
  // by then stay, each with the lines it had been given up to that point.
  struct TCase {
    const char* Mark;
    std::ptrdiff_t ValidIn;
  };
  for (const TCase& C : {TCase{"SevenIf1", 37}, TCase{"SevenIf7", 53}}) {
    SCOPED_TRACE(C.Mark);
    const std::vector<LS> S = StatusOf("SevenIfs", C.Mark);
    ASSERT_EQ(S.size(), 101u);
    EXPECT_EQ(std::count(S.begin(), S.end(), LS::vsValid), C.ValidIn);
  }
}

TEST_F(PathsRun, TryStatements) {
  // The except part is reached in one path (an exception happened) and not
  // in the other.
  EXPECT_THAT(StatusOf("TryExcept", "InExcept"), ::testing::ElementsAre(LS::vsValid, LS::vsInvalid));
  EXPECT_THAT(StatusOf("TryFinally", "InTry"), ::testing::ElementsAre(LS::vsValid));
  EXPECT_THAT(StatusOf("TryFinally", "InFinally"), ::testing::ElementsAre(LS::vsValidInFinally));
}

TEST_F(PathsRun, ExitKeepsTheEnclosingFinallyAndSkipsLaterOnes) {
  const TCodePathList& P = PathsOf("ExitInFinally");
  ASSERT_EQ(P.size(), 2u);
  const std::vector<LS> After = StatusOf("ExitInFinally", "AfterExit");
  const std::vector<LS> Fin1 = StatusOf("ExitInFinally", "Fin1");
  const std::vector<LS> Fin2 = StatusOf("ExitInFinally", "Fin2");
  for (std::size_t I = 0; I < P.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Fin1[I], LS::vsValidInFinally);
    if (P[I]->HasExit) {
      EXPECT_EQ(After[I], LS::vsInvalid);
      EXPECT_EQ(Fin2[I], LS::vsInvalid);
    } else {
      EXPECT_EQ(After[I], LS::vsValid);
      EXPECT_EQ(Fin2[I], LS::vsValidInFinally);
    }
  }
  EXPECT_NE(P[0]->HasExit, P[1]->HasExit);
}

TEST_F(PathsRun, ExitInsideAFinallyPartEndsNoPath) {
  // The finally lines are no longer plainly valid when the exits are
  // looked at, so an Exit there ends no path: both ways through the if go
  // on after the try, and the later try's finally stays reachable.
  const TCodePathList& P = PathsOf("ExitInFinallyPart");
  ASSERT_EQ(P.size(), 2u);
  for (const TCodePath* Path : P) EXPECT_FALSE(Path->HasExit) << Path->ID;
  EXPECT_THAT(StatusOf("ExitInFinallyPart", "ExitInFinallyPart"),
              ::testing::ElementsAre(LS::vsValidInFinally, LS::vsInvalid));
  EXPECT_THAT(StatusOf("ExitInFinallyPart", "AfterFinallyExit"),
              ::testing::Each(LS::vsValidInFinally));
  EXPECT_THAT(StatusOf("ExitInFinallyPart", "AfterExitingTry"), ::testing::Each(LS::vsValid));
  EXPECT_THAT(StatusOf("ExitInFinallyPart", "LaterFinally"), ::testing::Each(LS::vsValidInFinally));
}

TEST_F(PathsRun, JumpsAndRaises) {
  // Break skips the rest of the loop only.
  const TCodePathList& B = PathsOf("BreakInLoop");
  ASSERT_EQ(B.size(), 2u);
  const std::vector<LS> AfterBreak = StatusOf("BreakInLoop", "AfterBreak");
  EXPECT_THAT(StatusOf("BreakInLoop", "AfterLoop"), ::testing::Each(LS::vsValid));
  EXPECT_EQ(std::count(AfterBreak.begin(), AfterBreak.end(), LS::vsInvalid), 2);
  // Continue in a repeat loop keeps the until line.
  EXPECT_THAT(StatusOf("ContinueInRepeat", "AfterContinue"), ::testing::ElementsAre(LS::vsInvalid));
  EXPECT_THAT(StatusOf("ContinueInRepeat", "Until"), ::testing::ElementsAre(LS::vsValid));
}

TEST_F(PathsRun, RaiseHaltAndRaisingCallsEndTheirPath) {
  enum class TEnd { Raise, Halt };
  struct TCase {
    const char* Sub;
    TEnd End;
    const char* After;    // a line after the ending statement
    const char* Finally;  // a finally line, or nullptr
    LS FinallyWhenEnded;  // its status in the path that ends
  };
  const TCase Cases[] = {
      {"Raising", TEnd::Raise, "AfterRaise", nullptr, LS::vsUnknown},
      // Halt leaves the finally part of a later try as it was.
      {"Halting", TEnd::Halt, "AfterHalt", "FinallyAfterHalt", LS::vsValidInFinally},
      // A call of a routine that does nothing but raise ends the path like
      // a raise, and not even the enclosing finally part is reached.
      {"CallsRaiser", TEnd::Raise, "AfterRaiser", "FinallyAroundRaiser", LS::vsInvalid},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sub);
    const TCodePathList& P = PathsOf(C.Sub);
    ASSERT_EQ(P.size(), 2u);
    const std::vector<LS> After = StatusOf(C.Sub, C.After);
    const std::vector<LS> Fin = C.Finally ? StatusOf(C.Sub, C.Finally) : std::vector<LS>(2);
    int Ended = 0;
    for (std::size_t I = 0; I < P.size(); ++I) {
      SCOPED_TRACE(I);
      const bool Ends = C.End == TEnd::Raise ? P[I]->HasRaise : P[I]->HasHalt;
      EXPECT_FALSE(P[I]->HasExit);
      EXPECT_FALSE(C.End == TEnd::Raise ? P[I]->HasHalt : P[I]->HasRaise);
      Ended += Ends ? 1 : 0;
      EXPECT_EQ(After[I], Ends ? LS::vsInvalid : LS::vsValid);
      if (C.Finally) {
        EXPECT_EQ(Fin[I], Ends ? C.FinallyWhenEnded : LS::vsValidInFinally);
      }
    }
    EXPECT_EQ(Ended, 1);
  }
}

TEST_F(PathsRun, ALineEndingTheThenPartAndStartingTheElsePart) {
  EXPECT_THAT(StatusOf("SameLineElse", "Shared"),
              ::testing::ElementsAre(LS::vsValidIfMain, LS::vsValidIfElse));
  // Nested: the paths that skip the loop or take the outer else part do not
  // pass the line; the one through the inner else part takes it as such.
  EXPECT_THAT(StatusOf("NestedSameLineElse", "InnerShared"),
              ::testing::ElementsAre(LS::vsValidIfMain, LS::vsInvalid, LS::vsInvalid,
                                     LS::vsValidIfElse));
  // A reference there counts only in the path of its own part.
  TAbsSubprog* S = Sub("SameLineElse");
  const TCodePathList& P = Handler->AnalyzePaths(S);
  TRefList Src(4, 0);
  TRef InMain{}, InElse{};
  InMain.Loc = InElse.Loc = TLoc{S->CodeBeginsLoc().Module, Mark("Shared")};
  InMain.Kind.Include(TKindType::kfInIfMain);
  InElse.Kind.Include(TKindType::kfInIfElse);
  Src.Add(InMain);
  Src.Add(InElse);
  TRefList T0(4, 0), T1(4, 0);
  ASSERT_TRUE(P[0]->RefsUsed(Src, T0, S));
  ASSERT_TRUE(P[1]->RefsUsed(Src, T1, S));
  ASSERT_EQ(T0.Count(), 1);
  ASSERT_EQ(T1.Count(), 1);
  EXPECT_TRUE(T0.List()[0].InIfMain());
  EXPECT_TRUE(T1.List()[0].InIfElse());
}

// --- Usage inside a subprogram ------------------------------------------------------

TEST_F(PathsRun, UsageAlongThePaths) {
  struct TCase {
    const char* Var;
    const char* Sub;
    std::vector<U> Has;
    std::vector<U> HasNot;
    int Lists;
  };
  const TCase Cases[] = {
      // Read in the then part, set in the else part.
      {"X", "UseIfElse", {U::ruEmpty, U::ruReadAny, U::ruSetAny, U::ruReadFirstAny},
       {U::ruReadAll, U::ruSetAll, U::ruTooComplex}, 2},
      // No reference: one empty list per path ending (Exit or none).
      {"Y", "NoRefs", {U::ruEmpty}, {U::ruReadAny, U::ruSetAny}, 2},
      // The local procedure's write takes the place of its call.
      {"Z", "WithLocal", {U::ruSetFirstAll, U::ruSetAll, U::ruReadAll}, {U::ruReadFirstAny}, 1},
      // A var argument of a routine that only reads it is a read.
      {"V", "PassVar", {U::ruReadAny, U::ruReadFirstAll}, {U::ruSetAny}, 1},
      // The case covers every value and sets W in every label: the path
      // that passes no label is dropped.
      {"W", "CaseCover", {U::ruSetAll, U::ruSetFirstAll, U::ruReadAll}, {U::ruReadFirstAny}, 3},
      // A loop with a constant start value runs: L is set before its read
      // on every path.
      {"L", "SetInConstantLoop", {U::ruSetAll, U::ruSetFirstAll, U::ruReadAll},
       {U::ruReadFirstAny}, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Var);
    TListOfRefListsRef Lists;
    const TRefListsUsageSet R = Usage(C.Var, C.Sub, Lists);
    for (U F : C.Has) EXPECT_TRUE(R.Contains(F)) << static_cast<int>(F);
    for (U F : C.HasNot) EXPECT_FALSE(R.Contains(F)) << static_cast<int>(F);
    ASSERT_NE(Lists, nullptr);
    EXPECT_EQ(Lists->Count(), C.Lists);
    EXPECT_EQ(GetUsage(*Lists), R);
  }
}

TEST_F(PathsRun, ReferencesBehindAConstantConditionAreDropped) {
  // The condition, with the variable's last assigned value put in, decides
  // which part of the if can run.
  struct TCase {
    const char* Var;
    const char* Sub;
    std::vector<const char*> Dropped;  // marked lines in no list
    std::vector<const char*> Kept;     // marked lines in some list
  };
  const TCase Cases[] = {
      {"B", "ConstantFalse", {"ThenOfFalse"}, {"ElseOfFalse"}},
      // True, and the then part exits: nothing after the if runs.
      {"T", "ConstantTrueExit", {"AfterTrueExit"}, {}},
      // No constant value: nothing is dropped.
      {"N", "UnknownCondition", {}, {"ThenOfUnknown"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sub);
    TListOfRefListsRef Lists;
    const TRefListsUsageSet R = Usage(C.Var, C.Sub, Lists);
    EXPECT_TRUE(R.Contains(U::ruSetFirstAll));
    ASSERT_NE(Lists, nullptr);
    // The summary of the lists handed back is the answer given with them.
    EXPECT_EQ(GetUsage(*Lists), R);
    auto InSomeList = [&](const char* MarkName) {
      for (std::int32_t I = 0; I < Lists->Count(); ++I) {
        const TRefList& L = *Lists->Items(I);
        for (std::int32_t K = 0; K < L.Count(); ++K)
          if (L.List()[static_cast<std::size_t>(K)].Loc.Line == Mark(MarkName)) return true;
      }
      return false;
    };
    for (const char* M : C.Dropped) EXPECT_FALSE(InSomeList(M)) << M;
    for (const char* M : C.Kept) EXPECT_TRUE(InSomeList(M)) << M;
  }
}

TEST_F(PathsRun, LocalCallIsReplacedAtItsLocation) {
  TListOfRefListsRef Lists;
  Usage("Z", "WithLocal", Lists);
  ASSERT_NE(Lists, nullptr);
  ASSERT_EQ(Lists->Count(), 1);
  const TRefList& L = *Lists->Items(0);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L.List()[0].Loc.Line, Mark("CallSetZ"));
  EXPECT_TRUE(L.List()[0].IsSet());
  EXPECT_TRUE(L.List()[0].Has(TKindType::kfCalledLocal));
  EXPECT_EQ(L.List()[1].Loc.Line, Mark("ReadZ"));
  EXPECT_TRUE(L.List()[1].IsRead());
}

TEST_F(PathsRun, ACacheGivenListsAloneKeepsTheirSummary) {
  TListOfRefListsRef Lists;
  const TRefListsUsageSet R = Usage("Z", "WithLocal", Lists);
  ASSERT_NE(Lists, nullptr);
  TRefListCache Cache;
  Cache.Add(Var("Z"), Sub("WithLocal"), Lists);
  TRefListsUsageSet Kept;
  EXPECT_EQ(Cache.Get(Var("Z"), Sub("WithLocal"), &Kept), Lists);
  EXPECT_EQ(Kept, R);
  // No lists: the empty summary.
  Cache.Add(Var("Z"), Sub("WithLocal"), nullptr);
  EXPECT_EQ(Cache.Get(Var("Z"), Sub("WithLocal"), &Kept), nullptr);
}

TEST_F(PathsRun, TooManyPathsGiveTooComplexAndResultsAreCached) {
  TListOfRefListsRef Lists;
  // Exactly the too-complex flag (bit 1).
  EXPECT_EQ(UsageSetToBits(Usage("S", "SevenIfs", Lists)), 1u << 1);
  // A subprogram without code answers the empty set.
  auto NoCode = std::make_unique<TPascalProcedure>();
  const TRefListsUsageSet None =
      AnalyzeUsageInSubOf(&Structures, Handler.get(), Var("X"), NoCode.get(), 0, Lists);
  EXPECT_TRUE(None.Empty());

  TListOfRefListsRef First, Second;
  const TRefListsUsageSet A = Usage("X", "UseIfElse", First);
  const TRefListsUsageSet B = Usage("X", "UseIfElse", Second);
  EXPECT_EQ(A, B);
  ASSERT_NE(First, nullptr);
  EXPECT_TRUE(First->Cached());
  EXPECT_EQ(First, Second);
}

// --- Limits of the usage analysis ----------------------------------------------------

// The three limits, each reached by a generated routine and missed by one
// that stops a step short of it: the number of analyses one request makes (each
// var argument asks what the routine does with its parameter), their
// nesting (a chain of routines handing a var parameter on) and the number
// of path lists that the expansion of local calls combines.
class UsageLimitsRun : public StructureRun {
 protected:
  // Handing V as a var argument to a routine that only reads it, N times.
  static std::string PassesVarArgument(const std::string& Name, const std::string& V, int N) {
    std::string T = "procedure " + Name + ";\nvar\n  " + V + ": Integer;\nbegin\n";
    for (int I = 0; I < N; ++I) T += "  ReadsArg(" + V + ");\n";
    return T + "end;\n\n";
  }
  // A local procedure with Branches ways through it, each setting V on
  // its own line: one path list per way.
  static std::string LocalBranches(const std::string& Name, const std::string& V, int Branches) {
    std::string T = "  procedure " + Name + ";\n  begin\n";
    for (int I = 1; I < Branches; ++I)
      T += "    if A = " + std::to_string(I) + " then " + V + " := " + std::to_string(I) +
           " else\n";
    return T + "    " + V + " := 0;\n  end;\n\n";
  }
  // A routine calling local procedures of the given numbers of ways.
  static std::string CallsLocals(const std::string& Name, const std::string& V,
                                 const std::vector<int>& Ways) {
    std::string T = "procedure " + Name + "(A: Integer);\nvar\n  " + V + ": Integer;\n\n";
    for (std::size_t I = 0; I < Ways.size(); ++I)
      T += LocalBranches(Name + "Local" + std::to_string(I), V, Ways[I]);
    T += "begin\n";
    for (std::size_t I = 0; I < Ways.size(); ++I)
      T += "  " + Name + "Local" + std::to_string(I) + ";\n";
    return T + "end;\n\n";
  }

  void SetUp() override {
    StructureRun::SetUp();
    std::string T = "unit Limits;\n\ninterface\n\nimplementation\n\n"
                    "procedure ReadsArg(var P: Integer);\nvar\n  Q: Integer;\nbegin\n  Q := P;\n"
                    "end;\n\n";
    // The top request and one per argument: 1000 analyses, then 1001.
    T += PassesVarArgument("Iter1000", "I1000", 999);
    T += PassesVarArgument("Iter1001", "I1001", 1000);
    // Chain1 hands its parameter to Chain2 and so on; Chain9 uses it.
    T += "procedure Chain9(var P: Integer);\nbegin\n  P := P + 1;\nend;\n\n";
    for (int I = 8; I >= 1; --I)
      T += "procedure Chain" + std::to_string(I) + "(var P: Integer);\nbegin\n  Chain" +
           std::to_string(I + 1) + "(P);\nend;\n\n";
    // Nine analyses nested, then ten.
    T += "procedure Nest9;\nvar\n  N9: Integer;\nbegin\n  Chain2(N9);\nend;\n\n";
    T += "procedure Nest10;\nvar\n  N10: Integer;\nbegin\n  Chain1(N10);\nend;\n\n";
    // 10 x 10 x 10 combined lists, then 7 x 11 x 13.
    T += CallsLocals("Combine1000", "C1000", {10, 10, 10});
    T += CallsLocals("Combine1001", "C1001", {7, 11, 13});
    // A var argument handed to a routine of 64 paths, then to one with
    // more paths than are followed.
    for (int Ifs : {6, 7}) {
      const std::string N = std::to_string(Ifs);
      T += "procedure TakesArg" + N + "(var P: Integer; A: Integer);\nbegin\n";
      for (int I = 1; I <= Ifs; ++I)
        T += "  if A > " + std::to_string(I) + " then P := " + std::to_string(I) + ";\n";
      T += "end;\n\nprocedure HandsOn" + N + ";\nvar\n  H" + N + ": Integer;\nbegin\n  TakesArg" +
           N + "(H" + N + ", 0);\nend;\n\n";
    }
    // More paths than are followed, with V used there alone, handed on as
    // a var argument, or set by a local procedure.
    for (const char* Use : {"Alone", "VarArg", "Local"}) {
      const std::string V = std::string("W") + Use;
      const std::string Use_ = Use;
      T += "procedure Many" + Use_ + "(A: Integer);\nvar\n  " + V + ": Integer;\n";
      if (Use_ == "Local") T += "  procedure SetIt;\n  begin\n    " + V + " := 0;\n  end;\n";
      T += "begin\n";
      for (int I = 1; I <= 7; ++I)
        T += "  if A > " + std::to_string(I) + " then " + V + " := " + std::to_string(I) + ";\n";
      if (Use_ == "VarArg") T += "  ReadsArg(" + V + ");\n";
      if (Use_ == "Local") T += "  SetIt;\n";
      T += "end;\n\n";
    }
    T += "end.\n";
    TSourceModule* M = ExamineText("Limits.pas", T, SF::sfUnit);
    ASSERT_NE(M, nullptr);
    ASSERT_TRUE(M->ImplDone());
    Structures.LoadStructIndex();
    Handler = std::make_unique<TCodePathsHandler>(&Structures);
  }
  void TearDown() override {
    Handler.reset();
    StructureRun::TearDown();
  }

  std::unique_ptr<TCodePathsHandler> Handler;
};

TEST_F(UsageLimitsRun, EachLimitGivesTooComplexOneStepBeyondIt) {
  struct TCase {
    const char* Var;
    const char* Sub;
    bool TooComplex;
  };
  const TCase Cases[] = {
      {"I1000", "Iter1000", false},    {"I1001", "Iter1001", true},
      {"N9", "Nest9", false},          {"N10", "Nest10", true},
      {"C1000", "Combine1000", false}, {"C1001", "Combine1001", true},
      // The path limit met in the analysis of the called routine.
      {"H6", "HandsOn6", false},       {"H7", "HandsOn7", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sub);
    // A second request answers the same: a request given up leaves no
    // lists in the run's cache, only the note that it gave up, which
    // answers every later request of the pair at once.
    for (int Request = 1; Request <= 2; ++Request) {
      SCOPED_TRACE(Request);
      TListOfRefListsRef Lists;
      const TRefListsUsageSet R =
          AnalyzeUsageInSubOf(&Structures, Handler.get(), Var(C.Var), Sub(C.Sub), 0, Lists);
      const TListOfRefListsRef Cached = RunRefListCache()->Get(Var(C.Var), Sub(C.Sub));
      EXPECT_EQ(RunRefListCache()->TooComplex(Var(C.Var), Sub(C.Sub)), C.TooComplex);
      if (C.TooComplex) {
        // Exactly the too-complex flag (bit 1), and no lists.
        EXPECT_EQ(UsageSetToBits(R), 1u << 1);
        EXPECT_EQ(Lists, nullptr);
        EXPECT_EQ(Cached, nullptr);
      } else {
        EXPECT_TRUE(R.Contains(U::ruEmpty));
        EXPECT_FALSE(R.Contains(U::ruTooComplex));
        EXPECT_NE(Lists, nullptr);
        EXPECT_EQ(Cached, Lists);
      }
    }
  }
}

// A request given up at the paths of its subprogram, with nothing else
// asked before, is noted so that asking again skips the collecting of the
// references; one that asked something first (a var argument's routine, a
// local procedure's use) is asked in full each time, since what it asks
// may fill the run's cache.
TEST_F(UsageLimitsRun, OnlyRequestsGivenUpWithNothingElseAskedAreNoted) {
  struct TCase {
    const char* Var;
    const char* Sub;
    bool GivenUp;
    bool Noted;
  };
  const TCase Cases[] = {
      {"WAlone", "ManyAlone", true, true},
      {"WVarArg", "ManyVarArg", true, false},
      {"WLocal", "ManyLocal", true, false},
      // Given up at the limit of analyses, not at the paths.
      {"I1001", "Iter1001", true, false},
      // Answered.
      {"I1000", "Iter1000", false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sub);
    std::vector<std::uint16_t> Answers;
    for (int Request = 1; Request <= 2; ++Request) {
      TListOfRefListsRef Lists;
      Answers.push_back(UsageSetToBits(
          AnalyzeUsageInSubOf(&Structures, Handler.get(), Var(C.Var), Sub(C.Sub), 0, Lists)));
      EXPECT_EQ(Handler->UsageGivenUpAtPaths(Var(C.Var), Sub(C.Sub)), C.Noted) << Request;
    }
    EXPECT_EQ(Answers[0], Answers[1]);
    EXPECT_EQ(Answers[0] == 1u << 1, C.GivenUp);
    // A handler of its own answers the same as the one that noted.
    TCodePathsHandler Fresh(&Structures);
    TListOfRefListsRef Lists;
    EXPECT_EQ(UsageSetToBits(AnalyzeUsageInSubOf(&Structures, &Fresh, Var(C.Var), Sub(C.Sub), 0,
                                                 Lists)),
              Answers[0]);
  }
}

TEST(RefListCache, KeysUseTheFullIdentities) {
  // Two elements whose identities share their low 32 bits must not meet
  // one entry; a replaced entry releases its old value and its summary.
  using U = TRefListsUsage;
  TRefListCache Cache;
  alignas(8) static char Block[16];
  auto* Obj = reinterpret_cast<TAbsBaseElement*>(Block);
  auto* Sub = reinterpret_cast<TAbsSubprog*>(Block + 8);
  auto* FarObj = reinterpret_cast<TAbsBaseElement*>(reinterpret_cast<std::uintptr_t>(Obj) ^
                                                    (std::uintptr_t{1} << 40));
  auto V1 = std::make_shared<TListOfRefLists>();
  Cache.Add(Obj, Sub, V1, {U::ruEmpty});
  EXPECT_EQ(Cache.Get(FarObj, Sub), nullptr);
  EXPECT_EQ(Cache.Get(Obj, Sub), V1);
  std::weak_ptr<TListOfRefLists> Old = V1;
  V1.reset();
  auto V2 = std::make_shared<TListOfRefLists>();
  Cache.Add(Obj, Sub, V2, {U::ruEmpty, U::ruSetAll});
  EXPECT_TRUE(Old.expired());
  TRefListsUsageSet Usage;
  EXPECT_EQ(Cache.Get(Obj, Sub, &Usage), V2);
  EXPECT_EQ(Usage, (TRefListsUsageSet{U::ruEmpty, U::ruSetAll}));

  // Cleared on several threads: every entry goes, its value with it, and
  // the cache takes entries again.
  Cache.AddTooComplex(FarObj, Sub);
  Old = V2;
  V2.reset();
  Cache.Clear(4);
  EXPECT_TRUE(Old.expired());
  EXPECT_EQ(Cache.Get(Obj, Sub), nullptr);
  EXPECT_FALSE(Cache.TooComplex(FarObj, Sub));
  auto V3 = std::make_shared<TListOfRefLists>();
  Cache.Add(Obj, Sub, V3, {U::ruEmpty});
  EXPECT_EQ(Cache.Get(Obj, Sub), V3);
}

}  // namespace
}  // namespace structtest

namespace structtest {
namespace {

TEST_F(PathsRun, RecordWithEveryFieldAssignedIsInitialisedAtItsRead) {
  struct TCase {
    const char* Var;
    const char* Sub;
    bool Init;
  };
  for (const TCase& C : {TCase{"Rec", "UseRecord", true}, TCase{"Half", "UseHalfRecord", false}}) {
    SCOPED_TRACE(C.Var);
    TListOfRefListsRef Lists;
    const TRefListsUsageSet R = Usage(C.Var, C.Sub, Lists);
    EXPECT_EQ(R.Contains(U::ruInitAll), C.Init);
    ASSERT_NE(Lists, nullptr);
    ASSERT_EQ(Lists->Count(), 1);
    const TRefList& L = *Lists->Items(0);
    ASSERT_GE(L.Count(), 1);
    const TRef& Last = L.List()[static_cast<std::size_t>(L.Count() - 1)];
    EXPECT_TRUE(Last.IsRead());
    EXPECT_EQ(Last.Initialized(), C.Init);
  }
}

}  // namespace
}  // namespace structtest

