#!/usr/bin/env python3
"""Holds the shipped launcher.exe to what Windows 95 and NT 4.0 can load.

Reads the program's PE headers and import table (with pefile) and checks that
- it is a 32-bit Windows GUI program for subsystem and OS version 4.0;
- it imports only from the DLLs of the reviewed list, and from each only the functions listed
  there, by name (an import by ordinal cannot be reviewed);
- it has no delay-load imports, which would bypass the list;
- it imports from no C runtime DLL (msvcrt.dll and its kin), whatever the list says: the program
  brings its own C functions, and a Windows 95 or NT 4.0 as installed has none of those DLLs.
With --dlls-only (the x86_64 build, which does not ship and runs on later systems only) it checks
the last two and that every DLL is one of the list's, not the functions, the machine or the
versions.
Every finding is printed; the exit code is 1 when there is any.

Usage: check_imports.py [--dlls-only] PROGRAM ALLOWED_LIST
"""
import re
import sys

import pefile  # Debian's python3-pefile: the PE headers and import tables, as Windows' loader reads them

# The C runtime DLLs: msvcrt.dll and msvcrt40.dll, the older crtdll.dll, Visual C++'s own
# msvcrNN(d).dll, the Universal CRT's ucrtbase(d).dll and its api-ms-win-crt-* API sets.
C_RUNTIME_DLL = re.compile(r"(msvcrt\d*|crtdll|msvcr\d+d?|ucrtbased?|api-ms-win-crt-[a-z0-9-]+)\.dll")

IMAGE_FILE_MACHINE_I386 = pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]
PE32_MAGIC = pefile.OPTIONAL_HEADER_MAGIC_PE
IMAGE_SUBSYSTEM_WINDOWS_GUI = pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]
IMPORT_DIRECTORY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]
DELAY_IMPORT_DIRECTORY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]


class PeImage:
    def __init__(self, data):
        try:
            self.pe = pefile.PE(data=data, fast_load=True)
        except pefile.PEFormatError as e:
            raise ValueError(f"not a PE program: {e}") from None
        header = self.pe.OPTIONAL_HEADER
        self.magic = header.Magic
        self.machine = self.pe.FILE_HEADER.Machine
        self.os_version = (header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion)
        self.subsystem_version = (header.MajorSubsystemVersion, header.MinorSubsystemVersion)
        self.subsystem = header.Subsystem
        self.pe.parse_data_directories(directories=[IMPORT_DIRECTORY])

    def directory(self, index):
        directories = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY
        entry = directories[index] if index < len(directories) else None
        return (entry.VirtualAddress, entry.Size) if entry else (0, 0)

    def imports(self):
        """{dll name in lower case: [function name, or '#ordinal']} in the order of the table."""
        found = {}
        for dll in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", []):
            functions = found.setdefault(dll.dll.decode("ascii").lower(), [])
            functions += [f"#{i.ordinal}" if i.import_by_ordinal else i.name.decode("ascii") for i in dll.imports]
        return found


def read_allowed(path):
    """The reviewed list: '[dll]' lines open a DLL's section, each other line names a function;
    '#' starts a comment."""
    allowed, dll = {}, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                dll = line[1:-1].strip().lower()
                allowed.setdefault(dll, set())
            elif dll is None:
                raise ValueError(f"{path}:{number}: a function before any [dll] section")
            else:
                allowed[dll].add(line)
    return allowed


def findings(image, allowed, dlls_only=False):
    found = []
    if image.directory(DELAY_IMPORT_DIRECTORY)[0]:
        found.append("delay-load imports, which the reviewed list does not cover")
    for dll, functions in image.imports().items():
        if C_RUNTIME_DLL.fullmatch(dll):
            found.append(f"{dll}: a C runtime DLL ({', '.join(functions)}); the program brings its own C functions"
                         " (runtime/CRuntime.cpp)")
        elif dll not in allowed:
            found.append(f"{dll}: a DLL outside the reviewed list ({', '.join(functions)})")
        elif not dlls_only:
            found += [f"{dll}: {function} is not in the reviewed list"
                      for function in functions if function not in allowed[dll]]
    if dlls_only:
        return found
    if image.magic != PE32_MAGIC:
        found.append(f"not a 32-bit program (optional header magic {image.magic:#x})")
    if image.machine != IMAGE_FILE_MACHINE_I386:
        found.append(f"machine {image.machine:#x}, not i386")
    if image.subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI:
        found.append(f"subsystem {image.subsystem}, not the Windows GUI")
    if image.subsystem_version != (4, 0):
        found.append("subsystem version %d.%d, not 4.0" % image.subsystem_version)
    if image.os_version != (4, 0):
        found.append("OS version %d.%d, not 4.0" % image.os_version)
    return found


def main(argv):
    dlls_only = len(argv) > 1 and argv[1] == "--dlls-only"
    if dlls_only:
        argv = argv[:1] + argv[2:]
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        image = PeImage(f.read())
    problems = findings(image, read_allowed(argv[2]), dlls_only)
    imports = image.imports()
    print(f"{argv[1]}: {sum(map(len, imports.values()))} functions from {len(imports)} DLLs: "
          + ", ".join(f"{dll} ({len(names)})" for dll, names in imports.items()))
    for problem in problems:
        print("  " + problem)
    if problems:
        print("Check each function named above against what Windows 95 and NT 4.0 export, then add it to "
              + argv[2] + ", or keep the program from importing it (look it up at run time instead).")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
