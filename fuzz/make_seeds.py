"""Writes the fuzz targets' seed inputs from the real resources.

fuzz_layout_text: the stored layout text.
fuzz_bmp: each glyph as a bare BMP (first byte 0) and in the stored form (first byte 1, then a
32-bit little-endian byte count and the BMP).
"""
import glob
import os
import struct
import sys

resources, out = sys.argv[1], sys.argv[2]
for name in ("fuzz_layout_text", "fuzz_bmp"):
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
