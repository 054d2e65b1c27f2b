/*
 * Drives the directive handler with directive texts and compares its answers, errors, recorded
 * findings and switch states with fixed expectations. TRun installs a run state with the chosen
 * compiler, and THandler then builds a handler with the lists it reports into; the run has to
 * exist first, because the handler's symbols depend on the compiler. Directives go in one at a
 * time and share the handler's stack of open conditionals, so an IF left open affects the answers
 * to whatever follows. Finalize checks that nothing is still open, and Initialize starts the next
 * module. The tests at the end read fixture files line by line and keep the lines that the answers
 * leave active.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/StringListTestSupport.h"
#include "engine/core/Exceptions.h"
#include "engine/core/StringUtils.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/SourceRunState.h"

using namespace korvane;

namespace {

using CV = TCompilerVersion;
using CR = TCheckResult;

// The run state a handler reads: the compiler, the string table, the
// Declared lookup. Installed as the current run for the life of the object.
class TRun {
 public:
  // The previous state is saved before the new one is installed, so runs may be nested as long as
  // they end in reverse order, which scoped objects do by themselves.
  explicit TRun(CV Compiler) : FPrev(SourceRunState()) {
    G.Compiler = Compiler;
    SetSourceRunState(&G);
  }
  // Runs before G is destroyed, so the current pointer never refers to a dead state, even when an
  // exception leaves the test early.
  ~TRun() { SetSourceRunState(FPrev); }
  // A copy would restore the previous state a second time, while the installed pointer would still
  // refer to the G of the first object.
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  // Public so that a test can reach the string table and install its own Declared lookup while the
  // run is current.
  TSourceRunState G;

 private:
  TSourceRunState* FPrev;
};

// A handler with the result lists the code handler would own.
struct THandler {
  // The parameter Switches hides the member of the same name: the initializer tests the parameter,
  // which may be null, while H receives this->Switches, which has been replaced by an empty list
  // in that case.
  explicit THandler(std::string_view Defines = "", std::string_view IFExpressions = "",
                    IAutoStringList Switches = nullptr)
      : Switches(Switches ? Switches : TAutoStringList::Create()),
        DefinedAsFalse(Sorted()),
        DefinedAsTrue(Sorted()),
        EvalFalse(Sorted()),
        EvalTrue(Sorted()),
        AlreadyDEFINE(TStringLocArray::Create(true)),
        AlreadyIFDEF(TStringLocArray::Create(true)),
        H(Defines, this->Switches, IFExpressions, DefinedAsFalse, DefinedAsTrue, EvalFalse,
          EvalTrue, AlreadyDEFINE, AlreadyIFDEF) {}

  // Sorted and ignoring duplicates, so the expected texts in the tests are alphabetical and list a
  // name once, whatever the order of the directives.
  static IAutoStringList Sorted() { return TAutoStringList::Create(TDuplicates::dupIgnore, true); }

  // Passes 2 as the file index, which is why the expected locations below read TLoc{2, line}. The
  // Extra output is dropped; use Extra() where a path matters.
  CR Check(std::string_view S, std::int32_t Line = 0) {
    std::string Extra;
    return H.CheckExpression(S, Extra, 2, Line);
  }
  // Runs the directive for real, so an IFDEF passed here would open a conditional just as Check
  // does.
  std::string Extra(std::string_view S) {
    std::string Extra;
    H.CheckExpression(S, Extra, 2, 0);
    return Extra;
  }

  IAutoStringList Switches;
  IAutoStringList DefinedAsFalse, DefinedAsTrue, EvalFalse, EvalTrue;
  IStringLocArray AlreadyDEFINE, AlreadyIFDEF;
  // Declared last because members are initialized in declaration order: the lists above must exist
  // before they are handed to the handler.
  TDirectiveHandler H;
};

// Returns the text of the first error, or an empty string when all directives and the closing
// Finalize pass. Directives after the failing one are not run. The two error types are caught
// separately, and any other exception leaves the function and fails the test.
std::string ErrorOf(THandler& T, const std::vector<std::string>& Directives) {
  try {
    for (const auto& D : Directives) T.Check(D);
    T.H.Finalize();
  } catch (const EDirectiveError& E) {
    return E.what();
  } catch (const EEndifDirectiveMissing& E) {
    return E.what();
  }
  return "";
}

// --- Predefined and project symbols ---------------------------------------------

TEST(DirectiveHandlerSymbols, CompilerSymbolsAreDefined) {
  TRun Run(CV::D12Win32);
  THandler T;
  for (const char* S : {"_VALDRIN_", "MSWINDOWS", "WIN32", "CPUX86", "CPU32BITS", "UNICODE",
                        "VER360"})
    EXPECT_TRUE(T.H.IsDefined(S)) << S;
  EXPECT_FALSE(T.H.IsDefined("WIN64"));
  EXPECT_EQ(T.Check("IFDEF WIN64"), CR::rInvalid);
}

TEST(DirectiveHandlerSymbols, BorlandPascalDosRule) {
  TRun Run(CV::BP7);
  // The temporary handler is built under the BP7 run, so this reads the symbols set by
  // construction alone. MSDOS is predefined unless the project defines WINDOWS.
  EXPECT_TRUE(THandler().H.IsDefined("MSDOS"));
  EXPECT_FALSE(THandler("WINDOWS").H.IsDefined("MSDOS"));
}

TEST(DirectiveHandlerSymbols, ProjectDefinesIgnoreCaseAndBlanks) {
  TRun Run(CV::D12Win32);
  // Blanks around an item, an empty item between two semicolons and mixed case must all be
  // tolerated. The three conditionals below stay open and nest; each answer is still its own
  // because the enclosing ones are active.
  THandler T(" Debug ;;MyFlag");
  EXPECT_EQ(T.Check("IFDEF DEBUG"), CR::rValid);
  EXPECT_EQ(T.Check("IF Defined(DEBUG) and Defined(myflag)"), CR::rValid);
  EXPECT_EQ(T.Check("IFNDEF debug"), CR::rInvalid);
}

TEST(DirectiveHandlerSymbols, DefineAndUndefHoldOnlyForOneModule) {
  TRun Run(CV::D12Win32);
  THandler T;
  T.Check("DEFINE Foo");
  EXPECT_TRUE(T.H.IsDefined("FOO"));
  EXPECT_EQ(T.Check("IF Defined(FOO)"), CR::rValid);
  T.Check("ENDIF");
  T.Check("UNDEF foo");
  EXPECT_FALSE(T.H.IsDefined("Foo"));
  T.Check("DEFINE Bar");
  // Drops what the source defined but rebuilds the predefined symbols: Bar is gone afterwards,
  // while WIN32 is there again.
  T.H.Initialize();  // next module
  EXPECT_FALSE(T.H.IsDefined("Bar"));
  EXPECT_TRUE(T.H.IsDefined("WIN32"));
}

// The symbol set against a plain set of upper-cased names, over a long run
// of adds, removes and clears in mixed case: every answer the same, past
// the table's growth and with removed names added again.
TEST(DirectiveHandlerSymbols, TheSymbolSetAnswersAsASetOfNamesIgnoringCase) {
  TSymbolSet Set;
  // Holds only upper-cased names, so the plain set acts as the case-insensitive reference.
  std::set<std::string> Model;
  // A fixed seed makes a failing step repeatable.
  std::mt19937 Random(7);
  auto NameOf = [&](int N) {
    // Every third name gets a suffix that makes it too long for the usual inline string buffers,
    // so short and heap-allocated names are mixed in one table.
    std::string Name = "Sym_" + std::to_string(N) + (N % 3 == 0 ? "_A_LONGER_NAME_THAN_SSO" : "");
    for (char& C : Name)
      if (Random() % 2 && C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return Name;
  };
  for (int Step = 0; Step < 20000; ++Step) {
    const int N = static_cast<int>(Random() % 700);
    const std::string Name = NameOf(N);
    const std::string Key = AsciiUpperCase(Name);
    // Three cases in ten remove and seven add. With 700 possible names the set fills up, and both
    // operations regularly meet names that are present and names that are absent.
    switch (Random() % 10) {
      case 0:
      case 1:
      case 2: {
        // erase() returns 0 or 1 for a set, which is exactly what Remove must report.
        const bool Had = Model.erase(Key) > 0;
        ASSERT_EQ(Set.Remove(Name), Had) << Name;
        break;
      }
      default:
        ASSERT_EQ(Set.Add(Name), Model.insert(Key).second) << Name;
    }
    // Clears after steps 4999, 9999, 14999 and 19999. The probe below then runs against an empty
    // set, and later adds must work on the cleared table.
    if (Step % 5000 == 4999) {
      Set.Clear();
      Model.clear();
    }
    const std::string Probe = NameOf(static_cast<int>(Random() % 700));
    ASSERT_EQ(Set.Contains(Probe), Model.count(AsciiUpperCase(Probe)) > 0) << Probe;
  }
  // The last step has just cleared the set, so the empty name must be absent. It is an ordinary
  // member once added and must not be confused with an unused slot.
  EXPECT_FALSE(Set.Contains(""));
  Set.Add("");
  EXPECT_TRUE(Set.Contains(""));
}

TEST(DirectiveHandlerSymbols, DefineInInactiveBranchIsIgnored) {
  TRun Run(CV::D12Win32);
  THandler T;
  T.Check("IFDEF NOPE");
  T.Check("DEFINE Foo");
  T.Check("UNDEF WIN32");
  T.Check("DEFINE");  // malformed, but not compiled
  T.Check("ENDIF");
  EXPECT_FALSE(T.H.IsDefined("Foo"));
  EXPECT_TRUE(T.H.IsDefined("WIN32"));
}

// --- $IF expressions --------------------------------------------------------------

struct TIfCase {
  // Decides the version numbers, the predefined symbols and the pointer size, so the same
  // expression may appear with two compilers and opposite results.
  CV Compiler;
  const char* Defines;
  // The text after "IF ", which the test puts in front of it.
  const char* Expression;
  // False covers expressions that evaluate to false as well as those that cannot be evaluated,
  // such as "True or": both answer rInvalid and raise no error.
  bool Expected;
};

// clang-format off
const TIfCase kIfCases[] = {
    // Version numbers: D12 36, D11 35, D10.4 34, XE8 29, 2007 18.5.
    {CV::D12Win32,  "", "CompilerVersion >= 35", true},
    {CV::D11Win64,  "", "CompilerVersion >= 35", true},
    {CV::D104Win32, "", "CompilerVersion >= 35", false},
    {CV::D104Win32, "", "CompilerVersion >= 30.0", true},
    {CV::DXE8Win32, "", "CompilerVersion >= 30.0", false},
    {CV::D104Win32, "", "RTLVersion >= 30.0", true},
    {CV::DXE8Win32, "", "RTLVersion >= 30.0", false},
    {CV::D2007Win,  "", "CompilerVersion = 18.5", true},
    {CV::D2007Win,  "", "CompilerVersion > 18", true},
    {CV::D2007Win,  "", "CompilerVersion <= 18", false},
    {CV::D11Win32,  "", "CompilerVersion<36", true},
    {CV::D12Win32,  "", "CompilerVersion<36", false},
    {CV::D12Win32,  "", "CompilerVersion <> 36", false},
    {CV::D11Win32,  "", "CompilerVersion <> 36", true},
    // "<" is not read out of "<>" or "<=", so later comparisons still count.
    {CV::D11Win32,  "", "(CompilerVersion <> 35) or (CompilerVersion < 36)", true},
    {CV::D11Win32,  "", "(CompilerVersion <= 34) or (CompilerVersion < 36)", true},
    {CV::D12Win32,  "", "(CompilerVersion >= 20) and (CompilerVersion < 36)", false},
    {CV::D11Win32,  "", "(CompilerVersion >= 20) and (CompilerVersion < 36)", true},
    {CV::D12Win32,  "", "CompilerVersion >= abc", false},
    // Defined.
    {CV::D12Win32, "DEBUG", "Defined(DEBUG)", true},
    {CV::D12Win32, "DEBUG", "not Defined(DEBUG)", false},
    {CV::D12Win32, "DEBUG", "Defined(RELEASE)", false},
    {CV::D12Win32, "DEBUG", "not Defined(RELEASE)", true},
    {CV::D12Win32, "DEBUG", "Defined(DEBUG) and Defined(RELEASE)", false},
    {CV::D12Win32, "DEBUG;RELEASE", "Defined(DEBUG) and Defined(RELEASE)", true},
    {CV::D12Win32, "debug", "defined( Debug )", true},
    {CV::D12Win64, "", "Defined(WIN64) or Defined(CPUX64)", true},
    {CV::D12Win32, "", "Defined(WIN64) or Defined(CPUX64)", false},
    {CV::D12Win32, "", "Defined(MSWINDOWS) and not Defined(WIN64)", true},
    {CV::D12Win32, "", "Defined(DEBUG", false},
    // Pointer size.
    {CV::D12Win64, "", "SizeOf(Pointer) = 8", true},
    {CV::D12Win32, "", "SizeOf(Pointer) = 8", false},
    {CV::D12Win32, "", "SizeOf(Pointer) = 4", true},
    {CV::D12Win64, "", "SizeOf(Pointer) = 4", false},
    {CV::D12Win64, "", "sizeof(pointer)  =  8", true},
    {CV::D12Win64, "", "SizeOf(Pointer)=8", false},  // without blanks: unreduced
    {CV::D12Win64, "", "SizeOf(Int64) = SizeOf(Pointer)", true},
    {CV::D12Win32, "", "SizeOf(Integer) = SizeOf(Pointer)", true},
    {CV::D12Win64, "", "SizeOf(LongInt) < SizeOf(NativeInt)", true},
    {CV::D12Win32, "", "not (SizeOf(LongInt) < SizeOf(NativeInt))", true},
    {CV::D12Win64, "", "not (SizeOf(LongInt) = SizeOf(NativeInt))", true},
    // Operators: not before and before or, left to right.
    {CV::D12Win32, "", "True or False and False", true},
    {CV::D12Win32, "", "True or True and False", true},
    {CV::D12Win32, "", "False and False or True", true},
    {CV::D12Win32, "", "not False and False", false},
    {CV::D12Win32, "", "not (False and False)", true},
    {CV::D12Win32, "", "True xor True", false},
    {CV::D12Win32, "", "True xor True and False", true},
    {CV::D12Win32, "", "((True))", true},
    {CV::D12Win32, "DEBUG", "not (Defined(DEBUG) and Defined(RELEASE))", true},
    {CV::D12Win32, "DEBUG", "Defined(DEBUG) and (CompilerVersion >= 36) and (SizeOf(Pointer) = 4)", true},
    {CV::D12Win32, "", "True or", false},
    {CV::D12Win32, "", "True True", false},
    {CV::D12Win32, "", "(True", false},
    {CV::D12Win32, "", "Foo + 1 > 2", false},
};
// clang-format on

TEST(DirectiveHandlerIf, TruthTable) {
  // Precedence shows only where the order changes the result. "True xor True and False" gives True
  // xor False, which is true, while a strict left-to-right reading would give False and False,
  // which is false.
  for (const auto& C : kIfCases) {
    TRun Run(C.Compiler);
    // A new handler for each row, because the IF is never closed: after a false row, a shared
    // handler would be in an inactive branch and answer rInvalid to everything.
    THandler T(C.Defines);
    const CR Expected = C.Expected ? CR::rValid : CR::rInvalid;
    EXPECT_EQ(T.Check(std::string("IF ") + C.Expression), Expected)
        << C.Expression << " for " << CompilerDisplayName(C.Compiler);
  }
}

TEST(DirectiveHandlerIf, SymbolDefinedInSourceIsSeenWhateverItsCase) {
  TRun Run(CV::D12Win32);
  THandler T;
  T.Check("DEFINE MixedCase");
  // The second half guards against matching by prefix: mixedcasex begins with a defined name but
  // is not defined itself.
  EXPECT_EQ(T.Check("IF Defined(MIXEDCASE) and not Defined(mixedcasex)"), CR::rValid);
}

TEST(DirectiveHandlerIf, DeclaredAsksTheSymbolModel) {
  TRun Run(CV::D12Win32);
  THandler T;
  // Nothing installed yet: nothing is declared.
  EXPECT_EQ(T.Check("IF Declared(TFoo)"), CR::rInvalid);
  // Closes the failed IF; otherwise the next ones would be nested in an inactive branch and would
  // not be evaluated at all.
  T.Check("IFEND");

  // The name is interned in lower case, and the expressions below spell it TFoo, TFOO and tfoo, so
  // the lookup has to fold the case to reach this key.
  const std::int32_t FooKey = Run.G.StringTable->AddString("tfoo");
  std::vector<std::int32_t> Asked;
  bool FooParsed = false;
  // Captures by reference, so setting FooParsed later changes the answer without installing the
  // lookup again, and each key asked for is recorded.
  Run.G.IsDeclaredProc = [&](std::int32_t Key) {
    Asked.push_back(Key);
    return FooParsed && Key == FooKey;
  };
  EXPECT_EQ(T.Check("IF Declared(TFoo)"), CR::rInvalid);  // before the unit is parsed
  T.Check("IFEND");
  FooParsed = true;
  EXPECT_EQ(T.Check("IF Declared(TFoo)"), CR::rValid);
  T.Check("IFEND");
  EXPECT_EQ(T.Check("IF not Declared(TFOO)"), CR::rInvalid);
  T.Check("IFEND");
  // TBar has no key, so it counts as undeclared and its "not" is true; tfoo is found and declared,
  // which makes the whole expression true.
  EXPECT_EQ(T.Check("IF not Declared(TBar) and Declared(tfoo)"), CR::rValid);
  T.Check("IFEND");
  // A name the string table never saw is not declared and not interned.
  EXPECT_EQ(Run.G.StringTable->GetKey("tbar"), -1);
  // Shows that the lookup was never called for TBar, for instance with the -1 that GetKey returns
  // for it.
  for (std::int32_t K : Asked) EXPECT_EQ(K, FooKey);
}

TEST(DirectiveHandlerIf, IfExpressionsOptionCountsAsTrue) {
  TRun Run(CV::D12Win32);
  // Surrounding blanks, a repeated entry in other case and a trailing semicolon are all accepted.
  // No Declared lookup is installed here, so Declared(TWidget) can be true only through this
  // option.
  THandler T("", " MyFlag ; Declared(TWidget);myflag;");
  EXPECT_EQ(T.Check("IF MyFlag"), CR::rValid);
  T.Check("IFEND");
  // Evaluates to "True and not True", which is false, so listed entries are replaced inside a
  // larger expression and still obey its operators.
  EXPECT_EQ(T.Check("IF declared(TWidget) and not MYFLAG"), CR::rInvalid);
  T.Check("IFEND");
  EXPECT_EQ(T.Check("IF Declared(TWidget) or False"), CR::rValid);
  T.Check("IFEND");
}

TEST(DirectiveHandlerIf, LargeAndDeepExpressions) {
  TRun Run(CV::D12Win32);
  THandler T("A");
  std::string Long = "IF ";
  // Yields 100000 false operands, since B is undefined and 36 < 20 does not hold. The operand
  // appended last therefore decides the result, and the whole text has to be read to find it.
  for (int i = 0; i < 50000; ++i) Long += "Defined(B)   or  ( CompilerVersion < 20 ) or ";
  EXPECT_EQ(T.Check(Long + "Defined(A)"), CR::rValid);
  T.Check("IFEND");
  EXPECT_EQ(T.Check(Long + "False"), CR::rInvalid);
  T.Check("IFEND");
  std::string Deep = "IF " + std::string(20000, '(') + "True" + std::string(20000, ')');
  // Two brackets around True are accepted in the truth table, but 20000 are not: nesting this deep
  // answers rInvalid instead of exhausting the call stack.
  EXPECT_EQ(T.Check(Deep), CR::rInvalid);
  std::string Nots = "IF ";
  for (int i = 0; i < 20000; ++i) Nots += "not ";
  EXPECT_EQ(T.Check(Nots + "True"), CR::rInvalid);
}

// --- Conditional structure ------------------------------------------------------

struct TSeqCase {
  CV Compiler;
  // Run in order on one handler, so each expected answer depends on the steps before it.
  std::vector<std::pair<const char*, CR>> Steps;
};

TEST(DirectiveHandlerConditionals, BranchSequences) {
  // An opening directive or ELSE answers for the branch it starts, while a closing one answers for
  // the code around the conditional, hence rValid at the outer level and rInvalid inside an
  // inactive branch. rInvalidHasBeenValid means an earlier branch was taken, and the ELSE that
  // follows it answers rUnknown, which leaves the code inactive.
  const TSeqCase Cases[] = {
      {CV::D12Win32,
       {{"IF False", CR::rInvalid},
        {"ELSEIF True", CR::rValid},
        {"ELSEIF True", CR::rInvalidHasBeenValid},
        {"ELSE", CR::rUnknown},
        {"IFEND", CR::rValid}}},
      {CV::D12Win32,
       {{"IF True", CR::rValid},
        {"ELSEIF True", CR::rInvalidHasBeenValid},
        {"ELSE", CR::rUnknown},
        {"ENDIF", CR::rValid}}},
      {CV::D12Win32,
       {{"IFDEF WIN32", CR::rValid}, {"ELSE", CR::rInvalid}, {"ENDIF", CR::rValid}}},
      {CV::D12Win32,
       {{"IFNDEF WIN32", CR::rInvalid}, {"ELSE", CR::rValid}, {"ENDIF", CR::rValid}}},
      // Inside an inactive branch everything stays inactive.
      {CV::D12Win32,
       {{"IFDEF NOPE", CR::rInvalid},
        {"IFDEF WIN32", CR::rInvalid},
        {"ELSE", CR::rInvalid},
        {"IF True", CR::rInvalid},
        {"ELSEIF True", CR::rInvalid},
        {"IFEND", CR::rInvalid},
        {"ENDIF", CR::rInvalid},
        {"ELSE", CR::rValid},
        {"ENDIF", CR::rValid}}},
      // Errors of inactive code are not raised: IF before Delphi 6.
      {CV::D5,
       {{"IFDEF NOPE", CR::rInvalid}, {"IF Whatever", CR::rInvalid}, {"IFEND", CR::rInvalid},
        {"ENDIF", CR::rValid}}},
      {CV::D12Win32,
       {{"IFOPT H+", CR::rInvalid}, {"ELSE", CR::rValid}, {"ENDIF", CR::rValid},
        {"H+", CR::rUnknown}, {"IFOPT H+", CR::rValid}, {"ENDIF", CR::rValid}}},
      // From XE3 on ENDIF may close an IF.
      {CV::DXE3Win32, {{"IF True", CR::rValid}, {"ELSE", CR::rInvalid}, {"ENDIF", CR::rValid}}},
  };
  for (const auto& C : Cases) {
    TRun Run(C.Compiler);
    THandler T;
    int Step = 0;
    for (const auto& [Text, Expected] : C.Steps) {
      EXPECT_EQ(T.Check(Text), Expected) << "step " << Step << ": " << Text;
      ++Step;
    }
    // Each sequence closes what it opens, so an error here means the handler's stack went out of
    // step even though the single answers matched.
    EXPECT_NO_THROW(T.H.Finalize());
  }
}

struct TErrorCase {
  CV Compiler;
  // The error comes either from the last directive or from the closing Finalize. In {"IF True",
  // "IFDEF X", "ENDIF"} the ENDIF closes only the IFDEF, so Finalize finds the IF still open.
  std::vector<std::string> Directives;
  // Compared character by character, so quoting and case count: $IF appears in quotes while $IFDEF
  // does not.
  const char* Message;
};

TEST(DirectiveHandlerConditionals, ErrorMessages) {
  const TErrorCase Cases[] = {
      {CV::D12Win32, {"DEFINE"}, "Missing or invalid conditional symbol in '$DEFINE' directive"},
      {CV::D12Win32, {"DEFINE   "}, "Missing or invalid conditional symbol in '$DEFINE' directive"},
      {CV::D12Win32, {"UNDEF"}, "Missing or invalid conditional symbol in '$UNDEF' directive"},
      {CV::D12Win32, {"IFDEF"}, "Missing or invalid conditional symbol in $IFDEF directive"},
      {CV::D12Win32, {"IFNDEF"}, "Missing or invalid conditional symbol in $IFnDEF directive"},
      {CV::D12Win32, {"IF"}, "Missing or invalid conditional symbol in '$IF' directive"},
      {CV::D12Win32, {"IF True", "ELSEIF"},
       "Missing or invalid conditional symbol in '$ELSEIF' directive"},
      {CV::D5, {"IF True"}, "Invalid compiler directive 'IF'"},
      {CV::D5, {"IFDEF WIN32", "ELSEIF True"}, "Invalid compiler directive 'ELSEIF'"},
      {CV::D5, {"IFDEF WIN32", "IFEND"}, "Invalid compiler directive 'IFEND'"},
      {CV::D12Win32, {"ENDIF"}, "Invalid compiler directive: '$ENDIF'"},
      {CV::D12Win32, {"IFEND"}, "Invalid compiler directive: '$IFEND'"},
      {CV::D12Win32, {"ELSE"}, "Invalid compiler directive: '$ELSE'"},
      {CV::D12Win32, {"ELSEIF True"}, "Invalid compiler directive: '$ELSEIF'"},
      {CV::D12Win32, {"IF True", "ELSE", "ELSEIF True"}, "Invalid compiler directive: '$ELSEIF'"},
      {CV::D12Win32, {"IFDEF WIN32", "ELSE", "ELSE"}, "Invalid compiler directive: '$ELSE'"},
      {CV::D12Win32, {"IF False", "ELSE", "ELSE"}, "Invalid compiler directive: '$ELSE'"},
      {CV::DXE2Win32, {"IF True", "ENDIF"}, "$IFEND expected but $ENDIF found"},
      // Whichever branch is active.
      {CV::DXE2OSX, {"IF True", "ELSE", "ENDIF"}, "$IFEND expected but $ENDIF found"},
      {CV::DXE2Win64, {"IF False", "ENDIF"}, "$IFEND expected but $ENDIF found"},
      {CV::DXE2Win64, {"IF False", "ELSEIF False", "ENDIF"}, "$IFEND expected but $ENDIF found"},
      {CV::D12Win32, {"IFDEF WIN32"}, "$ENDIF directive missing"},
      {CV::D12Win32, {"IF True", "IFDEF X", "ENDIF"}, "$ENDIF directive missing"},
  };
  for (const auto& C : Cases) {
    TRun Run(C.Compiler);
    THandler T;
    EXPECT_EQ(ErrorOf(T, C.Directives), C.Message) << C.Directives.back();
  }
  // The counterpart to the XE2 rows: the same two directives pass without an error from XE3 on.
  TRun Run(CV::DXE3Win32);
  THandler T;
  EXPECT_EQ(ErrorOf(T, {"IF True", "ENDIF"}), "");
}

// Whatever text arrives, the handler answers or raises one of its own
// errors.
TEST(DirectiveHandlerConditionals, ArbitraryTextNeverEscapesOtherwise) {
  const char* Pieces[] = {"IF",    "IFDEF", "IFNDEF", "ELSE",  "ELSEIF", "ENDIF", "IFEND",
                          "IFOPT", "DEFINE", "UNDEF", "R",     "H+",     "(",     ")",
                          "not",   "and",   "Defined(", "X",   "'",      ",",     " ",
                          "CompilerVersion", ">=",   "<",     "1.5",    "Declared(", "-"};
  std::mt19937 Rng(12345);
  // Both bounds of the distribution are inclusive, hence the - 1.
  std::uniform_int_distribution<std::size_t> Pick(0, std::size(Pieces) - 1);
  // A length of 0 is wanted too: it sends an empty directive.
  std::uniform_int_distribution<int> Len(0, 8);
  // One compiler without IF expressions, one that insists on IFEND, and one that lets ENDIF close
  // an IF.
  for (CV C : {CV::D5, CV::DXE2Win32, CV::D12Win64}) {
    TRun Run(C);
    Run.G.IsDeclaredProc = [](std::int32_t) { return true; };
    // One handler serves all 3000 texts, so conditionals left open and symbols defined by earlier
    // texts shape the state that later ones meet.
    THandler T("A;B");
    for (int i = 0; i < 3000; ++i) {
      std::string S;
      for (int n = Len(Rng); n > 0; --n) {
        S += Pieces[Pick(Rng)];
        if (Rng() % 2) S += ' ';
      }
      try {
        std::string Extra;
        T.H.CheckExpression(S, Extra, 2, i);
      } catch (const EDirectiveError&) {
      }
      // Every 500 texts the module is ended and restarted. Random input usually leaves
      // conditionals open, so the missing-ENDIF error is expected here, and Initialize has to
      // recover from it.
      if (i % 500 == 0) {
        try {
          T.H.Finalize();
        } catch (const EEndifDirectiveMissing&) {
        }
        T.H.Initialize();
      }
    }
  }
}

// --- Findings of reported modules -----------------------------------------------

TEST(DirectiveHandlerFindings, RepeatedDefineAndRedundantIfdef) {
  TRun Run(CV::D12Win32);
  THandler T("DEBUG");
  // Findings are collected only for reported modules; without this call the lists would stay
  // empty.
  T.H.SetReported(true);
  // DEBUG is already defined by the project, so even the first DEFINE in the source counts as a
  // repeat.
  T.Check("DEFINE DEBUG", 5);
  T.Check("DEFINE DEBUG", 5);  // same place: no second entry
  T.Check("DEFINE NEWONE", 6);
  ASSERT_EQ(T.AlreadyDEFINE->Count(), 1);
  EXPECT_EQ(T.AlreadyDEFINE->GetCaption(0), "DEBUG");
  // File index 2 comes from Check, and 5 is the line passed to it.
  EXPECT_EQ(T.AlreadyDEFINE->GetLocation(0), (TLoc{2, 5}));

  T.Check("IFDEF DEBUG", 10);
  T.Check("IFDEF DEBUG", 11);    // nested, same answer: redundant
  T.Check("IFNDEF DEBUG", 12);   // other answer: not redundant
  T.Check("ENDIF");
  T.Check("ENDIF");
  T.Check("ENDIF");
  ASSERT_EQ(T.AlreadyIFDEF->Count(), 1);
  EXPECT_EQ(T.AlreadyIFDEF->GetLocation(0), (TLoc{2, 11}));
}

TEST(DirectiveHandlerFindings, UndefOfUndefinedSymbolIsTheRedundantOne) {
  TRun Run(CV::D12Win32);
  THandler T;
  T.H.SetReported(true);
  T.Check("DEFINE FOO", 1);
  T.Check("UNDEF FOO", 2);  // ordinary use
  EXPECT_EQ(T.AlreadyDEFINE->Count(), 0);
  T.Check("UNDEF FOO", 3);  // FOO is no longer defined
  ASSERT_EQ(T.AlreadyDEFINE->Count(), 1);
  EXPECT_EQ(T.AlreadyDEFINE->GetLocation(0), (TLoc{2, 3}));
}

TEST(DirectiveHandlerFindings, TestedAndDefinedSymbolsOnlyWhenReported) {
  TRun Run(CV::D12Win32);
  for (bool Reported : {false, true}) {
    THandler T("DEBUG");
    T.H.SetReported(Reported);
    T.Check("DEFINE A");
    T.Check("UNDEF B");
    T.Check("IFDEF DEBUG");
    T.Check("ENDIF");
    T.Check("IFDEF RELEASE");
    T.Check("ENDIF");
    // The whole expression is recorded as one entry, not the symbols in it, whereas IFDEF records
    // the bare symbol name.
    T.Check("IF Defined(A) and True");
    T.Check("ELSEIF False");  // not evaluated: a branch was taken
    T.Check("IFEND");
    T.Check("IF False");
    // Evaluated because the IF before it was false: 36 > 40 does not hold, so the text joins the
    // false list.
    T.Check("ELSEIF CompilerVersion > 40");
    T.Check("IFEND");
    T.Check("DEFINE DEBUG");
    if (!Reported) {
      // Copies only the list references, so these are the lists the handler writes to.
      for (const auto& L : {T.DefinedAsTrue, T.DefinedAsFalse, T.EvalTrue, T.EvalFalse})
        EXPECT_EQ(L->Count(), 0);
      EXPECT_EQ(T.AlreadyDEFINE->Count(), 0);
      continue;
    }
    EXPECT_EQ(korvane::testing::LinesText(T.DefinedAsTrue), "A\r\nDEBUG\r\n");
    EXPECT_EQ(korvane::testing::LinesText(T.DefinedAsFalse), "B\r\n");
    EXPECT_EQ(korvane::testing::LinesText(T.EvalTrue), "DEBUG\r\nDefined(A) and True\r\n");
    EXPECT_EQ(korvane::testing::LinesText(T.EvalFalse), "CompilerVersion > 40\r\nFalse\r\nRELEASE\r\n");
    EXPECT_EQ(T.AlreadyDEFINE->Count(), 2);  // DEFINE DEBUG, UNDEF B
  }
}

// Each list names a symbol once, in the spelling met first, however often
// the include files of the units test it; a list the run empties takes the
// names again.
TEST(DirectiveHandlerFindings, EachNameOnceAndAgainAfterTheListsWereEmptied) {
  TRun Run(CV::D12Win32);
  THandler T("DEBUG");
  T.H.SetReported(true);
  // Debug and DEBUG are one symbol, and the first spelling is the one kept. IFNDEF Release opens
  // an active branch, yet the name goes to EvalFalse: the list tells whether the symbol is
  // defined, not whether the branch is taken.
  const std::vector<std::string> MixedSpellings{"IFDEF Debug", "ENDIF",   "IFDEF DEBUG",
                                                "ENDIF",       "DEFINE A", "UNDEF a",
                                                "IFNDEF Release", "ENDIF"};
  struct TUnit {
    bool ListsEmptiedFirst;
    std::vector<std::string> Directives;
    std::string EvalTrue, DefinedAsTrue, DefinedAsFalse, EvalFalse;
  };
  const TUnit Units[] = {
      {false, MixedSpellings, "Debug\r\n", "A\r\n", "a\r\n", "Release\r\n"},
      {false, MixedSpellings, "Debug\r\n", "A\r\n", "a\r\n", "Release\r\n"},
      {true,
       {"IFDEF DEBUG", "ENDIF", "DEFINE A", "UNDEF A", "IFDEF RELEASE", "ENDIF"},
       "DEBUG\r\n",
       "A\r\n",
       "A\r\n",
       "RELEASE\r\n"},
  };
  int Index = 0;
  for (const TUnit& U : Units) {
    // The handler must not keep its own memory of names already listed: after this, DEBUG has to
    // be entered again, now in the spelling of the third unit.
    if (U.ListsEmptiedFirst)
      for (const auto& L : {T.DefinedAsTrue, T.DefinedAsFalse, T.EvalTrue, T.EvalFalse})
        L->Clear();
    // Resets the module state only; the result lists keep their names from unit to unit, which is
    // why the second unit expects no change.
    T.H.Initialize();
    for (const std::string& D : U.Directives) T.Check(D);
    EXPECT_EQ(korvane::testing::LinesText(T.EvalTrue), U.EvalTrue) << Index;
    EXPECT_EQ(korvane::testing::LinesText(T.DefinedAsTrue), U.DefinedAsTrue) << Index;
    EXPECT_EQ(korvane::testing::LinesText(T.DefinedAsFalse), U.DefinedAsFalse) << Index;
    EXPECT_EQ(korvane::testing::LinesText(T.EvalFalse), U.EvalFalse) << Index;
    ++Index;
  }
}

TEST(DirectiveHandlerFindings, ResultListsMayBeMissing) {
  TRun Run(CV::D12Win32);
  TDirectiveHandler H("DEBUG", nullptr, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Needed for the test to mean anything: the calls below repeat a define, nest a redundant IFDEF,
  // evaluate an IF and undefine an unknown symbol, and each of these would write to a list.
  H.SetReported(true);
  std::string Extra;
  EXPECT_NO_THROW({
    H.CheckExpression("DEFINE DEBUG", Extra, 2, 0);
    H.CheckExpression("IFDEF DEBUG", Extra, 2, 1);
    H.CheckExpression("IFDEF DEBUG", Extra, 2, 2);
    H.CheckExpression("IF True", Extra, 2, 3);
    H.CheckExpression("UNDEF X", Extra, 2, 4);
    H.CheckExpression("IFEND", Extra, 2, 5);
    H.CheckExpression("ENDIF", Extra, 2, 6);
    H.CheckExpression("ENDIF", Extra, 2, 7);
    H.Finalize();
  });
}

// --- Switches and resource directives ---------------------------------------------

TEST(DirectiveHandlerSwitches, ShortAndLongForms) {
  TRun Run(CV::D12Win32);
  THandler T;
  T.Check("H-");
  EXPECT_TRUE(T.H.IsSwitched("H-"));
  T.Check("H+");
  EXPECT_TRUE(T.H.IsSwitched("h+"));
  // Setting one state removes the opposite one, so a switch is never listed as on and off
  // together.
  EXPECT_FALSE(T.H.IsSwitched("H-"));
  T.Check("LONGSTRINGS OFF");
  EXPECT_TRUE(T.H.IsSwitched("H-"));
  EXPECT_FALSE(T.H.IsSwitched("H+"));
  T.Check("longstrings on");
  EXPECT_TRUE(T.H.IsSwitched("H+"));
  T.Check("RANGECHECKS ON");
  T.Check("ZEROBASEDSTRINGS OFF");
  T.Check("DEFINITIONINFO ON");
  T.Check("A8");       // a value, not a state
  T.Check("ALIGN 8");
  T.Check("WARN SYMBOL_PLATFORM OFF");  // no switch of ours
  // Long names are stored in their short form where one exists, as with R and YD, and otherwise in
  // full. The list is sorted: YD+ precedes ZEROBASEDSTRINGS- although it was set later.
  EXPECT_EQ(korvane::testing::LinesText(T.H.Switches()), "H+\r\nR+\r\nYD+\r\nZEROBASEDSTRINGS-\r\n");
}

TEST(DirectiveHandlerSwitches, SeveralSwitchesInOneDirective) {
  TRun Run(CV::D12Win32);
  THandler T;
  T.Check("B-,H+,J-");
  EXPECT_TRUE(T.H.IsSwitched("B-"));
  EXPECT_TRUE(T.H.IsSwitched("H+"));
  EXPECT_TRUE(T.H.IsSwitched("J-"));
  // The trailing blank must not become part of the last switch.
  T.Check("R-,Q+ ");
  EXPECT_TRUE(T.H.IsSwitched("R-"));
  EXPECT_TRUE(T.H.IsSwitched("Q+"));
}

TEST(DirectiveHandlerSwitches, ProjectSwitchesStartEveryModule) {
  TRun Run(CV::D12Win32);
  // Stands for the project's switch list, which the handler only reads from; its own working state
  // is what changes.
  auto Global = TAutoStringList::Create();
  Global->Add("H-");
  Global->Add("J+");
  THandler T("", "", Global);
  EXPECT_TRUE(T.H.IsSwitched("H-"));
  T.Check("H+");
  T.Check("IFDEF NOPE");
  T.Check("J-");  // inactive: no effect
  T.Check("ENDIF");
  EXPECT_TRUE(T.H.IsSwitched("H+"));
  EXPECT_TRUE(T.H.IsSwitched("J+"));
  EXPECT_EQ(korvane::testing::LinesText(Global), "H-\r\nJ+\r\n");  // the project's list is not touched
  // Returns to the project's switches: H- is back, and the H+ set by the module has gone.
  T.H.Initialize();
  EXPECT_TRUE(T.H.IsSwitched("H-"));
  EXPECT_FALSE(T.H.IsSwitched("H+"));
}

TEST(DirectiveHandlerSwitches, ScopedEnums) {
  EXPECT_TRUE(TDirectiveHandler::ScopedEnumsOn(" scopedenums on "));
  EXPECT_FALSE(TDirectiveHandler::ScopedEnumsOn("SCOPEDENUMS OFF"));
  EXPECT_TRUE(TDirectiveHandler::ScopedEnumsOff("SCOPEDENUMS OFF"));
  // A directive without ON or OFF counts as neither, so "not on" does not mean "off".
  EXPECT_FALSE(TDirectiveHandler::ScopedEnumsOff("SCOPEDENUMS"));
}

TEST(DirectiveHandlerSwitches, ResourceAndLinkPaths) {
  TRun Run(CV::D12Win32);
  THandler T;
  // The short form R adds .res when the file name has no extension; the dot in "my dir.x" belongs
  // to the folder and does not count. RESOURCE adds nothing and returns only the first of two
  // names. Directives that name no resource or object file give an empty text.
  const std::pair<const char*, const char*> Cases[] = {
      {"R foo", "foo.res"},
      {"R *.res", "*.res"},
      {"R *.dfm", "*.dfm"},
      {"r sub\\icons", "sub\\icons.res"},
      {"R 'my file.res'", "my file.res"},
      {"R 'my dir.x\\file'", "my dir.x\\file.res"},
      {"RESOURCE foo", "foo"},
      {"RESOURCE foo.rc bar.rc", "foo.rc"},
      {"L foo.obj", "foo.obj"},
      {"LINK lib\\x.o", "lib\\x.o"},
      {"R+", ""},
      {"R", ""},
      {"I foo.inc", ""},
      {"DEFINE R", ""},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(T.Extra(Text), Expected) << Text;
  // "R+" from the table was taken as a switch, which explains its empty path.
  EXPECT_TRUE(T.H.IsSwitched("R+"));
  T.Check("IFDEF NOPE");
  // In an inactive branch no path is returned, so a caller would not pick up a file that is not
  // compiled in.
  EXPECT_EQ(T.Extra("R foo"), "");
  T.Check("ENDIF");
}

TEST(DirectiveHandlerSwitches, SwitchNameTables) {
  EXPECT_EQ(ShortSwitchName("LongStrings"), "H");
  EXPECT_EQ(ShortSwitchName("DEFINITIONINFO"), "YD");
  // Names without a short form, and unknown ones, come back as they are, so the result can always
  // be used as a key.
  EXPECT_EQ(ShortSwitchName("SCOPEDENUMS"), "SCOPEDENUMS");
  EXPECT_EQ(ShortSwitchName("H"), "H");
  EXPECT_EQ(ShortSwitchName("NOSUCH"), "NOSUCH");
  EXPECT_TRUE(IsShortSwitchName("yd"));
  EXPECT_FALSE(IsShortSwitchName("LONGSTRINGS"));
}

// --- Whole files --------------------------------------------------------------------
// A minimal reading of a fixture: every "{$...}" directive goes to the
// handler, every other non-empty line is kept when the code is active. A
// directive error comes back as the loader reports it, with row and file.

std::vector<std::string> ActiveLines(CV Compiler, const std::string& Name,
                                     std::string_view Defines = "") {
  TRun Run(Compiler);
  THandler T(Defines);
  const std::string Path = std::string(KORVANE_FIXTURES_DIR) + "/directives/" + Name;
  std::ifstream In(Path);
  // Records a failure but does not stop: with an unreadable file the loop reads nothing and the
  // result is empty.
  EXPECT_TRUE(In.good()) << Path;
  std::vector<std::string> Kept;
  bool Active = true;
  std::string Line;
  for (int Row = 0; std::getline(In, Line); ++Row) {
    // Fixtures with CRLF line ends leave the carriage return on the line, because getline strips
    // only the line feed.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // A line with a directive is used for its first directive only; other text on that line is not
    // kept.
    std::size_t Open = Line.find("{$");
    if (Open == std::string::npos) {
      std::string_view Code = Trim(Line);
      // Code is only a view, so Kept stores a string of its own before Line is overwritten by the
      // next read.
      if (Active && !Code.empty()) Kept.emplace_back(Code);
      continue;
    }
    std::size_t Close = Line.find('}', Open);
    // For "{$IFDEF X}" Open is 0 and Close is 9, so 7 characters from position 2 give "IFDEF X".
    // Without a closing brace the count becomes very large and substr stops at the end of the
    // line.
    std::string Text = Line.substr(Open + 2, Close - Open - 2);
    std::string Extra;
    try {
      switch (T.H.CheckExpression(Text, Extra, 2, Row)) {
        case CR::rValid: Active = true; break;
        case CR::rInvalid:
        case CR::rInvalidHasBeenValid: Active = false; break;
        // Switches and other directives without a verdict must leave the current state alone, as
        // must an ELSE after a branch was already taken.
        case CR::rUnknown: break;
      }
    } catch (const EDirectiveError& E) {
      // Row counts from 0 while the message counts from 1.
      throw EOwnHandledError(std::string(E.what()) + " at row " + std::to_string(Row + 1) +
                             " in " + Name);
    }
  }
  try {
    T.H.Finalize();
  } catch (const EEndifDirectiveMissing& E) {
    // Known only after the last line, so this message names the file but no row.
    throw EOwnHandledError(std::string(E.what()) + " in " + Name);
  }
  return Kept;
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const auto& L : Lines) S += L + "\n";
  return S;
}

TEST(DirectiveHandlerFiles, PlatformBranchesPerCompiler) {
  EXPECT_EQ(Joined(ActiveLines(CV::D12Win64, "platforms.pas")),
            "unit Platforms;\nWin64Code;\nModernCode;\nNativeIntIs8;\nend.\n");
  EXPECT_EQ(Joined(ActiveLines(CV::D12Win32, "platforms.pas")),
            "unit Platforms;\nWin32Code;\nModernCode;\nNativeIntIs4;\nend.\n");
  EXPECT_EQ(Joined(ActiveLines(CV::D2007Win, "platforms.pas")),
            "unit Platforms;\nWin32Code;\nOldCode;\nNativeIntIs4;\nend.\n");
  // The project define is written Debug, and its line is kept only in this call, the one that
  // passes it.
  EXPECT_EQ(Joined(ActiveLines(CV::D12Linux64, "platforms.pas", "Debug")),
            "unit Platforms;\nOtherCode;\nModernCode;\nDebugCode;\nNativeIntIs8;\nend.\n");
}

TEST(DirectiveHandlerFiles, BadInputNamesRowAndFile) {
  try {
    ActiveLines(CV::D12Win32, "stray_else.pas");
    // Reached only if nothing was thrown. FAIL() records the failure and returns from the test, so
    // the handler below is not entered.
    FAIL() << "no error";
  } catch (const EOwnHandledError& E) {
    EXPECT_STREQ(E.what(), "Invalid compiler directive: '$ELSE' at row 6 in stray_else.pas");
  }
  try {
    ActiveLines(CV::D12Win32, "open_ifdef.pas");
    FAIL() << "no error";
  } catch (const EOwnHandledError& E) {
    EXPECT_STREQ(E.what(), "$ENDIF directive missing in open_ifdef.pas");
  }
  try {
    ActiveLines(CV::DXE2Win32, "if_endif.pas");
    FAIL() << "no error";
  } catch (const EOwnHandledError& E) {
    EXPECT_STREQ(E.what(), "$IFEND expected but $ENDIF found at row 4 in if_endif.pas");
  }
  // The file that XE2 rejects above loads here, so the difference lies in the compiler and not in
  // the fixture.
  EXPECT_EQ(Joined(ActiveLines(CV::DXE3Win32, "if_endif.pas")), "unit IfEndif;\nA;\nend.\n");
}

}  // namespace
