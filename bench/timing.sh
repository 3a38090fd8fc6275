# Timing helpers of the benchmark scripts (sourced; they set $out first).

# Wall time in microseconds (nanosecond clock) and peak resident set size in KiB
# of one run of a command; its output goes to /dev/null.
measure() {
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$out/rss.txt" "$@" >/dev/null 2>"$out/stderr.txt" || {
    echo "${0##*/}: failed: $*" >&2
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
