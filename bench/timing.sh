# Timing helpers of the benchmark scripts (sourced; they set $out first).

# The processor settings every pair of programs is timed in: "all" (every
# processor, or those ALL_CPUS names for taskset, e.g. 0-5 on a machine
# whose other cores are busy) and "two" (taskset -c 0,1, a laptop or a CI
# runner; TWO_CPUS names another pair). CPU_SETTINGS chooses (default
# "all two"). Both programs of a pair run pinned the same way.
cpu_settings=${CPU_SETTINGS:-all two}
pin=

# Sets $pin, the command that runs a program in processor setting $1.
use_cpus() {
  case $1 in
    all) pin=${ALL_CPUS:+taskset -c $ALL_CPUS} ;;
    two) pin="taskset -c ${TWO_CPUS:-0,1}" ;;
    *) echo "${0##*/}: unknown processor setting $1 (all or two)" >&2; exit 1 ;;
  esac
  if [ -n "$pin" ] && ! command -v taskset >/dev/null 2>&1; then
    echo "${0##*/}: taskset is missing (Debian package: util-linux)" >&2
    exit 1
  fi
}

# Wall time in microseconds (nanosecond clock) and peak resident set size in KiB
# of one run of a command, pinned by $pin; its output goes to /dev/null.
measure() {
  t0=$(date +%s%N)
  # shellcheck disable=SC2086
  /usr/bin/time -f %M -o "$out/rss.txt" $pin "$@" >/dev/null 2>"$out/stderr.txt" || {
    echo "${0##*/}: failed: $pin $*" >&2
    cat "$out/stderr.txt" >&2
    exit 1
  }
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 )) $(tail -n 1 "$out/rss.txt")"
}

# Median of the numbers on standard input.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs the commands $first and $second (split into words at blanks) $runs
# times each, in turns so that both see the same load of the machine, in
# every processor setting; sets a_us and b_us (medians in microseconds with
# all processors), a2_us and b2_us (on two; empty when a setting is not
# run), a_kb and b_kb (median peak memory in KiB, of the first setting).
bench_pair() {
  a_us='' b_us='' a2_us='' b2_us='' a_kb='' b_kb=''
  for setting in $cpu_settings; do
    use_cpus "$setting"
    : >"$out/a.txt"
    : >"$out/b.txt"
    i=0
    while [ "$i" -lt "$runs" ]; do
      # shellcheck disable=SC2086
      measure $first >>"$out/a.txt"
      # shellcheck disable=SC2086
      measure $second >>"$out/b.txt"
      i=$((i + 1))
    done
    a=$(cut -d' ' -f1 "$out/a.txt" | median)
    b=$(cut -d' ' -f1 "$out/b.txt" | median)
    if [ "$setting" = all ]; then a_us=$a b_us=$b; else a2_us=$a b2_us=$b; fi
    if [ -z "$a_kb" ]; then
      a_kb=$(cut -d' ' -f2 "$out/a.txt" | median)
      b_kb=$(cut -d' ' -f2 "$out/b.txt" | median)
    fi
  done
  pin=
  rm -f "$out/a.txt" "$out/b.txt"
}

# The time columns of a table's header for the peer named $1, and their
# alignment row.
time_header() {
  echo "tavrin time (s) | $1 time (s) | time ratio | tavrin time, 2 CPUs (s) | $1 time, 2 CPUs (s) | time ratio, 2 CPUs"
}
time_align() { echo "---:|---:|---:|---:|---:|---:"; }

# The time columns of the row bench_pair measured last ("-" for a setting
# not run).
time_columns() {
  awk -v a="$a_us" -v b="$b_us" -v c="$a2_us" -v d="$b2_us" 'BEGIN {
    if (a != "") printf "%.3f | %.3f | %.2f", a / 1e6, b / 1e6, a / b; else printf "- | - | -"
    if (c != "") printf " | %.3f | %.3f | %.2f", c / 1e6, d / 1e6, c / d; else printf " | - | - | -"
    printf "\n"
  }'
}

# The memory columns of that row: both peaks in MiB and their ratio.
memory_columns() {
  awk -v a="$a_kb" -v b="$b_kb" 'BEGIN { printf "%.1f | %.1f | %.2f\n", a / 1024, b / 1024, a / b }'
}

# What the processor settings of the tables are, for their caption.
settings_caption() {
  all=all
  [ -n "${ALL_CPUS:-}" ] && all="processors $ALL_CPUS (taskset -c $ALL_CPUS)"
  echo "Times with $all of the $(nproc) processors and on two (taskset -c ${TWO_CPUS:-0,1})."
}
