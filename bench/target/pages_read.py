#!/usr/bin/env python3
"""The pages of launcher.exe that a start reads, on a true-colour and on a 256-colour screen.

usage: pages_read.py LAUNCHER.EXE

Windows maps a program's image and reads a 4 KB page of it when the page is first touched (Wine
reads the whole file). Every page outside the resources is counted as read (an upper bound: code
that never runs is not read either); of the resources, each page that a start touches: every
resource but the packed pictures whole, and of a picture with a palette form (classlib/PackedBmp.h)
its headers and the stream of its 24-bit rows on a true-colour screen, its headers and its palette
form on a 256-colour one."""
import struct
import sys

import pefile

PAGE = 4096


def main():
    path = sys.argv[1]
    pe = pefile.PE(path)
    size = len(pe.__data__)
    rsrc = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".rsrc")
    start, end = rsrc.VirtualAddress, rsrc.VirtualAddress + rsrc.Misc_VirtualSize
    pages = {"true-colour": set(), "256-colour": set()}
    forms = 0

    def touch(which, rva, length):
        for p in range(rva // PAGE, (rva + length - 1) // PAGE + 1):
            pages[which].add(p)

    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for lang in n.directory.entries:
                rva, length = lang.data.struct.OffsetToData, lang.data.struct.Size
                data = pe.get_data(rva, length)
                if data[:4] == b"PBM3":
                    head, first = struct.unpack_from("<II", data, 8)
                    forms += length - (20 + head + first)
                    touch("true-colour", rva, 20 + head + first)
                    touch("256-colour", rva, 20 + head)
                    touch("256-colour", rva + 20 + head + first, length - (20 + head + first))
                else:
                    touch("true-colour", rva, length)
                    touch("256-colour", rva, length)
    # The resources' own directory, before their data, is read by every FindResource.
    rsrc_pages = set(range(start // PAGE, (end + PAGE - 1) // PAGE))
    other = size - rsrc.SizeOfRawData
    print(f"pages.palette_forms          {forms:8d} B      (the pictures' palette forms in the program)")
    for which, touched in pages.items():
        touched.add(start // PAGE)
        read = other + min(len(touched & rsrc_pages) * PAGE, rsrc.SizeOfRawData)
        print(f"pages.read.{which:<17s} {min(read, size):8d} B      (of {size} B; at 1x {min(read, size) / 153600:.2f} s)")


main()
