#!/usr/bin/env python3
"""Where the bytes of an executable go, from its GNU ld link map.

usage: size_breakdown.py LINK-MAP [TOP]

Prints the bytes of each output section (.text, .rdata, .eh_frame, ...) split by where they
came from: the program's own libraries, each runtime library, and the TOP largest runtime
members. Sizes are those of the linked input sections (before file alignment).
"""
import collections
import os
import re
import sys

OWN = {"liblauncherlib.a", "libcontrols.a", "libclasslib.a", "libportable.a", "libpicturecodec.a"}


def origin(path):
    """(group, member) of an input file: 'program' for our objects, else the library."""
    m = re.match(r"(.*?)\((.*)\)$", path)
    if m:
        lib, member = os.path.basename(m.group(1)), m.group(2)
    else:
        lib, member = None, os.path.basename(path)
    if lib is None:
        return ("program" if member.endswith((".obj", ".res")) else "startup objects", member)
    if lib in OWN:
        return ("program", lib)
    return (lib, member)


def parse(map_path):
    out_section = None
    pending = None
    totals = collections.Counter()     # (output section, group) -> bytes
    members = collections.Counter()    # (group, member) -> bytes
    in_map = False
    with open(map_path, errors="replace") as f:
        for line in f:
            if line.startswith("Linker script and memory map"):
                in_map = True
                continue
            if not in_map:
                continue
            m = re.match(r"^(\.[A-Za-z_.$0-9]+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)", line)
            if m:
                out_section = m.group(1)
                continue
            if re.match(r"^\S", line):
                out_section = None if not line.startswith(".") else line.split()[0]
                continue
            m = re.match(r"^ (\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if m:
                size, path = int(m.group(2), 16), m.group(3).strip()
            else:
                m2 = re.match(r"^ (\S+)$", line.rstrip("\n"))
                if m2:
                    pending = m2.group(1)
                    continue
                m3 = re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
                if not (m3 and pending):
                    pending = None
                    continue
                size, path = int(m3.group(1), 16), m3.group(2).strip()
            pending = None
            if out_section is None or size == 0 or out_section.startswith(".debug"):
                continue
            group, member = origin(path)
            totals[(out_section, group)] += size
            members[(group, member)] += size
    return totals, members


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    top = int(sys.argv[2]) if len(sys.argv) == 3 else 12
    totals, members = parse(sys.argv[1])
    by_section = collections.defaultdict(collections.Counter)
    for (section, group), size in totals.items():
        by_section[section][group] += size
    print("  %-12s %9s   %s" % ("section", "bytes", "from"))
    for section, groups in sorted(by_section.items(), key=lambda kv: -sum(kv[1].values())):
        parts = ", ".join("%s %d" % (g, s) for g, s in groups.most_common(6))
        print("  %-12s %9d B  %s" % (section, sum(groups.values()), parts))
    print("  largest runtime members (all sections):")
    runtime = [(s, g, m) for (g, m), s in members.items() if g != "program"]
    for size, group, member in sorted(runtime, reverse=True)[:top]:
        print("    %8d B  %s(%s)" % (size, group, member))


if __name__ == "__main__":
    main()
