#!/usr/bin/env bash
# Draws the about window's picture (376 x 254, the size the window shows it at) with ImageMagick:
# the program's name over a wireframe room. Run from this folder; the result is committed as about.jpg.
set -euo pipefail
convert -size 376x254 gradient:'#10203a'-'#2f7f86' \
  -stroke '#9fd8ff' -strokewidth 1 -fill none \
  -draw "polygon 88,150 188,110 288,150 188,190" \
  -draw "line 88,150 88,210" -draw "line 188,190 188,250" -draw "line 288,150 288,210" \
  -draw "line 88,210 188,250" -draw "line 188,250 288,210" \
  -draw "line 113,140 213,180" -draw "line 138,130 238,170" -draw "line 163,120 263,160" \
  -draw "line 163,180 263,140" -draw "line 138,170 238,130" -draw "line 113,160 213,120" \
  -stroke none -fill '#ffd75e' -draw "polygon 188,122 212,132 188,142 164,132" \
  -font DejaVu-Sans-Bold -pointsize 40 -fill white -gravity north -annotate +0+22 'Velmoran3D' \
  -font DejaVu-Sans -pointsize 14 -fill '#cfe8ff' -annotate +0+72 'room editor' \
  -strip -quality 85 -sampling-factor 4:2:0 about.jpg
