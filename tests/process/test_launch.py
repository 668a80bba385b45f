"""The launch actions of the real launcher: Install, Run and the mTropolis demo clicked with the
real pointer, with stub programs on mapped drives that record how they were started."""
import os
import shutil
import time

from harness import STUB_EXE, WINEPREFIX, WM_KEYDOWN, BenchTestCase, scaled, wait_until
from looks import BUTTONS, SIZE as BUTTON_SIZE

VIEWER_MESSAGE = ('The Zelko 97 Application could not be found on your system. Make certain that you have installed '
                  'it into the "C:\\Zelko97" directory or the same directory on another drive. If installed into a '
                  'different directory, you may run it from your Program Manager or your Start menu.')
MTROP_MESSAGE = 'The mTropolis sample could not be run. Run "mtrop95\\mtplay95.exe" from your CD-rom.'

VK_RETURN = 0x0D
WM_NULL = 0x0000
VK_ESCAPE = 0x1B

def form_origin(screen):
    """Where the launcher's window lies on a screen of this size: centred, 13 pixels above the middle
    ((100, 62) on 800 x 600). Its buttons' places come from the stored layout."""
    return (screen[0] - 600) // 2, (screen[1] - 450) // 2 - 13


VIEWER = ("Zelko97", "viwin.exe")
MTROP = ("mtrop95", "mtplay95.exe")


class LaunchTestCase(BenchTestCase):
    """A launcher started from the root of its disc, drives D to H mapped to empty folders, and C:
    (the prefix's own drive) cleared of the programs after each test."""

    def setUp(self):
        super().setUp()
        self.drives = {"C": os.path.join(WINEPREFIX, "drive_c")}
        for letter in "DEFGH":
            self.drives[letter] = os.path.join(self.bench.scratch, "drive-" + letter.lower())
            self.bench.map_drive(letter, self.drives[letter])
        for folder, _ in (VIEWER, MTROP):
            path = os.path.join(self.drives["C"], folder)
            shutil.rmtree(path, ignore_errors=True)
            self.addCleanup(shutil.rmtree, path, True)

    def put_stub(self, letter, program, stub=STUB_EXE):
        """Places the stub as drive:\\folder\\file; returns the file it records its starts in."""
        folder, name = program
        path = os.path.join(self.drives[letter], folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy(stub, path)
        return path + ".record"

    def start(self, setup=None):
        """Starts the launcher from its disc (with setup as Setup.exe at the disc's root)."""
        self.disc = self.bench.disc(setup)
        self.proc = self.bench.start_from(self.disc)
        self.form = self.launcher_window()
        self.assertEqual((self.form["left"], self.form["top"]), form_origin(self.screen))
        return self.form

    def click(self, button):
        """A real click: the pointer comes onto the button from a bare part of the window (so that
        the button lights up), then presses and releases."""
        x, y = next((x, y) for name, x, y, _ in BUTTONS if name == button)
        left, top = form_origin(self.screen)
        self.bench.move(left + 300, top + 300)
        self.bench.move(left + x + BUTTON_SIZE // 2, top + y + BUTTON_SIZE // 2)
        self.bench.xdotool("click", 1)

    @staticmethod
    def records(record):
        """The (command line, current directory) pairs that a stub recorded, one per start."""
        try:
            with open(record, encoding="latin-1") as f:
                return [tuple(line.rstrip("\r\n").split("\t")) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait_records(self, record, count=1):
        return wait_until(lambda: len(self.records(record)) >= count and self.records(record), timeout=30,
                          what=f"{count} start(s) recorded in {record}", seen=self.scene)

    def scene(self):
        """What a start that did not come met: whether the launcher runs and answers messages, the
        visible windows, the place of the X window under the pointer, and Wine's last messages
        about the launcher."""
        launcher = getattr(self, "proc", None)
        return {"launcher": "not started" if launcher is None else
                "running" if launcher.poll() is None else f"ended with {launcher.returncode}",
                "windows": [(w["class"], w["text"], w["pid"], w["left"], w["top"], w["enabled"])
                            for w in self.bench.windows(visible=True)],
                # A launcher held in a handler does not answer within the send's 5 s.
                "answers messages": bool(getattr(self, "form", None) and self.bench.send(self.form["hwnd"], WM_NULL)),
                "under the pointer": self.bench.x_window_under_pointer(),
                "Wine said": self.bench.messages_of(launcher)[-5:] if launcher else []}

    def disc_directory(self):
        """The launcher's current directory as Windows programs see it: the disc's root."""
        return self.disc.directory

    def error_dialog(self):
        dialog = self.bench.wait_window(cls="#32770", text="Error")
        self.assertEqual(dialog["pid"], self.form["pid"])
        return dialog

    def close_dialog(self, dialog, key):
        self.bench.post(dialog["hwnd"], WM_KEYDOWN, key)
        wait_until(lambda: not self.bench.windows(cls="#32770", text="Error", visible=True),
                   what="the dialog to close")
        wait_until(lambda: self.bench.windows(cls="TStartForm")[0]["enabled"], what="the launcher to take input")

    def assert_launcher_usable(self):
        """The launcher still answers a click: the demo, placed on G: for this, starts."""
        stub = self.put_stub("G", MTROP)
        self.click("MTROP")
        self.assertEqual(self.wait_records(stub), [("G:\\mtrop95\\mtplay95.exe", self.disc_directory())])


class Run(LaunchTestCase):
    def test_viewer_on_c_and_e_starts_the_c_copy(self):
        on_c = self.put_stub("C", VIEWER)
        on_e = self.put_stub("E", VIEWER)
        self.start()
        self.click("RunButton")
        self.assertEqual(self.wait_records(on_c), [("C:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())])
        self.assert_launcher_usable()  # by now the Run click is long done
        self.assertEqual(self.records(on_e), [])

    def test_viewer_on_d_only_starts_with_its_application_file(self):
        on_d = self.put_stub("D", VIEWER)
        self.start()
        self.click("RunButton")
        self.assertEqual(self.wait_records(on_d), [("D:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())])

    def test_directory_named_viwin_exe_on_d_is_passed_over_for_e(self):
        os.makedirs(os.path.join(self.drives["D"], "Zelko97", "viwin.exe"))
        on_e = self.put_stub("E", VIEWER)
        self.start()
        self.click("RunButton")
        self.assertEqual(self.wait_records(on_e), [("E:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())])

    def test_clicking_twice_starts_two_copies(self):
        on_f = self.put_stub("F", VIEWER)
        self.start()
        self.click("RunButton")
        self.wait_records(on_f, 1)
        self.click("RunButton")
        self.assertEqual(self.wait_records(on_f, 2), [("F:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())] * 2)

    def test_viewer_only_on_h_shows_the_viewer_message_over_a_disabled_launcher(self):
        on_h = self.put_stub("H", VIEWER)
        self.start()
        self.click("RunButton")
        dialog = self.error_dialog()
        self.assertEqual(self.bench.dialog_text(dialog["hwnd"]), VIEWER_MESSAGE)
        app = self.bench.wait_window(cls="TApplication")
        self.assertEqual(dialog["owner"], app["hwnd"])
        width, height = dialog["right"] - dialog["left"], dialog["bottom"] - dialog["top"]
        self.assertEqual((dialog["left"], dialog["top"]), (400 - width // 2, 300 - height // 2))
        self.assertFalse(self.bench.windows(cls="TStartForm")[0]["enabled"])
        buttons = [c for c in self.bench.children(dialog["hwnd"]) if c["class"].lower() == "button"]
        self.assertEqual([b["text"] for b in buttons], ["OK"])
        self.close_dialog(dialog, VK_ESCAPE)
        # Usable again, and nothing remembered: the next click probes again and shows it again.
        self.click("RunButton")
        dialog = self.error_dialog()
        self.assertEqual(self.bench.dialog_text(dialog["hwnd"]), VIEWER_MESSAGE)
        self.close_dialog(dialog, VK_RETURN)
        self.assert_launcher_usable()
        self.assertEqual(self.records(on_h), [])


class MTropolisDemo(LaunchTestCase):
    def test_demo_starts_with_no_argument(self):
        on_e = self.put_stub("E", MTROP)
        self.start()
        self.click("MTROP")
        self.assertEqual(self.wait_records(on_e), [("E:\\mtrop95\\mtplay95.exe", self.disc_directory())])

    def test_demo_nowhere_shows_the_mtropolis_message(self):
        self.put_stub("D", VIEWER)
        self.start()
        self.click("MTROP")
        dialog = self.error_dialog()
        self.assertEqual(self.bench.dialog_text(dialog["hwnd"]), MTROP_MESSAGE)
        self.close_dialog(dialog, VK_RETURN)


class Install(LaunchTestCase):
    def test_install_starts_setup_from_the_launcher_folder(self):
        self.start(setup=STUB_EXE)
        self.click("InstallButton")
        self.assertEqual(self.wait_records(self.disc.record("Setup.exe")), [("Setup.exe", self.disc_directory())])

    def test_install_without_setup_shows_nothing_and_the_launcher_stays_usable(self):
        self.start()
        self.click("InstallButton")
        self.assert_launcher_usable()  # handled after the Install click
        self.assertEqual(self.bench.windows(cls="#32770", visible=True), [])
        self.assertEqual([w["class"] for w in self.bench.windows(visible=True) if w["pid"] == self.form["pid"]
                          and w["class"] != "TApplication"], ["TStartForm"])


class QuickClicks(LaunchTestCase):
    def test_clicks_that_arrive_while_programs_start_each_start_their_program(self):
        # The programs stay a while without ever reading window messages, as programs that are
        # still starting: a start that waited for them to become ready for input would hold the
        # launcher while the next clicks arrive. (Windowed programs: a console program would get a
        # console window, which may come up over the launcher's buttons.)
        stays = scaled(8)
        self.bench.env["STUB_STAYS_MS"] = str(int(stays * 1000))
        # The programs would outlive the test by up to `stays`: the session ends with it, so that
        # no program of this test is still running while the next one clicks.
        self.addCleanup(self.bench.screen.end)
        viewer = self.put_stub("D", VIEWER)
        demo = self.put_stub("E", MTROP)
        self.start(setup=STUB_EXE)
        started = time.monotonic()
        for button in ("RunButton", "MTROP", "InstallButton"):
            self.click(button)
        cases = [
            # (record, the start it records)
            (viewer, ("D:\\Zelko97\\viwin.exe zelko97.app", self.disc_directory())),
            (demo, ("E:\\mtrop95\\mtplay95.exe", self.disc_directory())),
            (self.disc.record("Setup.exe"), ("Setup.exe", self.disc_directory())),
        ]
        for record, start in cases:
            with self.subTest(program=start[0]):
                self.assertEqual(self.wait_records(record), [start])
        elapsed = time.monotonic() - started
        print(f"three quick clicks: all three programs started {elapsed:.1f} s after the first")
        # Each start returns at once: a start that waited for its program would hold the launcher
        # as long as the program stays, per click.
        self.assertLess(elapsed, stays, "the three starts took too long")
        self.assertIsNone(self.proc.poll(), "the launcher ended")
