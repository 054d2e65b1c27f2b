// The code parser as source modules drive it: module headers, uses
// clauses, section dispatch, module blocks, the hand-off of the current
// token between its routines, and the numbered syntax errors with their
// result lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/parser/SymbolFinder.h"
#include "engine/parser/SymbolTable.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceRun.h"
#include "engine/source/StatementBuffer.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// --- Whole projects ---------------------------------------------------------------

// The empty blocks recorded in module M.
std::int32_t EmptyBlocksIn(const TCodeStructures& S, TModIndex M) {
  std::int32_t N = 0;
  for (std::int32_t I = 0; I < S.EmptyBlocks->GetCount(); ++I)
    if (S.EmptyBlocks->GetLocation(I).Module == M) ++N;
  return N;
}

TEST_F(ParserRun, ProgramWithHeaderParsesEveryModuleSectionBySection) {
  TSourceModule* Root = ExamineRoot(ParserFixture("sections/Main.dpr"), SF::sfProject);
  // Parsed completely: the module has let its parser go.
  EXPECT_EQ(Root->CodeParser(), nullptr);
  EXPECT_TRUE(Root->IntfDone());
  EXPECT_THAT(Names(Root->UsesIntf()), ElementsAre("System", "UnitA", "Sub.UnitB"));
  // The implicit System has line text -1; the others the line of their name.
  EXPECT_THAT(Names(Root->UsesIntfLines()), ElementsAre("-1", "3", "4"));
  EXPECT_THAT(Statuses(Root->StatusUsesIntf()), ElementsAre(0, 0, 0));
  // The explicit file of a uses entry is kept for the module lookup.
  ASSERT_EQ(RunUsesInNames()->GetCount(), 1);
  EXPECT_EQ(RunUsesInNames()->Get(0), "UnitA");
  EXPECT_EQ(RunUsesInPaths()->Get(0), "UnitA.pas");

  TSourceModule* A = Module("UnitA");
  ASSERT_NE(A, nullptr);
  ASSERT_TRUE(A->IntfDone());
  ASSERT_TRUE(A->ImplDone());
  EXPECT_THAT(Names(A->UsesIntf()), ElementsAre("System", "Sub.UnitB"));
  EXPECT_THAT(Names(A->UsesImpl()), ElementsAre("UnitC"));
  EXPECT_THAT(Names(A->UsesImplLines()), ElementsAre("41"));
  EXPECT_EQ(A->ImplementationLine(), 38);
  // Uses entries are bound to the modules they name.
  EXPECT_EQ(UsesEntryModIndex(A->UsesIntf()->GetObject(1)), Module("Sub.UnitB")->ModuleIndex());
  ASSERT_NE(Module("UnitC"), nullptr);
  EXPECT_TRUE(Module("UnitC")->ImplDone());

  // One module element per header.
  ASSERT_NE(ModuleElement("Main"), nullptr);
  EXPECT_EQ(ModuleElement("Main")->ModuleType(), TElementFlags::efProgram_Module);
  ASSERT_NE(ModuleElement("UnitA"), nullptr);
  EXPECT_EQ(ModuleElement("UnitA")->ModuleType(), TElementFlags::efUnit_Module);
  ASSERT_NE(ModuleElement("Sub.UnitB"), nullptr);

  // The program's main block; the unit's initialization and finalization.
  auto MainBlocks = ModuleBlocks(Root->ModuleIndex());
  ASSERT_EQ(MainBlocks.size(), 1u);
  EXPECT_EQ(MainBlocks[0]->BlockType(), TElementFlags::efMain_Block);
  EXPECT_EQ(MainBlocks[0]->CodeBeginsLoc().Line, 19);
  EXPECT_EQ(MainBlocks[0]->CodeEndsLoc().Line, 21);
  auto UnitBlocks = ModuleBlocks(A->ModuleIndex());
  ASSERT_EQ(UnitBlocks.size(), 2u);
  EXPECT_EQ(UnitBlocks[0]->BlockType(), TElementFlags::efInit_Block);
  EXPECT_EQ(UnitBlocks[1]->BlockType(), TElementFlags::efFinal_Block);
  // The initialization block ends where finalization begins; both follow
  // the routines with code in the module's code ranges.
  const auto& WithCode = A->SubWithCode();
  ASSERT_GE(WithCode.size(), 2u);
  const std::size_t Init = WithCode.size() - 2;
  EXPECT_EQ(WithCode[Init], UnitBlocks[0]);
  EXPECT_EQ(WithCode[Init + 1], UnitBlocks[1]);
  EXPECT_EQ(A->SubCodeBegins()[Init], 74);
  EXPECT_EQ(A->SubCodeEnds()[Init], 76);
  // Neither the main block nor the unit's sections are empty.
  EXPECT_EQ(EmptyBlocksIn(Structures, Root->ModuleIndex()), 0);
  EXPECT_EQ(EmptyBlocksIn(Structures, A->ModuleIndex()), 0);
}

// The parser's large arrays come with reading: the parser of a unit whose
// file is not found holds no symbol table of its own and only the statement
// buffer's first room, and goes once the unit is examined; the modules
// that are parsed give their parsers back too, System excepted.
TEST_F(ParserRun, ParserTablesComeWithReadingAndGoAfterTheLastParseStep) {
  TSourceModule* Root = ExamineRoot(ParserFixture("sections/Main.dpr"), SF::sfProject);
  auto* Missing = new TSourceModule(1, SF::sfUnit, Dir.get(), "NoSuchUnit", "",
                                    Root->MainFileDir(), &Structures);
  const TCodeParser* P = ParserOf(Missing);
  ASSERT_NE(P, nullptr);
  EXPECT_FALSE(P->SymbolFinder()->SymbolTable().HasOwnArray());
  EXPECT_EQ(P->StatementBuf()->Room(), TStatementBuf::kFirstRoom);
  Missing->Examine();
  EXPECT_FALSE(Missing->CodeLoaded());
  EXPECT_EQ(Missing->CodeParser(), nullptr);

  std::int32_t Parsed = 0;
  for (TModIndex I = 0; I < G->SrcModules->Count(); ++I) {
    const TSourceModule* M = G->SrcModules->GetSrcModule(I);
    if (M->CodeLoaded()) ++Parsed;
    EXPECT_EQ(M->CodeParser() != nullptr, M->IsSystem()) << M->Name();
  }
  EXPECT_EQ(Parsed, 4);
}

TEST_F(ParserRun, ProgramWithoutHeaderIsNamedAfterItsModule) {
  TSourceModule* Root = ExamineRoot(ParserFixture("noheader/NoHeader.dpr"), SF::sfProject);
  EXPECT_THAT(Names(Root->UsesIntf()), ElementsAre("System", "UnitE"));
  ASSERT_NE(ModuleElement("NoHeader"), nullptr);
  EXPECT_EQ(ModuleElement("NoHeader")->ModuleType(), TElementFlags::efProgram_Module);
  // An empty main block of a reported module is recorded.
  ASSERT_EQ(Structures.EmptyBlocks->GetCount(), 1);
  EXPECT_EQ(Structures.EmptyBlocks->GetLocation(0), (TLoc{Root->ModuleIndex(), 3}));
  // A unit whose interface is directly followed by implementation.
  ASSERT_NE(Module("UnitE"), nullptr);
  EXPECT_TRUE(Module("UnitE")->EmptyInterface());
}

TEST_F(ParserRun, LibraryRunsItsBlockAndRecordsNoEmptyBlock) {
  TSourceModule* Root = ExamineRoot(ParserFixture("library/Lib.dpr"), SF::sfProject);
  ASSERT_NE(ModuleElement("Lib"), nullptr);
  EXPECT_EQ(ModuleElement("Lib")->ModuleType(), TElementFlags::efLibrary_Module);
  auto Blocks = ModuleBlocks(Root->ModuleIndex());
  ASSERT_EQ(Blocks.size(), 1u);
  EXPECT_EQ(Blocks[0]->BlockType(), TElementFlags::efInit_Block);
  // The library's begin end is no empty block (the empty routine of the
  // used unit is one).
  EXPECT_EQ(EmptyBlocksIn(Structures, Root->ModuleIndex()), 0);
  EXPECT_TRUE(Module("LibUnit")->ImplDone());
}

TEST_F(ParserRun, PackageContainsEntriesCarryStatusOne) {
  TSourceModule* Root = ExamineRoot(ParserFixture("package/Pkg.dpk"), SF::sfPackage);
  // requires is no uses clause; contains is.
  EXPECT_THAT(Names(Root->UsesIntf()), ElementsAre("System", "PkgUnit", "PkgOther"));
  EXPECT_THAT(Statuses(Root->StatusUsesIntf()), ElementsAre(0, 1, 1));
  ASSERT_NE(ModuleElement("Pkg"), nullptr);
  EXPECT_EQ(ModuleElement("Pkg")->ModuleType(), TElementFlags::efPackage_Module);
  EXPECT_TRUE(Module("PkgUnit")->IntfDone());
  EXPECT_TRUE(Module("PkgOther")->IntfDone());
}

TEST_F(ParserRun, DeclarationsAndBodiesNotYetParsedAreReadOver) {
  // Generic constraints, anonymous records after "of", forward and
  // ancestor-only classes, asm labels named end, nested blocks: the
  // initialization section after them is still found where it is.
  TSourceModule* Root = ExamineRoot(ParserFixture("skipping/Tricky.pas"), SF::sfUnit);
  ASSERT_TRUE(Root->ImplDone());
  EXPECT_EQ(Root->ImplementationLine(), 26);
  auto Blocks = ModuleBlocks(Root->ModuleIndex());
  ASSERT_EQ(Blocks.size(), 1u);
  EXPECT_EQ(Blocks[0]->BlockType(), TElementFlags::efInit_Block);
  EXPECT_EQ(Blocks[0]->CodeBeginsLoc().Line, 54);
}

// Where the main loop goes on after one construct that the stand-ins read
// over: the first token after it, and its line.
TEST_F(ParserRun, ReadingOverAConstructStopsAtWhatFollowsIt) {
  struct TCase {
    const char* Source;
    const char* Next;
    TExpandedLine Line;
  };
  const TCase Cases[] = {
      {"type\n IPage<T: class> = interface(IInvokable)\n function Get: T;\n end;\nconst", "const",
       4},
      {"type\n TA = class(TObject);\n TB = class of TA;\n TP = procedure of object;\n"
       " TR = reference to procedure;\n TF = class;\n TD = type Integer;\nvar",
       "var", 7},
      {"type\n TC = class\n private type\n TI = class(TObject);\n TJ = class end;\n end;\nlabel",
       "label", 6},
      {"var\n A: array of record K: string; end;\n B: packed record X: Integer; end;\nbegin",
       "begin", 3},
      {"type\n TV = record\n case Integer of\n 0: (A: Integer);\n 1: (B: record C: Word; end);\n"
       " end;\nprocedure",
       "procedure", 6},
      {"const\n S = 'a' + 'b';\n N = 1 shl 2;\nimplementation", "implementation", 3},
      {"procedure P; forward;\nprocedure", "procedure", 1},
      {"procedure Q(const A: array of const); stdcall;\nvar\n X: Integer;\n"
       " procedure Inner;\n begin\n end;\nbegin\n X := 0;\nend;\nconst",
       "const", 9},
      {"function F: Integer;\nasm\n jmp @@end\n@@end:\nend;\ntype", "type", 5},
      {"begin\n repeat\n case X of\n 1: ;\n else\n try\n except\n end;\n end;\n until X;\nend.",
       ".", 10},
  };
  for (const TCase& T : Cases) {
    TLoneParser L("M");
    TParserContext& C = *L.Parser.Context();
    L.Parser.SetSource(&L.Source(T.Source));
    L.Parser.ReadNext();
    C.SetReadNextToken(true);
    L.Parser.ParseSectionKeyword();
    if (C.ReadNextToken()) L.Parser.ReadNext();
    EXPECT_EQ(C.CurrTokenString(), T.Next) << T.Source;
    EXPECT_EQ(C.CurrLine(), T.Line) << T.Source;
  }
}

// Every parse routine moves on by itself: the loops that force the parse
// on past a routine that stayed where it was (and count the stall) never
// have to, on source without errors and on broken source alike, and broken
// source still comes to an end, with a syntax error or without.
TEST_F(ParserRun, NoParseRoutineStallsOnSoundOrBrokenSource) {
  struct TCase {
    const char* Name;
    const char* Source;
    // The syntax error the parse ends with; kNoSyntaxError when it
    // completes.
    TSyntaxError Error;
  };
  const TCase Cases[] = {
      {"statements",
       "program P;\nlabel L;\nvar I: Integer;\nbegin\n  I := 0;\n"
       "  if I = 0 then I := 1 else I := 2;\n"
       "  case I of 1: ; 2, 3: I := 4; else I := 5; end;\n"
       "  repeat Inc(I) until I > 9;\n  while I > 0 do Dec(I);\n  for I := 1 to 3 do ;\n"
       "  try I := 1 except on E: TObject do raise; end;\n"
       "  with TObject.Create do Free;\nL:\n  goto L;\nend.",
       kNoSyntaxError},
      {"declarations with attributes and designators",
       "program P;\ntype\n  TA = class\n    [Weak] FX: TObject;\n    [Test] procedure M;\n"
       "  end;\n  TR = record A: array[0..1] of Byte; end;\n"
       "procedure TA.M; begin end;\nconst C: set of Byte = [1, 2];\n"
       "var W: Integer; V: Integer absolute W;\nbegin\nend.",
       kNoSyntaxError},
      {"external clauses",
       "program P;\nprocedure Q; external 'lib' name 'Q';\n"
       "procedure R(A: Integer); stdcall; external 'lib' index 3;\nbegin\nend.",
       kNoSyntaxError},
      {"inline variable and anonymous method",
       "program P;\nvar F: TProc;\nbegin\n  var I := 1;\n  F := procedure begin Inc(I) end;\nend.",
       kNoSyntaxError},
      {"stray closing brackets", "program P;\nbegin\n  X := ) ;\n  ( ;\n  [ ;\nend.",
       kNoSyntaxError},
      {"words out of place", "program P;\nbegin\n  if then else until ;\nend.", kNoSyntaxError},
      {"external clause without values",
       "program P;\nprocedure Q; external 'lib' name ;\n"
       "procedure R; external 'lib' name 'R' index ) ;\nbegin\nend.",
       kNoSyntaxError},
      {"attribute cut by the end of the file", "program P;\ntype T = class [",
       SE::seClassBodyEndOfFile},
      {"statements cut by the end of the file", "program P;\nbegin\n  repeat case X of 1: begin",
       SE::seCaseEndOfFile},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLoneParser L("P");
    const std::string Msg =
        L.ErrorOf([&] { L.Parser.ParseInterface(&L.Source(C.Source), 0, true, false); });
    EXPECT_EQ(SyntaxErrorIn(Msg), C.Error) << Msg;
    EXPECT_EQ(L.Parser.StallCount(), 0);
  }
}

// Every parser mode pushed is popped when its construct ends: none is left
// on the stacks at the end, and none was left to be cleared on the way
// (between the sections of a unit, before its initialization part).
TEST_F(ParserRun, EveryParserModePushedIsPoppedWhenItsConstructEnds) {
  struct TCase {
    const char* Name;
    const char* Interface;
    const char* Implementation;  // nullptr for a program
  };
  const TCase Cases[] = {
      {"address of an array element",
       "program P;\nvar A: array[1..3] of Integer; P: ^Integer;\nbegin\n  P := @A[1];\n"
       "  P := @A[A[2]];\n  P := @(A[3]);\nend.",
       nullptr},
      {"address of an element of an element",
       "program P;\nvar A: array[1..3] of Integer; Q: array[1..3] of Pointer;\nbegin\n"
       "  Q[1] := @A[1]; Q[@A[2] = nil] := nil;\nend.",
       nullptr},
      {"raise ended by end and else",
       "program P;\nbegin\n  if ParamCount > 0 then raise TObject.Create else begin raise end\nend.",
       nullptr},
      {"conditions ended by no word of their own",
       "program P;\nvar I: Integer;\nbegin\n  repeat repeat Inc(I) until I > 3 until I > 5;\n"
       "  begin repeat Inc(I) until I > 9 end;\n  if I > 0 then repeat Dec(I) until I < 0 else I := 1;\n"
       "end.",
       nullptr},
      {"threadvar before the program's block",
       "program P;\nthreadvar T: Integer;\nbegin\n  T := 1;\nend.", nullptr},
      {"initialization and finalization",
       "unit U;\ninterface\nvar A: array[1..3] of Integer; P: ^Integer;\nimplementation\n",
       "unit U;\ninterface\nvar A: array[1..3] of Integer; P: ^Integer;\nimplementation\n"
       "procedure Q; begin P := @A[1]; end;\ninitialization\n  P := @A[2];\n"
       "finalization\n  P := nil;\nend."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLoneParser L("P");
    const bool IsProgram = C.Implementation == nullptr;
    EXPECT_EQ(L.ErrorOf([&] {
      L.Parser.ParseInterface(&L.Source(C.Interface), 0, IsProgram, false);
      if (!IsProgram) L.Parser.ParseImplementation(&L.Source(C.Implementation));
    }),
              "");
    EXPECT_EQ(L.Parser.Context()->ModesLeft(), 0);
    EXPECT_EQ(L.Parser.Context()->ModesOnStacks(), 0);
  }
}

TEST_F(ParserRun, UsesFileNamesMayHoldNonAsciiCharacters) {
  TLoneParser L("P");
  L.Parser.ParseForUses(&L.Source("program P; uses A in 'Pr\xC3\xBC"
                                  "fung\\A.pas';"),
                        true, true, false);
  ASSERT_EQ(RunUsesInNames()->GetCount(), 1);
  EXPECT_EQ(RunUsesInNames()->Get(0), "A");
  EXPECT_EQ(RunUsesInPaths()->Get(0),
            "Pr\xC3\xBC"
            "fung\\A.pas");
}

TEST_F(ParserRun, UnitAliasesAreAppliedToUsesNames) {
  G->OldUnitAliases->Add("WinTypes");
  G->NewUnitAliases->Add("Windows");
  TLoneParser L("Aliased");
  L.Parser.ParseForUses(&L.Source("unit Aliased; interface uses WinTypes; implementation end."),
                        true, false, false);
  EXPECT_THAT(Names(L.Parser.UsesIntf()), ElementsAre("System", "Windows"));
  EXPECT_THAT(Names(L.Parser.UsesIntfNamespaces()), ElementsAre("System", "Windows"));
}

TEST_F(ParserRun, DottedUnitNameSetsTheDefaultNamespace) {
  TLoneParser L("Vcl.Forms");
  L.Parser.ParseForUses(&L.Source("unit Vcl.Forms; interface implementation end."), true, false,
                        false);
  EXPECT_EQ(G->NamespaceHandler->CurrentUnitDefaultNamespace(), "Vcl");
}

TEST_F(ParserRun, ClassOperatorAtTopLevelNeedsADotNetOrLaterCompiler) {
  const std::string Implementation =
      "implementation\n"
      "class operator TV.Add(const A, B: TV): TV;\nbegin\nend;\nend.\n";
  Restart(CV::D2005Win);
  EXPECT_THAT(ErrorOf("Ops.pas", "unit Ops;\ninterface\n" + Implementation, SF::sfUnit),
              HasSubstr(SyntaxErrorText(SE::seCompilerNotInSet)));
  Restart(CV::D2005NET);
  EXPECT_EQ(ErrorOf("Ops.pas",
                    "unit Ops;\ninterface\ntype\n  TV = record\n    X: Integer;\n"
                    "    class operator Add(const A, B: TV): TV;\n  end;\n" +
                        Implementation,
                    SF::sfUnit),
            "");
}

// --- Syntax errors -------------------------------------------------------------------

struct TErrorCase {
  const char* Title;
  CV Compiler;
  const char* FileName;
  SF Kind;
  const char* Source;
  TSyntaxError Error;
};

class SyntaxErrors : public ParserRun, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(SyntaxErrors, RaiseTheirNumber) {
  const TErrorCase& C = GetParam();
  Restart(C.Compiler);
  const std::string Msg = ErrorOf(C.FileName, C.Source, C.Kind);
  EXPECT_THAT(Msg, StartsWith("@0;;"));
  EXPECT_THAT(Msg, HasSubstr(";;" + SyntaxErrorText(C.Error)));
  EXPECT_THAT(Msg, HasSubstr(";0 for " + CompilerDisplayName(C.Compiler)));
}

INSTANTIATE_TEST_SUITE_P(
    Parser, SyntaxErrors,
    ::testing::Values(
        TErrorCase{"UnitUsesItself", CV::D7, "SelfUse.pas", SF::sfUnit,
                   "unit SelfUse;\ninterface\nuses SelfUse;\nimplementation\nend.\n",
                   SE::seUsesItself},
        TErrorCase{"DottedUsesNameBeforeD7", CV::D6, "U.pas", SF::sfUnit,
                   "unit U;\ninterface\nuses A.B;\nimplementation\nend.\n",
                   SE::seDottedUsesNameTooOld},
        TErrorCase{"DottedUnitNameBeforeD7", CV::D6, "A.U.pas", SF::sfUnit,
                   "unit A.U;\ninterface\nimplementation\nend.\n", SE::seCompilerTooOld},
        TErrorCase{"PackageWithoutPackageWord", CV::D7, "P.dpk", SF::sfPackage, "unit P;\nend.\n",
                   SE::sePackageWordMissing},
        TErrorCase{"AsmInHeaderForDotNet", CV::D8NET, "U.pas", SF::sfUnit, "unit U;\nasm\nend;\n",
                   SE::seAsmInHeaderForDotNet},
        TErrorCase{"FileAfterInThenNoSeparator", CV::D7, "P.dpr", SF::sfProject,
                   "program P;\nuses A in 'a.pas' B;\nbegin\nend.\n", SE::seUsesFileNameToken},
        TErrorCase{"InInImplementationUses", CV::D7, "U.pas", SF::sfUnit,
                   "unit U;\ninterface\nimplementation\nuses A in 'a.pas';\nend.\n",
                   SE::seUsesInOutsideInterface},
        TErrorCase{"ReservedWordAfterUsesName", CV::D7, "U.pas", SF::sfUnit,
                   "unit U;\ninterface\nuses A begin\nimplementation\nend.\n",
                   SE::seUsesReservedWord},
        TErrorCase{"IdentifierAfterUsesName", CV::D7, "U.pas", SF::sfUnit,
                   "unit U;\ninterface\nuses A B;\nimplementation\nend.\n", SE::seUsesIdentifier},
        TErrorCase{"OtherTokenAfterUsesName", CV::D7, "U.pas", SF::sfUnit,
                   "unit U;\ninterface\nuses A);\nimplementation\nend.\n", SE::seUsesToken},
        TErrorCase{"LibraryHeaderWithoutSemicolon", CV::D7, "L.dpr", SF::sfProject,
                   "library L\nbegin\nend.\n", SE::seSemicolonExpected},
        TErrorCase{"ProgramHeaderParameterListOpen", CV::D7, "P.dpr", SF::sfProject,
                   "program P(Input, Output\n", SE::seProgramParamsEndOfFile},
        TErrorCase{"ProgramHeaderOtherToken", CV::D7, "P.dpr", SF::sfProject,
                   "program P X;\nbegin\nend.\n", SE::seProgramHeaderToken},
        TErrorCase{"ProgramHeaderAtEndOfFile", CV::D7, "P.dpr", SF::sfProject, "program P\n",
                   SE::seProgramHeaderEndOfFile},
        TErrorCase{"UnitHeaderWithoutSemicolon", CV::D7, "U.pas", SF::sfUnit,
                   "unit U X;\ninterface\nimplementation\nend.\n",
                   SE::seUnitHeaderSemicolonMissing}),
    [](const ::testing::TestParamInfo<TErrorCase>& I) { return std::string(I.param.Title); });

TEST_F(ParserRun, SyntaxErrorLineNamesFileTokenLineAndCompiler) {
  Restart(CV::D7);
  const std::string Msg = ErrorOf(
      "SelfUse.pas", "unit SelfUse;\ninterface\nuses SelfUse;\nimplementation\nend.\n", SF::sfUnit);
  // Line 3 of the file, shown one more; the whole line as a user sees it, the
  // error's number written out.
  EXPECT_EQ(Msg, "@0;;" + (Temp / "SelfUse.pas") + ";;Syntax error type #16 (semicolon);4;0 for " +
                     CompilerDisplayName(CV::D7));
}

TEST_F(ParserRun, SyntaxErrorAtEndOfFileReportsTheLineBefore) {
  Restart(CV::D7);
  const std::string Msg = ErrorOf("P.dpr", "program P\n", SF::sfProject);
  EXPECT_THAT(Msg, HasSubstr(SyntaxErrorText(SE::seProgramHeaderEndOfFile) + ");"));
  // The end of the file lies on line 2 (after the last line break); the
  // error names line 1, shown one more.
  EXPECT_THAT(Msg, HasSubstr("();2;0 for"));
}

TEST_F(ParserRun, UnitFileBeginningWithAnotherWordIsALoadingError) {
  EXPECT_EQ(ErrorOf("Bad.pas", "begin\nend.\n", SF::sfUnit),
            "Error loading module Bad.\r\nCheck that the file format is ANSI or UTF8.");
}

// A main program or package file that is not text a compiler could read
// (UTF-16 without a byte-order mark, zero bytes, no word at all) is a
// loading error as a unit file is, not an analysis of nothing. A program
// without a heading stays a program, and a package file of text that begins
// with another word stays syntax error 11.
TEST_F(ParserRun, ProjectAndPackageFilesThatAreNotReadableTextAreALoadingError) {
  auto Utf16 = [](std::string_view Ascii) {
    std::string Out;
    for (const char C : Ascii) {
      Out += C;
      Out += '\0';
    }
    return Out;
  };
  const std::string Zeros(1024 * 1024, '\0');
  const struct {
    const char* Title;
    const char* Name;
    std::string Source;
    SF Kind;
  } Cases[] = {
      {"program in UTF-16 without a mark", "Bad.dpr", Utf16("program Bad;\r\nbegin\r\nend.\r\n"),
       SF::sfProject},
      {"program of zero bytes", "Bad.dpr", Zeros, SF::sfProject},
      {"program beginning with another token", "Bad.dpr", "(* a *) 1;\nbegin\nend.\n",
       SF::sfProject},
      {"package in UTF-16 without a mark", "Bad.dpk", Utf16("package Bad;\r\nend.\r\n"),
       SF::sfPackage},
      {"package of zero bytes", "Bad.dpk", Zeros, SF::sfPackage},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Title);
    Restart(CV::D12Win32);
    EXPECT_EQ(ErrorOf(C.Name, C.Source, C.Kind),
              "Error loading module Bad.\r\nCheck that the file format is ANSI or UTF8.");
  }
  Restart(CV::D12Win32);
  EXPECT_EQ(ErrorOf("Lib.dpr", "library Lib;\nbegin\nend.\n", SF::sfProject), "");
  Restart(CV::D12Win32);
  EXPECT_EQ(ErrorOf("Bare.dpr", "{ no heading }\nbegin\nend.\n", SF::sfProject), "");
}

TEST_F(ParserRun, SelfUseWithAFileIsNoError) {
  TLoneParser L("SelfUse");
  EXPECT_EQ(L.ErrorOf([&] {
    L.Parser.ParseForUses(&L.Source("unit SelfUse; interface uses SelfUse in 'SelfUse.pas';"), true,
                          false, false);
  }),
            "");
  EXPECT_THAT(Names(L.Parser.UsesIntf()), ElementsAre("System", "SelfUse"));
}

// Errors that a source module does not reach (it reads the uses clauses
// first, or never asks for them), raised by a parser made on its own.
TEST_F(ParserRun, ErrorsOfTheParserItself) {
  struct TCase {
    CV Compiler;
    const char* Source;
    bool Interface;  // ParseInterface, else the implementation uses of a project
    bool IsDPR;
    TSyntaxError Error;
  };
  const TCase Cases[] = {
      {CV::D7, "program P; begin end.", false, true, SE::seUsesImplementationOfProgram},
      {CV::D7, "begin end.", true, false, SE::seModuleWordMissing},
      {CV::D6, "library A.L; begin end.", true, true, SE::seDottedLibraryNameTooOld},
      {CV::D6, "program A.P; begin end.", true, true, SE::seDottedProgramNameTooOld},
      {CV::D6, "unit A.U; interface implementation end.", true, false, SE::seDottedUnitNameTooOld},
  };
  for (const TCase& C : Cases) {
    Restart(C.Compiler);
    TLoneParser L("M");
    const std::string Msg = L.ErrorOf([&] {
      if (C.Interface)
        L.Parser.ParseInterface(&L.Source(C.Source), 0, C.IsDPR, false);
      else
        L.Parser.ParseForUses(&L.Source(C.Source), false, C.IsDPR, false);
    });
    EXPECT_THAT(Msg, HasSubstr(SyntaxErrorText(C.Error))) << C.Source;
  }
  // The same dotted names are accepted from Delphi 7 on.
  Restart(CV::D7);
  TLoneParser L("P");
  EXPECT_EQ(L.ErrorOf([&] {
    L.Parser.ParseInterface(&L.Source("program A.P; begin end."), 0, true, false);
  }),
            "");
}

TEST_F(ParserRun, ThreadvarInsideARoutineIsAnError) {
  TLoneParser L("U");
  L.Parser.SetSource(&L.Source("threadvar X: Integer;"));
  L.Parser.ReadNext();
  // A routine is open while the section is met.
  TModuleBlock* Block = NewModuleBlock(TLoc{0, 0}, TElementFlags::efMain_Block);
  L.Parser.PushSubProg(Block, false);
  EXPECT_THAT(L.ErrorOf([&] { L.Parser.ParseMainLoop(false); }),
              HasSubstr(SyntaxErrorText(SE::seThreadVarInRoutine) + "threadvar);"));
}

TEST_F(ParserRun, ThreadvarAtModuleLevelIsReadOver) {
  TLoneParser L("U");
  EXPECT_EQ(L.ErrorOf([&] {
    L.Parser.ParseInterface(
        &L.Source("unit U; interface threadvar X: Integer; implementation end."), 0, false, false);
  }),
            "");
}

}  // namespace
}  // namespace parsertest
