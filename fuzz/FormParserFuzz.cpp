// Fuzz target over the form-file parser: the input is the form file of a
// small unit (whose code is parsed first from memory, so the form's names
// bind to a real class with fields and methods). A text form is read as it
// stands; a binary form (resource header or "TPF0") goes through the
// converter to the text form first, as loading does.
//
// Option byte: the compiler (inline objects need Delphi 5, inherited ones
// Delphi 2). Borland Pascal 7 reads no form files; Delphi 4 stands in for
// it.
//
// The errors of bad input (EOwnHandledError: a form that cannot be loaded
// or converted, and the form parser's numbered syntax errors) are expected;
// any other exception, a crash, a sanitizer finding or a hang is a fault.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/UnitRun.h"

using namespace korvane;
using namespace korvane::fuzz;

namespace {

// The least that gives the form's names something to bind to: a frame
// class with a field, a form class with fields (one of the frame's class)
// and an event handler, and the form variable. Every input parses it
// again, so it stays this short.
constexpr std::string_view kFormUnit =
    "unit FormUnit;\n"
    "interface\n"
    "type\n"
    "  TFrame1 = class\n"
    "    Edit1: TObject;\n"
    "  end;\n"
    "  TForm1 = class\n"
    "    Button1, Panel1, Label1: TObject;\n"
    "    Frame11: TFrame1;\n"
    "    procedure Button1Click(Sender: TObject);\n"
    "  end;\n"
    "var\n"
    "  Form1: TForm1;\n"
    "implementation\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin\n"
    "end;\n"
    "end.\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput In(Data, Size);
  TCompilerVersion Compiler = FuzzCompiler(In.Byte());
  if (Compiler == TCompilerVersion::BP7) Compiler = TCompilerVersion::D4;
  TUnitRun& Run = TUnitRun::Begin(Compiler, false, false);
  TSourceModule& M = Run.NewModule("FormUnit", TDelphiSourceFileType::sfUnit);
  // The unit itself must parse: a failure there is a fault of the target.
  if (!RunExpectingOnly<EOwnHandledError>([&] { Run.LoadAndParse(M, kFormUnit); }))
    Fault("the unit of the form does not parse");
  RunExpectingOnly<EOwnHandledError>([&] { Run.LoadAndParseForm(M, In.Text()); });
  return 0;
}
