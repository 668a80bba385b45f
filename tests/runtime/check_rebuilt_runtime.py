#!/usr/bin/env python3
"""The runtime rebuilt for the 486 is Debian's runtime, only for another processor.

cmake/RebuiltRuntime.cmake compiles libsupc++, two members of libstdc++ and libgcc's unwinder from
the GCC sources of Debian's package gcc-12-source, with -march=i486, and links them in place of the
members of Debian's libstdc++.a and libgcc_eh.a. This check compiles each of those objects again
from the same source with the same flags but without -march=i486 (so for the compiler's own
processor), strips what the archives' members lack (the symbols that no link needs), and compares
it with the member byte for byte. It also checks that the compiler's C++ library is of the
sources' date (__GLIBCXX__ against gcc/DATESTAMP). A toolchain update that the sources no longer
match fails here, naming each object that differs.

Usage: check_rebuilt_runtime.py OBJECTS_TSV GCC_SOURCE_DIR AR STRIP WORK_DIR
(OBJECTS_TSV: one line per object: archive, member, compiler, source, flags.)
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs).stdout


def compare(entry, ar, strip, work_dir):
    archive, member, compiler, source, flags = entry
    ours = os.path.join(work_dir, member)
    run([compiler, *flags.split(), "-c", source, "-o", ours])
    run([strip, "--strip-unneeded", ours])
    with open(ours, "rb") as f:
        built = f.read()
    original = run([ar, "p", archive, member])
    if built == original:
        return None
    return f"{member}: {len(built)} bytes compiled, {len(original)} bytes in {archive}"


def main(argv):
    if len(argv) != 6:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    manifest, source_dir, ar, strip, work_dir = argv[1:]
    os.makedirs(work_dir, exist_ok=True)
    with open(manifest, encoding="utf-8") as f:
        entries = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    problems = []
    with open(os.path.join(source_dir, "gcc", "DATESTAMP"), encoding="ascii") as f:
        datestamp = f.read().strip()
    compiler = next(e[2] for e in entries if e[0].endswith("libstdc++.a"))
    defines = run([compiler, "-x", "c++", "-E", "-dM", "-include", "bits/c++config.h", os.devnull], text=True)
    glibcxx = re.search(r"^#define __GLIBCXX__ (\d+)$", defines, re.M)
    if not glibcxx or glibcxx[1] != datestamp:
        problems.append(f"the compiler's __GLIBCXX__ is {glibcxx[1] if glibcxx else 'missing'}, "
                        f"the sources' gcc/DATESTAMP {datestamp}")
    with ThreadPoolExecutor(max_workers=2) as pool:
        different = [p for p in pool.map(lambda e: compare(e, ar, strip, work_dir), entries) if p]
    problems += different
    print(f"{len(entries)} objects compiled without -march=i486 and compared with Debian's archives: "
          f"{len(entries) - len(different)} the same; __GLIBCXX__ {glibcxx[1] if glibcxx else '?'}, "
          f"DATESTAMP {datestamp}")
    for problem in problems:
        print("  " + problem)
    return 1 if problems or not entries else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
