#!/bin/sh
# Times one polyline of a million points drawn by tavrin (xmove/xdraw, devices
# "POST", "PDF", "PNG") and by PLplot (plline, devices "psc", "pdfcairo",
# "pngcairo"), then a plot of a million data points in an axis system with
# names and a title (tavrin: graf, name, titlin and curve; PLplot: plenv,
# pllab and plline), then 21 contour levels of a 1000 x 1000 grid (tavrin:
# graf and contur; PLplot: plenv and plcont with pltr1), the bands
# between them filled on a 500 x 500 grid (tavrin: one conshd in the
# default CELL mode; PLplot: plshades with plfill and pltr1), then a
# hidden-line mesh surface of a 200 x 200 grid (tavrin: graf3d, view3d and
# surfce; PLplot: plw3d, plbox3 and plmesh), the same grid as a shaded
# surface (tavrin: zscale, shdmod FLAT, surmsh ON and surshd; PLplot:
# plsurf3d with MAG_COLOR | FACETED) and, on PNG only, shaded SMOOth
# without mesh (tavrin: shdmod SMOO; PLplot: plsurf3d with MAG_COLOR), and
# prints a Markdown table for each: median wall time of each program with
# all processors and on two (taskset -c 0,1), peak memory, the ratios
# tavrin / PLplot, and the output file sizes.
#
# Usage: sh bench/run_polyline.sh [RUNS]        (default 5 runs per program)
# Environment: BUILD_DIR (default build-bench), POINTS (default 1000000),
# GRID (nodes per side of the contour grid, default 1000), SHADE_GRID (of
# the shaded grid, default 500), MESH (nodes per side of the mesh grid,
# default 200), KINDS (the tables to run, default
# "line plot contour shade mesh surface"), CPU_SETTINGS ("all two", "all"
# or "two"), ALL_CPUS (processors of the "all" runs, a taskset -c list;
# default: no pinning).
# Needs: cmake, a C compiler, pkg-config, GNU time (/usr/bin/time) and PLplot
# with its cairo driver (Debian: time libplplot-dev plplot-driver-cairo).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
points=${POINTS:-1000000}
grid=${GRID:-1000}
shade_grid=${SHADE_GRID:-500}
mesh=${MESH:-200}
kinds=${KINDS:-line plot contour shade mesh surface}
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac

if [ ! -x /usr/bin/time ]; then
  echo "run_polyline.sh: GNU time (/usr/bin/time) is missing (Debian package: time)" >&2
  exit 1
fi
if ! pkg-config --exists plplot; then
  echo "run_polyline.sh: PLplot is missing (Debian packages: libplplot-dev plplot-driver-cairo)" >&2
  exit 1
fi

# The library in Release, in a build directory of its own; the peer with cc.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_polyline >/dev/null
mkdir -p "$build/bench"
# shellcheck disable=SC2046
cc -O2 -o "$build/bench/bench_plplot" "$root/bench/bench_plplot.c" $(pkg-config --cflags --libs plplot) -lm

ours="$build/bench/bench_polyline"
peer="$build/bench/bench_plplot"
out="$build/bench/polyline-out"
mkdir -p "$out"
cd "$out"

# bench_pair and the columns.
. "$root/bench/timing.sh"

size_of() { wc -c <"$1" | tr -d ' '; }

# One table: every format timed for the drawing $kind ("line", "plot", ...),
# or the formats given as arguments ("PNG PNG pngcairo png" ...).
table() {
  [ $# -gt 0 ] || set -- "PostScript POST psc ps" "PDF PDF pdfcairo pdf" "PNG PNG pngcairo png"
  echo "| Format | $(time_header PLplot) | tavrin peak RSS (MiB) | PLplot peak RSS (MiB) | memory ratio | tavrin file (bytes) | PLplot file (bytes) |"
  echo "|---|$(time_align)|---:|---:|---:|---:|---:|"
  for pair in "$@"; do
    # shellcheck disable=SC2086
    set -- $pair
    name=$1 ourdev=$2 peerdev=$3 ext=$4
    stem=$kind
    [ "$kind" = line ] && stem=polyline
    ourfile="tavrin_$stem.$ext"
    peerfile="plplot_$stem.$ext"
    rm -f "$ourfile" "$peerfile"
    first="$ours $ourdev $ourfile $points $kind"
    second="$peer $peerdev $peerfile $points $kind"
    bench_pair
    echo "| $name | $(time_columns) | $(memory_columns) | $(size_of "$ourfile") | $(size_of "$peerfile") |"
  done
}

# Whether the table $1 is one of $kinds.
wanted() { case " $kinds " in *" $1 "*) return 0 ;; esac; return 1; }

echo "Median of $runs alternating runs ($(uname -m), $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)."
settings_caption
if wanted line; then
  echo
  echo "Polyline of $points points on a DA4L page."
  echo
  kind=line
  table
fi
if wanted plot; then
  echo
  echo "Plot of $points data points with axes, names and a title (curve against plenv, pllab and plline)."
  echo
  kind=plot
  table
fi
if wanted contour; then
  echo
  echo "Contour lines of 21 levels on a $grid x $grid grid (contur against plenv and plcont with pltr1)."
  echo
  kind=contour
  points=$grid
  table
fi
if wanted shade; then
  echo
  echo "Shaded contours of 21 levels on a $shade_grid x $shade_grid grid (conshd against plenv and plshades with pltr1)."
  echo
  kind=shade
  points=$shade_grid
  table
fi
if wanted mesh; then
  echo
  echo "Mesh surface with hidden lines of a $mesh x $mesh grid (graf3d, view3d and surfce against plw3d, plbox3 and plmesh)."
  echo
  kind=mesh
  points=$mesh
  table
fi
if wanted surface; then
  echo
  echo "Shaded surface of a $mesh x $mesh grid, cells coloured by z (zscale), FLAT with their mesh (shdmod and surmsh, surshd against plsurf3d with MAG_COLOR | FACETED), then SMOOth without mesh on PNG (against plsurf3d with MAG_COLOR)."
  echo
  kind=surface
  points=$mesh
  table
  kind=smooth
  table "PNG,_SMOOth PNG pngcairo png" >"$out/smooth.txt"
  tail -n 1 "$out/smooth.txt" | tr _ ' '
fi
rm -f "$out/rss.txt" "$out/stderr.txt" "$out/smooth.txt"
echo
echo "Output files: $out"
