#!/bin/sh
# Takes a screenshot of the dialog under a virtual X display.
#
#   scripts/screenshot.sh BINARY OUTPUT.png [--large] [--display :99]
#
# --large doubles the font (QT_FONT_DPI=192) while pictures keep their pixels,
# which shows whether the layout keeps its proportions with a large font.
set -eu
. "$(dirname "$0")/virtual_display.sh"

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

start_virtual_display "$display" 1024x768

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
