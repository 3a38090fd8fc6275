#!/bin/sh
# Shows that two versions of tavrin write the same output: builds both, runs
# every example program and bench_polyline with every file device under a
# fixed clock, and compares what they wrote byte for byte (PDF files object
# by object with their streams inflated, through tools/pdf_objects.py, and
# PNG files chunk by chunk with their image data inflated, through
# tools/png_chunks.py).
#
# Usage: sh tools/compare-outputs.sh [OLD [NEW]]
#   OLD, NEW   commits (default HEAD~1 and HEAD), or WORKTREE for the current
#              checkout of this repository with its uncommitted changes.
#   e.g.       sh tools/compare-outputs.sh HEAD WORKTREE   (before committing)
# Environment: POINTS   points of the bench_polyline runs (default 20000,
#                       enough for two PDF content streams)
#              DEVICES  the device keywords to run (default: all below)
#              KEEP=1   keep the temporary directory with all outputs
#              BUILD_TYPE  the CMake build type of both sides (default
#                       RelWithDebInfo; Release adds link-time optimisation)
# Prints "same" or "DIFFERS" for every output (a file, the standard output,
# standard error and the exit status of each run) and a summary. Exit status
# 0 when everything is the same, 1 when anything differs or is missing on one
# side, 2 when a version cannot be built.
# Needs: git, cmake, ninja, a C/C++ compiler, python3, cmp and faketime.
set -eu

# ---- internal: one run, started in parallel by xargs (see run_side) ----
if [ "${1:-}" = "--run-one" ]; then
  # --run-one RUNDIR OUTDIR CASE PROGRAM [ARGUMENTS...]
  rundir=$2 outdir=$3 case=$4 prog=$5
  shift 5
  work="$rundir/$case"
  rm -rf "$work"
  mkdir -p "$work/cwd" "$work/tavrin" "$outdir/$case"
  status=0
  (cd "$work/cwd" && TAVRIN="$work/tavrin" $TIMEOUT faketime -f "$FIXED_TIME" "$prog" "$@" \
    </dev/null >"$outdir/$case/(stdout)" 2>"$outdir/$case/(stderr)") || status=$?
  echo "$status" >"$outdir/$case/(exit status)"
  # Every file the run left, in the working directory and in TAVRIN.
  mkdir -p "$outdir/$case/files" "$outdir/$case/tavrin-dir"
  (cd "$work/cwd" && find . -mindepth 1 -maxdepth 1 -exec mv {} "$outdir/$case/files/" \;)
  (cd "$work/tavrin" && find . -mindepth 1 -maxdepth 1 -exec mv {} "$outdir/$case/tavrin-dir/" \;)
  rm -rf "$work"
  exit 0
fi

tools=$(cd "$(dirname "$0")" && pwd)
self="$tools/$(basename "$0")"
pdf_objects="$tools/pdf_objects.py"
png_chunks="$tools/png_chunks.py"
cd "$tools/.."
repo=$(git rev-parse --show-toplevel)
old=${1:-HEAD~1}
new=${2:-HEAD}
points=${POINTS:-20000}
devices=${DEVICES:-"TAVM POST PSCL PDF PNG PPM TIFF IMAG TEKT LN03 CONS"}
jobs=$(nproc 2>/dev/null || echo 2)

for tool in git cmake ninja python3 cmp faketime; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "compare-outputs.sh: $tool is missing" >&2
    exit 2
  fi
done
if [ $# -gt 2 ]; then
  echo "usage: sh tools/compare-outputs.sh [OLD [NEW]]   (commits or WORKTREE)" >&2
  exit 2
fi

# A commit as its full hash, or WORKTREE.
resolve() {
  if [ "$1" = WORKTREE ]; then
    echo WORKTREE
  elif ! git rev-parse --verify --quiet "$1^{commit}"; then
    echo "compare-outputs.sh: no such commit: $1" >&2
    exit 2
  fi
}
old_id=$(resolve "$old")
new_id=$(resolve "$new")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/compare-outputs.XXXXXX")
cleanup() {
  for side in old new; do
    if [ -d "$tmp/src-$side" ]; then
      git -C "$repo" worktree remove --force "$tmp/src-$side" >/dev/null 2>&1 || true
    fi
  done
  git -C "$repo" worktree prune >/dev/null 2>&1 || true
  if [ "${KEEP:-0}" = 1 ]; then
    echo "outputs kept in $tmp" >&2
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The runs see a fixed, stopped clock and no display; stdin is /dev/null.
unset DISPLAY
TZ=UTC
FIXED_TIME='2026-01-01 12:00:00'
TIMEOUT=
if command -v timeout >/dev/null 2>&1; then TIMEOUT="timeout 300"; fi
export TZ FIXED_TIME TIMEOUT

# Builds one side (old or new) into $tmp/build-SIDE: the example programs
# and bench_polyline only.
build_side() {
  side=$1 id=$2
  if [ "$id" = WORKTREE ]; then
    src=$repo
    label="working tree of $repo"
  else
    src="$tmp/src-$side"
    git -C "$repo" worktree add --detach "$src" "$id" >/dev/null 2>&1 || {
      echo "compare-outputs.sh: cannot check out $id" >&2
      exit 2
    }
    label=$(git -C "$repo" log -1 --format='%h %s' "$id")
  fi
  echo "$side: $label"
  build="$tmp/build-$side"
  log="$tmp/build-$side.log"
  if ! cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DTAVRIN_TESTS=OFF >"$log" 2>&1; then
    echo "compare-outputs.sh: configuring $side failed:" >&2
    tail -n 30 "$log" >&2
    exit 2
  fi
  targets=examples/all
  if ninja -C "$build" -t targets all 2>/dev/null | grep -q '^bench_polyline:'; then
    targets="$targets bench_polyline"
  fi
  # shellcheck disable=SC2086
  if ! cmake --build "$build" -j "$jobs" --target $targets >>"$log" 2>&1; then
    echo "compare-outputs.sh: building $side failed:" >&2
    tail -n 30 "$log" >&2
    exit 2
  fi
}

# Runs every case of one side, in parallel; the outputs go to $tmp/out-SIDE.
# The runs of both sides use the same directory names, so that a path that
# reaches an output is the same on both.
run_side() {
  side=$1
  build="$tmp/build-$side"
  list="$tmp/cases-$side"
  : >"$list"
  for prog in $(find "$build/examples" -maxdepth 1 -type f -perm -u+x 2>/dev/null | LC_ALL=C sort); do
    name=$(basename "$prog")
    if [ "$name" = settings_tour ]; then
      echo "$name $prog" >>"$list"
    else
      for dev in $devices; do echo "$name.$dev $prog $dev" >>"$list"; done
    fi
  done
  if [ -x "$build/bench/bench_polyline" ]; then
    for dev in $devices; do
      echo "bench_polyline.$dev $build/bench/bench_polyline $dev bench_polyline.$(echo "$dev" | tr '[:upper:]' '[:lower:]') $points" >>"$list"
    done
  fi
  mkdir -p "$tmp/out-$side"
  xargs -P "$jobs" -L 1 sh "$self" --run-one "$tmp/run" "$tmp/out-$side" <"$list"
}

started=$(date +%s)
build_side old "$old_id"
build_side new "$new_id"
built=$(date +%s)
run_side old
run_side new
ran=$(date +%s)

# ---- compare ----
same=0 differs=0 missing=0 detail=
canon="$tmp/canon"
mkdir -p "$canon"
# Where files $1 (old) and $2 (new) part.
cmp_detail() {
  r=$(cmp "$1" "$2" 2>&1 | head -n 1) || true
  case $r in
    *" differ: "*) echo "first difference at ${r#* differ: }" ;;
    *"EOF on $1 "*) echo "old ends first: ${r#*EOF on "$1" }" ;;
    *"EOF on $2 "*) echo "new ends first: ${r#*EOF on "$2" }" ;;
    *) echo "$r" ;;
  esac
}
# compare_inflated SCRIPT NAME WHAT PARTS: compares $a and $b through the
# canonical dump SCRIPT writes of each (compressed streams inflated) and
# sets result and detail.
compare_inflated() {
  if ! python3 "$1" "$a" >"$canon/old" || ! python3 "$1" "$b" >"$canon/new"; then
    detail="$detail; $2 failed"
  elif cmp -s "$canon/old" "$canon/new"; then
    result=same
    detail="$3 same after inflating"
  else
    detail="$4: $(cmp_detail "$canon/old" "$canon/new")"
  fi
}
report() {
  printf '%-7s  %s\n' "$1" "$2"
}
{
  (cd "$tmp/out-old" && find . -type f)
  (cd "$tmp/out-new" && find . -type f)
} | sed 's|^\./||' | LC_ALL=C sort -u >"$tmp/outputs"
while IFS= read -r out; do
  a="$tmp/out-old/$out" b="$tmp/out-new/$out"
  # "lines.POST/files/lines.ps" is shown as "lines POST lines.ps".
  shown=$(echo "$out" | sed -e 's|^\([^/.]*\)\.\([^/]*\)/|\1 \2/|' -e 's|/files/| |' -e 's|/tavrin-dir/| TAVRIN/|' -e 's|/(| (|')
  if [ ! -f "$a" ]; then
    report MISSING "$shown (only in new)"
    missing=$((missing + 1))
    continue
  elif [ ! -f "$b" ]; then
    report MISSING "$shown (only in old)"
    missing=$((missing + 1))
    continue
  fi
  case $out in
    *"/(exit status)") shown="${shown%)} $(cat "$a")$(cmp -s "$a" "$b" || echo " -> $(cat "$b")"))" ;;
  esac
  if cmp -s "$a" "$b"; then
    result=same
  else
    result=DIFFERS
    case $out in
      *"/(exit status)") ;;
      *) detail=$(cmp_detail "$a" "$b") ;;
    esac
    if [ "$(head -c 4 "$a" | tail -c 3)" = PNG ] && [ "$(head -c 4 "$b" | tail -c 3)" = PNG ]; then
      compare_inflated "$png_chunks" tools/png_chunks.py pixels chunks
    fi
    if [ "$(head -c 5 "$a")" = "%PDF-" ] && [ "$(head -c 5 "$b")" = "%PDF-" ]; then
      compare_inflated "$pdf_objects" tools/pdf_objects.py objects objects
    fi
  fi
  if [ "$result" = same ]; then
    same=$((same + 1))
    report same "$shown${detail:+ ($detail)}"
  else
    differs=$((differs + 1))
    report DIFFERS "$shown${detail:+ ($detail)}"
  fi
  detail=
done <"$tmp/outputs"

finished=$(date +%s)
total=$((same + differs + missing))
echo "summary: $total outputs, $same same, $differs DIFFER, $missing MISSING on one side" \
  "(build $((built - started)) s, runs $((ran - built)) s, compare $((finished - ran)) s)"
if [ "$differs" -eq 0 ] && [ "$missing" -eq 0 ] && [ "$total" -gt 0 ]; then
  exit 0
fi
exit 1
