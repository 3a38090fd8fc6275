# Sourced by the picture scripts: sets tools, top, out and build from the
# script's arguments ([BUILD_DIR]); without a build directory the library and
# the examples are built into build-pictures (RelWithDebInfo, no tests, no
# benchmarks). The script sets script_name before sourcing this.
tools=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$tools/.." && pwd)
out=${OUT:-$top/docs}

if [ $# -gt 1 ]; then
  echo "usage: sh tools/$script_name [BUILD_DIR]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  build=$(cd "$1" && pwd)
else
  build=$top/build-pictures
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-3}" >/dev/null
fi
