"""Process-level test bench: the real launcher.exe under Wine in an Xvfb screen of its own.

A Bench starts an Xvfb display of a chosen size, runs Windows programs there under Wine with a
Wine prefix of the test run, maps drive letters to folders, looks at windows from outside through
wintool.exe, moves and clicks the real pointer with xdotool, takes screenshots, and waits for a
process to end. Every wait is for a condition, with a timeout.
"""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

LAUNCHER_EXE = os.environ.get("LAUNCHER_EXE", "")
WINTOOL_EXE = os.environ.get("WINTOOL_EXE", "")
WORK_DIR = os.environ.get("TEST_WORK_DIR") or os.path.join(tempfile.gettempdir(), "launcher-process-tests")
WINEPREFIX = os.environ.get("PROCESS_WINEPREFIX") or os.path.join(WORK_DIR, "wineprefix")

WM_CLOSE = 0x0010
WM_ENDSESSION = 0x0016
WM_COMMAND = 0x0111
WM_KEYDOWN = 0x0100
BM_CLICK = 0x00F5
WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000
WS_POPUP = 0x80000000
WS_EX_APPWINDOW = 0x00040000


def wait_until(condition, timeout=20.0, interval=0.05, what="condition"):
    """Polls condition() until it returns a true value, which is returned; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def ensure_prefix(env):
    """Creates the Wine prefix once, with its server's output sent nowhere (see design notes)."""
    if not os.path.exists(os.path.join(WINEPREFIX, "system.reg")):
        os.makedirs(WINEPREFIX, exist_ok=True)
        subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        # No window manager runs in Xvfb: unmanaged windows spare Wine its wait for one.
        subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        subprocess.run(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


class Bench:
    def __init__(self, width=800, height=600):
        self.width, self.height = width, height
        self.processes = []
        self.drives = []
        self.scratch = tempfile.mkdtemp(prefix="bench-", dir=_work_dir())
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, WINEPREFIX=WINEPREFIX, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", HOME=null_sound_home())
        ensure_prefix(self.env)
        # A fresh Wine server for this screen: the server keeps the screen size of the display it
        # first met. It and its services start with their output sent nowhere, so they hold no
        # pipe of ours open.
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env, check=False)
        subprocess.run(["wineserver", "-k"], **quiet)
        subprocess.run(["wineserver", "-w"], **quiet)
        subprocess.run(["wineboot"], **quiet, timeout=120)

    # --- programs --------------------------------------------------------------------------
    def start(self, exe, cwd=None, args=()):
        proc = subprocess.Popen(["wine", exe, *args], cwd=cwd or os.path.dirname(exe), env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(proc)
        return proc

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
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"process still running after {timeout} s")

    def wintool(self, *args):
        # Output goes through a file, never a pipe that a Wine service might inherit and keep open.
        with tempfile.TemporaryFile(mode="w+", dir=self.scratch) as out:
            subprocess.run(["wine", WINTOOL_EXE, *map(str, args)], env=self.env, stdout=out,
                           stderr=subprocess.DEVNULL, timeout=60)
            out.seek(0)
            return [json.loads(line) for line in out if line.startswith("{")]

    # --- windows ---------------------------------------------------------------------------
    def windows(self, cls=None, text=None, visible=None):
        found = self.wintool("windows")
        return [w for w in found if (cls is None or w["class"] == cls) and (text is None or w["text"] == text)
                and (visible is None or w["visible"] == visible)]

    def wait_window(self, cls=None, text=None, visible=True, timeout=20.0):
        return wait_until(lambda: (self.windows(cls, text, visible) or [None])[0], timeout,
                          what=f"window class={cls} text={text}")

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
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=30)

    def move(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def key(self, name):
        self.xdotool("key", name)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path], env=self.env, check=True,
                       timeout=60)
        return path

    def pixels(self, x, y, w, h):
        """RGB tuples of a screen rectangle, row by row, from a screenshot."""
        raw = subprocess.run(["import", "-display", self.display, "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                              "+repage", "-depth", "8", "rgb:-"], env=self.env, capture_output=True, check=True,
                             timeout=60).stdout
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
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        for link, previous in reversed(self.drives):
            if os.path.lexists(link):
                os.remove(link)
            if previous:
                os.symlink(previous, link)
        subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env,
                       check=False)
        self.xvfb.terminate()
        self.xvfb.wait()


def null_sound_home():
    """A home folder whose ALSA configuration plays sound into the null device, in real time and
    without a sound card (Wine's sound driver reads it from the program's HOME)."""
    home = os.path.join(_work_dir(), "home")
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\n")
    return home


def _work_dir():
    os.makedirs(WORK_DIR, exist_ok=True)
    return WORK_DIR


class BenchTestCase(unittest.TestCase):
    """A test case with a Bench of the class's screen size, made fresh for each test."""
    screen = (800, 600)

    def setUp(self):
        if not LAUNCHER_EXE or not WINTOOL_EXE:
            self.fail("LAUNCHER_EXE and WINTOOL_EXE must name the built programs")
        self.bench = Bench(*self.screen)
        self.addCleanup(self.bench.close)

    def launcher_window(self, timeout=20.0):
        return self.bench.wait_window(cls="TStartForm", timeout=timeout)
