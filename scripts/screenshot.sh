#!/bin/sh
# Takes a screenshot of the dialog under a virtual X display.
#
#   scripts/screenshot.sh BINARY OUTPUT.png [--large] [--display :99]
#
# --large doubles the font (QT_FONT_DPI=192) while pictures keep their pixels,
# which shows whether the layout keeps its proportions with a large font.
set -eu

usage() { echo "usage: $0 BINARY OUTPUT.png [--large] [--display :N]" >&2; exit 2; }
[ $# -ge 2 ] || usage
binary=$1
output=$2
shift 2
display=:99
large=0
while [ $# -gt 0 ]; do
  case $1 in
    --large) large=1 ;;
    --display) [ $# -ge 2 ] || usage; display=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[ -x "$binary" ] || { echo "$0: not an executable: $binary" >&2; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

export DISPLAY="$display"
# Wait for the display to accept clients.
tries=0
until xdpyinfo >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ $tries -le 50 ] || { echo "$0: Xvfb did not start on $display" >&2; exit 1; }
  sleep 0.1
done

if [ $large -eq 1 ]; then
  QT_FONT_DPI=192 QT_QPA_PLATFORM=xcb "$binary" &
else
  QT_QPA_PLATFORM=xcb "$binary" &
fi
app=$!
sleep 2

import -window root /tmp/skerrit-screen-$$.png
# Without a window manager the dialog has no frame: crop to its window.
geometry=$(xdotool search --pid "$app" --onlyvisible 2>/dev/null | head -n 1 |
           xargs -r xdotool getwindowgeometry --shell 2>/dev/null || true)
if [ -n "$geometry" ]; then
  eval "$geometry"
  convert /tmp/skerrit-screen-$$.png -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
else
  cp /tmp/skerrit-screen-$$.png "$output"
fi
rm -f /tmp/skerrit-screen-$$.png
echo "$output"
