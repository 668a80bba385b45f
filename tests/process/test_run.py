"""tools/run.sh on a machine without a desktop (no DISPLAY): it starts a virtual display of its
own with a VNC server on it that only this machine can reach, saves a screenshot of the launcher
window, and on Ctrl-C stops everything it started."""
import os
import re
import signal
import socket
import subprocess
import tempfile
import unittest

from harness import LAUNCHER_EXE, WORK_DIR, scaled, wait_until
from looks import WINDOW_SIZE, ButtonLooks, Picture, system_colours

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
RUN_SH = os.path.join(SOURCE, "tools", "run.sh")


def processes():
    """pid -> (session id, command line, environment) of every process that can be read."""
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
        if stat[stat.rindex(")") + 2] == "Z":
            continue  # ended, not yet reaped
        session = int(stat[stat.rindex(")") + 2:].split()[3])  # after the name: state, ppid, pgrp, session
        found[int(entry)] = (session, [a.decode(errors="replace") for a in cmdline if a],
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


class RunWithoutDesktop(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        os.makedirs(WORK_DIR, exist_ok=True)
        self.scratch = tempfile.mkdtemp(prefix="run-", dir=WORK_DIR)
        self.prefix = os.path.join(os.path.dirname(os.path.abspath(LAUNCHER_EXE)), "wineprefix-run")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
        self.output = os.path.join(self.scratch, "run.out")
        with open(self.output, "w") as out:
            # A session of its own: what it starts is found by its session id too.
            self.run_sh = subprocess.Popen(["bash", RUN_SH], env=env, stdout=out, stderr=subprocess.STDOUT,
                                           stdin=subprocess.DEVNULL, start_new_session=True)
        self.display = None
        self.addCleanup(self.stop)

    def stop(self):
        if self.run_sh.poll() is None:
            self.run_sh.terminate()  # its TERM trap stops what it started
            try:
                self.run_sh.wait(timeout=scaled(60))
            except subprocess.TimeoutExpired:
                os.killpg(self.run_sh.pid, signal.SIGKILL)
                self.run_sh.wait()
        # What it failed to stop does not outlive the test.
        for line in self.started(self.display or "?"):
            try:
                os.kill(int(line.split()[0]), signal.SIGKILL)
            except OSError:
                pass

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

    def started(self, display):
        """What run.sh started that runs, as "pid command line": the processes of its session (its
        Xvfb and VNC server among them), and the Wine processes of its prefix, the Wine server too,
        which may have left the session."""
        return [f"{pid} {' '.join(cmdline)}" for pid, (session, cmdline, environ) in processes().items()
                if session == self.run_sh.pid or f"WINEPREFIX={self.prefix}" in environ or
                (cmdline and os.path.basename(cmdline[0]) == "x11vnc" and display in cmdline)]

    def test_shows_the_launcher_over_vnc_on_the_loopback_only_and_leaves_nothing_behind(self):
        shot = self.wait_said(r"^Screenshot of the launcher window: (.+)$", "the screenshot's path",
                              timeout=400).group(1).strip()
        said = self.said()
        display = self.display = self.said_value(r"virtual display of its own \((:\d+),", said)
        port = int(self.said_value(r"listens on 127\.0\.0\.1:(\d+), the loopback address only", said))
        self.assertIn(f"ssh -L 5900:localhost:{port} ", said)

        # The screenshot: the launcher window, every button in its plain look.
        self.assertTrue(os.path.isfile(shot), shot)
        env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        looks = ButtonLooks(system_colours(env, self.scratch))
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

        # What it started is seen running, and has ended when it ends after Ctrl-C (a moment is
        # left for the kernel to take down what the Wine server killed as it ended).
        running = "\n".join(self.started(display))
        for name in ("Xvfb", "x11vnc", "wineserver", "launcher.exe"):
            self.assertIn(name, running)
        os.kill(self.run_sh.pid, signal.SIGINT)
        try:
            status = self.run_sh.wait(timeout=scaled(60))
        except subprocess.TimeoutExpired:
            self.fail("tools/run.sh still runs a minute after Ctrl-C")
        self.assertEqual(status, 130, self.said()[-2000:])
        try:
            wait_until(lambda: not self.started(display), timeout=1, what="run.sh's processes to end")
        except AssertionError:
            pass  # named below
        self.assertEqual(self.started(display), [])


if __name__ == "__main__":
    unittest.main()
