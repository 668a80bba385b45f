#!/usr/bin/env python3
"""The pages of launcher.exe that a start reads, on a true-colour and on a 256-colour screen.

usage: pages_read.py LAUNCHER.EXE

Windows maps a program's image and reads a 4 KB page of it when the page is first touched (Wine
reads the whole file). Every page outside the resources is counted as read (an upper bound: code
that never runs is not read either); of the resources, each page that a start touches: every
resource but the packed pictures and their palette forms (classlib/PackedBmp.h; resources of type
256) whole; a packed picture whole on a true-colour screen and its palette form not at all;
on a 256-colour one, of a picture with a palette form its headers alone, and the form whole."""
import struct
import sys

import pefile

PAGE = 4096
PALETTE_FORM_TYPE = 256  # the palette forms' resource type (classlib/Forms.cpp)


def main():
    path = sys.argv[1]
    pe = pefile.PE(path)
    size = len(pe.__data__)
    rsrc = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".rsrc")
    start, end = rsrc.VirtualAddress, rsrc.VirtualAddress + rsrc.Misc_VirtualSize
    pages = {"true-colour": set(), "256-colour": set()}
    forms = 0
    form_ranges = []

    def touch(which, rva, length):
        for p in range(rva // PAGE, (rva + length - 1) // PAGE + 1):
            pages[which].add(p)

    def named(entry):
        return str(entry.name) if entry.name is not None else None

    formed = {named(n) for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id == PALETTE_FORM_TYPE
              for n in t.directory.entries}
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for lang in n.directory.entries:
                rva, length = lang.data.struct.OffsetToData, lang.data.struct.Size
                data = pe.get_data(rva, length)
                if t.id == PALETTE_FORM_TYPE:
                    forms += length
                    form_ranges.append((rva, length))
                    touch("256-colour", rva, length)
                elif data[:4] == b"PBM2" and named(n) in formed:
                    head = struct.unpack_from("<I", data, 8)[0]
                    touch("true-colour", rva, length)
                    touch("256-colour", rva, 12 + head)
                else:
                    touch("true-colour", rva, length)
                    touch("256-colour", rva, length)
    # The resources' own directory, before their data, is read by every FindResource.
    rsrc_pages = set(range(start // PAGE, (end + PAGE - 1) // PAGE))
    other = size - rsrc.SizeOfRawData
    print(f"pages.palette_forms          {forms:8d} B      (the pictures' palette forms in the program)")
    pages["true-colour"].add(start // PAGE)
    shared = sum(max(0, min(rva + length, (p + 1) * PAGE) - max(rva, p * PAGE))
                 for rva, length in form_ranges for p in pages["true-colour"])
    print(f"pages.palette_forms_in_read   {shared:8d} B      (of them, in pages that a true-colour start reads)")
    for which, touched in pages.items():
        touched.add(start // PAGE)
        read = other + min(len(touched & rsrc_pages) * PAGE, rsrc.SizeOfRawData)
        print(f"pages.read.{which:<17s} {min(read, size):8d} B      (of {size} B; at 1x {min(read, size) / 153600:.2f} s)")


main()
