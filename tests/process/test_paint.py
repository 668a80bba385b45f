"""The launcher's buttons on the real screen, in the looks of controls/ThighbutPaint.cpp: each
shows hlPlain (the raised frame around its glyph), the pointer over one shows hlLit (the raised
frame and the red highlight ring), and a press under the pointer shows hlPressedLit (the pressed
frame, the glyph one pixel right and down).

Each look is kept as a screenshot of the whole screen (TEST_WORK_DIR/screenshots), which
tools/test32.sh compares with the other build's, pixel for pixel."""
import os

from harness import WORK_DIR, BenchTestCase, wait_until
from looks import BUTTONS, LIT, PRESSED_LIT, SIZE, ButtonLooks, Picture, system_colours

WINDOW = (100, 62)  # the launcher window's top-left on an 800 x 600 screen


def screen(bench, path):
    """A screenshot of the whole screen, saved as path, and its pixels."""
    return Picture(bench.screenshot(path), bench.width, bench.height)


class Buttons(BenchTestCase):
    maxDiff = None

    def setUp(self):
        super().setUp()
        self.proc = self.bench.start_launcher()
        form = self.launcher_window()
        self.assertEqual((form["left"], form["top"]), WINDOW)
        self.looks = ButtonLooks(system_colours(self.bench.env, self.bench.scratch))
        self.shots = os.path.join(WORK_DIR, "screenshots")
        os.makedirs(self.shots, exist_ok=True)

    def wait_for_look(self, file, looks=None):
        """Screenshots until every button shows its expected look (looks: a button's name to its
        look, the others hlPlain); returns the last screenshot and the differences left when the
        wait ran out."""
        path = os.path.join(self.shots, file)
        state = {}

        def settled():
            state["screen"] = screen(self.bench, path)
            state["diff"] = self.looks.all_differences(state["screen"], WINDOW, looks)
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
        _, diff = self.wait_for_look("launcher-run-lit.png", looks={"RunButton": LIT})
        self.assertEqual(diff, [])

    def test_press_on_a_lit_button_shows_hlPressedLit_and_leaves_the_others_plain(self):
        run = next(b for b in BUTTONS if b[0] == "RunButton")
        self.bench.move(WINDOW[0] + run[1] + SIZE // 2, WINDOW[1] + run[2] + SIZE // 2)
        _, diff = self.wait_for_look("launcher-run-lit.png", looks={"RunButton": LIT})
        self.assertEqual(diff, [])
        self.bench.xdotool("mousedown", 1)
        # The whole pressed look of Run, its glyph moved by one pixel; every other button plain.
        _, diff = self.wait_for_look("launcher-run-pressed.png", looks={"RunButton": PRESSED_LIT})
        self.assertEqual(diff, [])
        # Released away from every button: nothing starts. Run's click would look for the viewer,
        # find none on this machine and show its message over a disabled launcher, where no button
        # lights; instead Run lights again under the pointer, and no message shows.
        self.bench.move(1, 1)
        self.bench.xdotool("mouseup", 1)
        self.bench.move(WINDOW[0] + run[1] + SIZE // 2, WINDOW[1] + run[2] + SIZE // 2)
        _, diff = self.wait_for_look("launcher-run-lit-after-release-away.png", looks={"RunButton": LIT})
        self.assertEqual(diff, [])
        self.assertEqual(self.bench.windows(cls="#32770", visible=True), [])
