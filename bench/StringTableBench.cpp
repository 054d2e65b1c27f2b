// Interning speed of the string table: texts per second into a
// case-insensitive and a case-sensitive table, for texts seen for the first
// time and for texts already interned (the common case while parsing).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StringTable.h"

namespace {

// Identifier-like texts of mixed length and case.
std::vector<std::string> MakeTexts(std::size_t n) {
  static const char* const kStems[] = {"Get", "set", "Item", "count", "TForm", "button",
                                       "FValue", "index", "Result", "Sender", "Handle", "x"};
  std::vector<std::string> texts;
  texts.reserve(n);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string t = kStems[seed % 12];
    t += kStems[(seed >> 8) % 12];
    t += std::to_string(i);
    texts.push_back(std::move(t));
  }
  return texts;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = MakeTexts(100000);
  return texts;
}

// Every text is new to the table: lookup, append and dictionary insert.
// 20000 texts fit the initial sizes; 100000 make the dictionary rehash three
// times and the text array grow.
void BM_InternNewTexts(benchmark::State& state) {
  bool cs = state.range(0) != 0;
  const auto& all = Texts();
  std::vector<std::string> texts(all.begin(), all.begin() + state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<korvane::TStringTable>(cs);
    state.ResumeTiming();
    for (const auto& t : texts) benchmark::DoNotOptimize(table->AddString(t));
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetLabel(cs ? "case-sensitive" : "case-insensitive");
}

// Every text is present already: one hash and a short chain walk.
void BM_InternKnownTexts(benchmark::State& state) {
  bool cs = state.range(0) != 0;
  const auto& texts = Texts();
  korvane::TStringTable table(cs);
  for (const auto& t : texts) table.AddString(t);
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(table.AddString(t));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetLabel(cs ? "case-sensitive" : "case-insensitive");
}

// Parsing meets the same few thousand identifiers again and again: lookups
// of known texts from a small working set that stays in the caches.
void BM_InternWorkingSet(benchmark::State& state) {
  bool cs = state.range(0) != 0;
  const auto& all = Texts();
  std::vector<std::string> texts(all.begin(), all.begin() + 2000);
  korvane::TStringTable table(cs);
  for (const auto& t : all) table.AddString(t);
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(table.AddString(t));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetLabel(cs ? "case-sensitive" : "case-insensitive");
}

// Several threads interning the same texts into one table at once.
void BM_InternKnownTextsShared(benchmark::State& state) {
  static korvane::TStringTable* table = nullptr;
  const auto& texts = Texts();
  if (state.thread_index() == 0) {
    table = new korvane::TStringTable(false);
    for (const auto& t : texts) table->AddString(t);
  }
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(table->AddStringLock(t));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  if (state.thread_index() == 0) {
    delete table;
    table = nullptr;
  }
}

}  // namespace

BENCHMARK(BM_InternNewTexts)
    ->ArgsProduct({{0, 1}, {20000, 100000}})
    ->ArgNames({"cs", "texts"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternKnownTexts)->ArgName("cs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternWorkingSet)->ArgName("cs")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InternKnownTextsShared)->Threads(1)->Threads(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
