#!/usr/bin/env python3
"""Writes the launcher's program icon: one 32 x 32 image in 16 colours (4 bpp).

usage: icon.py LETTERING.gray OUT.ico

LETTERING.gray is 32 x 32 bytes of 8-bit grey (white lettering on black) that
the generator renders with the DejaVu font; this script draws a compact disc
in the standard 16-colour Windows palette, sets the lettering on it ("ZK" in
navy above the hub, "97" in red below) and writes the .ico by hand: an
ICONDIR, one entry, a BITMAPINFOHEADER of double height, the palette, the
4-bit colour bitmap and the 1-bit AND mask, all bottom-up.
"""
import math
import struct
import sys

SIZE = 32
PALETTE = [  # the standard Windows 16-colour palette, in index order
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GREY = 0, 4, 7, 8
RED, YELLOW, AQUA, WHITE = 9, 11, 14, 15

RADIUS = 15.6
HOLE = 2.2
HUB = 4.6


def coverage(x, y, inside):
    """Share of 4 x 4 sample points of pixel (x, y) for which inside(dx, dy) holds."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            dx = x + (sx + 0.5) / 4 - SIZE / 2
            dy = y + (sy + 0.5) / 4 - SIZE / 2
            hits += inside(dx, dy)
    return hits / 16


def disc_colour(x, y):
    """Palette index of the bare disc at pixel (x, y), or None where it is clear."""
    if coverage(x, y, lambda dx, dy: HOLE <= math.hypot(dx, dy) <= RADIUS) < 0.5:
        return None
    dx, dy = x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2
    r = math.hypot(dx, dy)
    if r > RADIUS - 1.2:
        return GREY                    # rim
    if r < HOLE + 1.0:
        return GREY                    # edge of the centre hole
    if r < HUB:
        return WHITE                   # mirror band round the hub
    if r < HUB + 0.9:
        return GREY
    # Rainbow fans left and right of the hub, clear of the lettering.
    ang = math.degrees(math.atan2(-dy, dx)) % 180.0
    if (ang < 12 or ang >= 168) and HUB + 1.5 < r < RADIUS - 2.0:
        sweep = (ang + 12) % 180.0            # 0..24 across each fan
        return (AQUA, WHITE, YELLOW)[min(2, int(sweep / 8))]
    return SILVER


def build(lettering):
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            c = disc_colour(x, y)
            ink = lettering[y * SIZE + x]
            if c is not None and ink >= 100:
                c = NAVY if y < SIZE // 2 else RED
            row.append(c)
        pixels.append(row)
    return pixels


# Written by hand: PIL writes an icon's image as PNG, or as 1, 8, 24 or 32 bits with an empty AND
# mask; not the 16-colour (4-bit) image with its transparency mask that Windows 95 shows.
def ico_bytes(pixels):
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):             # bitmaps are stored bottom-up
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else BLACK
            lo = row[x + 1] if row[x + 1] is not None else BLACK
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (row[x] is None)  # 1 = transparent
        mask += bits.to_bytes(SIZE // 8, "big")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return icondir + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        lettering = f.read()
    if len(lettering) != SIZE * SIZE:
        sys.exit("icon.py: %s must hold %d bytes" % (sys.argv[1], SIZE * SIZE))
    with open(sys.argv[2], "wb") as f:
        f.write(ico_bytes(build(lettering)))


if __name__ == "__main__":
    main()
