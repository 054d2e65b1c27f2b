#pragma once
// Run control of the engine library: what its four exports do. The exports
// themselves (engine/analysis/library) only forward to these, with the real
// project analyzer.
//
// - RunAnalyze answers "Busy" when a run is active; otherwise it refuses a
//   call it cannot run (no options record, a compiler code above 117) with
//   one stop line, or sets the busy flag, makes a new worker the current
//   worker and runs it on the calling thread. It returns after the last line
//   of the run and never lets an exception out.
// - RunCancel passes the cancel request to the current worker.
// - RunFreeString releases a line the library handed out.
//
// The busy flag and the cancel request are atomic, so Cancel and a second
// Analyze may come from any thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/analysis/KorvaneWorker.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "shared/EngineInterface.h"

namespace korvane {

void RunAnalyze(const TLvxAnalyzerOptions* Options, const TParserCallback* Callback,
                std::uint8_t Compiler, const char16_t* Configuration, const char16_t* Path,
                const char16_t* OnlyReportedPath, std::uint8_t QuickAnalysis,
                const TProjectAnalyzerFactory& AnalyzerFactory);

// The 8-bit form: the paths are UTF-8 (text that is not valid UTF-8 is read
// as Windows-1252); no configuration.
void RunAnalyzeAnsi(const TLvxAnalyzerOptions* Options, const TParserCallback* Callback,
                    std::uint8_t Compiler, const char* Path, const char* OnlyReportedPath,
                    std::uint8_t QuickAnalysis, const TProjectAnalyzerFactory& AnalyzerFactory);

void RunCancel();

// Does nothing before the library has handed out its first line.
void RunFreeString(char16_t* P);

// The worker of the most recent run; nil before the first run.
std::shared_ptr<TKorvaneWorker> CurrentWorker();

// The title of the stop line that refuses a compiler code the engine does
// not know.
std::string UnknownCompilerMessage(std::uint8_t Compiler);
inline constexpr std::string_view NoOptionsMessage = "No options record was passed to Analyze";

}  // namespace korvane
