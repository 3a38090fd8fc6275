#!/bin/sh
# Runs two programs that draw the same picture, each with every device given
# and in a private directory of its own (TAVRIN beside it, DISPLAY unset),
# and compares the files they write byte for byte. PNG files are also
# checked with pngcheck where it is installed.
#   compare_outputs.sh program_a program_b device...
a=$1
b=$2
shift 2
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
mkdir "$root/tavrin" || exit 1
unset DISPLAY
status=0
for device in "$@"; do
  for side in a b; do
    if [ $side = a ]; then program=$a; else program=$b; fi
    dir="$root/$side-$device"
    mkdir "$dir" || exit 1
    if ! (cd "$dir" && TAVRIN="$root/tavrin" "$program" "$device" >"$root/$side-$device.out" 2>&1 </dev/null); then
      cat "$root/$side-$device.out"
      echo "compare_outputs.sh: $program $device failed" >&2
      exit 1
    fi
  done
  files=$(cd "$root/a-$device" && ls)
  if [ -z "$files" ]; then
    echo "compare_outputs.sh: $a wrote no file for $device" >&2
    exit 1
  fi
  if [ "$files" != "$(cd "$root/b-$device" && ls)" ]; then
    echo "compare_outputs.sh: the programs wrote different files for $device" >&2
    exit 1
  fi
  for f in $files; do
    cmp "$root/a-$device/$f" "$root/b-$device/$f" || status=1
    case $f in
      *.png)
        if command -v pngcheck >/dev/null 2>&1; then pngcheck -q "$root/a-$device/$f" || status=1; fi ;;
    esac
  done
done
exit $status
