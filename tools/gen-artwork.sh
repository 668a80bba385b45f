#!/usr/bin/env bash
# Makes the launcher's artwork, icon and click sound and writes them into resources/:
#   background.bmp (600 x 450), glyph-*.bmp (73 x 73 each), launcher.ico, Click.dat.
# Everything is drawn from scratch with ImageMagick, the DejaVu fonts and python3,
# and with a given ImageMagick the output is the same byte for byte on every run
# (seeded noise, no timestamps: BMP3 and the hand-written icon and wave carry no
# metadata).
# The generated files are committed, so building the launcher never runs this.
#
# usage: tools/gen-artwork.sh [OUTPUT-FOLDER]     (default: resources/ of this tree)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
helpers="$here/artwork"
out="${1:-$root/resources}"

IM=/usr/bin/convert                     # not just `convert`: only the real ImageMagick will do
FONTDIR=/usr/share/fonts/truetype/dejavu
SANS="$FONTDIR/DejaVuSans.ttf"
SANS_BOLD="$FONTDIR/DejaVuSans-Bold.ttf"
SERIF_BOLD="$FONTDIR/DejaVuSerif-Bold.ttf"

fail() { echo "gen-artwork: $*" >&2; exit 1; }

if ! { [ -x "$IM" ] && "$IM" -version 2>/dev/null | grep -q ImageMagick; }; then
  fail "$IM (ImageMagick) is missing: install the Debian package 'imagemagick'"
fi
for f in "$SANS" "$SANS_BOLD" "$SERIF_BOLD"; do
  [ -r "$f" ] || fail "font $f is missing: install the Debian package 'fonts-dejavu-core'"
done
command -v python3 >/dev/null ||
  fail "python3 is missing: install the Debian package 'python3'"

# One thread: the same pixel arithmetic in the same order on every machine.
export MAGICK_THREAD_LIMIT=1
export LC_ALL=C

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

im() { "$IM" "$@"; }

# Writes a picture as an uncompressed 24-bit bottom-up BMP with a 40-byte header.
save_bmp() { # in out
  im "$1" -strip -alpha off -type TrueColor BMP3:"$2"
}

# A line of text as a trimmed picture with a transparent background.
# text_img OUT FONT SIZE COLOUR TEXT [WIDTH-PERCENT [KERNING]]
# WIDTH-PERCENT narrows the letters: the core DejaVu set has no condensed face.
text_img() {
  local outf=$1 font=$2 size=$3 colour=$4 text=$5 width=${6:-100} kern=${7:-0}
  im -background none -font "$font" -pointsize "$size" -kerning "$kern" \
     -fill "$colour" label:"$text" -trim +repage \
     -resize "${width}%x100%!" "$outf"
}

# Lettering pressed into the tile: a light edge above-left, a dark one below-right.
engrave() { # in out
  im -background none \
     \( "$1" -fill '#fffaf0' -colorize 100 -channel A -evaluate multiply 0.85 +channel -repage -1-1 \) \
     \( "$1" -fill '#2a2418' -colorize 100 -channel A -evaluate multiply 0.6 +channel -repage +1+1 \) \
     \( "$1" -repage +0+0 \) -layers merge +repage "$2"
}

# Puts a layer on a picture. place BASE LAYER GRAVITY GEOMETRY OUT
place() {
  im "$1" "$2" -gravity "$3" -geometry "$4" -compose Over -composite +repage "$5"
}

# ---------------------------------------------------------------- the tile
# Warm sandstone: soft blotches, lit from the upper left, with a five-pixel bevel.
# No pixel-fine grain: it is noise that no compression can shrink, and the program
# carries its pictures compressed. The button draws its own 1-2 pixel frame over the outer edge,
# which still leaves the inner part of the bevel showing.
im -size 73x73 -seed 12 xc:gray50 +noise Random -colorspace Gray -blur 0x4 -normalize \
   +level 28%,72% -colorspace sRGB -type TrueColor +level-colors '#b3a68a,#f6efde' \
   \( -size 73x73 gradient:white-gray72 \) -compose Multiply -composite -compose Over \
   -raise 5 "$tmp/tile.miff"

disc() { # diameter out [sheen angle]
  python3 "$helpers/disc.py" "$1" "$tmp/disc.pam" "${3:-30}"
  im "$tmp/disc.pam" "$2"
}

# ---------------------------------------------------------------- the glyphs
# Install: teal lettering above a compact disc.
text_img "$tmp/t.miff" "$SANS_BOLD" 16 '#007878' "Install" 92
engrave "$tmp/t.miff" "$tmp/t2.miff"
disc 36 "$tmp/d.miff" 35
place "$tmp/tile.miff" "$tmp/t2.miff" North +0+8 "$tmp/g.miff"
place "$tmp/g.miff" "$tmp/d.miff" South +0+8 "$tmp/g.miff"
save_bmp "$tmp/g.miff" "$out/glyph-install.bmp"

# Run: a bold slanted "RUN!".
text_img "$tmp/t.miff" "$SANS_BOLD" 25 '#c0141c' "RUN!" 78
im "$tmp/t.miff" -background none -shear -12x0 -trim +repage "$tmp/t.miff"
engrave "$tmp/t.miff" "$tmp/t2.miff"
place "$tmp/tile.miff" "$tmp/t2.miff" Center +1+0 "$tmp/g.miff"
save_bmp "$tmp/g.miff" "$out/glyph-run.bmp"

# Play CD: lettering above a disc with a musical note in front of it.
text_img "$tmp/t.miff" "$SANS_BOLD" 13 '#1a3690' "PLAY CD" 88
engrave "$tmp/t.miff" "$tmp/t2.miff"
disc 34 "$tmp/d.miff" 120
text_img "$tmp/n.miff" "$SANS_BOLD" 28 '#5a1a78' $'\xe2\x99\xab'   # U+266B, beamed eighth notes
engrave "$tmp/n.miff" "$tmp/n2.miff"
place "$tmp/tile.miff" "$tmp/t2.miff" North +0+8 "$tmp/g.miff"
place "$tmp/g.miff" "$tmp/d.miff" South -5+8 "$tmp/g.miff"
place "$tmp/g.miff" "$tmp/n2.miff" SouthEast +10+9 "$tmp/g.miff"
save_bmp "$tmp/g.miff" "$out/glyph-playcd.bmp"

# Exit: "EXIT" running up diagonally.
text_img "$tmp/t.miff" "$SANS_BOLD" 22 '#a01010' "EXIT"
im "$tmp/t.miff" -background none -rotate -45 +repage "$tmp/t.miff"
engrave "$tmp/t.miff" "$tmp/t2.miff"
place "$tmp/tile.miff" "$tmp/t2.miff" Center +0+0 "$tmp/g.miff"
save_bmp "$tmp/g.miff" "$out/glyph-exit.bmp"

# mTropolis demo: the name and "demo" on two diagonal lines.
text_img "$tmp/t.miff" "$SANS_BOLD" 13 '#4a1f86' "mTropolis" 88
text_img "$tmp/u.miff" "$SANS_BOLD" 15 '#b84e00' "demo" 100
im -background none "$tmp/t.miff" "$tmp/u.miff" -gravity Center -append +repage \
   -rotate -45 +repage "$tmp/t.miff"
engrave "$tmp/t.miff" "$tmp/t2.miff"
place "$tmp/tile.miff" "$tmp/t2.miff" Center +0+0 "$tmp/g.miff"
save_bmp "$tmp/g.miff" "$out/glyph-mtrop.bmp"

# ---------------------------------------------------------------- the background
# Lettering with a top-to-bottom colour gradient, a dark outline and a soft shadow.
# fancy_text OUT FONT SIZE TEXT TOP-COLOUR BOTTOM-COLOUR [WIDTH-PERCENT [KERNING]]
fancy_text() {
  local outf=$1 font=$2 size=$3 text=$4 top=$5 bottom=$6 width=${7:-100} kern=${8:-0}
  text_img "$tmp/ft-mask.miff" "$font" "$size" white "$text" "$width" "$kern"
  local dims; dims=$(im "$tmp/ft-mask.miff" -format '%wx%h' info:)
  im -size "$dims" gradient:"$top-$bottom" -alpha set "$tmp/ft-mask.miff" -compose DstIn -composite \
     -compose Over -background none -bordercolor none -border 8 \
     \( +clone -alpha extract -morphology Dilate Disk:1.4 -background '#0b0618' -alpha shape \) \
     +swap -composite \
     \( +clone -background '#000008' -shadow 75x3+4+4 \) +swap \
     -background none -layers merge +repage "$outf"
}

# Soft shadow the buttons seem to cast: darkens just outside the lower right
# edges of each button's rectangle and nothing under the rectangle itself.
button_shadows=""
for r in "24,24" "504,24" "504,120" "504,216" "504,352"; do
  x=${r%,*}; y=${r#*,}
  button_shadows+=" roundrectangle $((x + 3)),$((y + 3)) $((x + 76)),$((y + 76)) 3,3"
done

# Base: deep blue, lighter at the top, with faint rings echoing the disc. The light
# falls off from top to bottom only, so each row of the base is one colour: that,
# and no grain, keeps the packed picture small.
im -size 600x450 gradient:'#2f4fa6-#070b28' \
   \( -size 600x450 xc:none -fill none -stroke '#ffffff10' -strokewidth 2 \
      -draw "circle 372,228 372,340" -draw "circle 372,228 372,362" \
      -draw "circle 372,228 372,384" -draw "circle 372,228 372,406" \) \
   -compose Over -composite "$tmp/bg.miff"

# The dark band on the right that carries the column of buttons.
im "$tmp/bg.miff" \
   \( -size 120x450 gradient:'#0b1436-#03051a' -alpha set -channel A -evaluate set 90% +channel \) \
   -geometry +480+0 -composite \
   -fill '#5a78c8' -draw "line 480,0 480,449" -fill '#01020a' -draw "line 481,0 481,449" \
   -fill '#22325f' -draw "line 500,320 581,320" -fill '#000000' -draw "line 500,321 581,321" \
   "$tmp/bg.miff"

# A big compact disc right of centre, below the title.
disc 176 "$tmp/bigdisc.miff" 40
im "$tmp/bigdisc.miff" \( +clone -background black -shadow 70x6+6+8 \) +swap \
   -background none -layers merge +repage "$tmp/bigdisc.miff"
place "$tmp/bg.miff" "$tmp/bigdisc.miff" NorthWest +284+140 "$tmp/bg.miff"

# Title.
fancy_text "$tmp/l1.miff" "$SANS_BOLD" 26 "COMPUTER" '#ffffff' '#9fb4e6' 100 7
fancy_text "$tmp/l2.miff" "$SERIF_BOLD" 44 "Zelko & Kolm" '#fff3b0' '#e09a1c' 96
fancy_text "$tmp/l3.miff" "$SANS_BOLD" 112 "97" '#ffb347' '#c8281c' 100 -4
place "$tmp/bg.miff" "$tmp/l1.miff" NorthWest +114+20 "$tmp/bg.miff"
place "$tmp/bg.miff" "$tmp/l2.miff" NorthWest +110+52 "$tmp/bg.miff"
place "$tmp/bg.miff" "$tmp/l3.miff" NorthWest +16+118 "$tmp/bg.miff"
fancy_text "$tmp/l4.miff" "$SANS_BOLD" 18 "CD-ROM" '#ffffff' '#9fb4e6' 100 3
place "$tmp/bg.miff" "$tmp/l4.miff" NorthWest +166+188 "$tmp/bg.miff"
# A thin gold rule under the name.
im "$tmp/bg.miff" -fill '#e0a83a' -draw "rectangle 122,112 436,113" \
   -fill '#00000090' -draw "rectangle 123,114 437,114" "$tmp/bg.miff"

# Subtitle under the big numerals.
text_img "$tmp/s1.miff" "$SANS_BOLD" 17 '#e8eeff' "The Multimedia Collection"
text_img "$tmp/s2.miff" "$SANS" 13 '#aebde6' "Games  ·  Demos  ·  Music  ·  Shareware"
text_img "$tmp/s3.miff" "$SANS" 13 '#aebde6' "for Windows 95 and Windows 3.1"
place "$tmp/bg.miff" "$tmp/s1.miff" NorthWest +26+262 "$tmp/bg.miff"
place "$tmp/bg.miff" "$tmp/s2.miff" NorthWest +26+290 "$tmp/bg.miff"
place "$tmp/bg.miff" "$tmp/s3.miff" NorthWest +26+310 "$tmp/bg.miff"

# Technical support notice along the bottom, on a darker strip left of the band.
im "$tmp/bg.miff" \
   \( -size 480x60 xc:'#02041280' \) -geometry +0+390 -compose Over -composite \
   -fill '#4660a8' -draw "line 0,390 479,390" \
   "$tmp/bg.miff"
text_img "$tmp/n1.miff" "$SANS_BOLD" 11 '#ffd778' "Technical support: Zelko & Kolm hotline 555-0197, Mon-Fri 9:00-17:00" 96
text_img "$tmp/n2.miff" "$SANS" 11 '#c8d2f0' "Fax 555-0198  ·  E-mail support@zelko-kolm.example.com" 96
text_img "$tmp/n3.miff" "$SANS" 11 '#c8d2f0' "www.zelko-kolm.example.com/support  ·  Please have your disc number ready." 96
place "$tmp/bg.miff" "$tmp/n1.miff" NorthWest +16+397 "$tmp/bg.miff"
place "$tmp/bg.miff" "$tmp/n2.miff" NorthWest +16+413 "$tmp/bg.miff"
place "$tmp/bg.miff" "$tmp/n3.miff" NorthWest +16+429 "$tmp/bg.miff"

im "$tmp/bg.miff" -fill '#00000060' -draw "$button_shadows" "$tmp/bg.miff"
save_bmp "$tmp/bg.miff" "$out/background.bmp"

# ---------------------------------------------------------------- the icon
# "ZK" above the hub and "97" below it, white on black, as the lettering mask.
im -size 32x32 xc:black -font "$SANS_BOLD" -pointsize 10 -fill white \
   -gravity North -annotate +0+2 "ZK" -gravity South -annotate +0+2 "97" \
   -colorspace Gray -depth 8 gray:"$tmp/icon-lettering.gray"
python3 "$helpers/icon.py" "$tmp/icon-lettering.gray" "$out/launcher.ico"

# ---------------------------------------------------------------- the click
python3 "$helpers/click.py" "$out/Click.dat"

echo "gen-artwork: wrote background.bmp, 5 glyphs, launcher.ico and Click.dat to $out"
