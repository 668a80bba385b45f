#!/usr/bin/env python3
"""Holds what launcher.exe links to the program's own needs, as its GNU ld link map lists it.

The program only unpacks its pictures, with its own decoder; packing them (the picture packer,
classlib/PackedBmpWriter.cpp) and zlib are for the build's packer and the tests. The check fails,
naming each, on any input of the link that is one of those: a file the linker loaded (an object,
or a library searched even when nothing was taken from it, which says the build graph links it)
or an archive member it took. So it fails as soon as the program's libraries link zlib again, not
only once zlib code gets in.

Usage: check_links.py LINK_MAP
"""
import os
import re
import sys

# A file the linker loaded: "LOAD PATH"; a member it took: "ARCHIVE(MEMBER)" at a line's start.
LOADED = re.compile(r"^LOAD (\S+)$")
TAKEN = re.compile(r"^(\S+\.a)\((\S+)\)$")
# What the program must not link, by the file names of its inputs.
FORBIDDEN = [
    (re.compile(r"^libz(\.dll)?\.a$|^zlib"), "zlib"),
    (re.compile(r"^libpicturepacker\.a$|^PackedBmpWriter\.cpp\."), "the picture packer"),
]


def inputs(path):
    """[(line number, input)]: every file the linker loaded and every archive member it took."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            m = LOADED.match(line)
            if m:
                found.append((number, m[1]))
                continue
            m = TAKEN.match(line)
            if m:
                found.append((number, f"{m[1]}({m[2]})"))
    return found


def findings(found):
    problems = []
    for number, name in found:
        m = TAKEN.match(name)
        files = [os.path.basename(m[1]), m[2]] if m else [os.path.basename(name)]
        for pattern, what in FORBIDDEN:
            if any(pattern.search(file) for file in files):
                problems.append(f"line {number}: {name}: {what}, which the program does not link")
                break
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    link_map = argv[1]
    found = inputs(link_map)
    if not any(name.endswith(".a") for _, name in found):
        print(f"{link_map}: no libraries loaded: not a link map of GNU ld")
        return 1
    problems = findings(found)
    print("\n  ".join([f"{len(found)} inputs of the link in {link_map}"] + problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
