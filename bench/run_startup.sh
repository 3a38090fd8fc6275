#!/bin/sh
# Times the start of a program that only writes a file (bench_startup.c:
# tavini and tavfin on a PostScript file) linked with the shared library of
# this tree and with that of an earlier revision, and prints a Markdown
# table: median wall time, peak memory and the shared objects the program
# loads. A third program, linked with Xt and Motif as well, shows what
# loading them at every start would cost. The earlier revision is by default the one before the dialog
# windows moved Xt and Motif into a module of their own (the parent of the
# commit that added src/widgets/motif_loader.cpp).
#
# Usage: sh bench/run_startup.sh [RUNS]         (default 200 runs per program)
# Environment: BUILD_DIR (default build-bench), BASE (a revision to compare
# with), JOBS (build jobs, default 3).
# Needs: cmake, git, a C compiler, GNU time (/usr/bin/time).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-200}
jobs=${JOBS:-3}
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac

if [ ! -x /usr/bin/time ]; then
  echo "run_startup.sh: GNU time (/usr/bin/time) is missing (Debian package: time)" >&2
  exit 1
fi
base=${BASE:-$(git log --diff-filter=A --format=%H -- src/widgets/motif_loader.cpp | tail -n 1)^}
base=$(git rev-parse --short "$base")

out="$build/bench/startup-out"
mkdir -p "$out"

# This tree's library ...
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target tavvf90 >/dev/null
# ... and the earlier revision's, from its archive.
base_src="$build/startup-base/src"
base_build="$build/startup-base/build"
rm -rf "$base_src"
mkdir -p "$base_src"
git archive "$base" | tar -x -C "$base_src"
cmake -S "$base_src" -B "$base_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF \
  >/dev/null
cmake --build "$base_build" -j "$jobs" --target tavvf90 >/dev/null

# The same program, built the same way against each.
cc -O2 -I"$root/include" "$root/bench/bench_startup.c" -L"$build" -ltavvf90 -Wl,-rpath,"$build" \
  -o "$out/startup_now"
cc -O2 -I"$base_src/include" "$root/bench/bench_startup.c" -L"$base_build" -ltavvf90 -Wl,-rpath,"$base_build" \
  -o "$out/startup_base"
cc -O2 -I"$root/include" "$root/bench/bench_startup.c" -L"$build" -ltavvf90 -Wl,-rpath,"$build" \
  -Wl,--no-as-needed -lXm -lXt -Wl,--as-needed -o "$out/startup_motif"

# measure and median.
. "$root/bench/timing.sh"
cd "$out"

# Each run in turn, so that both see the same machine.
: >"$out/now.txt"
: >"$out/base.txt"
: >"$out/motif.txt"
i=0
while [ "$i" -lt "$runs" ]; do
  measure "$out/startup_base" >>"$out/base.txt"
  measure "$out/startup_now" >>"$out/now.txt"
  measure "$out/startup_motif" >>"$out/motif.txt"
  i=$((i + 1))
done

row() {
  time_us=$(cut -d' ' -f1 <"$2" | median)
  rss=$(cut -d' ' -f2 <"$2" | median)
  objects=$(ldd "$3" | wc -l)
  echo "| $1 | $(awk -v t="$time_us" 'BEGIN { printf "%.2f", t / 1000 }') | $(awk -v r="$rss" 'BEGIN { printf "%.1f", r / 1024 }') | $objects |"
}

echo "Start and end of a plot program that writes one empty PostScript page, median of $runs runs ($(uname -m), $(nproc) CPUs)."
echo
echo "| Library | time (ms) | peak RSS (MiB) | shared objects loaded |"
echo "|---|---:|---:|---:|"
row "before ($base)" "$out/base.txt" "$out/startup_base"
row "after ($(git rev-parse --short HEAD))" "$out/now.txt" "$out/startup_now"
row "after, with Xt and Motif loaded at the start" "$out/motif.txt" "$out/startup_motif"
