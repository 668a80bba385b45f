"""Process-level test bench: the real launcher.exe under Wine in an Xvfb screen of its own.

A Bench starts an Xvfb display of a chosen size, runs Windows programs there under Wine with a
Wine prefix of the test run, maps drive letters to folders, looks at windows from outside through
wintool.exe, moves and clicks the real pointer with xdotool, takes screenshots, and waits for a
process to end. Every wait is for a condition, with a timeout.

The same tests run the x86_64 build here and the i686 build in the 32-bit test machine
(tools/test32.sh). The environment tells them where the programs are and how the launcher's disc
is given:
  LAUNCHER_EXE, WINTOOL_EXE, STUB_EXE                     the programs (Linux paths)
  PROCESS_WINEPREFIX, TEST_WORK_DIR                       the Wine prefix and a scratch folder
  LAUNCHER_DISC   unset: a disc is a folder made for each test, mapped as drive R:. Set, as
                  "R:/media/disc": the launcher's disc sits in a CD-ROM drive, that letter,
                  mounted at that folder (a drive of type cdrom in the prefix)
  SETUP_DISC      with LAUNCHER_DISC: a second disc in a drive of its own, the same with the
                  console stub as Setup.exe at its root
  STUB_RECORDS    where a stub on a read-only disc writes its record (a Windows path) and
                  STUB_RECORDS_DIR, the same folder as a Linux path
  TEST_TIME_SCALE every timeout is multiplied by it (the emulated machine is slower)
  TEST_KEEP_SESSION  1: benches of the same screen size share one Xvfb and Wine server
"""
import atexit
import filecmp
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

LAUNCHER_EXE = os.environ.get("LAUNCHER_EXE", "")
WINTOOL_EXE = os.environ.get("WINTOOL_EXE", "")
STUB_EXE = os.environ.get("STUB_EXE") or os.path.join(os.path.dirname(WINTOOL_EXE), "stub.exe")
WORK_DIR = os.environ.get("TEST_WORK_DIR") or os.path.join(tempfile.gettempdir(), "launcher-process-tests")
WINEPREFIX = os.environ.get("PROCESS_WINEPREFIX") or os.path.join(WORK_DIR, "wineprefix")
TEST_TIME_SCALE = float(os.environ.get("TEST_TIME_SCALE") or 1)
KEEP_SESSION = os.environ.get("TEST_KEEP_SESSION") == "1"
# The Wine setup that the scripts share (a prefix made once, a home with a null sound device) and
# the Wine environment of every program they run.
TOOLS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")
WINE_PREFIX_TOOL = os.path.join(TOOLS_DIR, "wine-prefix.sh")

WM_CLOSE = 0x0010
WM_ENDSESSION = 0x0016
WM_COMMAND = 0x0111
WM_KEYDOWN = 0x0100
BM_CLICK = 0x00F5
WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000
WS_POPUP = 0x80000000
WS_EX_APPWINDOW = 0x00040000
WS_EX_TOOLWINDOW = 0x00000080


def scaled(seconds):
    """A time limit for this machine (TEST_TIME_SCALE)."""
    return seconds * TEST_TIME_SCALE


def wait_until(condition, timeout=20.0, interval=0.05, what="condition", seen=None):
    """Polls condition() until it returns a true value, which is returned; fails after timeout
    (scaled for this machine), naming what seen(), if given, shows then."""
    timeout = scaled(timeout)
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            shown = f"; seen: {seen()!r}" if seen else ""
            raise AssertionError(f"timed out after {timeout} s waiting for {what}{shown}")
        time.sleep(interval)


def wine_setup(command, folder, env=None):
    """Runs the shared Wine setup (tools/wine-prefix.sh): "prefix" or "sound-home" for folder."""
    subprocess.run(["bash", WINE_PREFIX_TOOL, command, folder], env=env, stdout=subprocess.DEVNULL, check=True,
                   timeout=scaled(300))


def wine_environment():
    """The Wine variables that tools/wine-env.sh sets, as the scripts' programs get them."""
    listing = subprocess.run(["bash", "-c", 'source "$0" - && env -0', os.path.join(TOOLS_DIR, "wine-env.sh")],
                             env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")}, capture_output=True,
                             check=True).stdout.decode()
    pairs = (entry.split("=", 1) for entry in listing.split("\0") if "=" in entry)
    return {name: value for name, value in pairs if name.startswith("WINE")}


class Disc:
    """The launcher's disc in a drive: the folder that holds its root (the launcher's current
    folder), the drive letter, and the root as Windows programs see it."""

    def __init__(self, letter, folder):
        self.letter, self.folder = letter.upper(), folder
        self.directory = self.letter + ":\\"
        self.exe = self.directory + "launcher.exe"

    def record(self, name):
        """The record file that a stub named name at the disc's root writes."""
        beside = os.path.join(self.folder, name + ".record")
        if os.access(self.folder, os.W_OK) or not os.environ.get("STUB_RECORDS_DIR"):
            return beside
        return os.path.join(os.environ["STUB_RECORDS_DIR"], name + ".record")


def disc_in_a_drive():
    """Whether the launcher's disc is the real image in a CD-ROM drive (LAUNCHER_DISC)."""
    return _disc_drive("LAUNCHER_DISC") is not None


def _disc_drive(variable):
    """(letter, folder) of a disc that the environment places in a CD-ROM drive, or None."""
    value = os.environ.get(variable, "")
    return (value[0], value[2:]) if len(value) > 2 and value[1] == ":" else None


class _Screen:
    """An Xvfb screen and the Wine server that met it first (the server keeps the screen size
    of the display it first met). With TEST_KEEP_SESSION=1 one is kept for the next bench of the
    same size: a fresh server and its services take long to start in the emulated machine."""
    kept = None

    def __init__(self, width, height, depth=24):
        self.size = (width, height, depth)
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x{depth}", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, **wine_environment(), DISPLAY=self.display, WINEPREFIX=WINEPREFIX,
                        HOME=null_sound_home())
        wine_setup("prefix", WINEPREFIX, self.env)
        # A fresh Wine server for this screen. It and its services start with their output sent
        # nowhere, so they hold no pipe of ours open.
        self.wineserver("-k")
        self.wineserver("-w")
        subprocess.run(["wineboot"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env, check=False,
                       timeout=scaled(120))

    @classmethod
    def of_size(cls, width, height, depth=24):
        if cls.kept and cls.kept.size == (width, height, depth):
            return cls.kept
        if cls.kept:
            cls.kept.end()
        screen = cls(width, height, depth)
        if KEEP_SESSION:
            cls.kept = screen
        return screen

    def wineserver(self, option):
        subprocess.run(["wineserver", option], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env,
                       check=False)

    def release(self):
        if self is not _Screen.kept:
            self.end()

    def end(self):
        self.wineserver("-k")
        self.xvfb.terminate()
        self.xvfb.wait()
        if _Screen.kept is self:
            _Screen.kept = None


atexit.register(lambda: _Screen.kept and _Screen.kept.end())


class Bench:
    def __init__(self, width=800, height=600, depth=24):
        self.width, self.height = width, height
        self.processes = []
        self.drives = []
        self.scratch = tempfile.mkdtemp(prefix="bench-", dir=_work_dir())
        self.screen = _Screen.of_size(width, height, depth)
        self.display = self.screen.display
        self.env = dict(self.screen.env)
        # The pointer where a new screen has it: in the middle.
        self.move(width // 2, height // 2)

    # --- programs --------------------------------------------------------------------------
    def start(self, exe, cwd=None, args=()):
        """Starts a Windows program; Wine's messages about it (a crash, say) go to a file."""
        log = os.path.join(self.scratch, f"program-{len(self.processes) + 1}.log")
        with open(log, "w") as messages:
            proc = subprocess.Popen(["wine", exe, *args], cwd=cwd or os.path.dirname(exe), env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=messages)
        proc.messages = log
        self.processes.append(proc)
        return proc

    @staticmethod
    def messages_of(proc):
        """The lines that Wine wrote about a program that start() started."""
        try:
            with open(proc.messages, errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except (AttributeError, FileNotFoundError):
            return []

    def assert_running(self, what):
        """Fails at once, with how they ended, when every program that this bench started has
        ended: none of them is left to show what a wait is waiting for."""
        if not self.processes or any(p.poll() is None for p in self.processes):
            return
        ends = []
        for proc in self.processes:
            text = "\n".join(self.messages_of(proc)[-8:]).strip()
            ends.append(f"exit code {proc.returncode}" + (f", saying:\n{text}" if text else ""))
        raise AssertionError(f"waiting for {what}, but the program ended: " + "; ".join(ends))

    def disc(self, setup=None):
        """The launcher's disc in a drive, and the launcher not yet started from it: the shipped
        disc (launcher.exe, Click.dat, autorun.inf), or with setup (a program's path) also that
        program as Setup.exe at its root. Here a folder made for the test, as drive R:; or the
        disc in the CD-ROM drive that the environment names (LAUNCHER_DISC, SETUP_DISC)."""
        drive = _disc_drive("SETUP_DISC" if setup else "LAUNCHER_DISC")
        if drive:
            disc = Disc(*drive)
            if setup and not filecmp.cmp(setup, os.path.join(disc.folder, "Setup.exe"), shallow=False):
                raise AssertionError(f"the disc in drive {disc.letter}: holds another Setup.exe than {setup}")
            return disc
        folder = tempfile.mkdtemp(prefix="disc-", dir=self.scratch)
        for name in ("launcher.exe", "Click.dat"):
            shutil.copy(os.path.join(os.path.dirname(LAUNCHER_EXE), name), os.path.join(folder, name))
        if setup:
            shutil.copy(setup, os.path.join(folder, "Setup.exe"))
        self.map_drive("R", folder)
        return Disc("R", folder)

    def start_from(self, disc):
        """Starts the launcher as Windows starts it from the disc's autorun file: the program on
        the disc's root, that root its current folder."""
        return self.start(disc.exe, cwd=disc.folder)

    def start_launcher(self, cwd=None, exe=None, click=True):
        """Starts launcher.exe from cwd (a copy of the program, and of Click.dat unless click is
        False, is made there)."""
        exe = exe or LAUNCHER_EXE
        if cwd:
            os.makedirs(cwd, exist_ok=True)
            local = os.path.join(cwd, "launcher.exe")
            if os.path.abspath(exe) != os.path.abspath(local):
                shutil.copy(exe, local)
                sound = os.path.join(os.path.dirname(exe), "Click.dat")
                if click and os.path.exists(sound):
                    shutil.copy(sound, os.path.join(cwd, "Click.dat"))
            exe = local
        return self.start(exe, cwd=cwd)

    def wait_exit(self, proc, timeout=20.0):
        try:
            return proc.wait(timeout=scaled(timeout))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"process still running after {scaled(timeout)} s")

    def wintool(self, *args):
        # Output goes through a file, never a pipe that a Wine service might inherit and keep open.
        with tempfile.TemporaryFile(mode="w+", dir=self.scratch) as out:
            subprocess.run(["wine", WINTOOL_EXE, *map(str, args)], env=self.env, stdout=out,
                           stderr=subprocess.DEVNULL, timeout=scaled(60))
            out.seek(0)
            return [json.loads(line) for line in out if line.startswith("{")]

    # --- windows ---------------------------------------------------------------------------
    def windows(self, cls=None, text=None, visible=None):
        found = self.wintool("windows")
        return [w for w in found if (cls is None or w["class"] == cls) and (text is None or w["text"] == text)
                and (visible is None or w["visible"] == visible)]

    def wait_window(self, cls=None, text=None, visible=True, timeout=20.0):
        what = f"window class={cls} text={text}"

        def shown():
            self.assert_running(what)
            return (self.windows(cls, text, visible) or [None])[0]
        return wait_until(shown, timeout, what=what)

    def children(self, hwnd):
        return self.wintool("children", hwnd)

    def send(self, hwnd, msg, wparam=0, lparam=0):
        return self.wintool("send", hwnd, msg, wparam, lparam)

    def post(self, hwnd, msg, wparam=0, lparam=0):
        return self.wintool("post", hwnd, msg, wparam, lparam)

    def dialog_text(self, hwnd):
        """The message text of a standard message box or dialog: its static children's texts."""
        return "\n".join(c["text"] for c in self.children(hwnd) if c["class"].lower() == "static" and c["text"])

    def press_dialog_button(self, hwnd, text="OK"):
        button = next(c for c in self.children(hwnd) if c["class"].lower() == "button" and
                      c["text"].replace("&", "") == text)
        self.post(button["hwnd"], BM_CLICK)

    # --- pointer and screen ----------------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=scaled(30))

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def key(self, name):
        self.xdotool("key", name)

    def x_window_under_pointer(self):
        """The place and size (left, top, width, height) of the top-level window that X shows under
        the pointer, the one that a click there reaches; None when it went while being asked. Under Wine it may be another than wintool's
        list says: a window that its program has hidden stays on the X screen, over the windows
        below it, until X has unmapped it."""
        def shell(command, *args):
            out = subprocess.run(["xdotool", command, "--shell", *args], env=self.env, capture_output=True, text=True,
                                 check=True, timeout=scaled(30)).stdout
            return dict(line.split("=", 1) for line in out.split())
        window = shell("getmouselocation")["WINDOW"]
        try:
            g = shell("getwindowgeometry", window)
        except subprocess.CalledProcessError:
            return None  # the window went meanwhile
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path], env=self.env, check=True,
                       timeout=scaled(60))
        return path

    def pixels(self, x, y, w, h):
        """RGB tuples of a screen rectangle, row by row, from a screenshot."""
        raw = subprocess.run(["import", "-display", self.display, "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                              "+repage", "-depth", "8", "rgb:-"], env=self.env, capture_output=True, check=True,
                             timeout=scaled(60)).stdout
        return [[tuple(raw[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)] for r in range(h)]

    # --- drives ----------------------------------------------------------------------------
    def map_drive(self, letter, folder):
        """Makes drive `letter` show `folder`; the previous mapping comes back at close()."""
        link = os.path.join(WINEPREFIX, "dosdevices", letter.lower() + ":")
        previous = os.readlink(link) if os.path.islink(link) else None
        if os.path.lexists(link):
            os.remove(link)
        os.makedirs(folder, exist_ok=True)
        os.symlink(os.path.abspath(folder), link)
        self.drives.append((link, previous))

    def close(self):
        killed = False
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
                killed = True
        for link, previous in reversed(self.drives):
            if os.path.lexists(link):
                os.remove(link)
            if previous:
                os.symlink(previous, link)
        # A program that had to be killed may leave others of the session behind (a program it
        # started, one that a tracer ran): the next bench starts from a fresh session then.
        if killed and (self.screen is not _Screen.kept or self.windows(visible=True)):
            self.screen.end()
        else:
            self.screen.release()


def null_sound_home():
    """A home folder whose ALSA configuration plays sound into the null device, in real time and
    without a sound card (Wine's sound driver reads it from the program's HOME)."""
    home = os.path.join(_work_dir(), "home")
    wine_setup("sound-home", home)
    return home


def _work_dir():
    os.makedirs(WORK_DIR, exist_ok=True)
    return WORK_DIR


class BenchTestCase(unittest.TestCase):
    """A test case with a Bench of the class's screen size (and bits a pixel, 24 unless a third
    number says), made fresh for each test."""
    screen = (800, 600)

    def setUp(self):
        if not LAUNCHER_EXE or not WINTOOL_EXE:
            self.fail("LAUNCHER_EXE and WINTOOL_EXE must name the built programs")
        self.bench = Bench(*self.screen)
        self.addCleanup(self.bench.close)

    def launcher_window(self, timeout=20.0):
        return self.bench.wait_window(cls="TStartForm", timeout=timeout)
