#!/usr/bin/env python3
"""Runs a test program for CTest and passes it only when it ran to its end.

A test program that crashes, or that something ends early with status 0, leaves no failing case
behind it: under Wine a crashed program can even end with status 0. So an exit status of 0 is not
enough here:

  run_gtest.py [EMULATOR...] -- PROGRAM [ARGS...]
      a GoogleTest program: it lists its tests for the same arguments and filter
      (--gtest_list_tests), then runs them with a report file (--gtest_output=xml); it passes only
      when the program ended with status 0 and its report is whole, naming every listed test as run
  run_gtest.py --closing-line TEXT [EMULATOR...] -- PROGRAM [ARGS...]
      a program of its own kind: it passes only when it ended with status 0 and TEXT is the last
      line that it wrote

EMULATOR is what runs the program (wine for a Windows program; nothing for a native one). The
program's output passes through as it comes; the verdict is the last line.
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def fail(program, why):
    print(f"run_gtest.py: FAILED: {os.path.basename(program)} {why}", flush=True)
    return 1


def run_to_file(command, folder):
    """Runs the command with its output in a file of the folder; its status and what it wrote.

    The output goes to a file, not a pipe, and the wait is for the process: the first Wine program
    of a prefix starts the prefix's server and services, which inherit its standard output and
    outlive it, so a pipe from it would not reach its end while they run."""
    path = os.path.join(folder, "output.txt")
    with open(path, "w") as output:
        status = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT).returncode
    with open(path, errors="replace") as output:
        text = output.read()
    os.remove(path)
    return status, text


def listed_tests(command, folder):
    """The tests that the program would run for these arguments, as Suite.Name."""
    status, text = run_to_file(command + ["--gtest_list_tests"], folder)
    if status != 0:
        raise RuntimeError(f"cannot list its tests (status {status}):\n{text}")
    tests, suite = [], None
    for line in text.splitlines():
        text = line.split("#", 1)[0].rstrip()  # a parameter or type is named after a '#'
        if not text:
            continue
        if not line.startswith(" "):
            suite = text
        elif suite is not None:
            tests.append(suite + text.strip())
    return tests


def reported_tests(report):
    """The tests that the report names as run or skipped, as Suite.Name."""
    tests = []
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        if case.get("status", "run") == "run" or case.get("result") == "skipped":
            tests.append(f"{case.get('classname')}.{case.get('name')}")
    return tests


def run_gtest(command, program):
    # The report goes into a folder of the working directory, named relative to it, which a
    # Windows program under Wine reads the same way.
    folder = tempfile.mkdtemp(prefix="gtest-report-", dir=".")
    report = os.path.join(folder, "report.xml")
    try:
        try:
            listed = listed_tests(command, folder)
        except RuntimeError as error:
            return fail(program, str(error))
        status = subprocess.run(command + [f"--gtest_output=xml:{os.path.relpath(report)}"]).returncode
        if not os.path.exists(report):
            return fail(program, f"ended early, with status {status}: it wrote no closing report "
                                 f"({len(listed)} tests were to run)")
        try:
            ran = reported_tests(report)
        except ElementTree.ParseError as error:
            return fail(program, f"ended early, with status {status}: its closing report is cut ({error})")
        missing = sorted(set(listed) - set(ran))
        if missing:
            return fail(program, f"ended with status {status} with {len(missing)} of {len(listed)} tests "
                                 f"not run: {', '.join(missing[:5])}")
        if status != 0:
            return fail(program, f"ended with status {status}")
        print(f"run_gtest.py: all {len(listed)} tests ran", flush=True)
        return 0
    finally:
        if os.path.exists(report):
            os.remove(report)
        os.rmdir(folder)


def run_with_closing_line(command, program, closing):
    folder = tempfile.mkdtemp(prefix="test-output-", dir=".")
    try:
        status, text = run_to_file(command, folder)
    finally:
        os.rmdir(folder)
    sys.stdout.write(text)
    sys.stdout.flush()
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    last = lines[-1] if lines else None
    if last != closing:
        return fail(program, f"ended early, with status {status}: its last line is not {closing!r}")
    if status != 0:
        return fail(program, f"ended with status {status}")
    return 0


def main(argv):
    closing = None
    if argv[:1] == ["--closing-line"]:
        if len(argv) < 2:
            print("run_gtest.py: --closing-line needs its text", file=sys.stderr)
            return 2
        closing, argv = argv[1], argv[2:]
    if "--" not in argv or argv.index("--") == len(argv) - 1:
        print("usage: run_gtest.py [--closing-line TEXT] [EMULATOR...] -- PROGRAM [ARGS...]", file=sys.stderr)
        return 2
    split = argv.index("--")
    command = argv[:split] + argv[split + 1:]
    program = argv[split + 1]
    if closing is not None:
        return run_with_closing_line(command, program, closing)
    return run_gtest(command, program)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
