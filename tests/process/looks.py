"""What the launcher window looks like: its five buttons, each its glyph in a plain raised frame or,
lit (the pointer over it), with the red ring, checked pixel for pixel on a picture of the screen
or of the window."""
import os
import subprocess
import tempfile

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "resources")
WINDOW_SIZE = (600, 450)
SIZE = 73  # every button is 73 x 73, its glyph too
BUTTONS = [  # name, place in the window, glyph file
    ("InstallButton", 504, 24, "glyph-install.bmp"),
    ("RunButton", 504, 120, "glyph-run.bmp"),
    ("PlayMusicButton", 504, 216, "glyph-playcd.bmp"),
    ("ExitButton", 504, 352, "glyph-exit.bmp"),
    ("MTROP", 24, 24, "glyph-mtrop.bmp"),
]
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


def expected_button(glyph, lit, shadow, light):
    """The 73 x 73 pixels of a button with its glyph at (0, 0), in hlLit or else hlPlain, as rows."""
    last = SIZE - 1
    want = [[glyph[y][x] for x in range(SIZE)] for y in range(SIZE)]

    def bevel(inset, top, bottom):
        lo, hi = inset, last - inset  # first and last column (and row) of the ring
        for i in range(lo, hi):      # top colour: left column and top row, short of the far corners
            want[i][lo] = top
            want[lo][i] = top
        for i in range(lo, hi + 1):  # bottom colour: right column and bottom row, corners included
            want[i][hi] = bottom
            want[hi][i] = bottom

    # The raised frame's outer ring: black right column and bottom row, then btnshadow over the top
    # row and left column; inside it the highlight ring when lit, then the bevel.
    for i in range(1, SIZE):
        want[i][last] = BLACK
        want[last][i] = BLACK
    for i in range(SIZE):
        want[0][i] = shadow
        want[i][0] = shadow
    if lit:
        bevel(1, RED, RED)
        bevel(2, light, shadow)
    else:
        bevel(1, light, shadow)
    return want


class ButtonLooks:
    """The expected looks of the five buttons with the system colours of a Wine prefix."""

    def __init__(self, colours):
        self.shadow, self.light = colours["ButtonShadow"], colours["ButtonHilight"]
        if self.shadow == self.light:
            raise AssertionError(f"button shadow and light are the same colour {self.shadow}")
        self.glyphs = {name: read_bmp(os.path.join(RESOURCES, file)) for name, _, _, file in BUTTONS}

    def differences(self, picture, window, name, lit):
        """Where the button on the picture (whose window's top-left is at window) differs from its
        expected look: a few places, and a count; empty when it shows it."""
        left, top = next((window[0] + x, window[1] + y) for n, x, y, _ in BUTTONS if n == name)
        want = expected_button(self.glyphs[name], lit, self.shadow, self.light)
        found = [(x, y, picture.at(left + x, top + y), want[y][x])
                 for y in range(SIZE) for x in range(SIZE) if picture.at(left + x, top + y) != want[y][x]]
        if not found:
            return ""
        shown = "; ".join(f"({x},{y}) shows {got} not {expected}" for x, y, got, expected in found[:6])
        return f"{name} {'hlLit' if lit else 'hlPlain'}: {len(found)} pixels differ: {shown}"

    def all_differences(self, picture, window, lit_name=None):
        """The differences of every button (lit_name hlLit, the others hlPlain)."""
        return [d for name, _, _, _ in BUTTONS if (d := self.differences(picture, window, name, name == lit_name))]
