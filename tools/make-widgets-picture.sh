#!/bin/sh
# Draws the picture of the dialog example for the README
# (docs/widgets_demo.png): examples/widgets_demo runs on an Xvfb of its own,
# and its window, once the red curve shows in the drawing area, is read with
# xwd and converted with xwdtopnm and pnmtopng.
#
# Usage: sh tools/make-widgets-picture.sh [BUILD_DIR]
#   BUILD_DIR  a build directory of this tree whose examples are built;
#              without it the library and the examples are built into
#              build-pictures (RelWithDebInfo, no tests, no benchmarks).
# Environment: OUT   where the picture goes (default: docs of this tree)
# Needs: Xvfb, xdpyinfo, xdotool, xwd, netpbm (xwdtopnm, ppmhist, pnmtopng),
# the fonts of tools/setup-debian.sh; pngcheck when installed.
set -eu

script_name=make-widgets-picture.sh
. "$(dirname "$0")/picture-build.sh"
demo=$build/examples/widgets_demo
if [ ! -x "$demo" ]; then
  echo "make-widgets-picture.sh: no examples/widgets_demo in $build" >&2
  exit 2
fi
for tool in Xvfb xdpyinfo xdotool xwd xwdtopnm ppmhist pnmtopng; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-widgets-picture.sh: $tool is missing" >&2
    exit 2
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/make-widgets-picture.XXXXXX")
server=
program=
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$out"

# waits COMMAND...: runs a command every 0.2 s until it succeeds, 60 s at most.
waits() {
  i=0
  until "$@" >/dev/null 2>&1; do
    i=$((i + 1))
    if [ "$i" -ge 300 ]; then return 1; fi
    sleep 0.2
  done
}

# ours: the server answers on DISPLAY and its lock file names our server.
ours() {
  kill -0 "$server" 2>/dev/null && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$server" ] && xdpyinfo
}
# up_or_gone: ours, or our server has ended (another took the number first).
up_or_gone() {
  ours || ! kill -0 "$server" 2>/dev/null
}

# A free display number: no socket and no lock file of a running server.
n=90
while :; do
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
    n=$((n + 1))
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  server=$!
  DISPLAY=:$n
  export DISPLAY
  if ! waits up_or_gone; then
    cat "$tmp/xvfb.log" >&2
    echo "make-widgets-picture.sh: Xvfb did not start" >&2
    exit 1
  fi
  if ours >/dev/null 2>&1; then break; fi
  wait "$server" 2>/dev/null || true
  server=
  n=$((n + 1))
  if [ "$n" -ge 200 ]; then
    echo "make-widgets-picture.sh: no free display number" >&2
    exit 1
  fi
done

(cd "$tmp" && exec "$demo" </dev/null >"$tmp/demo.log" 2>&1) &
program=$!
if ! waits xdotool search --onlyvisible --name 'Curves in a dialog'; then
  cat "$tmp/demo.log" >&2
  echo "make-widgets-picture.sh: the dialog did not appear" >&2
  exit 1
fi
window=$(xdotool search --onlyvisible --name 'Curves in a dialog' | head -n 1)

# red_curve: the window holds pixels of the curve's pure red.
red_curve() {
  xwd -silent -id "$window" | xwdtopnm >"$tmp/window.ppm" 2>/dev/null &&
    ppmhist -noheader "$tmp/window.ppm" | grep -Eq '^ *255 +0 +0[[:space:]]'
}
if ! waits red_curve; then
  echo "make-widgets-picture.sh: no curve in the drawing area" >&2
  exit 1
fi
pnmtopng "$tmp/window.ppm" >"$tmp/widgets_demo.png"
if command -v pngcheck >/dev/null 2>&1; then pngcheck -q "$tmp/widgets_demo.png" >/dev/null; fi
cp "$tmp/widgets_demo.png" "$out/widgets_demo.png"
echo "$out/widgets_demo.png"
