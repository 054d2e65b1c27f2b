#pragma once
// What the in-memory fuzz targets share: the option bytes at the head of an
// input, the compilers they choose from, and the checks that turn a wrong
// outcome into a crash that libFuzzer records.
//
// An input is a few option bytes followed by the text the target reads;
// each target says what its option bytes mean. An input shorter than its
// options reads the missing bytes as 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/DelphiUtils.h"

namespace korvane::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* Data, std::size_t Size)
      : FText(reinterpret_cast<const char*>(Data), Size) {}

  // The next option byte (0 past the end).
  std::uint8_t Byte() {
    if (FText.empty()) return 0;
    const auto B = static_cast<std::uint8_t>(FText.front());
    FText.remove_prefix(1);
    return B;
  }
  // What follows the option bytes read so far.
  std::string_view Text() const { return FText; }

 private:
  std::string_view FText;
};

// The compilers whose differences the readers test: the latest first (the
// default of a zero byte), then the releases where a rule changes (no "//"
// comments, ANSI tokenizer, dotted names, $IF, $IFEND, .NET, Unicode).
inline TCompilerVersion FuzzCompiler(std::uint8_t Byte) {
  constexpr TCompilerVersion kCompilers[] = {
      TCompilerVersion::D12Win32,  TCompilerVersion::BP7,       TCompilerVersion::D1,
      TCompilerVersion::D5,        TCompilerVersion::D6,        TCompilerVersion::D7,
      TCompilerVersion::D8NET,     TCompilerVersion::D2005NET,  TCompilerVersion::D2009Win,
      TCompilerVersion::DXE2Win32, TCompilerVersion::DXE3Win32, TCompilerVersion::D11Win64,
      TCompilerVersion::D12Win64,  TCompilerVersion::D12Linux64, TCompilerVersion::D2007Win,
      TCompilerVersion::D104Win32};
  return kCompilers[Byte % (sizeof kCompilers / sizeof kCompilers[0])];
}

// A run state made once for the process and left active: the targets that
// need no parser read its settings (each input sets them) and nothing in it
// grows with the inputs.
inline TAnalysisGlobals& ProcessRun() {
  static TAnalysisGlobals* G = [] {
    auto* P = new TAnalysisGlobals();
    SetAnalysisGlobals(P);
    return P;
  }();
  return *G;
}

// Stops the run with a message libFuzzer shows beside the input.
[[noreturn]] inline void Fault(const char* What, const char* Detail = "") {
  std::fprintf(stderr, "FAULT: %s %s\n", What, Detail);
  std::abort();
}

// Runs Step; the expected errors of bad input (TExpected, such as
// EOwnHandledError) end it quietly, any other exception is a fault.
template <typename TExpected, typename TStep>
bool RunExpectingOnly(TStep&& Step) {
  try {
    Step();
    return true;
  } catch (const TExpected&) {
    return false;
  } catch (const std::exception& E) {
    Fault("unexpected exception:", E.what());
  } catch (...) {
    Fault("unexpected exception of no standard class");
  }
}

}  // namespace korvane::fuzz
