#!/bin/sh
# Draws the pictures of the README (docs/*.png) with the example programs.
#
# Usage: sh tools/make-pictures.sh [BUILD_DIR]
#   BUILD_DIR  a build directory of this tree whose examples are built;
#              without it the library and the examples are built into
#              build-pictures (RelWithDebInfo, no tests, no benchmarks).
# Environment: OUT   where the pictures go (default: docs of this tree)
#              KEEP=1  keep the temporary directory with every run's output
#
# Every example sets a white page (scrmod "REVERS") and a raster of
# 1700 x 1202 pixels (winsiz) before tavini, as a program writing pictures
# for print does; this script runs each one on "PNG" in a directory of its
# own, with TAVRIN naming a private installation directory that holds the
# map data of data/map, and copies the picture. Two pictures come from
# PostScript rendered by ghostscript instead: the colour tables (a raster
# picture records colour indices, so it would show every strip in the table
# loaded last) and the glyph sheet of the complex font (page 2 of ten).
# Needs: cmake, ninja and a C/C++ compiler (without BUILD_DIR), ghostscript,
# netpbm (pamflip, pnmtopng), pngcheck when installed.
set -eu

script_name=make-pictures.sh
. "$(dirname "$0")/picture-build.sh"
examples=$build/examples
if [ ! -x "$examples/axes" ]; then
  echo "make-pictures.sh: no examples in $build" >&2
  exit 2
fi
if ! command -v gs >/dev/null 2>&1; then
  echo "make-pictures.sh: ghostscript (gs) is missing" >&2
  exit 2
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/make-pictures.XXXXXX")
cleanup() {
  if [ "${KEEP:-0}" = 1 ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
mkdir -p "$tmp/tavrin/map" "$out"
cp "$top"/data/map/* "$tmp/tavrin/map/"

# run PROGRAM ARGUMENTS...: runs an example in a fresh directory $tmp/PROGRAM;
# its messages go to $tmp/PROGRAM.log. Fails when the program fails or gives
# a warning.
run() {
  prog=$1
  shift
  dir=$tmp/$prog
  rm -rf "$dir"
  mkdir -p "$dir"
  if ! (cd "$dir" && TAVRIN="$tmp/tavrin" "$examples/$prog" "$@" </dev/null >"$tmp/$prog.log" 2>&1); then
    cat "$tmp/$prog.log" >&2
    echo "make-pictures.sh: $prog $* failed" >&2
    exit 1
  fi
  if ! grep -q "Warnings: 0 " "$tmp/$prog.log"; then
    cat "$tmp/$prog.log" >&2
    echo "make-pictures.sh: $prog $* gave warnings" >&2
    exit 1
  fi
}

# keep FILE NAME: copies a picture to $out/NAME.png after pngcheck.
keep() {
  if command -v pngcheck >/dev/null 2>&1; then pngcheck -q "$1" >/dev/null; fi
  cp "$1" "$out/$2.png"
  echo "$out/$2.png"
}

# render FILE PAGE WIDTH HEIGHT PNG: page PAGE of a PostScript file as a PNG
# of WIDTH x HEIGHT pixels: the drawing's bounding box scaled to fill it. The
# PostScript of a landscape page (WIDTH > HEIGHT) lies turned on portrait
# paper: it is rendered upright and turned back.
render() {
  set -- "$@" $(sed -n 's/^%%BoundingBox: *//p;/^%%EndComments/q' "$1")
  # $6..$9: the bounding box in points
  if [ "$3" -gt "$4" ]; then w=$4 h=$3; else w=$3 h=$4; fi
  dpi=$(awk -v w="$w" -v x0="$6" -v x1="$8" 'BEGIN { printf "%.4f", w * 72 / (x1 - x0) }')
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
    -dFirstPage="$2" -dLastPage="$2" -r"$dpi" -g"${w}x${h}" \
    -sOutputFile="$5.ppm" -c "<< /PageOffset [-$6 $7] >> setpagedevice" -f "$1"
  if [ "$3" -gt "$4" ]; then
    pamflip -cw "$5.ppm" | pnmtopng >"$5"
  else
    pnmtopng "$5.ppm" >"$5"
  fi
}

for prog in axes contours shaded_contours bars_and_figures pies_and_lines formulas maps \
  surfaces_mesh data_and_emblem shaded_surfaces; do
  run "$prog" PNG
  keep "$tmp/$prog/tavrin.png" "$prog"
done

run file_formats "$tmp/file_formats"
keep "$tmp/file_formats/included.png" included_files

run curves POST
render "$tmp/curves/tavrin.psc" 1 1700 1202 "$tmp/curves.png"
keep "$tmp/curves.png" curves

run colours_and_patterns POST
render "$tmp/colours_and_patterns/tavrin.psc" 1 1202 1700 "$tmp/colours_and_patterns.png"
keep "$tmp/colours_and_patterns.png" colours_and_patterns

run glyph_sheets POST
render "$tmp/glyph_sheets/tavrin.psc" 2 1700 1202 "$tmp/glyph_sheet.png"
keep "$tmp/glyph_sheet.png" glyph_sheet
