// Cost of the checks every public routine makes, and of loading all defaults.
#include <benchmark/benchmark.h>

#include "core/internal.h"

static void BM_LevelCheck(benchmark::State &state) {
  tav::ensure_first_call_defaults();
  g_ivray[tav::iv::plot_level] = 1;
  // DoNotOptimize keeps the returned value live, so the call stays in the timed loop.
  for (auto _ : state) benchmark::DoNotOptimize(tav::jqqlev(1, 3, "bench"));
}
BENCHMARK(BM_LevelCheck);

static void BM_KeywordMatch(benchmark::State &state) {
  // TEMP is the ninth and last of the nine four-character items, so each lookup walks the whole
  // list before it matches.
  for (auto _ : state)
    benchmark::DoNotOptimize(tav::find_list_item("SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP", 9, "TEMP"));
}
BENCHMARK(BM_KeywordMatch);

static void BM_Resall(benchmark::State &state) {
  tav::ensure_first_call_defaults();
  g_control.error_file_stream = stdout;
  for (auto _ : state) tav::resall();
}
BENCHMARK(BM_Resall);

BENCHMARK_MAIN();
