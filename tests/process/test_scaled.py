"""The real launcher at 192 dots an inch (Wine gives every program the LogPixels of the prefix's
HKCU\\Control Panel\\Desktop, and never stretches a window): its window twice the size, centred
26 pixels above the middle; every pixel of it a 2 x 2 block of the window as drawn at 96; and the
real pointer reaching its buttons at their scaled places."""
import os
import subprocess

from harness import STUB_EXE, WORK_DIR, scaled, wait_until
from looks import BUTTONS, LIT, PLAIN, SIZE, ButtonLooks, read_bmp, system_colours, RESOURCES
from test_launch import VIEWER, LaunchTestCase

DPI = 192
K = DPI // 96
DESKTOP = "HKCU\\Control Panel\\Desktop"


class Halved:
    """A screenshot of the scaled window read at one pixel of each 2 x 2 block: the window in its
    own pixels."""

    def __init__(self, rows):
        self.rows = rows

    def at(self, x, y):
        return self.rows[K * y][K * x]


def place(name):
    return next((x, y) for n, x, y, _ in BUTTONS if n == name)


class At192(LaunchTestCase):
    screen = (1600, 1200)

    def set_log_pixels(self, value):
        command = (["reg", "add", DESKTOP, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(value), "/f"]
                   if value else ["reg", "delete", DESKTOP, "/v", "LogPixels", "/f"])
        subprocess.run(["wine", *command], env=self.bench.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=scaled(60), check=value is not None)

    def setUp(self):
        super().setUp()
        self.set_log_pixels(DPI)
        self.addCleanup(self.set_log_pixels, None)
        self.looks = ButtonLooks(system_colours(self.bench.env, self.bench.scratch))
        self.disc = self.bench.disc(STUB_EXE)
        self.proc = self.bench.start_from(self.disc)
        self.form = self.launcher_window()
        self.origin = (self.form["left"], self.form["top"])

    def on_screen(self, client):
        """A point of the window's own pixels (the middle of the block it becomes) on the screen."""
        return self.origin[0] + K * client[0] + K // 2, self.origin[1] + K * client[1] + K // 2

    def button_look_differences(self, name, look):
        x, y = place(name)
        rows = self.bench.pixels(self.origin[0] + K * x, self.origin[1] + K * y, K * SIZE, K * SIZE)
        return self.looks.differences(Halved(rows), (-x, -y), name, look) or None

    def wait_look(self, name, look):
        wait_until(lambda: not self.button_look_differences(name, look), what=f"the {look} look of {name} at {DPI}",
                   seen=lambda: self.button_look_differences(name, look))

    def test_window_is_the_window_at_96_with_every_pixel_a_block(self):
        self.assertEqual((self.form["right"] - self.form["left"], self.form["bottom"] - self.form["top"]), (600 * K, 450 * K))
        self.assertEqual((self.form["client_width"], self.form["client_height"]), (600 * K, 450 * K))
        self.assertEqual(self.origin, ((self.screen[0] - 600 * K) // 2, (self.screen[1] - 450 * K) // 2 - 13 * K))
        for name, _, _, _ in BUTTONS:
            self.wait_look(name, PLAIN)
        os.makedirs(WORK_DIR, exist_ok=True)
        self.bench.screenshot(os.path.join(WORK_DIR, f"launcher-at-{DPI}.png"))
        rows = self.bench.pixels(*self.origin, 600 * K, 450 * K)
        blocks = [(x, y) for y in range(0, 450 * K, K) for x in range(0, 600 * K, K)
                  if any(rows[y + j][x + i] != rows[y][x] for j in range(K) for i in range(K))]
        self.assertEqual(blocks[:5], [], f"{len(blocks)} blocks of {K} x {K} pixels are not one colour")
        # Away from the buttons, the window is the background picture.
        background, halved = read_bmp(os.path.join(RESOURCES, "background.bmp")), Halved(rows)
        on_buttons = {(bx + i, by + j) for _, bx, by, _ in BUTTONS for j in range(SIZE) for i in range(SIZE)}
        wrong = [(x, y) for y in range(450) for x in range(600)
                 if (x, y) not in on_buttons and halved.at(x, y) != background[y][x]]
        self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels of the background differ")

    def test_pointer_lights_presses_and_clicks_at_the_scaled_places(self):
        stub = self.put_stub("C", VIEWER)
        # The installer's starts so far (a disc in a CD-ROM drive keeps its record across tests).
        installs = self.records(self.disc.record("Setup.exe"))
        # Hover: the Run button lights, at its scaled place, up to its last block.
        run = place("RunButton")
        self.bench.move(*self.on_screen((300, 300)))
        self.bench.move(*self.on_screen((run[0] + SIZE - 1, run[1] + SIZE - 1)))
        self.wait_look("RunButton", LIT)
        self.wait_look("InstallButton", PLAIN)
        # A press on Install and a release away from it start nothing; the press and release on
        # Run that follow start the viewer, and only it.
        install = place("InstallButton")
        self.bench.move(*self.on_screen((install[0] + SIZE // 2, install[1] + SIZE // 2)))
        self.wait_look("InstallButton", LIT)
        self.bench.xdotool("mousedown", 1)
        self.bench.move(*self.on_screen((300, 300)))
        self.wait_look("InstallButton", PLAIN)
        self.bench.xdotool("mouseup", 1)
        self.bench.move(*self.on_screen((run[0] + SIZE // 2, run[1] + SIZE // 2)))
        self.wait_look("RunButton", LIT)
        self.bench.xdotool("click", 1)
        self.assertEqual(self.wait_records(stub), [("C:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())])
        self.assertEqual(self.records(self.disc.record("Setup.exe")), installs,
                         "the release away from Install started it")
        self.assertEqual([w for w in self.bench.windows(cls="#32770", visible=True)], [], "a dialog came up")
