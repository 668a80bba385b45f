"""Writes the inputs kept for the decoder's fuzz targets that their runs do not come upon: in
inflate/, zlib streams that zlib's encoder does not write, or writes only for large inputs;

distances-30-codes.z     a dynamic block whose distance code has all 30 codes (its header's
                         count at its largest), with a copy from each distance code
stored-ring-wrap.z       a stored block of 33,000 bytes, longer than the decoder's ring of output
                         (32 KB and 8 bytes), then copies from 32,768 and 32,767 back across it
one-bit-distance-code.z  a dynamic block whose distance code is one code of one bit (deflate
                         allows it; zlib's encoder always writes two)
one-bit-literal-code.z   a dynamic block whose literal code is the end-of-block code alone, of
                         one bit
one-bit-code-unused.z    the unused code of a one-bit distance code: damaged
preset-dictionary.z      a header asking for a preset dictionary, then nothing: the decoder
                         refuses it at once, zlib first waits for the dictionary's checksum
no-length-codes.z        a dynamic block whose code-length code has no codes, then nothing:
                         the decoder refuses it at once, zlib first reads its code lengths

and in deflate/, settings and data for zlib's encoder:

stored-ring-wrap.bin     level 0, 40,000 bytes: stored blocks that go round the decoder's ring

    python3 fuzz/make_hand_streams.py tests/fuzz-regressions
"""
import os
import sys
import zlib

LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
               131, 163, 195, 227, 258]
DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025,
                 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577]
ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]


class Bits:
    """A deflate bit stream behind a zlib header: values first bit lowest, Huffman codes first
    bit highest."""

    def __init__(self):
        self.out = bytearray(b"\x78\x01")
        self.used = 8

    def bits(self, value, n):
        for i in range(n):
            if self.used == 8:
                self.out.append(0)
                self.used = 0
            self.out[-1] |= ((value >> i) & 1) << self.used
            self.used += 1
        return self

    def code(self, code, n):
        for i in range(n - 1, -1, -1):
            self.bits(code >> i, 1)
        return self

    def align(self):
        self.used = 8
        return self

    def finish(self, output):
        return bytes(self.out) + zlib.adler32(output).to_bytes(4, "big")


def fixed_literal(w, byte):
    if byte < 144:
        w.code(0x30 + byte, 8)
    else:
        w.code(0x190 + byte - 144, 9)


def fixed_copy(w, length, distance):
    code = max(i for i, base in enumerate(LENGTH_BASE) if base <= length)
    if length == 258:
        code = 28
    symbol = 257 + code
    if symbol < 280:
        w.code(symbol - 256, 7)
    else:
        w.code(0xC0 + symbol - 280, 8)
    extra = [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [0]
    w.bits(length - LENGTH_BASE[code], extra[code])
    d = max(i for i, base in enumerate(DISTANCE_BASE) if base <= distance)
    w.code(d, 5)
    w.bits(distance - DISTANCE_BASE[d], max(0, d // 2 - 1))


def noise(n, seed):
    out = bytearray()
    for _ in range(n):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(seed >> 16 & 0xFF)
    return out


def stored(w, data):
    w.bits(0, 1).bits(0, 2).align()
    w.out += len(data).to_bytes(2, "little") + (len(data) ^ 0xFFFF).to_bytes(2, "little") + data


def distances_30_codes():
    # 25,000 stored bytes, then a dynamic block whose distance code has 30 codes (0 and 1 of four
    # bits, the rest of five) and a copy of 3 bytes from each one's nearest distance. Its literal
    # code: 0-225 of eight bits, 226-285 of nine; its code-length code: 4, 5, 8 and 9 of two bits.
    data = noise(25000, 5)
    w = Bits()
    stored(w, data)
    w.bits(1, 1).bits(2, 2).bits(286 - 257, 5).bits(30 - 1, 5).bits(12 - 4, 4)
    for symbol in ORDER[:12]:
        w.bits(2 if symbol in (4, 5, 8, 9) else 0, 3)
    length_code = {4: 0b00, 5: 0b01, 8: 0b10, 9: 0b11}
    for symbol in range(286):
        w.code(length_code[8 if symbol < 226 else 9], 2)
    for d in range(30):
        w.code(length_code[4 if d < 2 else 5], 2)
    out = bytearray(data)
    for d, base in enumerate(DISTANCE_BASE):
        w.code(452 + 257 - 226, 9)  # length 3
        w.code(d, 4) if d < 2 else w.code(4 + d - 2, 5)
        w.bits(0, max(0, d // 2 - 1))
        for _ in range(3):
            out.append(out[-base])
    w.code(452 + 256 - 226, 9)
    return w.finish(bytes(out))


def stored_ring_wrap():
    data = noise(33000, 9)
    w = Bits()
    stored(w, data)
    w.bits(1, 1).bits(1, 2)
    out = bytearray(data)
    for length, distance in ((258, 32768), (3, 32767), (258, 32767), (100, 1)):
        fixed_copy(w, length, distance)
        for _ in range(length):
            out.append(out[-distance])
    w.code(0, 7)
    return w.finish(bytes(out))


def one_bit_codes(literal_only, unused):
    # Code-length code: 18 one bit (0), 0 two bits (10), 1 and 2 three bits (110, 111).
    w = Bits().bits(1, 1).bits(2, 2).bits(258 - 257, 5).bits(0, 5).bits(18 - 4, 4)
    lengths = {16: 0, 17: 0, 18: 1, 0: 2, 1: 3, 2: 3}
    for symbol in ORDER[:18]:
        w.bits(lengths.get(symbol, 0), 3)
    code = {0: (0b10, 2), 1: (0b110, 3), 2: (0b111, 3)}

    def zeros(n):
        w.code(0, 1).bits(n - 11, 7)

    if literal_only:
        # End of block alone, one bit; no length code; one distance code of one bit (unused).
        zeros(138), zeros(118)
        w.code(*code[1])  # 256
        w.code(*code[0])  # 257
        w.code(*code[1])  # the distance code
        w.code(0, 1)  # end of block
        return w.finish(b"")
    # 'A' one bit, end of block and length 3 two bits each, one distance code of one bit.
    zeros(65)
    w.code(*code[1])  # 'A'
    zeros(138), zeros(52)
    w.code(*code[2]), w.code(*code[2])  # 256, 257
    w.code(*code[1])  # the distance code
    w.code(0, 1).code(0b11, 2).code(0, 1)  # 'A', then 3 from 1 back: AAAA
    if unused:
        w.code(0, 1).code(0b11, 2).code(1, 1)  # the distance code's unused code
    w.code(0b10, 2)
    return w.finish(b"AAAA")


def main():
    root = sys.argv[1]
    out = os.path.join(root, "inflate")
    os.makedirs(out, exist_ok=True)
    streams = {
        "distances-30-codes.z": distances_30_codes(),
        "stored-ring-wrap.z": stored_ring_wrap(),
        "one-bit-distance-code.z": one_bit_codes(False, False),
        "one-bit-literal-code.z": one_bit_codes(True, False),
        "one-bit-code-unused.z": one_bit_codes(False, True),
        "preset-dictionary.z": bytes((0x78, 0xBB)),
        "no-length-codes.z": bytes(Bits().bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4).bits(0, 12).out),
    }
    for name, stream in streams.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(stream)
    # Settings (see fuzz/FuzzDeflateRoundTrip.cpp): level 0, a window of 32 KB, memory level 8,
    # pieces of 32 KB without flushes.
    os.makedirs(os.path.join(root, "deflate"), exist_ok=True)
    with open(os.path.join(root, "deflate", "stored-ring-wrap.bin"), "wb") as f:
        f.write(bytes((0, 7 + 8 * 7, 15)) + noise(40000, 3))


if __name__ == "__main__":
    main()
