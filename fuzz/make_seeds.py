"""Writes the fuzz targets' seed inputs from the real resources.

fuzz_layout_text: the stored layout text.
fuzz_bmp: each glyph as a bare BMP (first byte 0) and in the stored form (first byte 1, then a
32-bit little-endian byte count and the BMP).
fuzz_packed_bmp (besides the glyphs the build packs): pictures of each depth whose rows take
each of PNG's filters in turn, in the target's uncompressed form ("PBMz", see
fuzz/FuzzPackedBmp.cpp), and a palette form ("PFM1") of such a picture.
fuzz_inflate: the layout text as zlib streams of each level and strategy.
fuzz_deflate_round_trip: the layout text behind the settings bytes of several levels, strategies,
windows and flushes (see fuzz/FuzzDeflateRoundTrip.cpp).
"""
import glob
import os
import struct
import sys
import zlib

resources, out = sys.argv[1], sys.argv[2]
for name in ("fuzz_layout_text", "fuzz_bmp", "fuzz_packed_bmp", "fuzz_inflate", "fuzz_deflate_round_trip"):
    os.makedirs(os.path.join(out, name), exist_ok=True)
with open(os.path.join(resources, "Unit1.dfm"), "rb") as f:
    layout = f.read()
with open(os.path.join(out, "fuzz_layout_text", "Unit1.dfm"), "wb") as f:
    f.write(layout)
for path in sorted(glob.glob(os.path.join(resources, "glyph-*.bmp"))):
    stem = os.path.splitext(os.path.basename(path))[0]
    with open(path, "rb") as f:
        bmp = f.read()
    with open(os.path.join(out, "fuzz_bmp", stem + ".bin"), "wb") as f:
        f.write(b"\0" + bmp)
    with open(os.path.join(out, "fuzz_bmp", stem + "-stored.bin"), "wb") as f:
        f.write(b"\1" + struct.pack("<I", len(bmp)) + bmp)
for level, strategy, name in ((0, zlib.Z_DEFAULT_STRATEGY, "stored"), (1, zlib.Z_DEFAULT_STRATEGY, "fast"),
                              (9, zlib.Z_DEFAULT_STRATEGY, "best"), (9, zlib.Z_FILTERED, "filtered"),
                              (9, zlib.Z_HUFFMAN_ONLY, "huffman"), (9, zlib.Z_RLE, "rle"),
                              (9, zlib.Z_FIXED, "fixed")):
    packer = zlib.compressobj(level, zlib.DEFLATED, 15, 8, strategy)
    with open(os.path.join(out, "fuzz_inflate", name + ".z"), "wb") as f:
        f.write(packer.compress(layout) + packer.flush())
# Settings: level + 10 * strategy; window - 8 + 8 * (memory level - 1); log2(piece) + 16 * flush.
for settings, name in (((9, 7 + 8 * 7, 15), "best"), ((0, 7 + 8 * 7, 15), "stored"),
                       ((29, 7 + 8 * 7, 15), "huffman"), ((39, 0, 15), "rle-small-window"),
                       ((49, 7, 15), "fixed"), ((6, 7 + 8 * 8, 10 + 16 * 2), "sync-flushed"),
                       ((1, 7, 9 + 16 * 4), "block-flushed")):
    with open(os.path.join(out, "fuzz_deflate_round_trip", name + ".bin"), "wb") as f:
        f.write(bytes(settings) + layout)


def filtered(rows, stride, distance):
    """Filter bytes (row r takes filter r % 5), then each row less PNG's prediction."""
    out = bytearray(r % 5 for r in range(len(rows)))
    for r, row in enumerate(rows):
        prior = rows[r - 1] if r else bytes(stride)
        for i in range(stride):
            left = row[i - distance] if i >= distance else 0
            up, corner = prior[i], prior[i - distance] if i >= distance else 0
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            paeth = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            out.append((row[i] - (0, left, up, (left + up) // 2, paeth)[r % 5]) & 0xFF)
    return out


for bits in (1, 4, 8, 24, 32):
    width, height = 23, 10
    stride = (width * bits + 31) // 32 * 4
    colours = 1 << bits if bits <= 8 else 0
    offset = 54 + 4 * colours
    size = offset + stride * height
    head = (b"BM" + struct.pack("<IHHI", size, 0, 0, offset)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 2835, 2835, colours, 0)
            + bytes((i * 53 + 17) & 0xFF for i in range(4 * colours)))
    rows = [bytes((x * 7 + y * 13 + (x * y) % 5) & 0xFF for x in range(stride)) for y in range(height)]
    with open(os.path.join(out, "fuzz_packed_bmp", f"filters-{bits}.pbmz"), "wb") as f:
        f.write(b"PBMz" + struct.pack("<II", size, offset) + head + filtered(rows, stride, max(1, bits // 8)))
# A palette form of a 23 x 10 picture: a byte a pixel, rows padded to 4, distance 1.
width, height = 23, 10
stride = (width + 3) // 4 * 4
rows = [bytes((x * 5 + y * 11) % 40 for x in range(stride)) for y in range(height)]
with open(os.path.join(out, "fuzz_packed_bmp", "palette-form.pfm"), "wb") as f:
    f.write(b"PFM1" + struct.pack("<III", width, height, 0x12345678) + zlib.compress(bytes(filtered(rows, stride, 1)), 9))
