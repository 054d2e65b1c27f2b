// How the whole analysis grows with the size of a project, over generated
// shapes of project at 1x, 4x, 16x and 64x:
//   units       8·k units of 10 routines each, and a program using them all;
//   routines    one unit of 250·k routines, and a program using it;
//   chain       8·k units of 2 routines each, each using every unit before
//               it (ten names a line), and a program using them all;
//   intfchain   30·k units of 2 routines each, each using the next in its
//               interface, and a program using the first;
//   implchain   the same, each using the next in its implementation;
//   mixedchain  the same, using the next in the interface and in the
//               implementation by turns;
//   sidebyside  the same units, using none, and a program using them all
//               (what a unit costs outside a chain);
//   statements  one routine of 160·k statement blocks (if, for with Break,
//               while with Continue, case, try-except, repeat) over two
//               dozen Integer locals, in a unit a program uses;
//   locals      one unit of 250·k routines that all declare the same local
//               names (I, J, S, Item, Count, a nested routine with its own
//               I and S), as every real unit has them, and a program using
//               it;
//   overrides   an abstract base class and 125·k classes that override its
//               methods, its constructor and its destructor, each with two
//               fields and two properties of the same names;
//   records     250·k record types, each with its pointer type declared
//               before it, as API translations declare them;
//   aliases     an interface type and a chain of 625·k aliases of it, each
//               naming the one before (T2 = T1; T3 = T2; ...);
//   deepclasses a class hierarchy 312·k deep in which each class overrides
//               the method of its ancestor and calls inherited;
//   noTclasses  a hierarchy of 625·k empty classes whose names do not begin
//               with T (C1 = class end; C2 = class(C1) end; ...), which the
//               naming checks judge one by one;
//   noToverride the same, each class overriding the method of its ancestor
//               and calling inherited;
// and over long shapes of one kind of line, at 1x and 4x only:
//   selfinc     one routine of 7500·k lines "X := X + 1;";
//   globalinc   7500·k routines that each run "G := G + 1;" on one global;
//   caselabels  one case statement of 25000·k labels, each an assignment.
// Each size is written into a temporary folder (removed afterwards) and
// analysed in a fresh process (BenchProcess.h) the way the engine library
// analyses a project for a host, with every check selected and the
// machine's default number of workers (run the program under taskset -c N
// for the figures of one core: the workers follow the processors the
// process may use). Reported per shape and size: the distinct source lines,
// the analysis's seconds, lines per second, microseconds per line, the
// process's peak resident memory, KiB per line, and the growth exponents
// from the size before: log(time ratio) / log(lines ratio), the same for
// the peak (1 is linear, 2 quadratic; the peak holds the engine's fixed
// share, so its exponent starts low), and the table's KiB per source file
// added since the size before (what one more unit costs). With the parse-only peer
// (PeerParser.h: --peer=PATH or KORVANE_PEER) the same units are parsed by
// it too, and its microseconds per line and the ratio of the two are shown
// beside them. A table at the end gives the medians over the repetitions
// (--benchmark_repetitions=3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "BenchAnalysis.h"
#include "BenchDelphiText.h"
#include "PeerParser.h"

namespace {

namespace fs = std::filesystem;
using benchtext::Block;
using benchtext::Routine;

constexpr int kSizes[] = {1, 4, 16, 64};

// --- The Delphi text ----------------------------------------------------------

void WriteFile(const fs::path& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
  if (!out) throw std::runtime_error("cannot write " + Path.string());
}


// A uses clause naming PerLine names a line; nothing when Names is empty.
std::string UsesClause(const std::vector<std::string>& Names, std::size_t PerLine) {
  if (Names.empty()) return "";
  std::string s = "uses\n  ";
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (i > 0) s += i % PerLine == 0 ? ",\n  " : ", ";
    s += Names[i];
  }
  return s + ";\n\n";
}

void WriteUnit(const fs::path& Dir, const std::string& Name, const std::vector<std::string>& Uses,
               std::size_t UsesPerLine, int Routines, const std::string& Prefix,
               const std::vector<std::string>& ImplUses = {}) {
  std::ofstream out(Dir / (Name + ".pas"), std::ios::binary | std::ios::trunc);
  out << "unit " << Name << ";\n\ninterface\n\n" << UsesClause(Uses, UsesPerLine);
  for (int i = 0; i < Routines; ++i)
    out << "function " << Prefix << i << "(A: Integer; const S: string): Integer;\n";
  out << "\nimplementation\n\n" << UsesClause(ImplUses, UsesPerLine);
  for (int i = 0; i < Routines; ++i) out << Routine(Prefix + std::to_string(i), i) << "\n";
  out << "end.\n";
  if (!out) throw std::runtime_error("cannot write unit " + Name);
}

void WriteProgram(const fs::path& Path, const std::string& Name,
                  const std::vector<std::string>& Uses, std::size_t UsesPerLine,
                  const std::string& Body = "  WriteLn(1);\n") {
  WriteFile(Path,
            "program " + Name + ";\n\n" + UsesClause(Uses, UsesPerLine) + "begin\n" + Body + "end.\n");
}


// Each shape writes its project for size K into Dir and returns the
// program's path.
fs::path GenUnits(const fs::path& Dir, int K) {
  std::vector<std::string> names;
  for (int i = 0; i < 8 * K; ++i) {
    names.push_back("UFixed" + std::to_string(i));
    WriteUnit(Dir, names.back(), {}, 1, 10, "F" + std::to_string(i) + "_");
  }
  WriteProgram(Dir / "Units.dpr", "Units", names, 1);
  return Dir / "Units.dpr";
}

fs::path GenRoutines(const fs::path& Dir, int K) {
  WriteUnit(Dir, "UMany", {}, 1, 250 * K, "R");
  WriteProgram(Dir / "Routines.dpr", "Routines", {"UMany"}, 1);
  return Dir / "Routines.dpr";
}

fs::path GenChain(const fs::path& Dir, int K) {
  std::vector<std::string> names;
  for (int i = 0; i < 8 * K; ++i) {
    const std::string name = "UChain" + std::to_string(i);
    WriteUnit(Dir, name, names, 10, 2, "C" + std::to_string(i) + "_");
    names.push_back(name);
  }
  WriteProgram(Dir / "Chain.dpr", "Chain", names, 10);
  return Dir / "Chain.dpr";
}

// The "deep" shapes: 30·k units of 2 routines each, in a chain where each
// uses the next in its interface, in its implementation, or in turns (the
// first in its interface), and a program using the first; and the same
// units used by the program side by side, each using none, for what a unit
// costs without the chain.
enum class TChainLink { Interface, Implementation, Alternating, None };

fs::path WriteDeepShape(const fs::path& Dir, int K, TChainLink Link) {
  const int n = 30 * K;
  std::vector<std::string> all;
  for (int i = 0; i < n; ++i) {
    const std::string name = "UDeep" + std::to_string(i);
    all.push_back(name);
    std::vector<std::string> intf, impl;
    if (i + 1 < n && Link != TChainLink::None) {
      const bool inIntf = Link == TChainLink::Interface ||
                          (Link == TChainLink::Alternating && i % 2 == 0);
      (inIntf ? intf : impl).push_back("UDeep" + std::to_string(i + 1));
    }
    WriteUnit(Dir, name, intf, 1, 2, "D" + std::to_string(i) + "_", impl);
  }
  WriteProgram(Dir / "Deep.dpr", "Deep", Link == TChainLink::None ? all : std::vector{all[0]}, 10);
  return Dir / "Deep.dpr";
}

fs::path GenIntfChain(const fs::path& Dir, int K) {
  return WriteDeepShape(Dir, K, TChainLink::Interface);
}
fs::path GenImplChain(const fs::path& Dir, int K) {
  return WriteDeepShape(Dir, K, TChainLink::Implementation);
}
fs::path GenMixedChain(const fs::path& Dir, int K) {
  return WriteDeepShape(Dir, K, TChainLink::Alternating);
}
fs::path GenSideBySide(const fs::path& Dir, int K) {
  return WriteDeepShape(Dir, K, TChainLink::None);
}

fs::path GenStatements(const fs::path& Dir, int K) {
  std::ofstream out(Dir / "ULong.pas", std::ios::binary | std::ios::trunc);
  out << "unit ULong;\n\ninterface\n\nprocedure Long;\n\nimplementation\n\nprocedure Long;\nvar\n  ";
  for (int i = 0; i < 24; ++i) out << (i > 0 ? ", " : "") << "L" << i;
  out << ": Integer;\nbegin\n";
  for (int i = 0; i < 24; ++i) out << "  L" << i << " := " << i << ";\n";
  for (int i = 0; i < 160 * K; ++i) out << Block(i);
  out << "  WriteLn(L0);\nend;\n\nend.\n";
  if (!out) throw std::runtime_error("cannot write unit ULong");
  WriteProgram(Dir / "Statements.dpr", "Statements", {"ULong"}, 1, "  Long;\n");
  return Dir / "Statements.dpr";
}

// --- Shapes of many equal names -----------------------------------------------

// Routine I of the "locals" shape: the local names every routine of a real
// unit repeats, a nested routine with its own I and S, and Result.
std::string SameLocalsRoutine(int I) {
  const std::string n = std::to_string(I);
  return "function L" + n +
         "(const S: string; Count: Integer): Integer;\n"
         "var\n"
         "  I, J: Integer;\n"
         "  Item: string;\n"
         "\n"
         "  function Part(const S: string): Integer;\n"
         "  var\n"
         "    I: Integer;\n"
         "  begin\n"
         "    Result := 0;\n"
         "    for I := 1 to Length(S) do\n"
         "      if S[I] = ' ' then\n"
         "        Inc(Result);\n"
         "  end;\n"
         "\n"
         "begin\n"
         "  Result := 0;\n"
         "  Item := S;\n"
         "  for I := 1 to Count do\n"
         "  begin\n"
         "    J := Part(Item) + I;\n"
         "    if J > " +
         std::to_string(I % 5 + 1) +
         " then\n"
         "      Result := Result + J\n"
         "    else\n"
         "      Item := Item + S;\n"
         "  end;\n"
         "end;\n";
}

fs::path GenSameLocals(const fs::path& Dir, int K) {
  const int routines = 250 * K;
  std::ofstream out(Dir / "ULocals.pas", std::ios::binary | std::ios::trunc);
  out << "unit ULocals;\n\ninterface\n\n";
  for (int i = 0; i < routines; ++i)
    out << "function L" << i << "(const S: string; Count: Integer): Integer;\n";
  out << "\nimplementation\n\n";
  for (int i = 0; i < routines; ++i) out << SameLocalsRoutine(i) << "\n";
  out << "end.\n";
  if (!out) throw std::runtime_error("cannot write unit ULocals");
  WriteProgram(Dir / "Locals.dpr", "Locals", {"ULocals"}, 1, "  WriteLn(L0('a b', 2));\n");
  return Dir / "Locals.dpr";
}

// The "overrides" shape: an abstract base class and many classes that
// override its methods, constructor and destructor, with fields and
// properties of the same names in every class, as a framework's descendants
// have them.
fs::path GenOverrides(const fs::path& Dir, int K) {
  const int classes = 125 * K;
  std::ofstream out(Dir / "UOverrides.pas", std::ios::binary | std::ios::trunc);
  out << "unit UOverrides;\n\ninterface\n\ntype\n"
         "  TBase = class\n"
         "  public\n"
         "    constructor Create; virtual;\n"
         "    function Value: Integer; virtual; abstract;\n"
         "    procedure Run; virtual; abstract;\n"
         "  end;\n\n";
  for (int i = 0; i < classes; ++i)
    out << "  TC" << i << " = class(TBase)\n"
        << "  private\n"
        << "    FCount: Integer;\n"
        << "    FName: string;\n"
        << "    procedure SetName(const AName: string);\n"
        << "  public\n"
        << "    constructor Create; override;\n"
        << "    destructor Destroy; override;\n"
        << "    function Value: Integer; override;\n"
        << "    procedure Run; override;\n"
        << "    property Name: string read FName write SetName;\n"
        << "    property Count: Integer read FCount;\n"
        << "  end;\n\n";
  out << "procedure RunAll;\n\nimplementation\n\n";
  out << "constructor TBase.Create;\nbegin\n  inherited Create;\nend;\n\n";
  for (int i = 0; i < classes; ++i) {
    const std::string c = "TC" + std::to_string(i);
    out << "constructor " << c << ".Create;\nbegin\n  inherited Create;\n  FCount := " << i % 7
        << ";\nend;\n\ndestructor " << c << ".Destroy;\nbegin\n  FName := '';\n  inherited Destroy;\nend;\n\n"
        << "procedure " << c << ".SetName(const AName: string);\nbegin\n  FName := AName;\nend;\n\n"
        << "function " << c << ".Value: Integer;\nbegin\n  Result := FCount;\nend;\n\n"
        << "procedure " << c << ".Run;\nbegin\n  Name := 'x';\n  WriteLn(Value, Name, Count);\nend;\n\n";
  }
  out << "procedure RunAll;\nvar\n  B: TBase;\nbegin\n";
  for (int i = 0; i < classes; ++i)
    out << "  B := TC" << i << ".Create;\n  B.Run;\n  B.Free;\n";
  out << "end;\n\nend.\n";
  if (!out) throw std::runtime_error("cannot write unit UOverrides");
  WriteProgram(Dir / "Overrides.dpr", "Overrides", {"UOverrides"}, 1, "  RunAll;\n");
  return Dir / "Overrides.dpr";
}

// The "records" shape: record types each with its pointer type declared
// first, as API translations declare them, and a routine that uses some.
fs::path GenRecords(const fs::path& Dir, int K) {
  const int records = 250 * K;
  std::ofstream out(Dir / "URecords.pas", std::ios::binary | std::ios::trunc);
  out << "unit URecords;\n\ninterface\n\ntype\n";
  for (int i = 0; i < records; ++i)
    out << "  PRec" << i << " = ^TRec" << i << ";\n  TRec" << i
        << " = record\n    Size: Integer;\n    Name: string;\n    Next: PRec" << i
        << ";\n  end;\n\n";
  out << "procedure Touch;\n\nimplementation\n\nprocedure Touch;\nvar\n";
  for (int i = 0; i < records; i += 50) out << "  R" << i << ": TRec" << i << ";\n";
  out << "begin\n";
  for (int i = 0; i < records; i += 50)
    out << "  R" << i << ".Size := " << i << ";\n  R" << i << ".Next := @R" << i
        << ";\n  WriteLn(R" << i << ".Size, R" << i << ".Name);\n";
  out << "end;\n\nend.\n";
  if (!out) throw std::runtime_error("cannot write unit URecords");
  WriteProgram(Dir / "Records.dpr", "Records", {"URecords"}, 1, "  Touch;\n");
  return Dir / "Records.dpr";
}

// --- Shapes of long declaration chains -----------------------------------------

fs::path GenAliases(const fs::path& Dir, int K) {
  const int aliases = 625 * K;
  std::ofstream out(Dir / "UAliases.pas", std::ios::binary | std::ios::trunc);
  out << "unit UAliases;\n\ninterface\n\ntype\n"
         "  IBase = interface\n"
         "    procedure Run;\n"
         "  end;\n"
         "  TAlias0 = IBase;\n";
  for (int i = 1; i < aliases; ++i) out << "  TAlias" << i << " = TAlias" << i - 1 << ";\n";
  out << "\nimplementation\n\nend.\n";
  if (!out) throw std::runtime_error("cannot write unit UAliases");
  WriteProgram(Dir / "Aliases.dpr", "Aliases", {"UAliases"}, 1);
  return Dir / "Aliases.dpr";
}

fs::path GenDeepClasses(const fs::path& Dir, int K) {
  const int depth = 312 * K;
  std::ofstream out(Dir / "UDeep.pas", std::ios::binary | std::ios::trunc);
  out << "unit UDeep;\n\ninterface\n\ntype\n"
         "  TDeep0 = class\n"
         "  public\n"
         "    procedure Run; virtual;\n"
         "  end;\n";
  for (int i = 1; i < depth; ++i)
    out << "  TDeep" << i << " = class(TDeep" << i - 1 << ")\n"
        << "  public\n"
        << "    procedure Run; override;\n"
        << "  end;\n";
  out << "\nimplementation\n\nprocedure TDeep0.Run;\nbegin\nend;\n\n";
  for (int i = 1; i < depth; ++i)
    out << "procedure TDeep" << i << ".Run;\nbegin\n  inherited;\nend;\n\n";
  out << "end.\n";
  if (!out) throw std::runtime_error("cannot write unit UDeep");
  WriteProgram(Dir / "Deep.dpr", "Deep", {"UDeep"}, 1);
  return Dir / "Deep.dpr";
}

// A hierarchy of classes named C0, C1, ...: empty classes, or classes that
// each override the method of the one before and call inherited.
fs::path WriteNamedHierarchy(const fs::path& Dir, int Classes, bool Overrides) {
  std::ofstream out(Dir / "UNamed.pas", std::ios::binary | std::ios::trunc);
  out << "unit UNamed;\n\ninterface\n\ntype\n";
  out << (Overrides ? "  C0 = class\n  public\n    procedure M; virtual;\n  end;\n"
                    : "  C0 = class\n  end;\n");
  for (int i = 1; i < Classes; ++i) {
    out << "  C" << i << " = class(C" << i - 1 << ")\n";
    if (Overrides) out << "  public\n    procedure M; override;\n";
    out << "  end;\n";
  }
  out << "\nimplementation\n\n";
  if (Overrides) {
    out << "procedure C0.M;\nbegin\nend;\n\n";
    for (int i = 1; i < Classes; ++i)
      out << "procedure C" << i << ".M;\nbegin\n  inherited;\nend;\n\n";
  }
  out << "end.\n";
  if (!out) throw std::runtime_error("cannot write unit UNamed");
  WriteProgram(Dir / "Named.dpr", "Named", {"UNamed"}, 1);
  return Dir / "Named.dpr";
}

fs::path GenNoTClasses(const fs::path& Dir, int K) { return WriteNamedHierarchy(Dir, 625 * K, false); }
fs::path GenNoTOverride(const fs::path& Dir, int K) { return WriteNamedHierarchy(Dir, 625 * K, true); }

// --- Long shapes of one kind of line ------------------------------------------

// A unit ULong of the given text, in a program that uses it.
fs::path WriteLongUnit(const fs::path& Dir, const std::string& Text) {
  WriteFile(Dir / "ULong.pas", Text);
  WriteProgram(Dir / "Long.dpr", "Long", {"ULong"}, 1);
  return Dir / "Long.dpr";
}

fs::path GenSelfInc(const fs::path& Dir, int K) {
  std::string s = "unit ULong;\n\ninterface\n\nprocedure Long;\n\nimplementation\n\n"
                  "procedure Long;\nvar\n  X: Integer;\nbegin\n  X := 0;\n";
  for (int i = 0; i < 7500 * K; ++i) s += "  X := X + 1;\n";
  return WriteLongUnit(Dir, s + "  WriteLn(X);\nend;\n\nend.\n");
}

fs::path GenGlobalInc(const fs::path& Dir, int K) {
  std::string s = "unit ULong;\n\ninterface\n\nvar\n  G: Integer;\n\nimplementation\n\n";
  for (int i = 0; i < 7500 * K; ++i)
    s += "procedure P" + std::to_string(i) + ";\nbegin\n  G := G + 1;\nend;\n\n";
  return WriteLongUnit(Dir, s + "end.\n");
}

fs::path GenCaseLabels(const fs::path& Dir, int K) {
  std::string s = "unit ULong;\n\ninterface\n\nprocedure Long(X: Integer);\n\nimplementation\n\n"
                  "procedure Long(X: Integer);\nvar\n  Y: Integer;\nbegin\n  Y := 0;\n  case X of\n";
  for (int i = 0; i < 25000 * K; ++i) {
    const std::string n = std::to_string(i);
    s += "    " + n + ": Y := " + n + ";\n";
  }
  return WriteLongUnit(Dir, s + "  end;\n  WriteLn(Y);\nend;\n\nend.\n");
}

// --- The shapes -----------------------------------------------------------------

struct TShape {
  const char* Name;
  fs::path (*Generate)(const fs::path& Dir, int K);
  // The largest size run.
  int MaxSize = 64;
};

constexpr TShape kShapes[] = {
    {"units", GenUnits},
    {"routines", GenRoutines},
    {"chain", GenChain},
    {"intfchain", GenIntfChain},
    {"implchain", GenImplChain},
    {"mixedchain", GenMixedChain},
    {"sidebyside", GenSideBySide},
    {"statements", GenStatements},
    {"locals", GenSameLocals},
    {"overrides", GenOverrides},
    {"records", GenRecords},
    {"aliases", GenAliases},
    {"deepclasses", GenDeepClasses},
    {"noTclasses", GenNoTClasses},
    {"noToverride", GenNoTOverride},
    {"selfinc", GenSelfInc, 4},
    {"globalinc", GenGlobalInc, 4},
    {"caselabels", GenCaseLabels, 4},
};

// --- Figures ------------------------------------------------------------------

struct TFigures {
  std::int64_t Lines = 0;  // distinct source lines
  double Seconds = 0;
  std::int64_t PeakKiB = 0;
  std::int64_t Files = 0;  // source files read
  bool Completed = false;
  double PeerSeconds = 0;     // the peer's parsing time of the same units
  std::int64_t PeerLines = 0;  // the lines it parsed (0: no peer figures)
};

// Every run of every shape and size, in the order run.
std::map<std::string, std::map<int, std::vector<TFigures>>>& Results() {
  static std::map<std::string, std::map<int, std::vector<TFigures>>> results;
  return results;
}

double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const std::size_t n = V.size();
  return n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

// The medians of the runs of one size.
TFigures MedianOf(const std::vector<TFigures>& Runs) {
  std::vector<double> seconds, peaks, peerSeconds;
  TFigures m;
  m.Completed = !Runs.empty();
  for (const TFigures& f : Runs) {
    seconds.push_back(f.Seconds);
    peaks.push_back(static_cast<double>(f.PeakKiB));
    m.Lines = f.Lines;
    m.Files = f.Files;
    m.Completed = m.Completed && f.Completed;
    if (f.PeerLines > 0) {
      peerSeconds.push_back(f.PeerSeconds);
      m.PeerLines = f.PeerLines;
    }
  }
  m.PeerSeconds = Median(peerSeconds);
  m.Seconds = Median(seconds);
  m.PeakKiB = static_cast<std::int64_t>(Median(peaks));
  return m;
}

// log(B / A) over log(lines B / lines A); NaN when it cannot be told.
double Exponent(double A, double B, std::int64_t LinesA, std::int64_t LinesB) {
  if (A <= 0 || B <= 0 || LinesA <= 0 || LinesB <= LinesA) return std::nan("");
  return std::log(B / A) / std::log(static_cast<double>(LinesB) / static_cast<double>(LinesA));
}

// The figures of the size run before K, as medians; none when it did not run.
const std::vector<TFigures>* PreviousRuns(const std::string& Shape, int K) {
  const auto shape = Results().find(Shape);
  if (shape == Results().end()) return nullptr;
  const auto it = shape->second.find(K / 4);
  return it == shape->second.end() || it->second.empty() ? nullptr : &it->second;
}

void BM_Shape(benchmark::State& State, const TShape* Shape, int K) {
  TFigures figures;
  std::string failure;
  for (auto _ : State) {
    korvane::bench::TScratchDir dir("korvane-shapes");
    fs::path program;
    try {
      program = Shape->Generate(dir.Path(), K);
    } catch (const std::exception& e) {
      State.SkipWithError(e.what());
      return;
    }
    const korvane::bench::TProjectRun run = korvane::bench::AnalyzeInFreshProcess(program, 0);
    State.SetIterationTime(run.Seconds);
    figures = TFigures{};
    figures.Lines = run.DistinctLines;
    figures.Seconds = run.Seconds;
    figures.PeakKiB = run.PeakKiB;
    figures.Files = static_cast<std::int64_t>(run.Paths.size());
    figures.Completed = run.Ran && run.Completed;
    if (run.Ran && !korvane::bench::PeerParserPath().empty()) {
      const korvane::bench::TPeerRun peer =
          korvane::bench::RunPeer(korvane::bench::PeerInputFor(run.Paths));
      if (peer.Ran) {
        figures.PeerSeconds = peer.Seconds;
        figures.PeerLines = peer.Lines;
      }
    }
    if (!run.Ran)
      failure = "failed to run: " + run.ProcessFailure;
    else if (!run.Completed)
      failure = "failed: " + run.FailureMessage;
  }
  Results()[Shape->Name][K].push_back(figures);

  const double lines = static_cast<double>(figures.Lines);
  State.counters["lines"] = lines;
  State.counters["lines/s"] = figures.Seconds > 0 ? lines / figures.Seconds : 0;
  State.counters["peak_MiB"] = static_cast<double>(figures.PeakKiB) / 1024.0;
  State.counters["KiB/line"] = lines > 0 ? static_cast<double>(figures.PeakKiB) / lines : 0;
  State.counters["us/line"] = korvane::bench::MicrosPerLine(figures.Seconds, figures.Lines);
  if (figures.PeerLines > 0) {
    const double peer = korvane::bench::MicrosPerLine(figures.PeerSeconds, figures.PeerLines);
    State.counters["peer_us/line"] = peer;
    State.counters["x_peer"] = peer > 0 ? State.counters["us/line"] / peer : 0;
  }
  if (const std::vector<TFigures>* prev = PreviousRuns(Shape->Name, K)) {
    const TFigures p = MedianOf(*prev);
    State.counters["time_exp"] = Exponent(p.Seconds, figures.Seconds, p.Lines, figures.Lines);
    State.counters["mem_exp"] = Exponent(static_cast<double>(p.PeakKiB),
                                         static_cast<double>(figures.PeakKiB), p.Lines,
                                         figures.Lines);
  }
  State.SetLabel(failure.empty() ? "completed" : failure);
}

void PrintTable() {
  if (Results().empty()) return;
  std::printf("\n%-11s %5s %9s %9s %10s %8s %9s %9s %9s %8s %8s %8s %7s\n", "shape", "size",
              "lines", "seconds", "lines/s", "us/line", "peak MiB", "KiB/line", "KiB/file",
              "time exp", "mem exp", "peer us", "x peer");
  for (const TShape& shape : kShapes) {
    const auto found = Results().find(shape.Name);
    if (found == Results().end()) continue;
    const TFigures* prev = nullptr;
    TFigures prevFigures;
    for (const int k : kSizes) {
      const auto it = found->second.find(k);
      if (it == found->second.end() || it->second.empty()) {
        prev = nullptr;
        continue;
      }
      const TFigures f = MedianOf(it->second);
      char timeExp[16] = "", memExp[16] = "", perFile[16] = "-";
      if (prev && f.Files > prev->Files)
        std::snprintf(perFile, sizeof perFile, "%.1f",
                      static_cast<double>(f.PeakKiB - prev->PeakKiB) /
                          static_cast<double>(f.Files - prev->Files));
      if (prev) {
        std::snprintf(timeExp, sizeof timeExp, "%.2f",
                      Exponent(prev->Seconds, f.Seconds, prev->Lines, f.Lines));
        std::snprintf(memExp, sizeof memExp, "%.2f",
                      Exponent(static_cast<double>(prev->PeakKiB),
                               static_cast<double>(f.PeakKiB), prev->Lines, f.Lines));
      }
      const double lines = static_cast<double>(f.Lines);
      const double us = korvane::bench::MicrosPerLine(f.Seconds, f.Lines);
      char peerUs[16] = "-", ratio[16] = "-";
      if (f.PeerLines > 0) {
        const double p = korvane::bench::MicrosPerLine(f.PeerSeconds, f.PeerLines);
        std::snprintf(peerUs, sizeof peerUs, "%.2f", p);
        if (p > 0) std::snprintf(ratio, sizeof ratio, "%.2f", us / p);
      }
      std::printf("%-11s %4dx %9lld %9.3f %10.0f %8.2f %9.1f %9.2f %9s %8s %8s %8s %7s%s\n",
                  shape.Name, k, static_cast<long long>(f.Lines), f.Seconds,
                  f.Seconds > 0 ? lines / f.Seconds : 0.0, us,
                  static_cast<double>(f.PeakKiB) / 1024.0,
                  lines > 0 ? static_cast<double>(f.PeakKiB) / lines : 0.0, perFile, timeExp,
                  memExp,
                  peerUs, ratio, f.Completed ? "" : "  (failed)");
      prevFigures = f;
      prev = &prevFigures;
    }
  }
  const std::size_t runs = Results().begin()->second.begin()->second.size();
  std::printf("(medians of %zu run%s each; exponents from the size before; peer: the parse-only\n"
              " peer on the same units, microseconds per line it parsed, and our time per line\n"
              " over its)\n",
              runs, runs == 1 ? "" : "s");
}

void RegisterShapeBenchmarks() {
  for (const TShape& shape : kShapes)
    for (const int k : kSizes) {
      if (k > shape.MaxSize) continue;
      const std::string name = std::string("BM_Shape/") + shape.Name + "/" + std::to_string(k) + "x";
      benchmark::RegisterBenchmark(name.c_str(), BM_Shape, &shape, k)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  korvane::bench::TakePeerArgument(argc, argv);
  RegisterShapeBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
