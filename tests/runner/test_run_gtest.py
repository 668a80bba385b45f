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


def run(*args, env=None, closing=None):
    command = [sys.executable, RUNNER] + (["--closing-line", closing] if closing else [])
    # In a folder of its own: the runner writes the program's report into its working folder.
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(command + list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace", env=dict(os.environ, **(env or {})), timeout=300, cwd=folder)
    verdict = [line for line in result.stdout.splitlines() if line.startswith("run_gtest.py:")]
    return result.returncode, verdict[-1] if verdict else "", result.stdout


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
        result = subprocess.run(EMULATOR + [PROGRAM, "--end=crash"], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace", timeout=300)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("CRASH: unhandled exception 0xc0000005", result.stdout)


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
