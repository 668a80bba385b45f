"""The launcher's buttons under the real pointer: the lit and pressed looks, a release outside,
the Exit button's pause and end, and presses on the picture outside the buttons."""
import time

from harness import BenchTestCase, WM_CLOSE, wait_until

SIZE = 73
MID = SIZE // 2
RED = (255, 0, 0)
BLACK = (0, 0, 0)
# Client positions of the buttons on the launcher window.
EXIT = (504, 352)
INSTALL = (504, 24)


def look(px):
    """Which look a 73 x 73 screenshot of a button shows, told by its frame.

    Raised frame: dark outer right edge; lit, it carries the highlight ring (HighlightColor, red)
    just inside. Pressed frame: light outer right edge and a dark inner left edge."""
    if px[MID][SIZE - 1] == BLACK:
        return "lit" if px[MID][1] == RED and px[1][MID] == RED else "plain"
    if px[MID][1] == BLACK:
        return "pressed"
    return "unknown"


class PointerOnTheLauncher(BenchTestCase):
    def setUp(self):
        super().setUp()
        self.proc = self.bench.start_launcher()
        w = self.launcher_window()
        self.origin = (w["left"], w["top"])
        self.assertEqual(self.origin, (100, 62))

    def on_screen(self, client):
        return self.origin[0] + client[0], self.origin[1] + client[1]

    def button_pixels(self, button):
        x, y = self.on_screen(button)
        return self.bench.pixels(x, y, SIZE, SIZE)

    def wait_look(self, button, wanted):
        def seen():
            if self.proc.poll() is not None:
                self.fail(f"the launcher ended while waiting for the {wanted} look")
            px = self.button_pixels(button)
            return look(px) == wanted and px
        return wait_until(seen, what=f"{wanted} look of the button at {button}")

    def move_over(self, button, dx=MID, dy=MID):
        self.bench.move(*self.on_screen((button[0] + dx, button[1] + dy)))

    def assert_still_running(self):
        # A move over a button lights it only while the message loop runs; a click that had
        # started the Exit pause and close would have ended the loop instead.
        self.move_over(INSTALL)
        self.wait_look(INSTALL, "lit")
        self.assertIsNone(self.proc.poll(), "the launcher ended")
        self.assertEqual([w for w in self.bench.windows(cls="#32770", visible=True) if w["pid"] == self.pid()], [])

    def pid(self):
        return self.bench.windows(cls="TStartForm")[0]["pid"]

    def close_launcher(self):
        self.bench.post(self.bench.windows(cls="TStartForm")[0]["hwnd"], WM_CLOSE)
        self.assertEqual(self.bench.wait_exit(self.proc), 0)

    def test_hover_lights_press_shows_pressed_look_release_outside_runs_nothing(self):
        self.wait_look(EXIT, "plain")
        self.move_over(EXIT)
        lit = self.wait_look(EXIT, "lit")
        self.assertEqual(lit[MID][1], RED, "the ring is drawn in HighlightColor, clRed")
        self.bench.xdotool("mousedown", 1)
        pressed = self.wait_look(EXIT, "pressed")
        # The glyph is drawn one pixel right and down: the inside of the pressed look is the lit
        # look's inside moved by (1, 1), which differs from it where it is not moved.
        inside = range(8, SIZE - 8)
        self.assertTrue(all(pressed[y][x] == lit[y - 1][x - 1] for y in inside for x in inside))
        self.assertTrue(any(pressed[y][x] != lit[y][x] for y in inside for x in inside))
        # Out of the button with the press held: the plain look; the release there runs nothing.
        self.move_over(EXIT, dx=-40)
        self.wait_look(EXIT, "plain")
        self.bench.xdotool("mouseup", 1)
        self.move_over(EXIT)
        self.wait_look(EXIT, "lit")
        self.assert_still_running()
        self.close_launcher()

    def test_exit_ends_the_program_half_a_second_after_the_release(self):
        self.move_over(EXIT)
        self.wait_look(EXIT, "lit")
        self.bench.xdotool("mousedown", 1)
        self.wait_look(EXIT, "pressed")
        self.bench.xdotool("mouseup", 1)
        # Taken once the release has been sent, so the interval measured is never longer than
        # the one from the release to the end.
        released = time.monotonic()
        self.assertEqual(self.bench.wait_exit(self.proc), 0)
        self.assertGreaterEqual(time.monotonic() - released, 0.5)

    def test_press_on_the_picture_outside_the_buttons_does_nothing(self):
        self.wait_look(EXIT, "plain")
        x, y = self.origin
        before = self.bench.pixels(x, y, 600, 450)
        for client in [(200, 295),   # where the hidden click-sound player lies
                       (360, 340),   # where the hidden CD player lies
                       (112, 280),   # the players' top-left corner
                       (300, 150),   # the title artwork
                       (540, 320),   # the band between Play CD and Exit
                       (503, 388),   # just left of Exit
                       (577, 388),   # just right of Exit
                       (540, 425),   # just below Exit
                       (599, 449)]:  # the window's last pixel
            with self.subTest(client=client):
                self.bench.click(*self.on_screen(client))
        self.assertEqual(self.bench.pixels(x, y, 600, 450), before, "the window's picture changed")
        self.assert_still_running()
        self.close_launcher()
