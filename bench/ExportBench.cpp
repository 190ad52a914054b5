// Exporting a document of n styles should cost about linear time in n. The table's record
// count is a 16-bit field, so a document holds at most 65 535 styles.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/Generated.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

namespace {

void BM_ExportStyles(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  void* document = kqcss::bench::generatedDocument(n);
  if (document == nullptr) {
    state.SkipWithError("import failed");
    return;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    void* text = nullptr;
    std::int32_t count = 0;
    if (KQ_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &count) != 0) {
      state.SkipWithError("export failed");
      break;
    }
    bytes += count;
    GlobalFree(text);
  }
  GlobalFree(document);
  state.SetComplexityN(n);
  state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_ExportStyles)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
