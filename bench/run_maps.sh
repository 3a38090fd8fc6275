#!/bin/sh
# Times world on a coastline file of the GSHHS layout with 2,000,000 points
# (2000 rings of 1000 points, written by this script), on a plain (CYLI) and
# a polar stereographic (STER) map, into PostScript, against PLplot's plmap
# on the same lines written as a shapefile of polylines (broken where world
# breaks them; with a stereographic mapform on STER), and prints a Markdown
# table: median wall time of each with all processors and on two
# (taskset -c 0,1), peak memory and the ratios tavrin / PLplot.
#
# Usage: sh bench/run_maps.sh [RUNS]        (default 5 runs per program)
# Environment: BUILD_DIR (default build-bench), CPU_SETTINGS ("all two",
# "all" or "two"), ALL_CPUS (processors of the "all" runs, a taskset -c
# list; default: no pinning).
# Needs: cmake, a C compiler, pkg-config, python3, GNU time (/usr/bin/time)
# and PLplot built with shapefile support (Debian: time libplplot-dev).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac

if [ ! -x /usr/bin/time ]; then
  echo "run_maps.sh: GNU time (/usr/bin/time) is missing (Debian package: time)" >&2
  exit 1
fi
if ! pkg-config --exists plplot; then
  echo "run_maps.sh: PLplot is missing (Debian package: libplplot-dev)" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_maps >/dev/null
mkdir -p "$build/bench"
# shellcheck disable=SC2046
cc -O2 -o "$build/bench/bench_maps_plplot" "$root/bench/bench_maps_plplot.c" $(pkg-config --cflags --libs plplot) -lm

out="$build/bench/maps-out"
mkdir -p "$out/tavrin/map"
data="$out/tavrin/map/gshhs_i.b"
# 2000 closed rings of 1000 points each, wavy circles of 2 degrees radius
# spread over the globe (level 1), in the 36-byte record layout.
python3 - "$data" "$out/lines" <<'PY'
import math, struct, sys
out = bytearray()
parts = []
for rec in range(2000):
    clon = -175 + (rec * 37) % 350
    clat = -80 + (rec * 53) % 160
    pts = []
    for i in range(999):
        t = 2 * math.pi * i / 999
        rr = 2 + 0.3 * math.sin(7 * t + rec)
        pts.append((clon + rr * math.cos(t), clat + rr * math.sin(t)))
    pts.append(pts[0])
    out += struct.pack(">8i2h", rec, len(pts), 1, 0, 0, 0, 0, 0, 0, 0)
    line = []
    for lon, lat in pts:
        out += struct.pack(">2i", int(round((lon + 360 if lon < 0 else lon) * 1e6)), int(round(lat * 1e6)))
        # The shapefile gets the lines world draws: longitudes in
        # -180..180, broken at jumps of more than 15 degrees.
        x = round((lon + 360 if lon < 0 else lon) * 1e6) * 1e-6
        x = x - 360 if x > 180 else x
        if line and abs(x - line[-1][0]) > 15:
            parts.append(line)
            line = []
        line.append((x, round(lat * 1e6) * 1e-6))
    parts.append(line)
open(sys.argv[1], "wb").write(out)

# A shapefile (.shp and .shx) of polyline records, one part each.
def header(length_words, box):
    return struct.pack(">7i", 9994, 0, 0, 0, 0, 0, length_words) + struct.pack("<2i4d4d", 1000, 3, *box, 0, 0, 0, 0)
records = []
for line in parts:
    xs = [p[0] for p in line]
    ys = [p[1] for p in line]
    content = struct.pack("<i4d2i", 3, min(xs), min(ys), max(xs), max(ys), 1, len(line)) + struct.pack("<i", 0)
    content += b"".join(struct.pack("<2d", x, y) for x, y in line)
    records.append(content)
box = (-180.0, -90.0, 180.0, 90.0)
shp = bytearray()
shx = bytearray()
offset = 50
for n, content in enumerate(records, start=1):
    shp += struct.pack(">2i", n, len(content) // 2) + content
    shx += struct.pack(">2i", offset, len(content) // 2)
    offset += 4 + len(content) // 2
open(sys.argv[2] + ".shp", "wb").write(header(50 + len(shp) // 2, box) + shp)
open(sys.argv[2] + ".shx", "wb").write(header(50 + len(shx) // 2, box) + shx)
PY
cd "$out"
. "$root/bench/timing.sh"

echo "Median of $runs alternating runs ($(uname -m), $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)."
settings_caption
echo
echo "| Map | $(time_header PLplot) | tavrin peak RSS (MiB) | PLplot peak RSS (MiB) | memory ratio |"
echo "|---|$(time_align)|---:|---:|---:|"
for proj in CYLI STER; do
  first="env TAVRIN=$out/tavrin $build/bench/bench_maps $proj $out/ours.ps"
  second="$build/bench/bench_maps_plplot $proj $out/lines $out/peer.ps"
  bench_pair
  echo "| world, $proj, 2000000 points | $(time_columns) | $(memory_columns) |"
done
rm -f "$out/rss.txt" "$out/stderr.txt"
