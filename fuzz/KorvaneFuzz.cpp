// Fuzz target over a whole analysis: the input becomes the files of a small
// project on disk and the engine analyses it as the host would. The first
// byte picks what the rest of the input is:
//   0  a unit analysed on its own (loading, line scan, include handling,
//      tokenizer, parser);
//   1  a project file;
//   2  the form file of a fixed unit (text or binary form);
//   3  an include file that a fixed unit includes.
// Anything that escapes the run as an exception (a crash report is written)
// is a fault, and so is any sanitizer finding.
#include <cstdint>

#include "fuzz/WholeRun.h"

using namespace korvane::fuzz;

namespace {

std::string_view Bytes(const std::uint8_t* Data, std::size_t Size) {
  return {reinterpret_cast<const char*>(Data), Size};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitWholeRun();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const fs::path& dir = WorkFolder();
  const std::uint8_t mode = Data[0] % 4;
  const std::string_view input = Bytes(Data + 1, Size - 1);

  fs::path target;
  switch (mode) {
    case 0:
      target = dir / "Fuzzed.pas";
      WriteFile(target, input);
      break;
    case 1:
      target = dir / "Fuzzed.dpr";
      WriteFile(target, input);
      WriteFile(dir / "Helper.pas", "unit Helper;\ninterface\nprocedure P;\nimplementation\n"
                                    "procedure P; begin end;\nend.\n");
      break;
    case 2:
      target = dir / "FormUnit.pas";
      WriteFile(target,
                "unit FormUnit;\ninterface\nuses Classes;\ntype\n  TForm1 = class(TComponent)\n"
                "    Button1: TComponent;\n    procedure Button1Click(Sender: TObject);\n"
                "  end;\nvar Form1: TForm1;\nimplementation\n{$R *.dfm}\n"
                "procedure TForm1.Button1Click(Sender: TObject); begin end;\nend.\n");
      WriteFile(dir / "FormUnit.dfm", input);
      break;
    default:
      target = dir / "Includer.pas";
      WriteFile(target, "unit Includer;\ninterface\n{$I Fuzzed.inc}\nimplementation\nend.\n");
      WriteFile(dir / "Fuzzed.inc", input);
      break;
  }
  AnalyseWholeRun(target);
  return 0;
}
