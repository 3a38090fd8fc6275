#!/bin/sh
# Times the start of a program that draws one line into a PostScript file
# (bench_startup.c), linked with the shared library of this tree and with
# that of an earlier revision, against an empty C program and an empty C++
# program (which loads and starts the C++ library, as every program of the
# library does), and prints a Markdown table, once with every processor and
# once under taskset -c 0,1: median wall time from the spawn to the end of
# the wait, the ratio to the empty C++ program, median processor time (user
# and system, which a loaded machine changes less) and its ratio, median
# peak memory and the shared objects that each program loads. bench/spawn_time.c runs the
# programs in turn, so that all see the same load of the machine. The
# earlier revision is by default the one before the window driver opened
# libX11 itself (the parent of the commit that added src/devices/xlib.cpp),
# when the library loaded libX11 and its libraries at every start.
#
# Usage: sh bench/run_startup.sh [RUNS]         (default 500 runs per program)
# Environment: BUILD_DIR (default build-bench), BASE (a revision to compare
# with), JOBS (build jobs, default 3).
# Needs: cmake, git, a C and a C++ compiler, taskset (util-linux).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-500}
jobs=${JOBS:-3}
build=${BUILD_DIR:-build-bench}
case $build in /*) ;; *) build="$root/$build" ;; esac

base=${BASE:-$(git log --diff-filter=A --format=%H -- src/devices/xlib.cpp | tail -n 1)^}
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

# The same program, built the same way against each, and the empty ones.
cc -O2 -I"$root/include" "$root/bench/bench_startup.c" -L"$build" -ltavvf90 -Wl,-rpath,"$build" \
  -o "$out/startup_now"
cc -O2 -I"$base_src/include" "$root/bench/bench_startup.c" -L"$base_build" -ltavvf90 -Wl,-rpath,"$base_build" \
  -o "$out/startup_base"
cc -O2 "$root/bench/startup_empty.c" -o "$out/empty_c"
c++ -O2 "$root/bench/startup_empty.cpp" -o "$out/empty_cpp"
cc -O2 "$root/bench/spawn_time.c" -o "$out/spawn_time"

cd "$out"
programs="empty_c empty_cpp startup_now startup_base"
for p in $programs; do
  ldd "$out/$p" | wc -l >"$out/$p.objects"
done

table() {
  # $1: the heading, $2...: the command that runs spawn_time.
  heading=$1
  shift
  "$@" "$out/spawn_time" "$runs" $(for p in $programs; do echo "$out/$p"; done) >"$out/times.txt"
  echo "$heading, median of $runs runs ($(uname -m)):"
  echo
  echo "| program | time | / empty C++ | processor time | / empty C++ | peak memory | shared objects loaded |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  cpp_us=$(awk -v p="$out/empty_cpp" '$4 == p { print $1 }' "$out/times.txt")
  cpp_cpu=$(awk -v p="$out/empty_cpp" '$4 == p { print $3 }' "$out/times.txt")
  for p in $programs; do
    case $p in
      empty_c) label="empty C program" ;;
      empty_cpp) label="empty C++ program (loads libstdc++)" ;;
      startup_now) label="one line into PostScript ($(git -C "$root" rev-parse --short HEAD))" ;;
      startup_base) label="the same, libX11 linked ($base)" ;;
    esac
    awk -v p="$out/$p" -v label="$label" -v cpp="$cpp_us" -v cpp_cpu="$cpp_cpu" \
      -v objects="$(cat "$out/$p.objects")" \
      '$4 == p { printf "| %s | %.2f ms | %.2f | %.2f ms | %.2f | %.1f MiB | %d |\n", label, $1 / 1000, $1 / cpp,
                 $3 / 1000, $3 / cpp_cpu, $2 / 1024, objects }' "$out/times.txt"
  done
  echo
}

# ALL_CPUS and TWO_CPUS pin the two settings as in the other benchmarks.
if [ -n "${ALL_CPUS:-}" ]; then
  table "Processors $ALL_CPUS (taskset -c $ALL_CPUS)" taskset -c "$ALL_CPUS"
else
  table "All $(nproc) processors" env
fi
table "Two processors (taskset -c ${TWO_CPUS:-0,1})" taskset -c "${TWO_CPUS:-0,1}"
