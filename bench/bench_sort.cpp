// Shell sort of sortr1 and sortr2 on 1e5 and 1e6 values: uniformly random
// data, and data with many ties (ten distinct values), which the exchange
// rule passes over one by one.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/internal.h"
#include "tavrin.h"

namespace {

std::vector<float> random_values(int n, int distinct) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, distinct - 1);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (float &v : x) v = distinct > 0 ? static_cast<float>(pick(gen)) : uniform(gen);
  return x;
}

void prepare() {
  tav::ensure_first_call_defaults();
  g_ivray[tav::iv::plot_level] = 0;
}

void BM_Sortr1(benchmark::State &state) {
  prepare();
  const auto data = random_values(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    auto x = data;
    state.ResumeTiming();
    sortr1(x.data(), static_cast<int>(x.size()), "A");
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Sortr2(benchmark::State &state) {
  prepare();
  const auto data = random_values(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<float> index(data.size());
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<float>(i);
  for (auto _ : state) {
    state.PauseTiming();
    auto x = data;
    auto y = index;
    state.ResumeTiming();
    sortr2(x.data(), y.data(), static_cast<int>(x.size()), "A");
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Arguments: count, distinct values (0 = uniformly random floats). Ties cost
// time in proportion to the square of the run lengths (every equal value is
// passed one by one), so the tie case stops at 1e5: 1e6 values with ten
// distinct keys take about a hundred times as long.
void SortArgs(benchmark::internal::Benchmark *b) {
  b->Args({100000, 0});
  b->Args({1000000, 0});
  b->Args({100000, 10});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Sortr1)->Apply(SortArgs);
BENCHMARK(BM_Sortr2)->Apply(SortArgs);

BENCHMARK_MAIN();
