#!/usr/bin/env bash
# Draws the application icon with ImageMagick (a gold serif "Q" on a dark
# blue tile with a gold rim, the colours of the built-in logo) and writes it
# at the usual hicolor sizes:
#   make_icons.sh OUT_DIR ICON_NAME
# makes OUT_DIR/<size>x<size>/apps/ICON_NAME.png for each size.
set -euo pipefail
out=$1
name=$2
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
[ -f "$font" ] || { echo "make_icons.sh: $font is missing (fonts-dejavu-core)" >&2; exit 1; }
master=$(mktemp --suffix=.png)
trap 'rm -f "$master"' EXIT

# 512 pixels, drawn once and scaled down, so every size shares one drawing.
convert -size 512x512 xc:none \
  \( -size 448x448 gradient:'#2a3f73'-'#0b1430' \) -geometry +32+32 -composite \
  \( -size 512x512 xc:none -fill white -draw 'roundrectangle 32,32 479,479 72,72' \) \
  -compose DstIn -composite -compose Over \
  -fill none -stroke '#e0b040' -strokewidth 14 -draw 'roundrectangle 39,39 472,472 66,66' \
  -stroke '#7a5a10' -strokewidth 4 -draw 'roundrectangle 54,54 457,457 54,54' \
  -stroke none -font "$font" -pointsize 360 -gravity center \
  -fill '#3a2a05' -annotate +8+2 'Q' \
  -fill '#f4c850' -annotate +0-6 'Q' \
  -strip "$master"

for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$out/${size}x${size}/apps"
  # Small sizes are sharpened a little so the letter stays readable.
  if [ "$size" -le 32 ]; then sharpen=(-unsharp 0x0.6+0.8+0); else sharpen=(); fi
  convert "$master" -filter Lanczos -resize "${size}x${size}" "${sharpen[@]}" \
    -define png:exclude-chunks=date,time -strip "$out/${size}x${size}/apps/$name.png"
done
