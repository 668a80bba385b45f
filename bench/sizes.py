#!/usr/bin/env python3
"""Size figures of the launcher: the executables, the artwork raw and inside the program, and
the time to read the shipped executable from a CD.

usage: sizes.py I686-EXE X64-EXE RESOURCES-FOLDER

Prints one "name value unit (note)" line per figure. The pictures' bytes inside the program are
read from the i686 executable's own resource directory (RCDATA entries named *.BMP:
the picture files, named by their file names).
"""
import glob
import os
import sys

import pefile  # Debian's python3-pefile: the sections and the resource directory

CD_1X = 150 * 1024  # bytes a second at single speed


def figure(name, value, unit, note=""):
    if isinstance(value, float):
        print("%-34s %12.3f %-6s %s" % (name, value, unit, note))
    else:
        print("%-34s %12d %-6s %s" % (name, value, unit, note))


def pe_sections(exe):
    """(name, size in the file) of every section."""
    return [(s.Name.rstrip(b"\0").decode(), s.SizeOfRawData) for s in exe.sections]


def rcdata_entries(exe):
    """(name, size) of every RCDATA resource with a string name."""
    exe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not hasattr(exe, "DIRECTORY_ENTRY_RESOURCE"):
        return []
    out = []
    for kind in exe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_RCDATA"]:
            continue
        for resource in kind.directory.entries:
            for language in resource.directory.entries:
                out.append((str(resource.name) if resource.name else resource.id, language.data.struct.Size))
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    i686, x64, resources = sys.argv[1:]
    size = os.path.getsize(i686)
    exe = pefile.PE(i686, fast_load=True)
    figure("size.launcher_i686", size, "B", "(%.1f KB, goal <= 400 KB)" % (size / 1024.0))
    figure("size.launcher_x86_64", os.path.getsize(x64), "B", "(%.1f KB)" % (os.path.getsize(x64) / 1024.0))
    raw = sum(os.path.getsize(p) for p in glob.glob(os.path.join(resources, "*.bmp")))
    inside = sum(s for n, s in rcdata_entries(exe) if isinstance(n, str) and n.upper().endswith(".BMP"))
    figure("size.artwork_raw", raw, "B", "(%.1f KB of BMP files)" % (raw / 1024.0))
    figure("size.artwork_in_program", inside, "B", "(%.1f KB packed, %.1f%% of raw)" % (inside / 1024.0, 100.0 * inside / raw))
    for speed in (1, 8, 24):
        figure("cd_read.%dx" % speed, size / float(CD_1X * speed), "s", "(launcher.exe i686 at %d x 150 KB/s)" % speed)
    print("section sizes of launcher.exe (i686), in the file:")
    for name, rawsize in pe_sections(exe):
        print("  %-10s %8d B" % (name, rawsize))


if __name__ == "__main__":
    main()
