#!/usr/bin/env python3
"""Draws a compact disc as an RGBA picture (PAM, P7) for the artwork generator.

usage: disc.py DIAMETER OUT.pam [sheen-angle-degrees]

The disc is worked out pixel by pixel with 4 x 4 supersampling, so the edges
are smooth at every size, and it comes out the same on every run: a silver
data area with the rainbow sheen a pressed disc shows under a lamp, a clear
plastic hub and a see-through centre hole.
"""
import colorsys
import math
import sys

SS = 4  # samples per pixel along each axis


def sample(dx, dy, radius, sheen):
    """Colour (r, g, b, a) in 0..1 of one sample point, relative to the centre."""
    r = math.hypot(dx, dy) / radius
    if r > 1.0 or r < 0.15:
        return (0.0, 0.0, 0.0, 0.0)            # outside, or the centre hole
    if r < 0.23:
        return (0.86, 0.89, 0.92, 0.55)        # clear hub
    if r < 0.25:
        return (0.55, 0.58, 0.62, 1.0)         # moulded ring round the hub
    if r < 0.33:
        return (0.80, 0.82, 0.86, 1.0)         # mirror band
    if r < 0.345:
        return (0.48, 0.50, 0.55, 1.0)         # start of the data area
    if r > 0.965:
        return (0.42, 0.44, 0.48, 1.0)         # outer rim, keeps the disc crisp
    ang = math.atan2(dy, dx)
    # Silver that gets lighter towards the upper left, where the light comes from.
    base = 0.70 + 0.14 * math.cos(ang + math.radians(135))
    # Two rainbow fans on opposite sides, strongest along the sheen angle.
    fan = math.cos(2.0 * (ang - math.radians(sheen)))
    strength = max(0.0, fan) ** 3 * (0.35 + 0.65 * r)
    hue = (r * 1.6 + 0.08 * math.sin(ang * 2)) % 1.0
    cr, cg, cb = colorsys.hsv_to_rgb(hue, 0.85, 1.0)
    mix = 0.72 * strength
    return tuple(min(1.0, max(0.0, (1 - mix) * base + mix * c))
                 for c in (cr, cg, cb)) + (1.0,)


def render(diameter, sheen):
    radius = diameter / 2.0
    rows = []
    for y in range(diameter):
        row = bytearray()
        for x in range(diameter):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    dx = x + (sx + 0.5) / SS - radius
                    dy = y + (sy + 0.5) / SS - radius
                    r, g, b, a = sample(dx, dy, radius, sheen)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                px = [acc[i] / acc[3] for i in range(3)]
            else:
                px = [0.0, 0.0, 0.0]
            row += bytes(int(round(v * 255)) for v in px + [alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    diameter = int(sys.argv[1])
    sheen = float(sys.argv[3]) if len(sys.argv) == 4 else 30.0
    data = render(diameter, sheen)
    header = ("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\n"
              "TUPLTYPE RGB_ALPHA\nENDHDR\n" % (diameter, diameter)).encode()
    with open(sys.argv[2], "wb") as f:
        f.write(header + data)


if __name__ == "__main__":
    main()
