#!/bin/sh
# Times the pictures of bench/scenes.h drawn by tavrin (bench_output, devices
# "POST", "PDF", "PNG") and by a PLplot program of its own on the same page
# (bench_output_plplot, devices "psc", "pdfcairo", "pngcairo"; PNG at the
# default 853 x 603 pixels and at 4000 x 2828), and prints a
# Markdown table: for every picture and format the median wall time of each
# with all processors and on two (taskset -c 0,1), the peak memory, the
# ratios tavrin / PLplot and the output file sizes. The runs of both
# alternate, so that both see the same load of the machine.
# Then it times the 1 M-point PostScript polyline against bench_ps_loop, a
# tight loop that formats and writes the same bytes, and prints the ratio.
# Every PDF that tavrin writes is checked with qpdf --check when qpdf is there.
#
# Usage: sh bench/run_output.sh [RUNS]        (default 5 runs per program)
# Environment: BUILD_DIR  build directory (default build-bench, Release)
#              SCENES     the rows, "SCENE:COUNT ..." (default: all below)
#              FORMATS    any of "PostScript PDF PNG PNG4000" (default: all;
#                         PNG4000 is PNG at 4000 x 2828 pixels)
#              CPU_SETTINGS  "all two" (default), "all" or "two"
#              ALL_CPUS   processors of the "all" runs (taskset -c list,
#                         default: no pinning)
# Needs: cmake, ninja, a C compiler, pkg-config, GNU time (/usr/bin/time) and
# PLplot with its cairo driver (Debian: time libplplot-dev
# plplot-driver-cairo).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac
scenes=${SCENES:-"polyline:1000000 polyline:10000000 lines:100000 fill:20000 hatch:20000 text:20000"}
formats=${FORMATS:-"PostScript PDF PNG PNG4000"}

if [ ! -x /usr/bin/time ]; then
  echo "run_output.sh: GNU time (/usr/bin/time) is missing (Debian package: time)" >&2
  exit 1
fi
if ! pkg-config --exists plplot; then
  echo "run_output.sh: PLplot is missing (Debian packages: libplplot-dev plplot-driver-cairo)" >&2
  exit 1
fi

# The library in Release, in a build directory of its own; the peer with cc.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_output bench_ps_loop >/dev/null
mkdir -p "$build/bench"
# shellcheck disable=SC2046
cc -O2 -o "$build/bench/bench_output_plplot" "$root/bench/bench_output_plplot.c" $(pkg-config --cflags --libs plplot) -lm

ours="$build/bench/bench_output"
peer="$build/bench/bench_output_plplot"
loop="$build/bench/bench_ps_loop"
out="$build/bench/output-files"
mkdir -p "$out"
cd "$out"

. "$root/bench/timing.sh"

size_of() { wc -c <"$1" | tr -d ' '; }

echo "Median of $runs alternating runs on a DA4L page ($(uname -m), $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)."
settings_caption
echo
echo "| Picture | Format | $(time_header PLplot) | tavrin peak RSS (MiB) | PLplot peak RSS (MiB) | memory ratio | tavrin file (bytes) | PLplot file (bytes) |"
echo "|---|---|$(time_align)|---:|---:|---:|---:|---:|"
for row in $scenes; do
  scene=${row%%:*}
  count=${row#*:}
  case $scene in
    polyline) picture="polyline of $count points" ;;
    lines) picture="$count lines" ;;
    fill) picture="$count filled 50-point polygons" ;;
    hatch) picture="$count hatched 50-point polygons" ;;
    text) picture="$count ten-character texts" ;;
    *) echo "run_output.sh: unknown scene $scene" >&2; exit 1 ;;
  esac
  for format in $formats; do
    case $format in
      PostScript) ourdev=POST peerdev=psc ext=ps size= label=$format ;;
      PDF) ourdev=PDF peerdev=pdfcairo ext=pdf size= label=$format ;;
      PNG) ourdev=PNG peerdev=pngcairo ext=png size= label=$format ;;
      PNG4000) ourdev=PNG peerdev=pngcairo ext=png size=4000x2828 label="PNG 4000 x 2828" ;;
      *) echo "run_output.sh: unknown format $format" >&2; exit 1 ;;
    esac
    ourfile="tavrin_${scene}_$count${size:+_$size}.$ext"
    peerfile="plplot_${scene}_$count${size:+_$size}.$ext"
    rm -f "$ourfile" "$peerfile"
    first="$ours $scene $ourdev $ourfile $count $size"
    second="$peer $scene $peerdev $peerfile $count $size"
    bench_pair
    if [ "$format" = PDF ] && command -v qpdf >/dev/null 2>&1; then
      qpdf --check "$ourfile" >"$out/qpdf.txt" 2>&1 || {
        echo "run_output.sh: qpdf --check fails on $out/$ourfile:" >&2
        tail -n 5 "$out/qpdf.txt" >&2
        exit 1
      }
    fi
    echo "| $picture | $label | $(time_columns) | $(memory_columns) | $(size_of "$ourfile") | $(size_of "$peerfile") |"
  done
done

# The PostScript polyline of a million points against the tight loop; the
# loop's file must be what tavrin writes after its prologue.
ourfile=tavrin_loop.ps
loopfile=loop.ps
first="$ours polyline POST $ourfile 1000000"
second="$loop $loopfile 1000000"
bench_pair
if ! sed '1,/ scale$/d' "$ourfile" | cmp -s - "$loopfile"; then
  echo "run_output.sh: the tight loop does not write what tavrin writes" >&2
  exit 1
fi
echo
awk -v a="$a_us" -v b="$b_us" -v c="$a2_us" -v d="$b2_us" 'BEGIN {
  printf "PostScript polyline of 1000000 points against a tight loop writing the same records:"
  if (a != "") printf " tavrin %.3f s, the loop %.3f s: %.2f times the loop", a / 1e6, b / 1e6, a / b
  if (a != "" && c != "") printf ";"
  if (c != "") printf " on two processors %.3f s against %.3f s: %.2f times", c / 1e6, d / 1e6, c / d
  printf ".\n"
}'
rm -f "$out/rss.txt" "$out/stderr.txt" "$out/qpdf.txt"
echo
echo "Output files: $out"
