#!/bin/bash
# Makes docs/palette.png, the README's picture of the launcher's pictures at 256 colours: a part of
# the background side by side as the 24-bit original, as the system's 20 static colours show it (a
# 24-bit picture drawn on a palette-based screen without a palette of its own), and as the program
# shows it (its pictures' palette). Both are made by the program's own conversion (the nearest
# colour of the palette, classlib/PaletteMap.cpp, through tools/mkpalette.cpp), and it prints each
# picture's PSNR against its original for the system's 20 colours, the VGA's 16 and the program's
# palette: the figures of the README.
#
# usage: tools/palette-picture.sh [BUILD_DIR]   (default build/x64, whose build made the palette)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/x64}
palette=$build/pictures/picture.pal
[ -f "$palette" ] || { echo "no $palette: build first (cmake --build --preset x64)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -Iclasslib tools/mkpalette.cpp classlib/PaletteMap.cpp classlib/BmpFile.cpp classlib/SysUtils.cpp \
    -o "$work/mkpalette"

# A palette file (blue, green, red, zero an entry) of colours given as RRGGBB.
palette_of() {
  local out=$1 colour
  shift
  : >"$out"
  for colour in "$@"; do
    printf "\\x${colour:4:2}\\x${colour:2:2}\\x${colour:0:2}\\x00" >>"$out"
  done
}
# The 16 colours of the VGA, then the four more of the 20 that Windows keeps in every palette.
vga=(000000 800000 008000 808000 000080 800080 008080 c0c0c0 808080 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff ffffff)
palette_of "$work/vga.pal" "${vga[@]}"
palette_of "$work/static.pal" "${vga[@]}" c0dcc0 a6caf0 fffbf0 a0a0a4

for set in static vga ours; do
  echo "PSNR against the 24-bit original, $set:"
  for picture in resources/background.bmp resources/glyph-*.bmp; do
    table=$work/$set.pal
    [ $set = ours ] && table=$palette
    printf '  '
    "$work/mkpalette" --map "$table" "$picture" "$work/$set-$(basename "$picture" .bmp).ppm"
  done
done

crop=(-crop 320x240+0+0 +repage)
label() { convert "$1" "${crop[@]}" -background white -gravity south -splice 0x22 -font DejaVu-Sans -pointsize 14 \
                  -annotate +0+3 "$2" "$3"; }
label resources/background.bmp "24-bit original" "$work/a.png"
label "$work/static-background.ppm" "the system's 20 colours" "$work/b.png"
label "$work/ours-background.ppm" "the pictures' palette ($(( $(stat -c %s "$palette") / 4 )) colours)" "$work/c.png"
convert "$work/a.png" "$work/b.png" "$work/c.png" -bordercolor white -border 4x0 +append -strip -define png:exclude-chunks=date,time \
        docs/palette.png
echo "docs/palette.png"
