// Tokenizing speed over the corpus of real Delphi sources: tokens and lines
// per second on one core, for the tokenizer alone (the UTF-8 one of the
// Unicode compilers and the ANSI one of Delphi 7) and for the statement
// buffer filling statements from it.
//
// The corpus folder is KORVANE_CORPUS_DIR from the environment, else the one
// the build was configured with (../shared/corpus beside the repository).
// Without it the benchmarks are skipped with a message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/core/platform/TextFile.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"

#ifndef KORVANE_CORPUS_DIR
#define KORVANE_CORPUS_DIR "../shared/corpus"
#endif

namespace {

namespace fs = std::filesystem;
using korvane::TCodeKind;
using korvane::TCompilerVersion;
using korvane::TToken;

struct TCorpus {
  std::string Dir;
  std::vector<std::string> Files;  // UTF-8 text of every source file
  std::int64_t Bytes = 0;
  std::int64_t Lines = 0;
};

std::string CorpusDir() {
  if (const char* env = std::getenv("KORVANE_CORPUS_DIR"); env != nullptr && *env != 0) return env;
  return KORVANE_CORPUS_DIR;
}

bool IsSourceFile(const fs::path& P) {
  std::string ext = P.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".pas" || ext == ".dpr" || ext == ".dpk" || ext == ".inc";
}

const TCorpus& Corpus() {
  static const TCorpus corpus = [] {
    TCorpus c;
    c.Dir = CorpusDir();
    std::error_code ec;
    if (!fs::is_directory(c.Dir, ec)) return c;
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(c.Dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && IsSourceFile(it->path())) paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      try {
        auto decoded = korvane::DecodeTextBytes(korvane::ReadFileBytes(p.string()));
        c.Bytes += static_cast<std::int64_t>(decoded.Text.size());
        c.Lines += std::count(decoded.Text.begin(), decoded.Text.end(), '\n') + 1;
        c.Files.push_back(std::move(decoded.Text));
      } catch (const std::exception&) {
        // An unreadable file is left out.
      }
    }
    return c;
  }();
  return corpus;
}

// A read-only stream over text in memory, without copying it.
class TMemoryBuf : public std::streambuf {
 public:
  explicit TMemoryBuf(const std::string& S) {
    char* b = const_cast<char*>(S.data());
    setg(b, b, b + S.size());
  }
};

bool SkipWithoutCorpus(benchmark::State& State) {
  const TCorpus& c = Corpus();
  if (!c.Files.empty()) return false;
  State.SkipWithError(("no corpus at " + c.Dir + " (set KORVANE_CORPUS_DIR)").c_str());
  return true;
}

void Report(benchmark::State& State, std::int64_t Tokens) {
  const TCorpus& c = Corpus();
  const auto iters = static_cast<double>(State.iterations());
  State.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(Tokens), benchmark::Counter::kIsRate);
  State.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(c.Lines) * iters, benchmark::Counter::kIsRate);
  State.counters["tokens"] = static_cast<double>(Tokens) / std::max(1.0, iters);
  State.SetBytesProcessed(static_cast<std::int64_t>(c.Bytes * State.iterations()));
  State.SetItemsProcessed(Tokens);
  State.SetLabel(std::to_string(c.Files.size()) + " files");
}

// The tokenizer alone, through its allocation-free view.
void BM_TokenizeCorpus(benchmark::State& State) {
  if (SkipWithoutCorpus(State)) return;
  const auto compiler = static_cast<TCompilerVersion>(State.range(0));
  korvane::SelectReservedWordMatcher(compiler);
  auto tokenizer = korvane::CreateTokenizer(compiler);
  std::int64_t tokens = 0;
  for (auto _ : State) {
    for (const std::string& text : Corpus().Files) {
      TMemoryBuf buf(text);
      std::istream in(&buf);
      tokenizer->Initialize(&in);
      TCodeKind keyword;
      std::string_view s;
      while (tokenizer->NextTokenView(keyword, s) != TToken::toEndOfFile) {
        benchmark::DoNotOptimize(s.data());
        ++tokens;
      }
    }
  }
  Report(State, tokens);
}
BENCHMARK(BM_TokenizeCorpus)
    ->Arg(static_cast<int>(TCompilerVersion::D12Win32))
    ->Arg(static_cast<int>(TCompilerVersion::D7))
    ->Unit(benchmark::kMillisecond);

// The tokenizer's text-copying entry point, as the statement buffer uses it.
void BM_TokenizeCorpusCopyingText(benchmark::State& State) {
  if (SkipWithoutCorpus(State)) return;
  korvane::SelectReservedWordMatcher(TCompilerVersion::D12Win32);
  auto tokenizer = korvane::CreateTokenizer(TCompilerVersion::D12Win32);
  std::int64_t tokens = 0;
  std::string s;
  for (auto _ : State) {
    for (const std::string& text : Corpus().Files) {
      TMemoryBuf buf(text);
      std::istream in(&buf);
      tokenizer->Initialize(&in);
      TToken token;
      TCodeKind keyword;
      for (;;) {
        tokenizer->NextToken(token, keyword, s);
        if (token == TToken::toEndOfFile) break;
        benchmark::DoNotOptimize(s.data());
        ++tokens;
      }
    }
  }
  Report(State, tokens);
}
BENCHMARK(BM_TokenizeCorpusCopyingText)->Unit(benchmark::kMillisecond);

// Statements filled from the tokenizer, every token stepped over as a
// parser does.
void BM_StatementBufferCorpus(benchmark::State& State) {
  if (SkipWithoutCorpus(State)) return;
  korvane::SelectReservedWordMatcher(TCompilerVersion::D12Win32);
  auto tokenizer = korvane::CreateTokenizer(TCompilerVersion::D12Win32);
  korvane::TStatementBuf buffer(tokenizer.get());
  std::int64_t tokens = 0;
  for (auto _ : State) {
    for (const std::string& text : Corpus().Files) {
      TMemoryBuf buf(text);
      std::istream in(&buf);
      tokenizer->Initialize(&in);
      buffer.Clear();
      TToken token;
      TCodeKind keyword;
      std::int32_t line;
      for (;;) {
        const std::string& s = buffer.Next(token, keyword, line);
        benchmark::DoNotOptimize(s.data());
        if (token == TToken::toEndOfFile) break;
        ++tokens;
      }
    }
  }
  Report(State, tokens);
}
BENCHMARK(BM_StatementBufferCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
