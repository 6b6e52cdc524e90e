#!/bin/sh
# Prints the README's chart: the fix "Vrag" of the README's example on A4,
# landscape, at 1:200 000, through "&Udskriv..." into a PDF file, and makes
# a PNG of its page (docs/printed-chart.png).
#
#   scripts/printed-chart.sh BUILD_DIR OUTPUT.png [SCALE] [a3] [landscape|portrait] [wgs84]
#
# BUILD_DIR is a build tree with tests/ui/lattice_screenshot. Runs on Qt's
# offscreen platform: no display needed. Needs poppler-utils (pdftoppm) and
# imagemagick.
set -eu

usage() { echo "usage: $0 BUILD_DIR OUTPUT.png [SCALE] [a3] [landscape|portrait] [wgs84]" >&2; exit 2; }
[ $# -ge 2 ] || usage
binary=$1/tests/ui/lattice_screenshot
output=$2
shift 2
[ $# -gt 0 ] || set -- 200000 landscape
[ -x "$binary" ] || { echo "$0: not an executable: $binary" >&2; exit 1; }
for tool in pdftoppm convert; do
  command -v $tool >/dev/null || { echo "$0: needs $tool (poppler-utils, imagemagick)" >&2; exit 1; }
done

pdf=$(mktemp --suffix=.pdf)
trap 'rm -f "$pdf"' EXIT INT TERM
words=
for word in "$@"; do
  [ "$word" = portrait ] || words="$words $word"
done
# shellcheck disable=SC2086 # the words are the tool's arguments
QT_QPA_PLATFORM=offscreen "$binary" --print "$pdf" $words
# 80 dots to the inch: an A4 page about 940 pixels wide, in 200 colours.
pdftoppm -png -r 80 -singlefile "$pdf" "${output%.png}"
convert "$output" -colors 200 "PNG8:$output"
echo "$output"
