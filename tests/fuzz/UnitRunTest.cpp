// The run the parser fuzz targets share between inputs: an input read after
// others (of other compilers, flags and kinds) must give the model that the
// same input gives as the first of a process. Whatever the run keeps from
// one input to the next (the code handler, its string tables, the reserved
// words of the last compiler, the pools) must not show in the next one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/symbols/ElementDebugTexts.h"
#include "fuzz/UnitRun.h"

namespace korvane::fuzz {
namespace {

struct TInput {
  const char* Name;
  TCompilerVersion Compiler;
  bool Predefined;
  TDelphiSourceFileType Kind;
  std::string_view Text;
  std::string_view Form;  // a form file read after the unit, if any
};

// "class", "try", "finally" and "threadvar" are plain names for Borland
// Pascal 7 and reserved words for every Delphi; "Integer" and "Length"
// resolve only with the predefined declarations; the last input fails its
// parse half-way.
const TInput kInputs[] = {
    {"ClassUnit", TCompilerVersion::D12Win32, true, TDelphiSourceFileType::sfUnit,
     "unit U;\ninterface\ntype\n  TThing = class\n  strict private\n    FCount: Integer;\n"
     "  public\n    function Count(const S: string): Integer;\n  end;\n"
     "implementation\nfunction TThing.Count(const S: string): Integer;\n"
     "var I: Integer;\nbegin\n  Result := 0;\n  for I := 1 to Length(S) do Inc(Result);\nend;\nend.\n",
     ""},
    {"OldNames", TCompilerVersion::BP7, false, TDelphiSourceFileType::sfUnit,
     "unit U;\ninterface\nvar class, try, threadvar: Integer;\nprocedure P(finally: Word);\n"
     "implementation\nprocedure P(finally: Word);\nbegin\n  try := finally;\nend;\nend.\n",
     ""},
    {"Program", TCompilerVersion::D7, true, TDelphiSourceFileType::sfProject,
     "program P;\nuses SysUtils, Other in 'Other.pas';\nvar X: Integer;\n"
     "procedure Q; begin X := 1; end;\nbegin\n  Q;\nend.\n",
     ""},
    {"Form", TCompilerVersion::D12Win32, false, TDelphiSourceFileType::sfUnit,
     "unit FormUnit;\ninterface\ntype\n  TForm1 = class\n    Button1: TObject;\n"
     "    procedure Button1Click(Sender: TObject);\n  end;\nvar Form1: TForm1;\n"
     "implementation\nprocedure TForm1.Button1Click(Sender: TObject);\nbegin\nend;\nend.\n",
     "object Form1: TForm1\n  object Button1: TButton\n    OnClick = Button1Click\n  end\nend\n"},
    {"BrokenHalfWay", TCompilerVersion::D12Win32, true, TDelphiSourceFileType::sfUnit,
     "unit U;\ninterface\ntype\n  TA = class\n    procedure P;\n  end;\n"
     "implementation\nprocedure TA.P;\nbegin\n  if then ;\n", ""},
};

// The model the input leaves (every identifier list) and the error that
// ended its parse, if any.
std::string Read(const TInput& In) {
  TUnitRun& Run = TUnitRun::Begin(In.Compiler, false, In.Predefined);
  TSourceModule& M = Run.NewModule(In.Form.empty() ? "U" : "FormUnit", In.Kind);
  std::string error;
  try {
    Run.LoadAndParse(M, In.Text);
    if (!In.Form.empty()) Run.LoadAndParseForm(M, In.Form);
  } catch (const EOwnHandledError& E) {
    error = E.what();
  }
  return IdentifierListsDebugText(AnalysisGlobals->AllIds()) + "error: " + error + "\n";
}

TEST(UnitRunReuse, AnInputAfterOthersGivesTheModelOfAFreshRun) {
  std::vector<std::string> fresh;
  for (const TInput& In : kInputs) {
    TUnitRun::Discard();
    fresh.push_back(Read(In));
  }
  // The model is not empty, and the inputs differ: the comparison below can
  // fail.
  EXPECT_NE(fresh[0].find("TThing"), std::string::npos) << fresh[0];
  EXPECT_NE(fresh[1].find("threadvar"), std::string::npos) << fresh[1];
  EXPECT_NE(fresh[0], fresh[1]);

  // Every input after every other one, twice over, without a fresh run.
  TUnitRun::Discard();
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < std::size(kInputs); ++i)
      for (std::size_t j = 0; j < std::size(kInputs); ++j) {
        Read(kInputs[j]);
        EXPECT_EQ(Read(kInputs[i]), fresh[i])
            << kInputs[i].Name << " after " << kInputs[j].Name << " (round " << round << ")";
      }
  TUnitRun::Discard();
}

}  // namespace
}  // namespace korvane::fuzz
