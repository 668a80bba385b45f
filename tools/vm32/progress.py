"""Shows what the 32-bit test machine is doing while it runs (tools/test32.sh starts it beside the
emulator): the guest's own lines from its console (VM32: and STAGE: lines, each part as it starts
and ends) and, for the part under way, its tests passed and failed so far and the one running,
read from the part's log in the shared folder as the guest writes it. A failed test is named at
once; the counts when they change, at most every PERIOD seconds, and at least every QUIET seconds
while a part runs (a long test shows how long it has run). Ends, after a last look, when
STOP_FILE exists or the script that started it is gone.

usage: progress.py CONSOLE_LOG OUT_DIR STOP_FILE
"""
import os
import re
import sys
import time

PERIOD = 20.0
QUIET = 60.0
POLL = 2.0

# The parts' logs, in the order that the guest runs them, and how each names a result.
GTEST_RESULT = re.compile(r"^\[ +(OK|FAILED) +\] (\S+) \(\d+ ms\)$")
GTEST_START = re.compile(r"^\[ RUN +\] (\S+)$")
RUNTIME_RESULT = re.compile(r"^\[(  OK  |FAILED)\] (.+)$")
# A test's line, or indented, a subtest's, with its parameters.
UNITTEST_START = re.compile(r"^ *(test\w*) \(([\w.]+)\)( \(.*?\))?(?: \.\.\. |$)")
UNITTEST_RESULT = re.compile(r"(?:^|\.\.\. )(ok|FAIL|ERROR|skipped.*|expected failure|unexpected success)$")


def gtest_counts(lines):
    passed, failed, running = 0, [], None
    for line in lines:
        if m := GTEST_RESULT.match(line):
            if m.group(1) == "OK":
                passed += 1
            else:
                failed.append(m.group(2))
            running = None
        elif m := GTEST_START.match(line):
            suite = m.group(1).rsplit(".", 1)[0]
            running = suite + ".*"
    return passed, failed, running


def runtime_counts(lines):
    passed, failed = 0, []
    for line in lines:
        if m := RUNTIME_RESULT.match(line):
            if m.group(1) == "FAILED":
                failed.append(m.group(2))
            else:
                passed += 1
    return passed, failed, None


def unittest_counts(lines):
    passed, failed, running = 0, [], None
    for line in lines:
        named = None
        if m := UNITTEST_START.match(line):
            named = m.group(2) + (m.group(3) or "")
            if not line.startswith(" "):
                running = m.group(2)
        if m := UNITTEST_RESULT.search(line):
            if m.group(1) in ("FAIL", "ERROR", "unexpected success"):
                failed.append(named or running or line)
            elif not m.group(1).startswith("skipped"):
                passed += 1
            running = None
    return passed, failed, running


PARTS = [("unit_tests", "in-process tests", gtest_counts),
         ("runtime_tests", "runtime tests", runtime_counts),
         ("runner", "test runner", unittest_counts),
         ("process", "process-level tests", unittest_counts),
         ("signed", "the signed release's disc tests", unittest_counts)]


def say(text):
    print(f"[vm32 {time.strftime('%H:%M:%S')}] {text}", flush=True)


def read_lines(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace").replace("\r", "").split("\n")
    except OSError:
        return None


class Watch:
    def __init__(self, console, out):
        self.console, self.out = console, out
        self.console_seen = 0
        self.shown = {}  # part: (passed, failed, running) as last printed
        self.failures_named = {}  # part: how many of its failed tests were named
        self.shown_at = {}
        self.running_since = {}  # part: (the test or group running, since when)
        self.ended = set()  # parts whose end was shown

    def look(self, last=False):
        lines = read_lines(self.console) or []
        # The last line may be half written: it is read again next time.
        complete = lines if last else lines[:-1]
        for line in complete[self.console_seen:]:
            if line.startswith(("VM32:", "STAGE ")):
                say("guest: " + line)
        self.console_seen = max(self.console_seen, len(complete))
        for name, title, counts in PARTS:
            log = read_lines(os.path.join(self.out, name + ".log"))
            if log is None:
                continue
            status = read_lines(os.path.join(self.out, name + ".rc"))
            finished = status is not None
            # The last line too, half written or not: a unittest line that names the running test
            # ends only with its result.
            passed, failed, running = counts(log)
            before = self.shown.get(name, (None, 0, None))
            for test in failed[self.failures_named.get(name, 0):]:
                say(f"{title}: FAILED {test}")
            self.failures_named[name] = len(failed)
            now = time.monotonic()
            if self.running_since.get(name, (None,))[0] != running:
                self.running_since[name] = (running, now)
            quiet = now - self.shown_at.get(name, 0)
            changed = (passed, len(failed), running) != before
            if (changed and (quiet >= PERIOD or len(failed) > before[1])) or \
                    (not finished and quiet >= QUIET) or (finished and name not in self.ended):
                where = ""
                if running and not finished:
                    took = now - self.running_since[name][1]
                    where = f" ({running}" + (f", for {took / 60:.0f} min" if took >= QUIET else "") + ")"
                elif finished:
                    code = status[0].strip()
                    where = "; ended" if code == "0" else f"; ended with status {code}" + (
                        " (stopped by its time limit)" if code == "124" else "")
                say(f"{title}: {passed} passed, {len(failed)} failed{where}")
                self.shown[name] = (passed, len(failed), running)
                self.shown_at[name] = now
                if finished:
                    self.ended.add(name)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    console, out, stop = sys.argv[1:]
    parent = os.getppid()
    watch = Watch(console, out)
    while not os.path.exists(stop) and os.getppid() == parent:
        watch.look()
        time.sleep(POLL)
    watch.look(last=True)


if __name__ == "__main__":
    main()
