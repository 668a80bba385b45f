"""A fuzz target's smoke run, which also checks that libFuzzer sees the code under test.

    smoke_run.py HARNESS_OBJECT TARGET ARGS...

Runs TARGET with ARGS (its output passes through) and fails when the target fails, or when the
run reaches no more edges ("cov: N" in libFuzzer's status lines) than the harness alone holds.
The harness's own object file, built with -fsanitize=fuzzer, keeps one 8-bit counter per edge in
its __sancov_cntrs sections, so their total size bounds what the harness alone can ever reach.
A run that stays within it has seen nothing of the readers it feeds: the library under test was
built without coverage instrumentation (-fsanitize=fuzzer-no-link), and libFuzzer is guessing
blind.
"""
import re
import struct
import subprocess
import sys


def harness_edges(path):
    """The number of edge counters in an ELF little-endian object file, 64- or 32-bit."""
    with open(path, "rb") as f:
        elf = f.read()
    if elf[:4] != b"\x7fELF" or elf[4] not in (1, 2) or elf[5] != 1:
        sys.exit(f"{path}: not an ELF little-endian object file")
    if elf[4] == 2:
        shoff, = struct.unpack_from("<Q", elf, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 0x3A)
        header = "<IIQQQQ"
    else:
        shoff, = struct.unpack_from("<I", elf, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 0x2E)
        header = "<IIIIII"

    def section(index):
        name, _, _, _, offset, size = struct.unpack_from(header, elf, shoff + index * shentsize)
        return name, offset, size

    _, names, _ = section(shstrndx)
    total = 0
    found = False
    for index in range(shnum):
        name, _, size = section(index)
        if elf[names + name:elf.index(b"\0", names + name)] == b"__sancov_cntrs":
            total += size
            found = True
    if not found:
        sys.exit(f"{path}: no __sancov_cntrs section: the harness is not built with -fsanitize=fuzzer")
    return total


def main():
    harness, command = sys.argv[1], sys.argv[2:]
    floor = harness_edges(harness)
    reached = None
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace") as run:
        for line in run.stdout:
            sys.stdout.write(line)
            match = re.search(r"\bcov: (\d+)", line)
            if match:
                reached = max(reached or 0, int(match.group(1)))
    sys.stdout.flush()
    if run.returncode != 0:
        sys.exit(f"{command[0]} failed (exit status {run.returncode})")
    if reached is None:
        sys.exit(f"{command[0]} printed no coverage (no 'cov: N' line)")
    print(f"edges reached: {reached}; the harness alone holds {floor}")
    if reached <= floor:
        sys.exit(f"{command[0]} reached {reached} edges, no more than its harness alone holds ({floor}): "
                 "the code under test is not instrumented for coverage (-fsanitize=fuzzer-no-link)")


if __name__ == "__main__":
    main()
