// Importing a sheet of n distinct selectors should cost about linear time in n.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Generated.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

namespace {

void BM_ImportDistinctSelectors(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  // Built once before the loop, so the cost of generating the text stays out of the measured time.
  const std::string css = kqcss::bench::generatedSheet(n);
  for (auto _ : state) {
    void* table = nullptr;
    if (KQ_Import(nullptr, nullptr, css.c_str(), &table, nullptr, nullptr) != 0) {
      state.SkipWithError("import failed");
      break;
    }
    // A successful import hands over a block, released here in the same iteration so that blocks
    // don't pile up; the release is part of the measured time.
    GlobalFree(table);
  }
  state.SetComplexityN(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * css.size()));
}

}  // namespace

BENCHMARK(BM_ImportDistinctSelectors)->RangeMultiplier(10)->Range(1000, 100000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
