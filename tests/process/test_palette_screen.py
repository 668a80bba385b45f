"""The real launcher on a screen of 256 colours (an 8-bit Xvfb screen under Wine): it shows its
window, and clicks on Install, Run and the mTropolis demo start their programs one after the other.

The programs are windowed programs that show no window (the stub). A console program would get a
console window from the system, as WinExec gives one on Windows: under Wine its console host maps
it at the screen's top left (665 x 427), over the launcher's buttons, and at 8 bits it may come up
seconds after its program has ended, after the console of a program started later has come and
gone. A click that comes while one is there is that window's (an X trace shows the ButtonPress
delivered to the console host's window): the launcher never sees the press, though its button
lights, as the move reaches it through the button's hover capture. Before each click the test
also waits until X shows the launcher's window under the button (Wine's own list of windows may
already say that another program's window has gone while X still shows it).

It does not check colours. Wine shows a realised palette on an 8-bit X screen as about 20 colours:
a small program that realises a palette of 236 colours and draws an 8-bit picture through it still
measures 16 dB against the picture there, and Wine's system palette does not change
(GetSystemPaletteEntries gives the same entries before and after). What Windows shows is the
palette realised, so the pixels are checked in-process instead (PaletteRealizeTest.cpp: the
pictures painted into a palette-based memory bitmap, the palette messages, each paint's selection).
"""
import unittest

from harness import STUB_EXE, wait_until
from looks import BUTTONS, SIZE as BUTTON_SIZE
from test_launch import MTROP, VIEWER, LaunchTestCase, form_origin


class PaletteScreen(LaunchTestCase):
    screen = (800, 600, 8)

    def click_when_uncovered(self, button):
        """Clicks the button once X shows the launcher's window under it (no other program's)."""
        left, top = form_origin(self.screen)
        x, y = next((left + x, top + y) for name, x, y, _ in BUTTONS if name == button)
        launcher = (self.form["left"], self.form["top"], self.form["right"] - self.form["left"],
                    self.form["bottom"] - self.form["top"])
        self.bench.move(x + BUTTON_SIZE // 2, y + BUTTON_SIZE // 2)
        wait_until(lambda: self.bench.x_window_under_pointer() == launcher, timeout=30,
                   what=f"the launcher's window under the pointer on {button}")
        self.click(button)

    def test_window_shows_and_each_click_starts_its_program(self):
        viewer = self.put_stub("D", VIEWER)
        demo = self.put_stub("E", MTROP)
        form = self.start(setup=STUB_EXE)
        self.assertEqual((form["right"] - form["left"], form["bottom"] - form["top"]), (600, 450))
        self.assertTrue(form["visible"])
        cases = [
            # (button, record, the start it records)
            ("InstallButton", self.disc.record("Setup.exe"), ("Setup.exe", self.disc_directory())),
            ("RunButton", viewer, ("D:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())),
            ("MTROP", demo, ("E:\\mtrop95\\mtplay95.exe", self.disc_directory())),
        ]
        for button, record, start in cases:
            with self.subTest(button=button):
                # A disc in a CD-ROM drive keeps its installer's starts in one folder for every
                # test: only the starts that this click adds count.
                before = len(self.records(record))
                self.click_when_uncovered(button)
                self.assertEqual(self.wait_records(record, before + 1)[before:], [start])
        self.assertEqual(self.bench.windows(cls="#32770", visible=True), [], "a box was shown")


if __name__ == "__main__":
    unittest.main()
