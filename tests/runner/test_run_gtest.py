"""run_gtest.py passes a test program only when it ran to its end.

EndsEarly (EndsEarly.cpp) is a GoogleTest program of three tests whose second one ends the program
as --end says. Its path is ENDS_EARLY_EXE, and TEST_EMULATOR what runs it (wine, or nothing).
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "..", "run_gtest.py")
PROGRAM = os.environ["ENDS_EARLY_EXE"]
EMULATOR = os.environ.get("TEST_EMULATOR", "").split()


def output_of(command, **options):
    """The command's status and output. The output goes through a file, not a pipe: the first Wine
    program of a prefix starts its services, which inherit the output and outlive the program."""
    # In a folder of its own: the runner writes the program's report into its working folder.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "output.txt")
        with open(path, "w") as output:
            status = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT, timeout=300, cwd=folder,
                                    **options).returncode
        with open(path, errors="replace") as output:
            return status, output.read()


def run(*args, env=None, closing=None):
    command = [sys.executable, RUNNER] + (["--closing-line", closing] if closing else [])
    status, text = output_of(command + list(args), env=dict(os.environ, **(env or {})))
    verdict = [line for line in text.splitlines() if line.startswith("run_gtest.py:")]
    return status, verdict[-1] if verdict else "", text


class GoogleTestProgram(unittest.TestCase):
    # name, --end, GTEST_FILTER, passes, what the verdict says
    rows = [
        ("runs_to_its_end", None, None, True, "all 3 tests ran"),
        ("crashes_after_one_case", "crash", None, False, "ended early, with status"),
        ("exits_0_halfway", "exit", None, False, "ended early, with status 0"),
        ("filter_leaves_the_crash_out", "crash", "EndsEarly.FirstPasses:EndsEarly.LastPasses", True,
         "all 2 tests ran"),
        ("filter_keeps_the_crash_in", "crash", "EndsEarly.Second*", False, "ended early, with status"),
    ]

    def test_rows(self):
        for name, end, test_filter, passes, said in self.rows:
            with self.subTest(name):
                args = EMULATOR + ["--", PROGRAM] + ([f"--end={end}"] if end else [])
                status, verdict, output = run(*args, env={"GTEST_FILTER": test_filter} if test_filter else None)
                self.assertEqual(status == 0, passes, output)
                self.assertIn(said, verdict, output)
                self.assertIn("FAILED" if not passes else "tests ran", verdict)

    def test_a_crash_ends_the_program_with_a_status_that_is_not_0(self):
        status, text = output_of(EMULATOR + [PROGRAM, "--end=crash"])
        self.assertNotEqual(status, 0, text)
        self.assertIn("CRASH: unhandled exception 0xc0000005", text)


class ProgramWithAClosingLine(unittest.TestCase):
    # name, what the program does, passes
    rows = [
        ("ends_with_the_line", "echo case; echo PASSED", True),
        ("the_line_then_status_1", "echo PASSED; exit 1", False),
        ("status_0_without_the_line", "echo case", False),
        ("the_line_not_last", "echo PASSED; echo more", False),
    ]

    def test_rows(self):
        for name, script, passes in self.rows:
            with self.subTest(name):
                status, verdict, output = run("--", "sh", "-c", script, closing="PASSED")
                self.assertEqual(status == 0, passes, output)


if __name__ == "__main__":
    unittest.main()
