#!/usr/bin/env python3
"""Holds the shipped launcher.exe to the 486's instruction set.

The program is compiled for the 486 (-march=i486), and so is the static C++ runtime in
it (cmake/RebuiltRuntime.cmake). This check disassembles its code and fails on any instruction
that the 486 does not have: it has the i386's and the i387's, and BSWAP, CMPXCHG, XADD, INVD,
WBINVD and INVLPG. Named here: what a compiler for a later processor emits, and what a 486 stops
on with an illegal-instruction error, each with its first processor:
- CMOVcc, FCMOVcc, FCOMI, FCOMIP, FUCOMI, FUCOMIP, the long NOP (0F 1F), RDPMC, SYSENTER/SYSEXIT
  (Pentium Pro; the Pentium, Pentium MMX, K5 and K6 lack them too);
- CPUID, RDTSC, CMPXCHG8B, RDMSR, WRMSR, RSM (Pentium);
- any MMX, SSE or AVX instruction (one naming an %mm, %xmm or %ymm register, and the few without
  one: EMMS, the fences, the prefetches, CLFLUSH, MOVNTI, LDMXCSR/STMXCSR, FXSAVE/FXRSTOR);
- SYSCALL/SYSRET (K6-2).
UD2 passes: it is the compiler's deliberate trap, an invalid instruction on every x86.

Each finding names the instruction, its address and the object that the link map puts there.

The scan is linear from the start of .text and stops where the link map puts the first
.gcc_except_table: ld places those exception tables, which are data, at the end of .text, and
disassembled they would read as SSE instructions and SYSCALL.

Usage: check_instructions.py PROGRAM LINK_MAP OBJDUMP
"""
import bisect
import re
import subprocess
import sys

BEYOND_486 = re.compile(
    r"(cmov\w+|fcmov\w+|fu?comip?|nop[wl]|rdpmc|sysenter|sysexit|cpuid|rdtsc|cmpxchg8b|rdmsr|wrmsr|rsm"
    r"|emms|[lsm]fence|prefetch\w*|clflush|movnti|[ls]tmxcsr|fxsave|fxrstor|syscall|sysret)"
)
SIMD_REGISTER = re.compile(r"%[xy]?mm\d")
# An input section of the map: " NAME 0xADDRESS 0xSIZE FILE", or its name alone on one line and the
# rest on the next.
SECTION_LINE = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
SECTION_NAME_LINE = re.compile(r"^ (\S+)$")
SECTION_REST_LINE = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
INSTRUCTION_LINE = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)(?:\s+(.*))?$")


def read_map(path):
    """The input sections of the output section .text: [(address, size, name, object)], by address."""
    sections, in_text, pending = [], False, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line[0].isspace():
                in_text = line.split()[0] == ".text"
                pending = None
                continue
            if not in_text:
                continue
            m = SECTION_LINE.match(line)
            if m:
                sections.append((int(m[2], 16), int(m[3], 16), m[1], m[4]))
                pending = None
                continue
            m = SECTION_REST_LINE.match(line)
            if m and pending:
                sections.append((int(m[1], 16), int(m[2], 16), pending, m[3]))
                pending = None
                continue
            m = SECTION_NAME_LINE.match(line)
            pending = m[1] if m and not m[1].startswith("*") else None
    sections = [s for s in sections if s[1] > 0]
    sections.sort()
    return sections


def beyond_486(mnemonic, operands):
    return bool(BEYOND_486.fullmatch(mnemonic) or SIMD_REGISTER.search(operands))


def findings(disassembly, sections):
    """(instructions scanned, end of the scan, [(address, instruction, object)])."""
    tables = [s[0] for s in sections if s[2] == ".gcc_except_table"]
    end = min(tables) if tables else None
    starts = [s[0] for s in sections]
    found, scanned = [], 0
    for line in disassembly.splitlines():
        m = INSTRUCTION_LINE.match(line)
        if not m:
            continue
        address = int(m[1], 16)
        if end is not None and address >= end:
            break
        scanned += 1
        mnemonic, operands = m[2], m[3] or ""
        if mnemonic in ("rep", "repz", "repnz", "lock", "data16", "addr16", "cs", "ds", "es", "ss", "fs", "gs") and operands:
            mnemonic, _, operands = operands.partition(" ")
        if not beyond_486(mnemonic, operands):
            continue
        i = bisect.bisect_right(starts, address) - 1
        where = "an address outside the map's sections"
        if i >= 0 and address < sections[i][0] + sections[i][1]:
            where = f"{sections[i][3]} ({sections[i][2]})"
        found.append((address, f"{mnemonic} {operands}".strip(), where))
    return scanned, end, found


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    program, link_map, objdump = argv[1:]
    sections = read_map(link_map)
    if not sections:
        print(f"{link_map}: no input sections of .text found")
        return 1
    disassembly = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-j", ".text", program], check=True,
                                 capture_output=True, text=True).stdout
    scanned, end, found = findings(disassembly, sections)
    print(f"{program}: {scanned} instructions of .text scanned"
          + (f", up to the exception tables at {end:#x} (data, left out)" if end is not None else "")
          + f"; {len(found)} beyond the 486")
    for address, instruction, where in found:
        print(f"  {address:#010x}  {instruction:<40} in {where}")
    return 1 if found or not scanned else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
