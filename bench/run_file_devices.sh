#!/bin/sh
# Times one polyline of a million points drawn by tavrin (xmove/xdraw,
# devices "CGM" and "HPGL") and by GNU libplot (pl_fcont_r, plotters "cgm"
# and "hpgl") and prints a Markdown table: median wall time of each with all
# processors and on two (taskset -c 0,1), peak memory, the ratios
# tavrin / libplot, and the output file sizes.
#
# Usage: sh bench/run_file_devices.sh [RUNS]     (default 5 runs per program)
# Environment: BUILD_DIR (default build-bench), POINTS (default 1000000),
# CPU_SETTINGS ("all two", "all" or "two"), ALL_CPUS (processors of the
# "all" runs, a taskset -c list; default: no pinning).
# Needs: cmake, a C compiler, GNU time (/usr/bin/time) and GNU libplot
# (Debian: time libplot-dev).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
points=${POINTS:-1000000}
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac

if [ ! -x /usr/bin/time ]; then
  echo "run_file_devices.sh: GNU time (/usr/bin/time) is missing (Debian package: time)" >&2
  exit 1
fi
if [ ! -f /usr/include/plot.h ]; then
  echo "run_file_devices.sh: GNU libplot is missing (Debian package: libplot-dev)" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_polyline >/dev/null
mkdir -p "$build/bench"
cc -O2 -o "$build/bench/bench_libplot" "$root/bench/bench_libplot.c" -lplot -lm

ours="$build/bench/bench_polyline"
peer="$build/bench/bench_libplot"
out="$build/bench/file-devices-out"
mkdir -p "$out"
cd "$out"

# bench_pair and the columns.
. "$root/bench/timing.sh"

size_of() { wc -c <"$1" | tr -d ' '; }

echo "Polyline of $points points on a DA4L page, median of $runs alternating runs ($(uname -m), $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)."
settings_caption
echo
echo "| Format | $(time_header libplot) | tavrin peak RSS (MiB) | libplot peak RSS (MiB) | memory ratio | tavrin file (bytes) | libplot file (bytes) |"
echo "|---|$(time_align)|---:|---:|---:|---:|---:|"
for pair in "CGM CGM cgm cgm" "HPGL HPGL hpgl hpg"; do
  # shellcheck disable=SC2086
  set -- $pair
  name=$1 ourdev=$2 peerdev=$3 ext=$4
  ourfile="tavrin_polyline.$ext"
  peerfile="libplot_polyline.$ext"
  rm -f "$ourfile" "$peerfile"
  first="$ours $ourdev $ourfile $points"
  second="$peer $peerdev $peerfile $points"
  bench_pair
  echo "| $name | $(time_columns) | $(memory_columns) | $(size_of "$ourfile") | $(size_of "$peerfile") |"
done
rm -f "$out/rss.txt" "$out/stderr.txt"
echo
echo "Output files: $out"
