#!/bin/sh
# Takes a screenshot of the dialog with a fix and its "Decca-gitter" beside
# it, under a virtual X display.
#
#   scripts/lattice-screenshot.sh BUILD_DIR OUTPUT.png [--large | --dpi N] [--display :98] [--marks FILE [--known FILE] | --gps HOST:PORT]
#
# BUILD_DIR is a build tree with tests/ui/lattice_screenshot. --large doubles
# the font (QT_FONT_DPI=192), --dpi N sets it; --marks opens a file of marks in the picture and
# clicks its first mark; --known corrects with a file of known marks, which
# the picture shows; --gps follows the GPS through gpsd there (started by
# the caller) and sails to the fix. Needs xvfb, x11-utils and imagemagick.
set -eu
. "$(dirname "$0")/virtual_display.sh"

usage() { echo "usage: $0 BUILD_DIR OUTPUT.png [--large | --dpi N] [--display :N] [--marks FILE [--known FILE] | --gps HOST:PORT]" >&2; exit 2; }
[ $# -ge 2 ] || usage
binary=$1/tests/ui/lattice_screenshot
output=$2
shift 2
display=:98
dpi=96
marks=
known=
gps=
while [ $# -gt 0 ]; do
  case $1 in
    --large) dpi=192 ;;
    --dpi) [ $# -ge 2 ] || usage; dpi=$2; shift ;;
    --display) [ $# -ge 2 ] || usage; display=$2; shift ;;
    --marks) [ $# -ge 2 ] || usage; marks=$2; shift ;;
    --known) [ $# -ge 2 ] || usage; known=$2; shift ;;
    --gps) [ $# -ge 2 ] || usage; gps=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[ -z "$known" ] || [ -n "$marks" ] || usage
[ -z "$gps" ] || [ -z "$marks" ] || usage
[ -x "$binary" ] || { echo "$0: not an executable: $binary" >&2; exit 1; }

start_virtual_display "$display" 2600x1600 -wr

if [ -n "$gps" ]; then
  QT_FONT_DPI=$dpi QT_QPA_PLATFORM=xcb "$binary" --gps "$gps" &
else
  QT_FONT_DPI=$dpi QT_QPA_PLATFORM=xcb "$binary" 6 ${marks:+"$marks"} ${known:+"$known"} &
fi
app=$!
sleep 4
import -window root /tmp/skerrit-lattice-$$.png
# Without a window manager the windows have no frames: keep what they cover.
convert /tmp/skerrit-lattice-$$.png -trim +repage "$output"
rm -f /tmp/skerrit-lattice-$$.png
echo "$output"
