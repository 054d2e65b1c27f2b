// Memory of one long unit against a project of the same code split into
// units. Both shapes are written from the same generated routines (locals,
// for, while and repeat loops, if and case, calls of routines before them,
// string constants and concatenation, a class with methods now and then),
// so they hold the same text byte for byte but for the unit headers:
//   bigunit   one unit holding every routine, and a program using it;
//   project   units of about 64 KiB each, each using the one before it,
//             and a program using them all;
// at 5, 10 and 20 MiB of code. Each is analysed in a fresh process
// (BenchProcess.h) as the engine library analyses a project for a host,
// with every check selected and one worker. Reported: the code's bytes and
// lines, the peak resident memory, MiB of peak per MiB of code (the fixed
// share of an empty run, measured once, taken off first) and the seconds.
// The table at the end sets each size's big unit against its project.
// --code=statements makes every routine a long one of statement blocks
// instead.
//
//   bigunit_bench [--code=statements] --write=DIR [--mib=N]
// writes both shapes of N MiB (default 10) into DIR/bigunit and
// DIR/project, to be analysed under a heap profiler, and ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "BenchAnalysis.h"
#include "BenchDelphiText.h"

namespace {

namespace fs = std::filesystem;
using benchtext::Block;

constexpr int kSizesMiB[] = {5, 10, 20};
constexpr std::size_t kUnitBytes = 64 * 1024;

// --- The Delphi text ----------------------------------------------------------

// The code the routines hold (--code=): mixed, or statements (each routine
// 40 blocks of if, for with Break, while with Continue, case, try-except and
// repeat over two dozen Integer locals, as generated code has them).
bool GStatements = false;

std::string StatementsRoutine(int I) {
  std::string s = "procedure P" + std::to_string(I) + ";\nvar\n  ";
  for (int i = 0; i < 24; ++i) s += (i > 0 ? ", L" : "L") + std::to_string(i);
  s += ": Integer;\n  S: string;\nbegin\n  S := 'routine " + std::to_string(I) + "';\n";
  for (int b = 0; b < 40; ++b) s += Block(I * 40 + b);
  return s + "  WriteLn(S, L0);\nend;\n\n";
}

// Routine I, named P<I>; it calls routines declared before it (the Count
// routines of the same file so far), so calls resolve within one file.
std::string Routine(int I, int Before) {
  if (GStatements) return StatementsRoutine(I);
  const std::string n = std::to_string(I);
  const std::string callee = Before > 0 ? "P" + std::to_string(I - 1 - (I * 7) % Before) : "";
  std::string s;
  switch (I % 4) {
    case 0:
      s = "function P" + n + "(A: Integer; const S: string): Integer;\n"
          "var\n  I, J, Total: Integer;\n  Name: string;\n"
          "begin\n  Result := 0;\n  Total := 0;\n  Name := 'item' + S;\n"
          "  for I := 0 to A do\n  begin\n"
          "    if Odd(I) then\n      Inc(Total, I)\n    else\n"
          "      Total := Total + Length(Name);\n"
          "    if Total > " + std::to_string(100 + I % 50) + " then\n      Break;\n  end;\n"
          "  J := Total * " + std::to_string(I % 7 + 1) + ";\n";
      if (!callee.empty()) s += "  J := J + " + callee + "(J div 2, Name);\n";
      s += "  Result := J;\nend;\n\n";
      return s;
    case 1:
      s = "procedure P" + n + "(var List: array of Integer; Count: Integer);\n"
          "var\n  K, Swap: Integer;\n  Done: Boolean;\n"
          "begin\n  repeat\n    Done := True;\n    for K := 1 to Count - 1 do\n"
          "      if List[K - 1] > List[K] then\n      begin\n"
          "        Swap := List[K];\n        List[K] := List[K - 1];\n"
          "        List[K - 1] := Swap;\n        Done := False;\n      end;\n"
          "  until Done;\nend;\n\n";
      return s;
    case 2:
      s = "function P" + n + "(const Text: string): string;\n"
          "var\n  Pos1: Integer;\n  C: Char;\n"
          "begin\n  Result := '';\n  Pos1 := 1;\n"
          "  while Pos1 <= Length(Text) do\n  begin\n    C := Text[Pos1];\n"
          "    case C of\n      'a'..'z': Result := Result + UpCase(C);\n"
          "      '0'..'9': Result := Result + '#' + C;\n"
          "    else\n      Result := Result + ' ';\n    end;\n    Inc(Pos1);\n  end;\n";
      if (!callee.empty() && (I - 1 - (I * 7) % Before) % 4 == 0)
        s += "  if " + callee + "(Length(Result), Result) > 0 then\n    Result := Result + '!';\n";
      s += "end;\n\n";
      return s;
    default:
      s = "type\n  TItem" + n + " = class\n  private\n    FValue: Integer;\n"
          "    FName: string;\n  public\n    constructor Create(AValue: Integer);\n"
          "    function Describe: string;\n    property Value: Integer read FValue;\n"
          "  end;\n\n"
          "constructor TItem" + n + ".Create(AValue: Integer);\n"
          "begin\n  inherited Create;\n  FValue := AValue;\n  FName := 'Item" + n + "';\nend;\n\n"
          "function TItem" + n + ".Describe: string;\n"
          "begin\n  if FValue < 0 then\n    Result := FName + ': negative'\n"
          "  else\n    Result := FName + ': ' + IntToStr(FValue);\nend;\n\n";
      return s;
  }
}

std::string Interface(int I) {
  const std::string n = std::to_string(I);
  if (GStatements) return "procedure P" + n + ";\n";
  switch (I % 4) {
    case 0: return "function P" + n + "(A: Integer; const S: string): Integer;\n";
    case 1: return "procedure P" + n + "(var List: array of Integer; Count: Integer);\n";
    case 2: return "function P" + n + "(const Text: string): string;\n";
    default: return "";
  }
}

void WriteFile(const fs::path& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
  if (!out) throw std::runtime_error("cannot write " + Path.string());
}

std::string UnitText(const std::string& Name, const std::string& Uses, int First, int Last) {
  std::string head = "unit " + Name + ";\n\ninterface\n\nuses\n  SysUtils" + Uses + ";\n\n";
  std::string body = "\nimplementation\n\n";
  for (int i = First; i < Last; ++i) {
    head += Interface(i);
    body += Routine(i, i - First);
  }
  return head + body + "end.\n";
}

// The routines that make about Bytes of code.
int RoutinesFor(std::size_t Bytes) {
  std::size_t size = 0;
  int n = 0;
  while (size < Bytes) size += Routine(n, n).size() + Interface(n).size(), ++n;
  return n;
}

std::string MainCall() { return GStatements ? "  P0;\n" : "  P0(1, 'x');\n"; }

fs::path GenBigUnit(const fs::path& Dir, std::size_t Bytes) {
  WriteFile(Dir / "UBig.pas", UnitText("UBig", "", 0, RoutinesFor(Bytes)));
  WriteFile(Dir / "Big.dpr", "program Big;\n\nuses\n  UBig;\n\nbegin\n" + MainCall() + "end.\n");
  return Dir / "Big.dpr";
}

fs::path GenProject(const fs::path& Dir, std::size_t Bytes) {
  const int total = RoutinesFor(Bytes), perUnit = RoutinesFor(kUnitBytes);
  std::string uses;
  for (int first = 0, u = 0; first < total; first += perUnit, ++u) {
    const std::string name = "UPart" + std::to_string(u);
    WriteFile(Dir / (name + ".pas"),
              UnitText(name, u > 0 ? ", UPart" + std::to_string(u - 1) : "", first,
                       std::min(first + perUnit, total)));
    uses += (u > 0 ? ",\n  " : "\n  ") + name;
  }
  WriteFile(Dir / "Parts.dpr", "program Parts;\n\nuses" + uses + ";\n\nbegin\n" + MainCall() + "end.\n");
  return Dir / "Parts.dpr";
}

fs::path GenEmpty(const fs::path& Dir, std::size_t) {
  WriteFile(Dir / "Empty.dpr", "program Empty;\n\nbegin\nend.\n");
  return Dir / "Empty.dpr";
}

std::uintmax_t CodeBytes(const fs::path& Dir) {
  std::uintmax_t n = 0;
  for (const auto& e : fs::directory_iterator(Dir))
    if (e.path().extension() == ".pas") n += e.file_size();
  return n;
}

// --- The runs -----------------------------------------------------------------

struct TFigures {
  double CodeMiB = 0;
  double PeakMiB = 0;
  double Seconds = 0;
};

using TGenerate = fs::path (*)(const fs::path&, std::size_t);

TFigures Measure(TGenerate Generate, std::size_t Bytes, std::string& Failure) {
  korvane::bench::TScratchDir dir("korvane-bigunit");
  const fs::path program = Generate(dir.Path(), Bytes);
  const korvane::bench::TProjectRun run = korvane::bench::AnalyzeInFreshProcess(program, 1);
  if (!run.Ran)
    Failure = "failed to run: " + run.ProcessFailure;
  else if (!run.Completed)
    Failure = "failed: " + run.FailureMessage;
  return {static_cast<double>(CodeBytes(dir.Path())) / (1 << 20),
          static_cast<double>(run.PeakKiB) / 1024.0, run.Seconds};
}

double FixedPeakMiB() {
  static const double peak = [] {
    std::string failure;
    return Measure(GenEmpty, 0, failure).PeakMiB;
  }();
  return peak;
}

struct TShape {
  const char* Name;
  TGenerate Generate;
};
constexpr TShape kShapes[] = {{"bigunit", GenBigUnit}, {"project", GenProject}};

std::map<int, std::map<std::string, TFigures>>& Results() {
  static std::map<int, std::map<std::string, TFigures>> results;
  return results;
}

void BM_Shape(benchmark::State& State, const char* Shape, TGenerate Generate, int MiB) {
  const double fixed = FixedPeakMiB();
  TFigures f;
  std::string failure;
  for (auto _ : State) {
    f = Measure(Generate, static_cast<std::size_t>(MiB) << 20, failure);
    State.SetIterationTime(f.Seconds);
  }
  Results()[MiB][Shape] = f;
  State.counters["code_MiB"] = f.CodeMiB;
  State.counters["peak_MiB"] = f.PeakMiB;
  State.counters["MiB/MiB"] = f.CodeMiB > 0 ? (f.PeakMiB - fixed) / f.CodeMiB : 0;
  State.SetLabel(failure.empty() ? "completed" : failure);
}

void PrintTable() {
  if (Results().empty()) return;
  const double fixed = FixedPeakMiB();
  std::printf("\nfixed share of a run: %.1f MiB\n%6s %12s %12s %8s\n", fixed, "MiB",
              "bigunit/MiB", "project/MiB", "ratio");
  for (const auto& [mib, shapes] : Results()) {
    const auto per = [&](const char* s) {
      const auto it = shapes.find(s);
      return it == shapes.end() || it->second.CodeMiB == 0
                 ? 0.0
                 : (it->second.PeakMiB - fixed) / it->second.CodeMiB;
    };
    const double b = per("bigunit"), p = per("project");
    std::printf("%6d %12.1f %12.1f %8.2f\n", mib, b, p, p > 0 ? b / p : 0.0);
  }
}

int WriteShapes(const char* Dir, int MiB) {
  const fs::path root(Dir);
  for (const TShape& shape : kShapes) {
    fs::create_directories(root / shape.Name);
    std::printf("%s\n",
                shape.Generate(root / shape.Name, static_cast<std::size_t>(MiB) << 20).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* write = nullptr;
  int mib = 10;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--write=", 8) == 0)
      write = argv[i] + 8;
    else if (std::strncmp(argv[i], "--mib=", 6) == 0)
      mib = std::atoi(argv[i] + 6);
    else if (std::strcmp(argv[i], "--code=statements") == 0)
      GStatements = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (write != nullptr) return WriteShapes(write, mib);
  for (const int m : kSizesMiB)
    for (const TShape& shape : kShapes) {
      const std::string bm = "BM_Memory/" + std::to_string(m) + "MiB/" + shape.Name;
      benchmark::RegisterBenchmark(bm.c_str(), BM_Shape, shape.Name, shape.Generate, m)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
