#!/bin/sh
# Times one polyline of a million points drawn by tavrin (xmove/xdraw,
# devices "CGM" and "HPGL") and by GNU libplot (pl_fcont_r, plotters "cgm"
# and "hpgl") and prints a Markdown table: median wall time and peak memory
# of each pair, the ratios tavrin / libplot, and the output file sizes.
#
# Usage: sh bench/run_file_devices.sh [RUNS]     (default 5 runs per program)
# Environment: BUILD_DIR (default build-bench), POINTS (default 1000000).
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

# measure and median.
. "$root/bench/timing.sh"

size_of() { wc -c <"$1" | tr -d ' '; }

echo "Polyline of $points points on a DA4L page, median of $runs runs ($(uname -m), $(nproc) CPUs)."
echo
echo "| Format | tavrin time (s) | libplot time (s) | time ratio | tavrin peak RSS (MiB) | libplot peak RSS (MiB) | memory ratio | tavrin file (bytes) | libplot file (bytes) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for pair in "CGM CGM cgm cgm" "HPGL HPGL hpgl hpg"; do
  # shellcheck disable=SC2086
  set -- $pair
  name=$1 ourdev=$2 peerdev=$3 ext=$4
  ourfile="tavrin_polyline.$ext"
  peerfile="libplot_polyline.$ext"
  rm -f "$ourfile" "$peerfile"
  : >"$out/ours.txt"
  : >"$out/peer.txt"
  i=0
  while [ "$i" -lt "$runs" ]; do
    measure "$ours" "$ourdev" "$ourfile" "$points" >>"$out/ours.txt"
    measure "$peer" "$peerdev" "$peerfile" "$points" >>"$out/peer.txt"
    i=$((i + 1))
  done
  our_us=$(cut -d' ' -f1 "$out/ours.txt" | median)
  our_kb=$(cut -d' ' -f2 "$out/ours.txt" | median)
  peer_us=$(cut -d' ' -f1 "$out/peer.txt" | median)
  peer_kb=$(cut -d' ' -f2 "$out/peer.txt" | median)
  awk -v n="$name" -v a="$our_us" -v b="$peer_us" -v c="$our_kb" -v d="$peer_kb" \
      -v e="$(size_of "$ourfile")" -v f="$(size_of "$peerfile")" 'BEGIN {
    printf "| %s | %.3f | %.3f | %.2f | %.1f | %.1f | %.2f | %d | %d |\n",
      n, a / 1e6, b / 1e6, a / b, c / 1024, d / 1024, c / d, e, f
  }'
done
rm -f "$out/rss.txt" "$out/stderr.txt" "$out/ours.txt" "$out/peer.txt"
echo
echo "Output files: $out"
