// The heap of one call: how many allocations it makes and how many bytes it holds at most,
// counted by the replaced malloc of this program. Both should grow with the input only
// through a few large blocks, never per rule or per style.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/Generated.h"
#include "bench/HeapCounter.h"
#include "kqcss/kqcss.h"
#include "platform/Platform.h"

namespace {

void report(benchmark::State& state, const kqcss::bench::HeapCounts& counts, std::size_t in,
            std::size_t out) {
  state.counters["allocations"] = static_cast<double>(counts.allocations);
  state.counters["peak_heap_bytes"] = static_cast<double>(counts.peakBytes);
  state.counters["peak_per_in_out"] =
      static_cast<double>(counts.peakBytes) / static_cast<double>(in + out);
}

void BM_ImportHeap(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const std::string css = kqcss::bench::generatedSheet(n);
  kqcss::bench::HeapCounts counts;
  std::size_t tableBytes = 0;
  for (auto _ : state) {
    void* table = nullptr;
    kqcss::bench::resetHeapCounts();
    std::uint16_t result = KQ_Import(nullptr, nullptr, css.c_str(), &table, nullptr, nullptr);
    counts = kqcss::bench::heapCounts();
    if (result != 0) {
      state.SkipWithError("import failed");
      return;
    }
    tableBytes = GlobalSize(table);
    GlobalFree(table);
  }
  report(state, counts, css.size(), tableBytes);
}

void BM_ExportHeap(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  void* document = kqcss::bench::generatedDocument(n);
  if (document == nullptr) {
    state.SkipWithError("import failed");
    return;
  }
  kqcss::bench::HeapCounts counts;
  std::int32_t written = 0;
  for (auto _ : state) {
    void* text = nullptr;
    kqcss::bench::resetHeapCounts();
    std::uint16_t result = KQ_Export(document, INVALID_HANDLE_VALUE, &text, nullptr, &written);
    counts = kqcss::bench::heapCounts();
    if (result != 0) {
      state.SkipWithError("export failed");
      break;
    }
    GlobalFree(text);
  }
  report(state, counts, GlobalSize(document), static_cast<std::size_t>(written));
  GlobalFree(document);
}

}  // namespace

BENCHMARK(BM_ImportHeap)->RangeMultiplier(10)->Range(1000, 100000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHeap)->RangeMultiplier(4)->Range(1000, 64000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
