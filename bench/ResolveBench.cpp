// Resolving every selector of a sheet of n rules should cost about linear time in n.
#include <benchmark/benchmark.h>

#include <string>

#include "model/StyleFactory.h"
#include "model/Stylesheet.h"
#include "reader/Vocabulary.h"

namespace {

void BM_ResolveEverySelector(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  auto& factory = kqcss::StyleFactory::instance();
  for (auto _ : state) {
    // Filling a fresh sheet for each iteration is kept out of the measured time.
    state.PauseTiming();
    kqcss::Stylesheet sheet;
    for (int i = 0; i < n; ++i) {
      auto selectors = factory.createSelectorList();
      // Names repeat after n / 2 + 1 rules: with n = 1000 they run from p.c0 to p.c500, then i =
      // 501 starts again at p.c0, so 499 selectors occur in two rules.
      selectors->push_back(factory.createSimpleSelector("p.c" + std::to_string(i % (n / 2 + 1))));
      auto declarations = factory.createDeclarationList();
      declarations->push_back(factory.createDeclaration(kqcss::prop::kColor, "red"));
      sheet.addRule(factory.createRule(std::move(selectors), std::move(declarations)));
    }
    state.ResumeTiming();
    // Both lookups run once per rule, repeated names included, so a lookup that scanned the whole
    // sheet would make this pass quadratic.
    for (const auto& rule : sheet.rules()) {
      for (const auto& selector : rule->selectors()) {
        benchmark::DoNotOptimize(sheet.resolve(selector->text()));
        benchmark::DoNotOptimize(sheet.collectDeclarations(selector->text()));
      }
    }
  }
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_ResolveEverySelector)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
