#!/bin/sh
# Builds tavrin twice and runs every test in both builds: plainly with g++,
# and with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (tools/sanitizer-build.sh). The sanitizer build also holds the libFuzzer
# harnesses, which fuzz the plot file readers and call sequences, bounded,
# before its tests run (tools/run-fuzz.sh).
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_TESTS=ON -DTAVRIN_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

# The harnesses and the library they link first, then the rest of the build.
sh tools/run-fuzz.sh
. tools/sanitizer-build.sh
cmake --build build-asan -j "$jobs"
# Leaks wholly inside the X and toolkit libraries are suppressed, nothing
# else (tools/lsan-suppressions.txt).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan-suppressions.txt" \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure
