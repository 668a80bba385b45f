#!/usr/bin/env python3
"""Checks the format of the launcher's artwork, icon and click sound.

usage: check_artwork.py RESOURCES-FOLDER

Every picture must be an uncompressed 24-bit bottom-up Windows BMP with a
40-byte BITMAPINFOHEADER and its exact size, the icon a single 32 x 32 image
in 16 colours with its AND mask, and the click a short 16-bit mono PCM wave
that ends in silence. Prints one line per file, then "N passed, M failed";
exits non-zero if any file is wrong.
"""
import os
import struct
import sys

BITMAPS = {
    "background.bmp": (600, 450),
    "glyph-install.bmp": (73, 73),
    "glyph-run.bmp": (73, 73),
    "glyph-playcd.bmp": (73, 73),
    "glyph-exit.bmp": (73, 73),
    "glyph-mtrop.bmp": (73, 73),
}
ICON = "launcher.ico"
WAVE = "Click.dat"


class Fault(Exception):
    pass


def need(cond, message):
    if not cond:
        raise Fault(message)


# Read by hand: it holds the file to one exact layout (header size, size fields, planes, palette
# count), and PIL opens any BMP variant without reporting those fields.
def check_bmp(data, width, height):
    need(len(data) >= 54, "shorter than the 54 bytes of BMP headers")
    need(data[:2] == b"BM", "no 'BM' signature")
    file_size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    need(file_size == len(data), "header says %d bytes, file has %d" % (file_size, len(data)))
    (hsize, w, h, planes, bpp, compression, image_size,
     _, _, colours_used, _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    need(hsize == 40, "info header is %d bytes, not 40 (BITMAPINFOHEADER)" % hsize)
    need(h > 0, "height %d: not stored bottom-up" % h)
    need((w, h) == (width, height), "%d x %d, not %d x %d" % (w, h, width, height))
    need(planes == 1, "%d planes, not 1" % planes)
    need(bpp == 24, "%d bits per pixel, not 24" % bpp)
    need(compression == 0, "compression %d, not BI_RGB (0)" % compression)
    need(colours_used == 0, "lists %d palette colours; a 24-bit BMP has none" % colours_used)
    stride = (width * 3 + 3) // 4 * 4
    pixels = stride * height
    need(image_size in (0, pixels), "image size field %d, expected %d" % (image_size, pixels))
    need(offset >= 54, "pixel data offset %d lies inside the headers" % offset)
    need(offset + pixels == len(data),
         "pixel data offset %d + %d bytes of pixels != file size %d" % (offset, pixels, len(data)))
    # A real picture, not a blank fill.
    colours = set()
    for y in range(0, height, 3):
        row = offset + y * stride
        for x in range(0, width * 3, 3):
            colours.add(data[row + x:row + x + 3])
    need(len(colours) >= 32, "only %d distinct colours: looks blank" % len(colours))
    return "%d x %d, 24-bit BI_RGB, bottom-up" % (w, h)


# Read by hand: PIL's icon reader reports the directory entry only, and neither the image's own
# header (size, planes, bits, compression, palette) nor its AND mask as stored.
def check_ico(data):
    need(len(data) >= 22, "shorter than an ICONDIR with one entry")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    need(reserved == 0 and kind == 1, "not an icon file (reserved %d, type %d)" % (reserved, kind))
    need(count == 1, "%d images, not 1" % count)
    w, h, ncol, res, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    need((w, h) == (32, 32), "entry is %d x %d, not 32 x 32" % (w, h))
    need(ncol == 16, "entry has %d colours, not 16" % ncol)
    need(res == 0, "entry reserved byte is %d" % res)
    need(bpp in (0, 4), "entry says %d bits per pixel, not 4" % bpp)
    need(offset + size == len(data),
         "image at %d of %d bytes does not end the %d-byte file" % (offset, size, len(data)))
    need(size >= 40, "image shorter than its header")
    (hsize, bw, bh, bplanes, bbpp, compression, _,
     _, _, used, _) = struct.unpack_from("<IiiHHIIiiII", data, offset)
    need(hsize == 40, "image header is %d bytes, not 40" % hsize)
    need((bw, bh) == (32, 64), "bitmap is %d x %d, not 32 x 64 (colours + mask)" % (bw, bh))
    need(bplanes == 1, "%d planes, not 1" % bplanes)
    need(bbpp == 4, "%d bits per pixel, not 4" % bbpp)
    need(compression == 0, "compression %d, not BI_RGB (0)" % compression)
    need(used in (0, 16), "%d palette colours, not 16" % used)
    xor_size = 32 * 32 // 2          # 16 bytes a row, no padding needed
    and_size = 32 * 4                # 32 bits a row
    expected = 40 + 16 * 4 + xor_size + and_size
    need(size == expected, "image is %d bytes; 40 + 64 + 512 + 128 = %d expected" % (size, expected))
    mask = data[offset + expected - and_size:offset + expected]
    need(any(b != 0xFF for b in mask), "AND mask hides every pixel")
    need(any(b != 0x00 for b in mask), "AND mask has no transparent pixel round the disc")
    return "1 image, 32 x 32, 16 colours (4 bpp) with AND mask"


# Read by hand: Python's wave module does not report the RIFF size, byte rate and block align
# held here (Windows' wave player goes by the last two).
def check_wave(data):
    need(len(data) >= 12 and data[:4] == b"RIFF" and data[8:12] == b"WAVE",
         "not a RIFF/WAVE file")
    riff_size = struct.unpack_from("<I", data, 4)[0]
    need(riff_size + 8 == len(data), "RIFF size %d + 8 != file size %d" % (riff_size, len(data)))
    chunks = {}
    pos = 12
    while pos + 8 <= len(data):
        cid, csize = struct.unpack_from("<4sI", data, pos)
        need(pos + 8 + csize <= len(data), "chunk %r runs past the end" % cid)
        chunks.setdefault(cid, data[pos + 8:pos + 8 + csize])
        pos += 8 + csize + (csize & 1)
    need(b"fmt " in chunks, "no 'fmt ' chunk")
    need(b"data" in chunks, "no 'data' chunk")
    fmt = chunks[b"fmt "]
    need(len(fmt) >= 16, "'fmt ' chunk too short")
    tag, channels, rate, byte_rate, align, bits = struct.unpack_from("<HHIIHH", fmt, 0)
    need(tag == 1, "format %d, not PCM (1)" % tag)
    need(channels == 1, "%d channels, not mono" % channels)
    need(bits == 16, "%d bits a sample, not 16" % bits)
    need(rate in (22050, 44100), "%d Hz, not 22050 or 44100" % rate)
    need(align == 2 and byte_rate == rate * 2, "block align / byte rate do not fit 16-bit mono")
    pcm = chunks[b"data"]
    need(len(pcm) % 2 == 0, "odd number of data bytes")
    samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
    ms = 1000.0 * len(samples) / rate
    need(10 <= ms <= 150, "lasts %.1f ms, not 10-150 ms" % ms)
    need(all(s == 0 for s in samples[-4:]), "does not end at zero: last samples %r" % (samples[-4:],))
    peak = max(abs(s) for s in samples)
    need(peak >= 8192, "peak %d is too quiet (under a quarter of full scale)" % peak)
    return "PCM 16-bit mono %d Hz, %.1f ms, peak %d, ends at zero" % (rate, ms, peak)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    checks = [(name, lambda d, s=size: check_bmp(d, *s)) for name, size in BITMAPS.items()]
    checks += [(ICON, check_ico), (WAVE, check_wave)]
    passed = failed = 0
    for name, check in checks:
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
            summary = check(data)
        except OSError as e:
            print("FAIL %s: cannot read: %s" % (name, e.strerror))
            failed += 1
        except (Fault, struct.error) as e:
            print("FAIL %s: %s" % (name, e))
            failed += 1
        else:
            print("ok   %s: %s (%d bytes)" % (name, summary, len(data)))
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
