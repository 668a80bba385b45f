"""The click sound and CD audio of the real launcher under Wine.

Sound goes to ALSA's null device through its file plugin, which also writes every opening of the
device to a file of its own ("sound.raw", "sound.raw.0001", ...): each play of the click leaves one
file holding the samples that were played. Wine's ALSA driver may write silence before and after
them (it fills the device when its own buffer runs dry, which depends on the machine's speed), so a
whole click is the click's samples, all of them in one piece, with nothing but silence around.
The disc holds no audio tracks, or Wine has no CD drive at all: either way Play CD finds nothing to
play.
"""
import glob
import os
import wave

from harness import BenchTestCase, LAUNCHER_EXE, wait_until

# Centres of the buttons in the window's client area.
INSTALL, PLAY_CD, EXIT = (540, 60), (540, 252), (540, 388)


CLICK = "the whole click"


def click_samples():
    """The samples of the Click.dat that the build put beside the launcher."""
    try:
        with wave.open(os.path.join(os.path.dirname(LAUNCHER_EXE), "Click.dat"), "rb") as click:
            return click.readframes(click.getnframes())
    except (wave.Error, EOFError) as e:
        raise AssertionError(f"Click.dat is not a PCM wave file: {e}") from None


def what_played(recorded, click):
    """CLICK when the recorded bytes are the click's samples in one piece with only silence (zero
    bytes) before and after them; otherwise a description of what is there."""
    start = recorded.find(click)
    if start >= 0 and not recorded[:start].strip(b"\0") and not recorded[start + len(click):].strip(b"\0"):
        return CLICK
    return f"{len(recorded)} bytes, not the whole click of {len(click)}"


def _named(pid, name):
    try:
        with open(os.path.join("/proc", pid, "comm")) as f:
            return f.read().startswith(name)  # wineserver, or wineserver32 and -64 of Debian
    except OSError:
        return False


class SoundTestCase(BenchTestCase):
    def setUp(self):
        super().setUp()
        home = os.path.join(self.bench.scratch, "home")
        self.recorded = os.path.join(self.bench.scratch, "sound")
        self.click = click_samples()
        os.makedirs(home)
        os.makedirs(self.recorded)
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write('pcm.!default { type file slave.pcm "null" file "%s" format "raw" truncate false }\n'
                    % os.path.join(self.recorded, "sound.raw"))
        self.bench.env["HOME"] = home

    def plays(self):
        """What each play so far has played (what_played), in order."""
        files = glob.glob(os.path.join(self.recorded, "sound.raw*"))
        played = []
        for name in sorted(files, key=lambda f: (len(f), f)):
            with open(name, "rb") as f:
                played.append(what_played(f.read(), self.click))
        return played

    def press(self, window, button):
        self.bench.click(window["left"] + button[0], window["top"] + button[1])

    def open_files(self, proc, server=True):
        """The files that the launcher holds open: in its process, and (server) for a file on a
        removable drive (a CD-ROM), in the Wine server, which keeps such a file from the program."""
        processes = [str(proc.pid)]
        if server:
            processes += [pid for pid in os.listdir("/proc") if pid.isdigit() and _named(pid, "wineserver")]
        names = []
        for pid in processes:
            fds = os.path.join("/proc", pid, "fd")
            try:
                entries = os.listdir(fds)
            except OSError:
                continue
            for fd in entries:
                try:
                    names.append(os.readlink(os.path.join(fds, fd)))
                except OSError:
                    pass
        return names

    def assert_no_error_box(self):
        self.assertEqual(self.bench.windows(cls="#32770", text="Computer Zelko & Kolm 97", visible=True), [])


class ClickSound(SoundTestCase):
    def test_every_press_plays_the_whole_click_and_play_cd_without_a_drive_shows_nothing(self):
        disc = self.bench.disc()
        proc = self.bench.start_from(disc)
        window = self.launcher_window()
        # The sound device opened at start-up with "Click.dat" of the launcher's folder, the
        # disc's root, and stays open.
        self.assertIn(os.path.realpath(os.path.join(disc.folder, "Click.dat")), self.open_files(proc))
        self.assertEqual(self.plays(), [])

        self.press(window, PLAY_CD)
        wait_until(lambda: self.plays() == [CLICK], what="one whole click", seen=self.plays)
        # A press after the click has ended plays it again from its beginning.
        self.press(window, PLAY_CD)
        wait_until(lambda: self.plays() == [CLICK, CLICK], what="a second whole click", seen=self.plays)
        self.press(window, INSTALL)
        wait_until(lambda: self.plays() == [CLICK] * 3, what="a third whole click", seen=self.plays)
        # Play CD met no CD-audio device: nothing was shown, and the launcher goes on.
        self.assert_no_error_box()
        self.assertTrue(self.bench.windows(cls="TStartForm", visible=True))

        # Exit: the click sounds through the half-second pause, then the program ends.
        self.press(window, EXIT)
        self.assertEqual(self.bench.wait_exit(proc), 0)
        self.assertEqual(self.plays(), [CLICK] * 4)


class NoClickDat(SoundTestCase):
    def test_without_click_dat_the_launcher_is_silent_and_its_buttons_work(self):
        folder = os.path.join(self.bench.scratch, "without-click")
        proc = self.bench.start_launcher(cwd=folder, click=False)
        window = self.launcher_window()
        self.assertFalse(os.path.exists(os.path.join(folder, "Click.dat")))
        self.assertFalse([name for name in self.open_files(proc, server=False) if name.endswith("Click.dat")])
        self.assertFalse([name for name in self.open_files(proc) if name.startswith(os.path.realpath(folder))
                          and name.endswith("Click.dat")])
        for button in (PLAY_CD, INSTALL, PLAY_CD):
            self.press(window, button)
        self.assert_no_error_box()
        self.press(window, EXIT)
        self.assertEqual(self.bench.wait_exit(proc), 0)
        self.assertEqual(self.plays(), [])
