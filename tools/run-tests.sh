#!/bin/sh
# Builds tavrin twice, plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test in both builds, and fuzzes the
# plot file readers, bounded.
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

# The plot file readers under libFuzzer, bounded, from their seed corpus.
sh tools/run-fuzz.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_BENCH=OFF
cmake --build build-asan -j "$jobs"
# Leaks wholly inside the X and toolkit libraries are suppressed, nothing
# else (tools/lsan-suppressions.txt).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan-suppressions.txt" \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure
