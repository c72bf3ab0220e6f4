#!/bin/sh
# Draws the placeholder application icon: a spider seen from above, black body and two
# dark reds, on a transparent 32 x 32 ground, saved with a palette.
# Usage: resources/make_icon.sh [output.ico]   (needs ImageMagick)
set -eu
out=${1:-$(dirname "$0")/vortamis.ico}
convert -size 32x32 xc:none \
  -stroke '#600000' -strokewidth 1 -fill none \
  -draw 'polyline 12,12 7,7 3,8' -draw 'polyline 12,15 5,13 1,15' \
  -draw 'polyline 12,18 5,20 2,24' -draw 'polyline 13,21 8,26 7,30' \
  -draw 'polyline 19,12 24,7 28,8' -draw 'polyline 19,15 26,13 30,15' \
  -draw 'polyline 19,18 26,20 29,24' -draw 'polyline 18,21 23,26 24,30' \
  -stroke none -fill black -draw 'ellipse 15.5,19 5,7 0,360' \
  -fill '#900000' -draw 'ellipse 15.5,10 3.5,3.5 0,360' \
  -fill black -draw 'point 14,9' -draw 'point 17,9' \
  -type PaletteAlpha -colors 256 "$out"
