"""The launcher's five buttons on the real screen, in the looks of controls/ThighbutPaint.cpp: each
shows hlPlain (the raised frame around its glyph), the pointer over one shows hlLit (the raised
frame and the red highlight ring), and a press under the pointer shows hlPressedLit (the pressed
frame).

Each look is kept as a screenshot of the whole screen (TEST_WORK_DIR/screenshots), which
tools/test32.sh compares with the other build's, pixel for pixel."""
import os

from harness import WORK_DIR, BenchTestCase, wait_until
from looks import BLACK, BUTTONS, SIZE, ButtonLooks, Picture, system_colours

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

    def wait_for_look(self, file, lit_name=None):
        """Screenshots until every button shows its expected look (lit_name hlLit, the others hlPlain);
        returns the last screenshot and the differences left when the wait ran out."""
        path = os.path.join(self.shots, file)
        state = {}

        def settled():
            state["screen"] = screen(self.bench, path)
            state["diff"] = self.looks.all_differences(state["screen"], WINDOW, lit_name)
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

    def test_press_on_a_lit_button_shows_hlPressedLit_and_leaves_the_others_plain(self):
        run = next(b for b in BUTTONS if b[0] == "RunButton")
        self.bench.move(WINDOW[0] + run[1] + SIZE // 2, WINDOW[1] + run[2] + SIZE // 2)
        _, diff = self.wait_for_look("launcher-run-lit.png", lit_name="RunButton")
        self.assertEqual(diff, [])
        self.bench.xdotool("mousedown", 1)
        path = os.path.join(self.shots, "launcher-run-pressed.png")
        state = {}

        def pressed():
            state["screen"] = screen(self.bench, path)
            # The pressed frame: no dark outer right edge, a dark inner left edge.
            left, top = WINDOW[0] + run[1], WINDOW[1] + run[2]
            return (state["screen"].at(left + SIZE - 1, top + SIZE // 2) != BLACK and
                    state["screen"].at(left + 1, top + SIZE // 2) == BLACK)

        wait_until(pressed, timeout=20, interval=0.2, what="the hlPressedLit look of Run")
        print(f"screenshot: {path}")
        others = [d for name, _, _, _ in BUTTONS if name != "RunButton"
                  if (d := self.looks.differences(state["screen"], WINDOW, name, False))]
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
