#!/bin/sh
# Runs a Fortran test program in a private temporary directory, with TAVRIN
# inside it, DISPLAY unset and the Fortran units unbuffered (so that PRINT
# output and the library's messages arrive in the order they are written),
# standard input empty. Fails when the program fails; with an expected file,
# also when its standard output differs from the file, in which the date and
# time of the end protocol read DD.MM.YYYY and HH:MM:SS.
#   run_program.sh program [expected]
program=$1
expected=${2:-}
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
case $expected in /* | "") ;; *) expected=$(pwd)/$expected ;; esac
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
mkdir "$root/work" "$root/tavrin" || exit 1
unset DISPLAY
(cd "$root/work" && TAVRIN="$root/tavrin" GFORTRAN_UNBUFFERED_PRECONNECTED=y "$program" >"$root/out" </dev/null)
status=$?
if [ "$status" -ne 0 ]; then
  cat "$root/out"
  echo "run_program.sh: $program ended with status $status" >&2
  exit 1
fi
sed -E 's/^( <<  Date    : )[0-9]{2}[.][0-9]{2}[.][0-9]{4}(  Time    : )[0-9]{2}:[0-9]{2}:[0-9]{2}/\1DD.MM.YYYY\2HH:MM:SS/' \
  "$root/out" >"$root/out.fixed"
if [ -n "$expected" ] && ! diff -u "$expected" "$root/out.fixed"; then
  echo "run_program.sh: the output of $program differs from $expected" >&2
  exit 1
fi
exit 0
