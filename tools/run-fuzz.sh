#!/bin/sh
# Builds the libFuzzer harnesses (tests/fuzz) in the sanitizer build
# (build-asan, clang under AddressSanitizer and UndefinedBehaviorSanitizer;
# tools/sanitizer-build.sh) and runs each, bounded, from its committed
# corpus:
#   fuzz_plot_files   the TAVMET and CGM readers of incfil (tests/fuzz/corpus)
#   fuzz_user_files   the user-file routines against an in-memory model
#                     (tests/fuzz/user_files_corpus)
#   fuzz_axis_calls   call sequences of axis systems, map grids, legends
#                     and bar graphs (tests/fuzz/axis_corpus)
#   fuzz_image_files  the image readers behind wtiff and wimage
#                     (tests/fuzz/image_corpus)
#   fuzz_map_files    the map data readers in a private TAVRIN
#                     (tests/fuzz/map_corpus)
# New inputs go to a scratch directory; a finding is left in
# build-asan/findings (add it to the corpus once fixed, as a regression
# input). Skipped where clang++ is missing.
#
# The mutations start from a fixed seed, so a run repeats itself. The time
# limits here catch calls that never end, not slow ones: a busy machine must
# not fail the test command. A campaign runs the same harnesses with
# -timeout=1 (and FUZZ_CALL_LIMIT=1 for the call sequences), where a call of
# more than a second is a finding.
# Environment: FUZZ_RUNS (default 20000, for each of the first two),
# FUZZ_AXIS_RUNS (2000), FUZZ_IMAGE_RUNS (10000), FUZZ_MAP_RUNS (2000).
set -e
cd "$(dirname "$0")/.."
. tools/sanitizer-build.sh
if [ "$have_fuzzers" = no ]; then
  echo "run-fuzz.sh: fuzzing skipped"
  exit 0
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build build-asan -j "$jobs" --target fuzz_plot_files fuzz_user_files fuzz_axis_calls fuzz_image_files \
  fuzz_map_files
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tavrin" build-asan/findings

# fuzz HARNESS CORPUS RUNS [libFuzzer options...]
fuzz() {
  harness=$1 corpus=$2 runs=$3
  shift 3
  mkdir -p "$scratch/new-$harness"
  TAVRIN="$scratch/tavrin" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "./build-asan/$harness" -seed=1 -runs="$runs" -close_fd_mask=1 -artifact_prefix=build-asan/findings/ "$@" \
    "$scratch/new-$harness" "$corpus"
}
fuzz fuzz_plot_files tests/fuzz/corpus "${FUZZ_RUNS:-20000}" -timeout=60 -rss_limit_mb=512
fuzz fuzz_user_files tests/fuzz/user_files_corpus "${FUZZ_RUNS:-20000}" -timeout=60 -rss_limit_mb=512
FUZZ_CALL_LIMIT="${FUZZ_CALL_LIMIT:-60}" fuzz fuzz_axis_calls tests/fuzz/axis_corpus "${FUZZ_AXIS_RUNS:-2000}" \
  -max_len=1024 -timeout=120 -rss_limit_mb=256 -malloc_limit_mb=256
fuzz fuzz_image_files tests/fuzz/image_corpus "${FUZZ_IMAGE_RUNS:-10000}" -timeout=60 -rss_limit_mb=256 \
  -malloc_limit_mb=256
fuzz fuzz_map_files tests/fuzz/map_corpus "${FUZZ_MAP_RUNS:-2000}" -timeout=60 -rss_limit_mb=256 -malloc_limit_mb=256
