#!/usr/bin/env python3
"""Makes docs/launcher.png, the README's picture of the launcher window: its plain look, and the
Run button lit (the pointer over it) and pressed, enlarged beside it.

    tools/readme-picture.py

It runs the paint test (tests/process/test_paint.py, through tools/test.sh) on the x86_64 build
under Wine and composes the picture from the screenshots that test keeps of the whole screen,
the same ones that the 32-bit stage compares, pixel for pixel, with the i686 build's. The PNG
file carries no date: made again from the same looks, it is the same file.
"""
import os
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.join(SOURCE, "tests", "process"))
from looks import BUTTONS, SIZE, WINDOW_SIZE  # noqa: E402
from test_paint import WINDOW  # noqa: E402

SHOTS = os.path.join(SOURCE, "build", "x64", "process-work", "screenshots")
PICTURE = os.path.join(SOURCE, "docs", "launcher.png")
MARGIN = 12  # of the window around the enlarged button
ZOOM = 2
FONT = ["-font", "DejaVu-Sans", "-pointsize", "14"]
PNG_WITHOUT_DATE = ["-strip", "-define", "png:exclude-chunks=date,time"]


def convert(*args):
    subprocess.run(["convert", *args], check=True, timeout=120)


def labelled(source, crop, zoom, label, target):
    """A part of a screenshot (crop: width, height, left, top), enlarged zoom times without
    smoothing, with its label below."""
    w, h, x, y = crop
    convert(source, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-filter", "point", "-resize", f"{zoom * 100}%",
            "-background", "white", *FONT, "label:" + label, "-gravity", "center", "-append",
            "-bordercolor", "white", "-border", "6", target)
    return target


def main():
    subprocess.run(["bash", os.path.join(SOURCE, "tools", "test.sh"), "-R", r"^process\.test_paint$"], check=True)
    run = next((x, y) for name, x, y, _ in BUTTONS if name == "RunButton")
    window = (*WINDOW_SIZE, *WINDOW)
    button = (SIZE + 2 * MARGIN, SIZE + 2 * MARGIN, WINDOW[0] + run[0] - MARGIN, WINDOW[1] + run[1] - MARGIN)
    with tempfile.TemporaryDirectory() as parts:
        plain = labelled(os.path.join(SHOTS, "launcher-buttons-plain.png"), window, 1,
                         "The launcher window, plain", os.path.join(parts, "plain.png"))
        lit = labelled(os.path.join(SHOTS, "launcher-run-lit.png"), button, ZOOM,
                       "Run lit: the pointer over it", os.path.join(parts, "lit.png"))
        pressed = labelled(os.path.join(SHOTS, "launcher-run-pressed.png"), button, ZOOM,
                           "Run pressed", os.path.join(parts, "pressed.png"))
        os.makedirs(os.path.dirname(PICTURE), exist_ok=True)
        convert("-background", "white", plain, "(", lit, pressed, "-gravity", "center", "-append", ")",
                "-gravity", "north", "+append", *PNG_WITHOUT_DATE, PICTURE)
    print(f"picture: {PICTURE}")


if __name__ == "__main__":
    main()
