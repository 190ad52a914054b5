// Each speed trick of the reader and the model against its plain form, on the same bytes: the
// bootstrap sheet of the corpus and a generated sheet of distinct selectors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory_resource>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/Generated.h"
#include "reader/ByteRuns.h"
#include "reader/VocabularyTables.h"
#include "values/Arena.h"
#include "values/TextIndex.h"

namespace {

#ifndef KQCSS_CORPUS_DIR
#define KQCSS_CORPUS_DIR "/work/shared/corpus"
#endif

// Input 0 is the corpus bootstrap sheet, input 1 a generated sheet of 10 000 selectors; both
// padded with zeros so that every scan may read its bytes ahead.
const std::string& input(int which) {
  static const std::string sheets[2] = {
      [] {
        std::ifstream file(KQCSS_CORPUS_DIR "/bootstrap__bootstrap.css", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str() + std::string(32, '\0');
      }(),
      kqcss::bench::generatedSheet(10000) + std::string(32, '\0')};
  return sheets[which];
}

void label(benchmark::State& state, std::size_t bytes) {
  state.SetLabel(state.range(0) == 0 ? "bootstrap" : "generated 10000");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The scans: the whole sheet walked as runs, the byte that ends a run stepped over.
using Scan = unsigned (*)(const unsigned char*);
template <Scan kScan>
void BM_Scan(benchmark::State& state) {
  const std::string& css = input(static_cast<int>(state.range(0)));
  const auto* bytes = reinterpret_cast<const unsigned char*>(css.data());
  const std::size_t end = css.size() - 32;
  for (auto _ : state) {
    std::size_t at = 0;
    std::size_t runs = 0;
    while (at < end) {
      const unsigned plain = kScan(bytes + at);
      at += plain == kqcss::runs::kChunk ? plain : plain + 1;
      ++runs;
    }
    benchmark::DoNotOptimize(runs);
  }
  label(state, css.size() - 32);
}

#define KQCSS_SCAN_PAIR(name)                                                \
  BENCHMARK_TEMPLATE(BM_Scan, kqcss::runs::name##Portable)->Arg(0)->Arg(1); \
  BENCHMARK_TEMPLATE(BM_Scan, kqcss::runs::name##Sse2)->Arg(0)->Arg(1);
#if KQCSS_SSE2_RUNS
BENCHMARK_TEMPLATE(BM_Scan, kqcss::runs::plainUnitPrefixPortable<true>)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Scan, kqcss::runs::plainUnitPrefixSse2<true>)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Scan, kqcss::runs::plainUnitPrefixPortable<false>)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Scan, kqcss::runs::plainUnitPrefixSse2<false>)->Arg(0)->Arg(1);
KQCSS_SCAN_PAIR(plainPartPrefix)
KQCSS_SCAN_PAIR(plainDroppedPrefix)
KQCSS_SCAN_PAIR(valueRunPrefix)
KQCSS_SCAN_PAIR(nonControlPrefix)
#endif

// The declaration names of a sheet, in their order: the letters and "-" before each ":" that
// follows a "{" or a ";".
std::vector<std::string> declarationNames(const std::string& css) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = css.find_first_of("{;", at)) != std::string::npos) {
    ++at;
    while (at < css.size() && (css[at] == ' ' || css[at] == '\n' || css[at] == '\t')) ++at;
    std::size_t stop = at;
    while (stop < css.size() && (std::isalpha(static_cast<unsigned char>(css[stop])) ||
                                 css[stop] == '-')) {
      ++stop;
    }
    if (stop < css.size() && css[stop] == ':' && stop > at) names.push_back(css.substr(at, stop - at));
    at = stop;
  }
  return names;
}

// The property names: the perfect hash against a binary search of the sorted name table.
template <bool kHash>
void BM_PropertyName(benchmark::State& state) {
  const std::vector<std::string> names = declarationNames(input(static_cast<int>(state.range(0))));
  std::vector<std::string_view> sorted;
  for (int i = 0; kqcss::vocabulary::propertyNameAt(i) != nullptr; ++i) {
    sorted.push_back(kqcss::vocabulary::propertyNameAt(i));
  }
  for (auto _ : state) {
    int sum = 0;
    for (const std::string& name : names) {
      if constexpr (kHash) {
        sum += kqcss::vocabulary::findPropertyName(name);
      } else {
        const auto found = std::lower_bound(sorted.begin(), sorted.end(), std::string_view(name));
        sum += found != sorted.end() && *found == name ? static_cast<int>(found - sorted.begin())
                                                        : -1;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(state.range(0) == 0 ? "bootstrap" : "generated 10000");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK_TEMPLATE(BM_PropertyName, true)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_PropertyName, false)->Arg(0)->Arg(1);

// The selector texts of a sheet: what stands before each "{", trimmed.
std::vector<std::string> selectorTexts(const std::string& css) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  for (std::size_t at = 0; at < css.size(); ++at) {
    if (css[at] == '}' || css[at] == ';') start = at + 1;
    if (css[at] != '{') continue;
    std::string text = css.substr(start, at - start);
    const auto first = text.find_first_not_of(" \n\t\r");
    const auto last = text.find_last_not_of(" \n\t\r");
    if (first != std::string::npos) texts.push_back(text.substr(first, last - first + 1));
    start = at + 1;
  }
  return texts;
}

// The text index: every selector inserted once and looked up twice, in a per-call arena, as
// the sheet does, against a standard unordered map over the same arena.
template <bool kIndex>
void BM_SelectorIndex(benchmark::State& state) {
  const std::vector<std::string> texts = selectorTexts(input(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    kqcss::Arena arena;
    std::size_t found = 0;
    if constexpr (kIndex) {
      kqcss::TextIndex<char, int> index(&arena);
      for (const std::string& text : texts) index.insert(text, 1);
      for (const std::string& text : texts) found += index.find(text) != nullptr;
      for (const std::string& text : texts) found += index.find(text) != nullptr;
    } else {
      std::pmr::unordered_map<std::string_view, int> index(&arena);
      for (const std::string& text : texts) index.emplace(text, 1);
      for (const std::string& text : texts) found += index.count(text);
      for (const std::string& text : texts) found += index.count(text);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(state.range(0) == 0 ? "bootstrap" : "generated 10000");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK_TEMPLATE(BM_SelectorIndex, true)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_SelectorIndex, false)->Arg(0)->Arg(1);

}  // namespace
