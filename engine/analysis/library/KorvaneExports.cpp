// The exports of the engine library Valdrin.Korvane64. Only these four
// names are visible outside the library.
#include <type_traits>

#include "engine/analysis/KorvaneLibrary.h"
#include "shared/EngineInterface.h"

#define KORVANE_EXPORT extern "C" __attribute__((visibility("default")))

using lvx::TLvxAnalyzerOptions;
using lvx::TParserCallback;

KORVANE_EXPORT void LVX_STDCALL Analyze(const TLvxAnalyzerOptions* Options,
                                        const TParserCallback* Callback, std::uint8_t Compiler,
                                        const char16_t* Configuration, const char16_t* Path,
                                        const char16_t* OnlyReportedPath,
                                        std::uint8_t QuickAnalysis) {
  korvane::RunAnalyze(Options, Callback, Compiler, Configuration, Path, OnlyReportedPath,
                      QuickAnalysis, korvane::CreateProjectAnalyzer);
}

KORVANE_EXPORT void LVX_STDCALL AnalyzeAnsi(const TLvxAnalyzerOptions* Options,
                                            const TParserCallback* Callback,
                                            std::uint8_t Compiler, const char* Path,
                                            const char* OnlyReportedPath,
                                            std::uint8_t QuickAnalysis) {
  korvane::RunAnalyzeAnsi(Options, Callback, Compiler, Path, OnlyReportedPath, QuickAnalysis,
                          korvane::CreateProjectAnalyzer);
}

KORVANE_EXPORT void LVX_STDCALL Cancel() { korvane::RunCancel(); }

KORVANE_EXPORT void LVX_STDCALL FreeString(char16_t* P) { korvane::RunFreeString(P); }

static_assert(std::is_same_v<decltype(&Analyze), lvx::TAnalyzeProc>);
static_assert(std::is_same_v<decltype(&AnalyzeAnsi), lvx::TAnalyzeAnsiProc>);
static_assert(std::is_same_v<decltype(&Cancel), lvx::TCancelProc>);
static_assert(std::is_same_v<decltype(&FreeString), lvx::TFreeStringProc>);
