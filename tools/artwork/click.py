#!/usr/bin/env python3
"""Writes the launcher's button click: a 40 ms 16-bit mono PCM wave at 44100 Hz.

usage: click.py OUT.wav

A sharp attack, two short-lived tones and a burst of noise give a crisp
mechanical tick; a cosine taper over the last 15 ms brings it down to exactly
zero, so the sound ends without a pop. The noise comes from a fixed linear
congruential generator, so the file is identical on every run.
"""
import math
import struct
import sys
import wave

RATE = 44100
LENGTH = 0.040        # seconds
TAPER = 0.015         # seconds of cosine fade at the end
SILENT_TAIL = 16      # samples that are exactly zero at the very end
PEAK = 0.80           # of full scale


def samples():
    n = int(RATE * LENGTH)
    seed = 0x1997
    out = []
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        attack = 1.0 - math.exp(-t / 0.0003)
        body = (0.55 * math.sin(2 * math.pi * 3300 * t)
                + 0.30 * math.sin(2 * math.pi * 1450 * t + 0.4)) * math.exp(-t / 0.006)
        snap = 0.45 * noise * math.exp(-t / 0.0015)
        out.append(attack * (body + snap))
    taper = int(RATE * TAPER)
    end = n - SILENT_TAIL
    for i in range(n):
        if i >= end:
            out[i] = 0.0
        elif i >= end - taper:
            k = (i - (end - taper)) / taper
            out[i] *= 0.5 * (1.0 + math.cos(math.pi * k))
    top = max(abs(v) for v in out)
    return [int(round(v / top * PEAK * 32767)) for v in out]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = samples()
    with wave.open(sys.argv[1], "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))


if __name__ == "__main__":
    main()
