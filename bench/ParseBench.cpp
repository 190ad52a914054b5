// The reader alone on a sheet of n distinct selectors: parseStyleSheet into a Stylesheet in a
// per-call arena, without the mapping and the output block of an import.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Generated.h"
#include "model/Stylesheet.h"
#include "reader/StyleSheetParser.h"
#include "values/Arena.h"

namespace {

void BM_ParseDistinctSelectors(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const std::string css = kqcss::bench::generatedSheet(n);
  for (auto _ : state) {
    kqcss::Arena arena;
    kqcss::Stylesheet sheet(&arena);
    if (kqcss::parseStyleSheet(css.c_str(), sheet) != 0 ||
        sheet.rules().size() != static_cast<std::size_t>(n)) {
      state.SkipWithError("the reader lost rules");
      break;
    }
    benchmark::DoNotOptimize(sheet.rules().data());
  }
  state.SetComplexityN(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * css.size()));
}

}  // namespace

BENCHMARK(BM_ParseDistinctSelectors)->RangeMultiplier(10)->Range(1000, 100000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
