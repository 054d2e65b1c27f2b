// Fuzz target over the examination of a graph of units: the input is a
// program and the units it may use (UnitSet.h: texts ended by NUL bytes,
// Main.dpr then A.pas to G.pas), written into a folder of their own, and
// the engine analyses the program as the host would. Uses clauses that name
// each other's units, in the interface or the implementation, make chains,
// cycles and units reached twice; the examination of the units, the order
// they are parsed in and the checks across units all read them.
// Anything that escapes the run as an exception (a crash report is written)
// is a fault, and so is any sanitizer finding.
#include <cstdint>
#include <string_view>

#include "fuzz/UnitSet.h"
#include "fuzz/WholeRun.h"

using namespace korvane::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitWholeRun();
  fs::create_directories(WorkFolder() / "graph");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const fs::path dir = WorkFolder() / "graph";
  const std::vector<TUnitSetFile> files =
      SplitUnitSet({reinterpret_cast<const char*>(Data), Size});
  for (const TUnitSetFile& f : files) WriteFile(dir / f.FileName, f.Text);
  // The units of an earlier input that this one does not have go.
  for (std::size_t i = files.size() - 1; i < kUnitNames.size(); ++i) {
    std::error_code ec;
    fs::remove(dir / (std::string(kUnitNames[i]) + ".pas"), ec);
  }
  AnalyseWholeRun(dir / files.front().FileName);
  return 0;
}
