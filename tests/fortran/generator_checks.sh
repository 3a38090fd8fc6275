#!/bin/sh
# tools/gen_fortran.py refuses a header routine without an entry or an
# exclusion, a text argument without a maximum and a table row that names
# no routine of the header, and a function row for an entry it writes
# itself or without a type; with the header and table as they are it
# generates. Usage: generator_checks.sh SOURCE_DIR
src=$1
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
fail=0
setup() {
  rm -rf "$root/s"
  mkdir -p "$root/s/include" "$root/s/tools" "$root/s/src/fortran"
  cp "$src/include/tavrin.h" "$root/s/include/"
  cp "$src/tools/fortran_table.txt" "$root/s/tools/"
}
refused() {  # what, message expected
  if python3 "$src/tools/gen_fortran.py" "$root/s" 2>"$root/err"; then
    echo "generated in spite of $1"
    fail=1
  elif ! grep -q "$2" "$root/err"; then
    echo "$1: unexpected message: $(cat "$root/err")"
    fail=1
  fi
}
setup
python3 "$src/tools/gen_fortran.py" "$root/s" || fail=1
setup
echo 'TAV_API void newtxt(const char *text);' >>"$root/s/include/tavrin.h"
refused "a text argument without a maximum" "newtxt: the text argument text has no maximum"
setup
echo 'TAV_API int newval(void);' >>"$root/s/include/tavrin.h"
refused "a value-returning routine without a place for its result" "newval: returns a value"
setup
echo 'TAV_API void newfun(void (*fn)(int));' >>"$root/s/include/tavrin.h"
refused "a callback without an entry by hand" "newfun: takes or returns a C-only type"
setup
echo 'nosuch 4' >>"$root/s/tools/fortran_table.txt"
refused "a row naming no routine" "nosuch is no routine"
setup
echo 'metafl keyword=4' >>"$root/s/tools/fortran_table.txt"
refused "a routine named twice" "metafl is named twice"
setup
sed -i 's/^messag 256$/messag text=256 nx=4/' "$root/s/tools/fortran_table.txt"
refused "a spec for a scalar" "the argument nx of messag takes no spec"
setup
echo 'function metafl REAL' >>"$root/s/tools/fortran_table.txt"
refused "a function row for a generated entry" "metafl is no entry written by hand"
setup
echo 'function trmlen DOUBLE' >>"$root/s/tools/fortran_table.txt"
refused "a function row without a Fortran type" "a function row is"
exit $fail
