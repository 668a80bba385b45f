"""tools/run.sh, the command that shows the launcher. On a machine without a desktop (no DISPLAY)
it starts a virtual display of its own with a VNC server on it that only this machine can reach,
and saves a screenshot of the launcher window; with a display the window shows there. Either way,
when the launcher ends or on Ctrl-C, it stops everything it started, down to a program that the
launcher started."""
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

from harness import LAUNCHER_EXE, WORK_DIR, scaled, wait_until
from looks import BUTTONS, SIZE, WINDOW_SIZE, ButtonLooks, Picture, system_colours

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
RUN_SH = os.path.join(SOURCE, "tools", "run.sh")
WINDOW = (100, 62)  # the launcher window's top-left on an 800 x 600 screen


def processes():
    """pid -> (session id, command line, environment) of every live process that can be read."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                cmdline = f.read().split(b"\0")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue  # ended meanwhile, or not ours to read
        state, _ppid, _pgrp, session = stat[stat.rindex(")") + 2:].split()[:4]
        if state == "Z":
            continue  # ended, not yet reaped
        found[int(entry)] = (int(session), [a.decode(errors="replace") for a in cmdline if a],
                             [e.decode(errors="replace") for e in environ if e])
    return found


def non_loopback_addresses():
    """This machine's own addresses that are not loopback ones (IPv4 and IPv6)."""
    addresses = set()
    try:
        addresses.update(subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=30).stdout.split())
    except OSError:
        pass
    # The address that would carry traffic out (a UDP socket sends nothing when connected).
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(("192.0.2.1", 9))
            addresses.add(probe.getsockname()[0])
    except OSError:
        pass
    return sorted(a for a in addresses if not a.startswith("127.") and a != "::1" and not a.startswith("fe80:"))


def button_middle(name):
    x, y = next((x, y) for n, x, y, _ in BUTTONS if n == name)
    return WINDOW[0] + x + SIZE // 2, WINDOW[1] + y + SIZE // 2


class RunCommand(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        os.makedirs(WORK_DIR, exist_ok=True)
        self.scratch = tempfile.mkdtemp(prefix="run-", dir=WORK_DIR)
        self.prefix = os.path.join(os.path.dirname(os.path.abspath(LAUNCHER_EXE)), "wineprefix-run")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
        self.run_sh = None
        self.display = None

    def start(self, display=None):
        """Starts tools/run.sh, on display or (None) without one."""
        env = dict(self.env, DISPLAY=display) if display else self.env
        self.display = display
        self.output = os.path.join(self.scratch, "run.out")
        with open(self.output, "w") as out:
            # A session of its own: what it starts is found by its session id too.
            self.run_sh = subprocess.Popen(["bash", RUN_SH], env=env, stdout=out, stderr=subprocess.STDOUT,
                                           stdin=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(self.stop, self.run_sh)

    def stop(self, run_sh):
        if run_sh.poll() is None:
            run_sh.terminate()  # its TERM trap stops what it started
            try:
                run_sh.wait(timeout=scaled(60))
            except subprocess.TimeoutExpired:
                os.killpg(run_sh.pid, signal.SIGKILL)
                run_sh.wait()
        # What it failed to stop does not outlive the test.
        for line in self.started(run_sh):
            try:
                os.kill(int(line.split()[0]), signal.SIGKILL)
            except OSError:
                pass

    def own_display(self):
        """An Xvfb display of the test's own, as a desktop would be."""
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        self.addCleanup(lambda: (xvfb.terminate(), xvfb.wait()))
        if not number:
            self.fail("Xvfb did not start")
        return ":" + number

    def said(self):
        with open(self.output, errors="replace") as f:
            return f.read()

    def wait_said(self, pattern, what, timeout):
        """The match of pattern in what run.sh has printed, once it is there."""
        def found():
            if self.run_sh.poll() is not None:
                raise AssertionError(f"tools/run.sh ended (status {self.run_sh.returncode}) before {what}:\n"
                                     + self.said()[-3000:])
            return re.search(pattern, self.said(), re.MULTILINE)
        return wait_until(found, timeout=timeout, interval=0.2, what=what)

    def said_value(self, pattern, said):
        found = re.search(pattern, said)
        self.assertTrue(found, f"tools/run.sh did not say {pattern!r}:\n{said}")
        return found.group(1)

    def started(self, run_sh):
        """What run_sh started that runs, as "pid command line": the processes of its session (a
        display and VNC server of its own among them), and the Wine processes of its prefix, the
        Wine server too, which leave the session."""
        return [f"{pid} {' '.join(cmdline)}" for pid, (session, cmdline, environ) in processes().items()
                if session == run_sh.pid or f"WINEPREFIX={self.prefix}" in environ]

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=dict(self.env, DISPLAY=self.display),
                              capture_output=True, text=True, timeout=scaled(30)).stdout

    def launcher_windows(self):
        return len(self.xdotool("search", "--onlyvisible", "--name", "^StartForm$").split())

    def ctrl_c(self):
        """What Ctrl-C in its terminal sends it."""
        os.kill(self.run_sh.pid, signal.SIGINT)

    def start_viewer(self):
        """A program that the launcher starts and that runs on: a second launcher, installed where
        Run finds the viewer, started by a click on Run."""
        viewer = os.path.join(self.prefix, "drive_c", "Zelko97")
        os.makedirs(viewer, exist_ok=True)
        self.addCleanup(shutil.rmtree, viewer, True)
        shutil.copy(LAUNCHER_EXE, os.path.join(viewer, "viwin.exe"))
        self.xdotool("mousemove", "--sync", *button_middle("RunButton"), "click", 1)
        wait_until(lambda: self.launcher_windows() == 2, timeout=30, what="the viewer's window, a second launcher")

    def assert_ends_leaving_nothing(self, end, status, running):
        """After end(), run.sh ends with status, and what it started, seen running before (running
        names a part of each command line to see), has ended with it (the kernel takes down what the
        Wine server killed as it ended in its own time: the test waits for that)."""
        seen = "\n".join(self.started(self.run_sh))
        for name in running:
            self.assertIn(name, seen)
        end()
        try:
            ended = self.run_sh.wait(timeout=scaled(60))
        except subprocess.TimeoutExpired:
            self.fail("tools/run.sh still runs a minute later")
        self.assertEqual(ended, status, self.said()[-2000:])
        still = lambda: self.started(self.run_sh)
        wait_until(lambda: not still(), timeout=30, interval=0.2, what="run.sh's processes to end", seen=still)

    def test_without_a_desktop_shows_the_launcher_over_vnc_on_the_loopback_only_and_stops_all_on_ctrl_c(self):
        self.start()
        shot = self.wait_said(r"^Screenshot of the launcher window: (.+)$", "the screenshot's path",
                              timeout=400).group(1).strip()
        said = self.said()
        self.display = self.said_value(r"virtual display of its own \((:\d+),", said)
        port = int(self.said_value(r"listens on 127\.0\.0\.1:(\d+), the loopback address only", said))
        self.assertIn(f"ssh -L 5900:localhost:{port} ", said)

        # The screenshot: the launcher window, every button in its plain look.
        self.assertTrue(os.path.isfile(shot), shot)
        looks = ButtonLooks(system_colours(dict(self.env, WINEPREFIX=self.prefix, WINEDEBUG="-all"), self.scratch))
        self.assertEqual(looks.all_differences(Picture(shot, *WINDOW_SIZE), (0, 0)), [])

        # The VNC server answers on the loopback address with the RFB protocol's version.
        with socket.create_connection(("127.0.0.1", port), timeout=scaled(20)) as vnc:
            banner = b""
            while len(banner) < 12:
                part = vnc.recv(12 - len(banner))
                if not part:
                    break
                banner += part
        self.assertRegex(banner, rb"^RFB 003\.00\d\n$")

        # ... and on no other address of this machine.
        addresses = non_loopback_addresses()
        if not addresses:
            with self.subTest(address="none"):
                self.skipTest("this machine has no address but loopback ones: nothing to try from outside")
        for address in addresses:
            with self.subTest(address=address):
                with self.assertRaises(ConnectionRefusedError):
                    socket.create_connection((address, port), timeout=scaled(20)).close()

        self.start_viewer()
        self.assert_ends_leaving_nothing(self.ctrl_c, 130,
                                         ["Xvfb", "x11vnc", "wineserver", "launcher.exe", "viwin.exe"])

    def test_with_a_display_shows_the_launcher_there_and_stops_all_when_it_ends(self):
        # How it ends: the launcher's Exit button, or Ctrl-C while a program it started runs on.
        for ending in ("Exit", "Ctrl-C"):
            with self.subTest(ending=ending):
                self.start(self.own_display())
                wait_until(lambda: self.run_sh.poll() is None and self.launcher_windows() == 1, timeout=400,
                           what="the launcher window on the display")
                self.assertNotIn("virtual display", self.said())
                if ending == "Exit":
                    self.assert_ends_leaving_nothing(
                        lambda: self.xdotool("mousemove", "--sync", *button_middle("ExitButton"), "click", 1), 0,
                        ["wineserver", "launcher.exe"])
                else:
                    self.start_viewer()
                    self.assert_ends_leaving_nothing(self.ctrl_c, 130, ["wineserver", "launcher.exe", "viwin.exe"])
                self.assertEqual([p for p in self.started(self.run_sh) if "Xvfb" in p or "x11vnc" in p], [])


if __name__ == "__main__":
    unittest.main()
