#!/bin/sh
# Builds the libFuzzer harnesses (tests/fuzz) with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs each, bounded:
# the plot file readers from the seed corpus tests/fuzz/corpus, and the user
# files against their in-memory model from tests/fuzz/user_files_corpus.
# The image readers (wtiff, wimage) run from tests/fuzz/image_corpus and the
# map data readers from tests/fuzz/map_corpus. New
# inputs go to a scratch directory; a finding is left in build-fuzz/findings
# (add it to the corpus once fixed, as a regression input). Skipped where
# clang++ is missing. Environment: FUZZ_RUNS (default 20000, for each).
set -e
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzz.sh: clang++ is missing (Debian: clang libclang-rt-14-dev); fuzzing skipped"
  exit 0
fi
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON \
  -DTAVRIN_FUZZ=ON -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_plot_files fuzz_user_files
cmake --build build-fuzz -j "$jobs" --target fuzz_image_files fuzz_map_files
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/new" "$scratch/new-files" "$scratch/tavrin" build-fuzz/findings
TAVRIN="$scratch/tavrin" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./build-fuzz/fuzz_plot_files -runs="${FUZZ_RUNS:-20000}" -timeout=5 -rss_limit_mb=512 -close_fd_mask=1 \
  -artifact_prefix=build-fuzz/findings/ "$scratch/new" tests/fuzz/corpus
TAVRIN="$scratch/tavrin" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./build-fuzz/fuzz_user_files -runs="${FUZZ_RUNS:-20000}" -timeout=5 -rss_limit_mb=512 -close_fd_mask=1 \
  -artifact_prefix=build-fuzz/findings/ "$scratch/new-files" tests/fuzz/user_files_corpus
# The image and map file readers: a call that takes more than a second or
# allocates more than 256 MiB is a finding. FUZZ_IMAGE_RUNS (default 10000)
# and FUZZ_MAP_RUNS (default 2000) bound them; the map harness draws whole
# maps and runs far fewer inputs a second.
mkdir -p "$scratch/new-images" "$scratch/new-maps"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./build-fuzz/fuzz_image_files -runs="${FUZZ_IMAGE_RUNS:-10000}" -timeout=1 -rss_limit_mb=256 -malloc_limit_mb=256 \
  -close_fd_mask=1 -artifact_prefix=build-fuzz/findings/ "$scratch/new-images" tests/fuzz/image_corpus
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./build-fuzz/fuzz_map_files -runs="${FUZZ_MAP_RUNS:-2000}" -timeout=1 -rss_limit_mb=256 -malloc_limit_mb=256 \
  -close_fd_mask=1 -artifact_prefix=build-fuzz/findings/ "$scratch/new-maps" tests/fuzz/map_corpus
