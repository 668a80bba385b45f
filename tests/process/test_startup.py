"""The launcher starts, places its window, shows its title on the task-bar entry, and ends."""
import os
import shutil
import time

from harness import (BenchTestCase, WM_CLOSE, WM_ENDSESSION, WS_CAPTION, WS_POPUP, WS_THICKFRAME, WS_EX_APPWINDOW,
                     WS_EX_TOOLWINDOW, wait_until)


class PlacementOn640x480(BenchTestCase):
    screen = (640, 480)

    def test_window_is_centred_13_pixels_high_without_frame(self):
        proc = self.bench.start_launcher()
        w = self.launcher_window()
        self.assertEqual((w["left"], w["top"], w["right"] - w["left"], w["bottom"] - w["top"]), (20, 2, 600, 450))
        self.assertEqual((w["client_width"], w["client_height"]), (600, 450))
        self.assertTrue(w["style"] & WS_POPUP)
        self.assertFalse(w["style"] & (WS_CAPTION | WS_THICKFRAME))
        self.bench.post(w["hwnd"], WM_CLOSE)
        self.assertEqual(self.bench.wait_exit(proc), 0)


class PlacementOnScreenSmallerThanWindow(BenchTestCase):
    screen = (597, 447)

    def test_window_hangs_off_the_top_left(self):
        proc = self.bench.start_launcher()
        w = self.launcher_window()
        self.assertEqual((w["left"], w["top"]), (-1, -14))
        self.bench.post(w["hwnd"], WM_CLOSE)
        self.assertEqual(self.bench.wait_exit(proc), 0)


class StartAndEnd(BenchTestCase):
    def test_taskbar_entry_is_the_application_window_with_the_title(self):
        proc = self.bench.start_launcher()
        form = self.launcher_window()
        self.assertEqual((form["left"], form["top"]), (100, 62))
        app = self.bench.wait_window(cls="TApplication")
        self.assertEqual(app["text"], "Computer Zelko & Kolm 97")
        self.assertEqual(app["pid"], form["pid"])
        # A window that the task bar lists: shown, not minimized, owned by none, no tool window.
        self.assertFalse(app["iconic"])
        self.assertEqual(app["owner"], 0)
        self.assertFalse(app["exstyle"] & WS_EX_TOOLWINDOW)
        self.assertEqual(form["owner"], app["hwnd"], "the form is owned by the application window")
        self.assertFalse(form["exstyle"] & WS_EX_APPWINDOW)
        self.assertEqual(form["text"], "StartForm")
        # Close on the task-bar entry closes the launcher window with its close sequence.
        self.bench.post(app["hwnd"], WM_CLOSE)
        self.assertEqual(self.bench.wait_exit(proc), 0)

    def test_end_of_session_ends_the_program_at_once(self):
        # (That the close sequence does not run is seen in-process: EndOfSession.*.)
        proc = self.bench.start_launcher()
        self.launcher_window()
        app = self.bench.wait_window(cls="TApplication")
        # A session that goes on after all (another program refused to end) ends nothing: the
        # message is handled by the time the send returns, and the launcher still runs.
        self.bench.send(app["hwnd"], WM_ENDSESSION, 0, 0)
        self.assertIsNone(proc.poll(), "the launcher ended though the session goes on")
        self.assertTrue(self.bench.windows(cls="TStartForm", visible=True))
        self.bench.post(app["hwnd"], WM_ENDSESSION, 1, 0)
        self.assertEqual(self.bench.wait_exit(proc), 0)

    def test_two_starts_show_two_independent_windows(self):
        first = self.bench.start_launcher()
        self.launcher_window()
        second = self.bench.start_launcher()
        both = wait_until(lambda: len(self.bench.windows(cls="TStartForm", visible=True)) == 2 and
                          self.bench.windows(cls="TStartForm", visible=True), what="two launcher windows")
        self.assertNotEqual(both[0]["pid"], both[1]["pid"])
        self.bench.post(both[0]["hwnd"], WM_CLOSE)
        self.bench.post(both[1]["hwnd"], WM_CLOSE)
        self.assertEqual(self.bench.wait_exit(first), 0)
        self.assertEqual(self.bench.wait_exit(second), 0)


class DamagedLayout(BenchTestCase):
    def test_unreadable_layout_ends_with_the_last_chance_report_and_exit_code_1(self):
        folder = os.path.join(self.bench.scratch, "damaged")
        os.makedirs(folder)
        exe = os.path.join(folder, "launcher.exe")
        shutil.copyfile(os.environ["LAUNCHER_EXE"], exe)  # writable, even when copied from a disc
        layout = os.path.join(folder, "layout.txt")
        with open(layout, "w") as f:
            f.write("object StartForm: TStartForm\n  object Wrong: TButton\n  end\nend\n")
        self.bench.wintool("replace-resource", exe, "TSTARTFORM", layout)
        proc = self.bench.start(exe, cwd=folder)
        box = self.bench.wait_window(text="Application Error")
        text = self.bench.dialog_text(box["hwnd"])
        self.assertIn("EReadError", text)
        self.assertIn("launcher.exe", text)
        self.assertIn("unknown class TButton", text)
        self.assertEqual(self.bench.windows(cls="TStartForm", visible=True), [])
        self.bench.press_dialog_button(box["hwnd"], "OK")
        self.assertEqual(self.bench.wait_exit(proc), 1)
