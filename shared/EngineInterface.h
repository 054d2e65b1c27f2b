#pragma once
// The C interface of the engine library as its hosts see it: the file name,
// the export names, the callback record and the function types to bind the
// exports to. Every host loads the library from its own folder and binds the
// exports by name.
//
// The library runs one analysis at a time, synchronously inside Analyze, and
// hands every result line to the callback as a NUL-terminated UTF-16 text
// that it allocated; the host releases lines with FreeString. Booleans are
// one byte (0 false, anything else true).
#include <cstdint>

#include "shared/AnalyzerOptions.h"

// The calling convention of the exports and the callback: the platform's
// own on x86-64.
#define LVX_STDCALL

namespace lvx {

inline constexpr const char* EngineLibraryName = "Valdrin.Korvane64.so";
inline constexpr const char* AnalyzeExportName = "Analyze";
inline constexpr const char* AnalyzeAnsiExportName = "AnalyzeAnsi";
inline constexpr const char* CancelExportName = "Cancel";
inline constexpr const char* FreeStringExportName = "FreeString";

extern "C" {

// The host's line handler: called with the record's data pointer and the
// line. The line stays valid until the host releases it with FreeString.
typedef void(LVX_STDCALL* TParserCallbackProc)(void* Data, char16_t* Line);

// The callback as Analyze receives it: a pointer to this record, which the
// engine copies before use.
struct TParserCallback {
  TParserCallbackProc Code;
  void* Data;
};

// Analyze(Options, Callback, Compiler, Configuration, Path,
// OnlyReportedPath, QuickAnalysis). Configuration and OnlyReportedPath may
// be nil (empty). Compiler is a TCompilerVersion value, 0 to 117.
typedef void(LVX_STDCALL* TAnalyzeProc)(const TLvxAnalyzerOptions* Options,
                                        const TParserCallback* Callback, std::uint8_t Compiler,
                                        const char16_t* Configuration, const char16_t* Path,
                                        const char16_t* OnlyReportedPath,
                                        std::uint8_t QuickAnalysis);
// AnalyzeAnsi: the same with 8-bit paths (UTF-8 on this platform) and no
// configuration.
typedef void(LVX_STDCALL* TAnalyzeAnsiProc)(const TLvxAnalyzerOptions* Options,
                                            const TParserCallback* Callback,
                                            std::uint8_t Compiler, const char* Path,
                                            const char* OnlyReportedPath,
                                            std::uint8_t QuickAnalysis);
typedef void(LVX_STDCALL* TCancelProc)();
typedef void(LVX_STDCALL* TFreeStringProc)(char16_t* P);

}  // extern "C"

static_assert(sizeof(TParserCallback) == 16);

}  // namespace lvx
