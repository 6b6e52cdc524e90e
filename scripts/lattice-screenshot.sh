#!/bin/sh
# Takes a screenshot of the dialog with a fix and its "Decca-gitter" beside
# it, under a virtual X display.
#
#   scripts/lattice-screenshot.sh BUILD_DIR OUTPUT.png [--large] [--display :98]
#
# BUILD_DIR is a build tree with tests/ui/lattice_screenshot. --large doubles
# the font (QT_FONT_DPI=192). Needs xvfb, x11-utils and imagemagick.
set -eu

usage() { echo "usage: $0 BUILD_DIR OUTPUT.png [--large] [--display :N]" >&2; exit 2; }
[ $# -ge 2 ] || usage
binary=$1/tests/ui/lattice_screenshot
output=$2
shift 2
display=:98
dpi=96
while [ $# -gt 0 ]; do
  case $1 in
    --large) dpi=192 ;;
    --display) [ $# -ge 2 ] || usage; display=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[ -x "$binary" ] || { echo "$0: not an executable: $binary" >&2; exit 1; }

Xvfb "$display" -screen 0 2600x1600x24 -wr -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

export DISPLAY="$display"
tries=0
until xdpyinfo >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ $tries -le 50 ] || { echo "$0: Xvfb did not start on $display" >&2; exit 1; }
  sleep 0.1
done

QT_FONT_DPI=$dpi QT_QPA_PLATFORM=xcb "$binary" 6 &
app=$!
sleep 4
import -window root /tmp/skerrit-lattice-$$.png
# Without a window manager the windows have no frames: keep what they cover.
convert /tmp/skerrit-lattice-$$.png -trim +repage "$output"
rm -f /tmp/skerrit-lattice-$$.png
echo "$output"
