"""The launcher's five buttons on the real screen: each shows its plain raised frame around its
glyph, the pointer over one lights it with the red ring, and a press shows the pressed look.

Each look is kept as a screenshot of the whole screen (TEST_WORK_DIR/screenshots), which
tools/test32.sh compares with the other build's, pixel for pixel."""
import os
import struct
import subprocess
import tempfile

from harness import WORK_DIR, BenchTestCase, wait_until

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "resources")
WINDOW = (100, 62)  # the launcher window's top-left on an 800 x 600 screen
SIZE = 73           # every button is 73 x 73, its glyph too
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
    """The pixels of an uncompressed 24-bit BMP file as rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    (offset,) = struct.unpack_from("<I", data, 10)
    width, height, _planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0:
        raise ValueError(f"{path}: {bits} bits, compression {compression}; expected plain 24-bit")
    rows, stride = abs(height), (width * 3 + 3) & ~3
    picture = []
    for row in range(rows):
        stored = rows - 1 - row if height > 0 else row  # bottom-up unless the height is negative
        at = offset + stored * stride
        picture.append([(data[at + 3 * c + 2], data[at + 3 * c + 1], data[at + 3 * c]) for c in range(width)])
    return picture


class Screen:
    """One screenshot: saved as a picture file, and its pixels as (r, g, b)."""

    def __init__(self, bench, path):
        self.path = bench.screenshot(path)
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                             timeout=60).stdout
        self.width, self.height = bench.width, bench.height
        if len(raw) != self.width * self.height * 3:
            raise AssertionError(f"{path}: {len(raw)} bytes of pixels for a {self.width} x {self.height} screen")
        self.raw = raw

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])


def system_colours(bench):
    """The Wine prefix's system colours by registry name (what GetSysColor answers there)."""
    # Output through a file: a Wine program's output is never read through a pipe (see harness).
    with tempfile.TemporaryFile(mode="w+", dir=bench.scratch) as out:
        subprocess.run(["wine", "reg", "query", "HKCU\\Control Panel\\Colors"], env=bench.env, stdout=out,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
        out.seek(0)
        colours = {}
        for line in out:
            parts = line.split()
            if len(parts) == 5 and parts[1] == "REG_SZ":
                colours[parts[0]] = tuple(int(v) for v in parts[2:])
    return colours


def expected_button(glyph, lit, shadow, light):
    """The 73 x 73 pixels of a button with its glyph at (0, 0), plain or lit, as rows."""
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

    # Outer ring: black right column and bottom row, then btnshadow over the top row and left column.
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


class Buttons(BenchTestCase):
    maxDiff = None

    def setUp(self):
        super().setUp()
        self.proc = self.bench.start_launcher()
        form = self.launcher_window()
        self.assertEqual((form["left"], form["top"]), WINDOW)
        colours = system_colours(self.bench)
        self.shadow, self.light = colours["ButtonShadow"], colours["ButtonHilight"]
        self.assertNotEqual(self.shadow, self.light)
        self.glyphs = {name: read_bmp(os.path.join(RESOURCES, file)) for name, _, _, file in BUTTONS}
        self.shots = os.path.join(WORK_DIR, "screenshots")
        os.makedirs(self.shots, exist_ok=True)

    def differences(self, screen, name, lit):
        """Where the button on the screen differs from its expected look: a few places, and a count."""
        left, top = next((WINDOW[0] + x, WINDOW[1] + y) for n, x, y, _ in BUTTONS if n == name)
        want = expected_button(self.glyphs[name], lit, self.shadow, self.light)
        found = [(x, y, screen.at(left + x, top + y), want[y][x])
                 for y in range(SIZE) for x in range(SIZE) if screen.at(left + x, top + y) != want[y][x]]
        if not found:
            return ""
        shown = "; ".join(f"({x},{y}) shows {got} not {expected}" for x, y, got, expected in found[:6])
        return f"{name} {'lit' if lit else 'plain'}: {len(found)} pixels differ: {shown}"

    def wait_for_look(self, file, lit_name=None):
        """Screenshots until every button shows its expected look (lit_name lit, the others plain);
        returns the last screenshot and the differences left when the wait ran out."""
        path = os.path.join(self.shots, file)
        state = {}

        def settled():
            state["screen"] = Screen(self.bench, path)
            state["diff"] = [d for name, _, _, _ in BUTTONS
                             if (d := self.differences(state["screen"], name, name == lit_name))]
            return not state["diff"]

        try:
            wait_until(settled, timeout=20, interval=0.2, what="the buttons' look")
        except AssertionError:
            pass  # the differences below say what is wrong
        print(f"screenshot: {path}")
        return state["screen"], state["diff"]

    def test_every_button_shows_its_plain_frame_around_its_glyph(self):
        self.bench.move(1, 1)  # away from the window
        _, diff = self.wait_for_look("launcher-buttons-plain.png")
        self.assertEqual(diff, [])

    def test_pointer_over_a_button_lights_it_with_the_red_ring(self):
        self.bench.move(1, 1)
        _, diff = self.wait_for_look("launcher-buttons-plain.png")
        self.assertEqual(diff, [])
        run = next(b for b in BUTTONS if b[0] == "RunButton")
        self.bench.move(WINDOW[0] + run[1] + SIZE // 2, WINDOW[1] + run[2] + SIZE // 2)
        _, diff = self.wait_for_look("launcher-run-lit.png", lit_name="RunButton")
        self.assertEqual(diff, [])

    def test_press_on_a_button_shows_its_pressed_look_and_leaves_the_others_plain(self):
        run = next(b for b in BUTTONS if b[0] == "RunButton")
        self.bench.move(WINDOW[0] + run[1] + SIZE // 2, WINDOW[1] + run[2] + SIZE // 2)
        _, diff = self.wait_for_look("launcher-run-lit.png", lit_name="RunButton")
        self.assertEqual(diff, [])
        self.bench.xdotool("mousedown", 1)
        path = os.path.join(self.shots, "launcher-run-pressed.png")
        state = {}

        def pressed():
            state["screen"] = Screen(self.bench, path)
            # The pressed frame: no dark outer right edge, a dark inner left edge.
            left, top = WINDOW[0] + run[1], WINDOW[1] + run[2]
            return (state["screen"].at(left + SIZE - 1, top + SIZE // 2) != BLACK and
                    state["screen"].at(left + 1, top + SIZE // 2) == BLACK)

        wait_until(pressed, timeout=20, interval=0.2, what="the pressed look of Run")
        print(f"screenshot: {path}")
        others = [d for name, _, _, _ in BUTTONS if name != "RunButton"
                  if (d := self.differences(state["screen"], name, False))]
        self.assertEqual(others, [])
        # Released away from every button: nothing starts. Run's click would look for the viewer,
        # find none on this machine and show its message over a disabled launcher, where no button
        # lights; instead Run lights again under the pointer, and no message shows.
        self.bench.move(1, 1)
        self.bench.xdotool("mouseup", 1)
        self.bench.move(WINDOW[0] + run[1] + SIZE // 2, WINDOW[1] + run[2] + SIZE // 2)
        _, diff = self.wait_for_look("launcher-run-lit-after-release-away.png", lit_name="RunButton")
        self.assertEqual(diff, [])
        self.assertEqual(self.bench.windows(cls="#32770", visible=True), [])
