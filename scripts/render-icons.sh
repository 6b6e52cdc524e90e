#!/bin/sh
# Renders res/icons/skerrit.svg to the PNG sizes of the hicolor theme that are
# committed beside it. Run it after changing the SVG; needs librsvg2-bin.
#
#   scripts/render-icons.sh
set -eu
cd "$(dirname "$0")/../res/icons"
for size in 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" skerrit.svg --output "skerrit_$size.png"
done
