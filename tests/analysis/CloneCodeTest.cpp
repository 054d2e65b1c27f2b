// The clone-code collection: the code of each token kind, how tokens are
// filed under modules, subprograms and statements, the growth of the token
// array, the identities of resolved identifiers, and what the parser
// collects from real units and a whole run.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "analysis/StructureRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/parser/CloneCode.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

using K = TCodeKind;
using T = TToken;

std::string CloneFixture(const std::string& Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/clonecode/" + Name;
}

std::vector<std::uint32_t> UsedTokens(const TCloneCodeManager& M) {
  return {M.Tokens().begin(), M.Tokens().begin() + M.NumTokens()};
}

struct TExtent {
  std::uint32_t Start, Stop;
  bool operator==(const TExtent&) const = default;
};
std::ostream& operator<<(std::ostream& S, const TExtent& E) {
  return S << "[" << E.Start << ".." << E.Stop << "]";
}
TExtent ExtentOf(const TCloneExtent& E) {
  EXPECT_TRUE(E.Closed());
  EXPECT_EQ(E.NumTokens(), E.Stop() - E.Start() + 1);
  return {E.Start(), E.Stop()};
}

// --- Codes ---------------------------------------------------------------------------------

TEST(CloneCodeOfToken, CodesOfTokenKindsAndWords) {
  struct TCase {
    T Token;
    K Keyword;
    std::uint32_t Code;
  };
  const TCase Cases[] = {
      {T::toSymbol, K::sNone, 22},
      {T::toSymbol, K::sIf, 23},
      {T::toSymbol, K::sThen, 50},
      {T::toSymbol, K::sElse, 16},
      {T::toSymbol, K::sAdd, 1},
      {T::toSymbol, K::sXor, 56},
      {T::toSymbol, K::sDownTo, 15},
      {T::toSymbol, K::sString, 48},
      {T::toAssignment, K::sNone, 4},
      {T::toAt, K::sNone, 5},
      {T::toInteger, K::sNone, 35},
      {T::toFloat, K::sNone, 35},
      {T::toAnsiString, K::sNone, 49},
      {T::toUnicodeString, K::sNone, 49},
      {T::toRightChevron, K::sNone, 44},
      {T::toLeftChevron, K::sNone, 28},
      {T::toLeftPar, K::sNone, 29},
      {T::toRightPar, K::sNone, 45},
      // The keyword decides only for symbols.
      {T::toDot, K::sIf, 12},
      // Not collected.
      {T::toSymbol, K::sBegin, 0},
      {T::toSymbol, K::sEnd, 0},
      {T::toSymbol, K::sVar, 0},
      {T::toSymbol, K::sProcedure, 0},
      {T::toSemicolon, K::sNone, 0},
      {T::toComment, K::sNone, 0},
      {T::toSlashComment, K::sNone, 0},
      {T::toBackslash, K::sNone, 0},
      {T::toNone, K::sNone, 0},
      {T::toEndOfFile, K::sNone, 0},
      {static_cast<T>(200), K::sNone, 0},
      {T::toSymbol, static_cast<K>(200), 0},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(CloneCodeOfToken(C.Token, C.Keyword), C.Code)
        << static_cast<int>(C.Token) << "/" << static_cast<int>(C.Keyword);
}

TEST(CloneCodeOfToken, EveryCodeButThirtySixIsGivenByTheTable) {
  std::set<std::uint32_t> Given;
  for (int Tok = 0; Tok <= static_cast<int>(T::toAt); ++Tok)
    for (int W = 0; W < CodeKindCount; ++W) {
      const std::uint32_t Code = CloneCodeOfToken(static_cast<T>(Tok), static_cast<K>(W));
      EXPECT_LE(Code, CloneCodeLast);
      if (Code != 0) Given.insert(Code);
    }
  std::set<std::uint32_t> Expected;
  for (std::uint32_t Code = 1; Code <= CloneCodeLast; ++Code)
    if (Code != 36) Expected.insert(Code);
  EXPECT_EQ(Given, Expected);
}

// --- Filing tokens -------------------------------------------------------------------------

class CloneManagerTest : public ::testing::Test {
 protected:
  // A token of module 2 in the routine Sub (Sub1 unless given), at Line.
  void Add(T Token, K Keyword = K::sNone, TExpandedLine Line = 0, const TAbsSubprog* Sub = nullptr,
           TModIndex Module = 2) {
    M.AddToken(Module, Line, Sub ? Sub : Sub1, Token, Keyword);
  }
  void Ident(TExpandedLine Line = 0) { Add(T::toSymbol, K::sNone, Line); }
  TCloneCodeManager M;
  // Only compared by identity.
  const TAbsSubprog* Sub1 = reinterpret_cast<const TAbsSubprog*>(0x1000);
  const TAbsSubprog* Sub2 = reinterpret_cast<const TAbsSubprog*>(0x2000);
};

TEST(CloneManager, SemicolonBeginAndEndAreDroppedAndResetBothStatementFlags) {
  struct TCase {
    const char* Name;
    T Token;
    K Keyword;
  };
  const TAbsSubprog* Sub = reinterpret_cast<const TAbsSubprog*>(0x1000);
  for (const TCase& C :
       {TCase{"semicolon", T::toSemicolon, K::sNone}, TCase{"begin", T::toSymbol, K::sBegin},
        TCase{"end", T::toSymbol, K::sEnd}}) {
    SCOPED_TRACE(C.Name);
    TCloneCodeManager M;
    auto Dropped = [&] { M.AddToken(2, 0, Sub, C.Token, C.Keyword); };
    auto Ident = [&] { M.AddToken(2, 0, Sub, T::toSymbol, K::sNone); };
    // A pending statement start is cancelled.
    M.SetNewSub(true);
    Dropped();
    EXPECT_EQ(M.NumTokens(), 0u);
    Ident();  // 0
    // A statement begun right after another one began is no statement of
    // its own, unless a dropped token came between them.
    M.SetNewStatement(true);
    Ident();  // 1 starts a statement
    M.SetNewStatement(true);
    Ident();  // 2 does not
    M.SetNewStatement(true);
    Ident();  // 3 starts one again
    M.SetNewStatement(true);
    Dropped();
    M.SetNewStatement(true);
    Ident();  // 4 starts one: the dropped token ended the one before
    EXPECT_EQ(M.NumTokens(), 5u);
    std::vector<std::uint32_t> Starts;
    for (const TCloneStatement& S : M.Modules().at(0).Subs().at(0).Stats())
      Starts.push_back(S.Start());
    EXPECT_EQ(Starts, (std::vector<std::uint32_t>{1, 3, 4}));
  }
}

TEST_F(CloneManagerTest, ThenAndElseStartTheNextStatement) {
  M.SetNewSub(true);
  Add(T::toSymbol, K::sIf, 10);    // 0
  Ident(10);                       // 1
  Add(T::toSymbol, K::sThen, 10);  // 2
  Ident(11);                       // 3
  Add(T::toSymbol, K::sElse, 12);  // 4
  Ident(13);                       // 5
  const auto& Stats = M.Modules().back().Subs().back().Stats();
  ASSERT_EQ(Stats.size(), 3u);
  EXPECT_EQ(ExtentOf(Stats[0]), (TExtent{0, 2}));
  EXPECT_EQ(Stats[0].Line, 10);
  EXPECT_EQ(ExtentOf(Stats[1]), (TExtent{3, 4}));
  EXPECT_EQ(Stats[1].Line, 11);
  EXPECT_EQ(Stats[2].Start(), 5u);
  EXPECT_EQ(Stats[2].Line, 13);
  EXPECT_FALSE(Stats[2].Closed());
}

TEST_F(CloneManagerTest, AnotherModuleClosesTheCurrentOneAndItsLastSubAndStatement) {
  M.SetNewSub(true);
  Ident();                              // 0: module 2, Sub1, statement
  Add(T::toAssignment);                 // 1
  Add(T::toSymbol, K::sNone, 0, Sub2);  // 2: a new subprogram entry
  M.SetNewStatement(true);
  Add(T::toSemicolon);
  M.SetNewStatement(true);
  Add(T::toSymbol, K::sNone, 5, Sub2);   // 3: a statement of Sub2
  Add(T::toInteger, K::sNone, 5, Sub2);  // 4
  Add(T::toSymbol, K::sEnd);
  M.SetNewSub(true);
  Add(T::toSymbol, K::sNone, 7, Sub1, 3);  // 5: module 3
  ASSERT_EQ(M.Modules().size(), 2u);
  const TCloneModule& First = M.Modules()[0];
  EXPECT_EQ(First.ModIndex(), 2);
  EXPECT_EQ(ExtentOf(First), (TExtent{0, 4}));
  ASSERT_EQ(First.Subs().size(), 2u);
  EXPECT_EQ(First.Subs()[0].Sub(), Sub1);
  EXPECT_EQ(ExtentOf(First.Subs()[0]), (TExtent{0, 1}));
  ASSERT_EQ(First.Subs()[0].Stats().size(), 1u);
  EXPECT_EQ(ExtentOf(First.Subs()[0].Stats()[0]), (TExtent{0, 1}));
  EXPECT_EQ(First.Subs()[1].Sub(), Sub2);
  EXPECT_EQ(ExtentOf(First.Subs()[1]), (TExtent{2, 4}));
  ASSERT_EQ(First.Subs()[1].Stats().size(), 1u);
  EXPECT_EQ(ExtentOf(First.Subs()[1].Stats()[0]), (TExtent{3, 4}));
  EXPECT_EQ(First.Subs()[1].Stats()[0].Line, 5);

  // The last module stays open while tokens may come; the end of the
  // collection closes it with its last entries.
  const TCloneModule& Second = M.Modules()[1];
  EXPECT_EQ(Second.ModIndex(), 3);
  EXPECT_FALSE(Second.Closed());
  EXPECT_EQ(Second.NumTokens(), 0u);
  M.EndCollection();
  EXPECT_EQ(ExtentOf(Second), (TExtent{5, 5}));
  EXPECT_EQ(ExtentOf(Second.Subs().at(0)), (TExtent{5, 5}));
  EXPECT_EQ(ExtentOf(Second.Subs()[0].Stats().at(0)), (TExtent{5, 5}));
}

TEST_F(CloneManagerTest, ArrayGrowsInStepsOfOneHundredThousand) {
  EXPECT_EQ(M.Tokens().size(), 0u);
  for (int I = 0; I < 100000; ++I) Add(T::toComma);
  EXPECT_EQ(M.NumTokens(), 100000u);
  EXPECT_EQ(M.Tokens().size(), 100000u);
  Add(T::toColon);
  EXPECT_EQ(M.NumTokens(), 100001u);
  EXPECT_EQ(M.Tokens().size(), 200000u);
  EXPECT_EQ(M.Tokens()[99999], 9u);
  EXPECT_EQ(M.Tokens()[100000], 8u);
}

// --- Identities ----------------------------------------------------------------------------

TEST_F(CloneManagerTest, IdentitiesAreNumberedFromFiftySevenByTypeFieldAndProperty) {
  TPascalType IntType, RecType;
  TPascalVariable X, Y, Z, Untyped;
  X.SetPasType(&IntType);
  Y.SetPasType(&IntType);
  Z.SetPasType(&RecType);
  TPascalField Field;
  Field.SetPasType(&IntType);
  TPascalFieldInstance FieldUse1, FieldUse2;
  FieldUse1.SetPasType(&IntType);
  FieldUse1.SetStrucField(&Field);
  FieldUse2.SetPasType(&IntType);
  FieldUse2.SetStrucField(&Field);
  TPascalProperty Prop;
  Prop.SetPasType(&IntType);
  TPascalPropertyInstance PropUse;
  PropUse.SetPasType(&IntType);
  PropUse.SetProp(&Prop);
  // A field instance that lost its field has no identity either.
  TPascalFieldInstance Orphan;
  Orphan.SetPasType(&IntType);

  for (const TAbsBaseElement* E : std::vector<const TAbsBaseElement*>{
           &X, &Z, &Y, &FieldUse1, &PropUse, &Untyped, &FieldUse2, &Orphan}) {
    Ident();
    M.SetLastObject(E);
  }
  EXPECT_EQ(UsedTokens(M), (std::vector<std::uint32_t>{57, 58, 57, 59, 60, 22, 59, 22}));
  EXPECT_EQ(M.NumIdentities(), 4u);
}

TEST_F(CloneManagerTest, OnlyAnIdentifierOfTheLastTwoEntriesTakesAnIdentity) {
  TPascalType IntType, RecType;
  TPascalVariable X, Z, Untyped;
  X.SetPasType(&IntType);
  Z.SetPasType(&RecType);

  M.SetLastObject(&X);  // nothing collected yet
  Ident();              // 0
  Add(T::toLeftPar);    // 1
  M.SetLastObject(&X);  // resolved one token late
  M.SetLastObject(&Z);  // no identifier waits any more
  Ident();              // 2
  Add(T::toDot);        // 3
  Add(T::toComma);      // 4
  M.SetLastObject(&X);  // too late for 2
  Ident();              // 5
  M.SetLastObject(&Untyped);
  M.SetLastObject(&Z);  // 5 stays an identifier without an element
  M.SetLastObject(nullptr);
  EXPECT_EQ(UsedTokens(M), (std::vector<std::uint32_t>{57, 29, 22, 12, 9, 22}));

  // Two identifiers waiting: the later one first, then the earlier one.
  Ident();  // 6
  Ident();  // 7
  M.SetLastObject(&Z);
  M.SetLastObject(&X);
  EXPECT_EQ(M.Tokens()[6], 57u);
  EXPECT_EQ(M.Tokens()[7], 58u);
}

// --- Collected by the parser ---------------------------------------------------------------

class CloneParseTest : public structtest::PredefinedParserRun {
 protected:
  void SetUp() override {
    structtest::PredefinedParserRun::SetUp();
    G->ReportsClones = true;
  }
  void Examine(const std::string& Name) {
    ReadMarks(CloneFixture(Name));
    TSourceModule* Mod = ExamineRoot(CloneFixture(Name), TDelphiSourceFileType::sfUnit);
    ASSERT_NE(Mod, nullptr);
    ASSERT_TRUE(Mod->ImplDone());
  }
  const TCloneCodeManager& Clone() const { return *G->CloneCodeManager; }
};

TEST_F(CloneParseTest, IfStatementCollectsItsCodesAndStartsStatementsInItsBranches) {
  Examine("CloneIf.pas");
  // if A > 0 then B := 1 else C := 2; with A, B and C of one type.
  constexpr std::uint32_t Int = CloneFirstIdentity;
  EXPECT_EQ(UsedTokens(Clone()),
            (std::vector<std::uint32_t>{23, Int, 44, 35, 50, Int, 4, 35, 16, Int, 4, 35}));
  ASSERT_EQ(Clone().Modules().size(), 1u);
  const TCloneModule& Mod = Clone().Modules()[0];
  ASSERT_EQ(Mod.Subs().size(), 1u);
  EXPECT_EQ(Mod.Subs()[0].Sub()->Name(), "P");
  const auto& Stats = Mod.Subs()[0].Stats();
  ASSERT_EQ(Stats.size(), 3u);
  EXPECT_EQ(Stats[0].Start(), 0u);
  EXPECT_EQ(Stats[0].Line, Mark("If"));
  EXPECT_EQ(ExtentOf(Stats[0]), (TExtent{0, 4}));
  EXPECT_EQ(Stats[1].Line, Mark("Then"));
  EXPECT_EQ(ExtentOf(Stats[1]), (TExtent{5, 8}));
  EXPECT_EQ(Stats[2].Start(), 9u);
  EXPECT_EQ(Stats[2].Line, Mark("Else"));
}

TEST_F(CloneParseTest, IdentifiersTakeTheIdentityOfTheirTypeFieldOrProperty) {
  Examine("CloneIds.pas");
  // I := J; D := I; R.X := R.Y; I := O.V; Q;
  const std::uint32_t Int = 57, Dbl = 58, Rec = 59, FieldX = 60, FieldY = 61, Obj = 62, PropV = 63;
  EXPECT_EQ(UsedTokens(Clone()),
            (std::vector<std::uint32_t>{Int, 4, Int,                          //
                                        Dbl, 4, Int,                          //
                                        Rec, 12, FieldX, 4, Rec, 12, FieldY,  //
                                        Int, 4, Obj, 12, PropV,               //
                                        CloneCodeIdentifier}));
}

TEST_F(CloneParseTest, CodeOfUnreportedModulesLeavesTheCollectionAlone) {
  // The unit in lib is parsed whole but not reported: the variable it
  // resolves does not give its identity to the identifier of the reported
  // unit that found no element (I := Missing).
  G->CompleteParsing = true;
  G->ExcludedReportDirs->Add(CloneFixture("lib"));
  TSourceModule* Root =
      ExamineRoot(CloneFixture("CloneGate.dpr"), TDelphiSourceFileType::sfProject);
  ASSERT_NE(Root, nullptr);
  const TSourceModule* Lib = Module("CloneGateLib");
  ASSERT_NE(Lib, nullptr);
  ASSERT_TRUE(Lib->ImplDone());
  EXPECT_FALSE(Lib->Reported());
  EXPECT_EQ(UsedTokens(Clone()), (std::vector<std::uint32_t>{57, 4, 22}));
}

// --- A whole run ---------------------------------------------------------------------------

class CloneRunTest : public ::testing::Test {
 protected:
  // ReportsClones: the run reports clones (no option of the engine asks
  // for that, so a test switches it on before parsing).
  void Run(const std::string& MainFile, bool ReportsClones = true) {
    Handler = PreparedCodeHandler(CloneFixture(MainFile));
    ASSERT_NE(AnalysisGlobals, nullptr);
    EXPECT_FALSE(AnalysisGlobals->ReportsClones) << "a run of the engine reports no clones";
    AnalysisGlobals->ReportsClones = ReportsClones;
    Handler->Parse();
  }

  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler;
};

TEST_F(CloneRunTest, RunFillsTheCollectionAndFreesItWithTheRun) {
  Run("CloneRun.dpr");
  ASSERT_NE(AnalysisGlobals, nullptr);
  const TCloneCodeManager& M = *AnalysisGlobals->CloneCodeManager;
  // The unit's function, then the program's routine and its main block:
  //   Result := V * 2;
  //   N := Twice(2); if N > 3 then Main;
  //   Main;
  // A routine has no type of its own: its name stays an identifier.
  const std::uint32_t Int = 57, Id = CloneCodeIdentifier;
  EXPECT_EQ(UsedTokens(M), (std::vector<std::uint32_t>{Int, 4, Int, 32, 35,      //
                                                       Int, 4, Id, 29, 35, 45,   //
                                                       23, Int, 44, 35, 50, Id,  //
                                                       Id}));
  ASSERT_EQ(M.Modules().size(), 2u);
  const TCloneModule& UnitPart = M.Modules()[0];
  const TCloneModule& ProgramPart = M.Modules()[1];
  EXPECT_NE(UnitPart.ModIndex(), ProgramPart.ModIndex());
  EXPECT_EQ(ExtentOf(UnitPart), (TExtent{0, 4}));
  ASSERT_EQ(UnitPart.Subs().size(), 1u);
  EXPECT_EQ(UnitPart.Subs()[0].Sub()->Name(), "Twice");
  EXPECT_EQ(ExtentOf(UnitPart.Subs()[0]), (TExtent{0, 4}));
  ASSERT_EQ(UnitPart.Subs()[0].Stats().size(), 1u);
  EXPECT_EQ(ExtentOf(UnitPart.Subs()[0].Stats()[0]), (TExtent{0, 4}));
  // The end of parsing closed the last module.
  EXPECT_EQ(ExtentOf(ProgramPart), (TExtent{5, 17}));
  ASSERT_EQ(ProgramPart.Subs().size(), 2u);
  EXPECT_EQ(ProgramPart.Subs()[0].Sub()->Name(), "Main");
  EXPECT_EQ(ExtentOf(ProgramPart.Subs()[0]), (TExtent{5, 16}));
  std::vector<TExtent> Stats;
  for (const TCloneStatement& S : ProgramPart.Subs()[0].Stats()) Stats.push_back(ExtentOf(S));
  EXPECT_EQ(Stats, (std::vector<TExtent>{{5, 10}, {11, 15}, {16, 16}}));
  EXPECT_EQ(ExtentOf(ProgramPart.Subs()[1]), (TExtent{17, 17}));

  Handler.reset();
  EXPECT_EQ(AnalysisGlobals, nullptr);
}

// A run that reports no clones hands the collection nothing: no token, no
// module, no subprogram, and the parse's findings do not depend on it.
TEST_F(CloneRunTest, ARunThatReportsNoClonesCollectsNothing) {
  Run("CloneRun.dpr", false);
  ASSERT_NE(AnalysisGlobals, nullptr);
  const TCloneCodeManager& M = *AnalysisGlobals->CloneCodeManager;
  EXPECT_EQ(M.NumTokens(), 0u);
  EXPECT_TRUE(M.Modules().empty());
  // The same program collected: the parse reached statement code.
  Handler.reset();
  Run("CloneRun.dpr");
  EXPECT_GT(AnalysisGlobals->CloneCodeManager->NumTokens(), 0u);
}

}  // namespace
}  // namespace korvane::testing
