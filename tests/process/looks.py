"""What the launcher window looks like: its buttons, each its glyph in a plain raised frame, lit (the
pointer over it) with the red ring, or pressed and lit in the pressed frame with its glyph one pixel
right and down, checked pixel for pixel on a picture of the screen or of the window. The buttons
are read from the stored layout, so that every button that it holds is checked."""
import os
import re
import subprocess
import tempfile

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "resources")
LAYOUT = os.path.join(RESOURCES, "Unit1.dfm")
WINDOW_SIZE = (600, 450)
SIZE = 73  # every button is 73 x 73, its glyph too


def layout_buttons(path=LAYOUT):
    """The buttons (THighlightButton objects) of the stored layout, in its order: (name, left, top,
    glyph file). Only the lines these need are read: an object's first line, and its Left, Top,
    Width, Height and Glyph.Data; a button of another size, or without its glyph file, is an
    error here."""
    buttons, current = [], None
    with open(path, encoding="latin-1") as layout:
        for number, line in enumerate(layout, 1):
            words = line.strip()
            if (m := re.fullmatch(r"(?i:object)\s+(\w+)\s*:\s*(\w+)", words)):
                current = {"name": m[1], "line": number} if m[2] == "THighlightButton" else None
                if current:
                    buttons.append(current)
            elif current and (m := re.fullmatch(r"(Left|Top|Width|Height)\s*=\s*(-?\d+)", words)):
                current[m[1]] = int(m[2])
            elif current and (m := re.fullmatch(r"Glyph\.Data\s*=\s*(?i:file)\s+'([^']*)'", words)):
                current["glyph"] = m[1]
            elif re.fullmatch(r"(?i:end)", words):
                current = None
    for b in buttons:
        missing = [k for k in ("Left", "Top", "Width", "Height", "glyph") if k not in b]
        if missing or (b["Width"], b["Height"]) != (SIZE, SIZE):
            raise ValueError(f"{path} line {b['line']}: button {b['name']} lacks {missing} or is not {SIZE} x {SIZE}")
    if not buttons:
        raise ValueError(f"{path}: no THighlightButton")
    return [(b["name"], b["Left"], b["Top"], b["glyph"]) for b in buttons]


BUTTONS = layout_buttons()  # name, place in the window, glyph file
BLACK = (0, 0, 0)
RED = (255, 0, 0)  # HighlightColor clRed


def read_bmp(path):
    """The pixels of a picture file as rows of (r, g, b), top row first: ImageMagick reads it, as it
    reads the screenshots."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True,
                          timeout=60).stdout
    width, height = (int(v) for v in size.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                         timeout=60).stdout
    if len(raw) != width * height * 3:
        raise ValueError(f"{path}: {len(raw)} bytes of pixels for {width} x {height}")
    stride = width * 3
    return [[tuple(raw[at:at + 3]) for at in range(row * stride, (row + 1) * stride, 3)] for row in range(height)]


class Picture:
    """The pixels of a picture file (a screenshot) as (r, g, b), of the size it must have."""

    def __init__(self, path, width, height):
        self.path, self.width, self.height = path, width, height
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                             timeout=60).stdout
        if len(raw) != width * height * 3:
            raise AssertionError(f"{path}: {len(raw)} bytes of pixels for a {width} x {height} picture")
        self.raw = raw

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])


def system_colours(env, scratch):
    """The system colours by registry name of the Wine prefix that env names (what GetSysColor
    answers there)."""
    # Output through a file: a Wine program's output is never read through a pipe (see harness).
    with tempfile.TemporaryFile(mode="w+", dir=scratch) as out:
        subprocess.run(["wine", "reg", "query", "HKCU\\Control Panel\\Colors"], env=env, stdout=out,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        out.seek(0)
        colours = {}
        for line in out:
            parts = line.split()
            if len(parts) == 5 and parts[1] == "REG_SZ":
                colours[parts[0]] = tuple(int(v) for v in parts[2:])
    return colours


PLAIN, LIT, PRESSED_LIT = "hlPlain", "hlLit", "hlPressedLit"


def expected_button(glyph, look, shadow, light):
    """The 73 x 73 pixels of a button whose glyph is at (0, 0) at rest, in the look given."""
    last = SIZE - 1
    # Pressed and lit, the glyph (OffsetOnDown) moves one pixel right and down; the frame then
    # covers the row and column it leaves, and what moved past the button's edge is cut off.
    shift = 1 if look == PRESSED_LIT else 0
    want = [[glyph[max(y - shift, 0)][max(x - shift, 0)] for x in range(SIZE)] for y in range(SIZE)]

    def bevel(inset, top, bottom):
        lo, hi = inset, last - inset  # first and last column (and row) of the ring
        for i in range(lo, hi):      # top colour: left column and top row, short of the far corners
            want[i][lo] = top
            want[lo][i] = top
        for i in range(lo, hi + 1):  # bottom colour: right column and bottom row, corners included
            want[i][hi] = bottom
            want[hi][i] = bottom

    # The outer ring: the right column and bottom row (black when raised, btnhighlight when
    # pressed), then btnshadow over the top row and left column.
    for i in range(1, SIZE):
        want[i][last] = light if look == PRESSED_LIT else BLACK
        want[last][i] = light if look == PRESSED_LIT else BLACK
    for i in range(SIZE):
        want[0][i] = shadow
        want[i][0] = shadow
    if look == PRESSED_LIT:
        # Inside it a black/btnshadow bevel, then a btnshadow line inside its top and left.
        bevel(1, BLACK, shadow)
        for i in range(3, last - 1):
            want[2][i] = shadow
        for i in range(2, last - 2):
            want[i][2] = shadow
    elif look == LIT:
        bevel(1, RED, RED)
        bevel(2, light, shadow)
    else:
        bevel(1, light, shadow)
    return want


class ButtonLooks:
    """The expected looks of the buttons with the system colours of a Wine prefix."""

    def __init__(self, colours):
        self.shadow, self.light = colours["ButtonShadow"], colours["ButtonHilight"]
        if self.shadow == self.light:
            raise AssertionError(f"button shadow and light are the same colour {self.shadow}")
        self.glyphs = {name: read_bmp(os.path.join(RESOURCES, file)) for name, _, _, file in BUTTONS}

    def differences(self, picture, window, name, look):
        """Where the button on the picture (whose window's top-left is at window) differs from its
        expected look: a few places, and a count; empty when it shows it."""
        left, top = next((window[0] + x, window[1] + y) for n, x, y, _ in BUTTONS if n == name)
        want = expected_button(self.glyphs[name], look, self.shadow, self.light)
        found = [(x, y, picture.at(left + x, top + y), want[y][x])
                 for y in range(SIZE) for x in range(SIZE) if picture.at(left + x, top + y) != want[y][x]]
        if not found:
            return ""
        shown = "; ".join(f"({x},{y}) shows {got} not {expected}" for x, y, got, expected in found[:6])
        return f"{name} {look}: {len(found)} pixels differ: {shown}"

    def all_differences(self, picture, window, looks=None):
        """The differences of every button: looks maps a button's name to its look, the others
        show hlPlain."""
        looks = looks or {}
        return [d for name, _, _, _ in BUTTONS if (d := self.differences(picture, window, name, looks.get(name, PLAIN)))]
