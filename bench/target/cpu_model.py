#!/usr/bin/env python3
"""Time of counted work on a 486 DX2-66 and a Pentium 100, from callgrind's counts of each
instruction (--dump-instr=yes --collect-jumps=yes --cache-sim=yes) and a table of clocks per kind
of instruction.

usage: cpu_model.py PROGRAM CALLGRIND.OUT CHIP   (CHIP: 486 or pentium)
prints: instructions, data reads, writes, cache misses, and a low and a high time in ms

The clocks are those of the chips' own timing tables, for an operand in the cache:
  486:     Intel, i486 Microprocessor Programmer's Reference Manual (1990), appendix E
           ("Instruction Format and Timing").
  Pentium: Intel, Pentium Processor Family Developer's Manual, Volume 3: Architecture and
           Programming Manual (1995), appendix A ("Instruction Set Summary": clocks), and
           chapter 24 of Volume 1 for the pairing rules.
The 486 runs one instruction at a time; a taken conditional jump costs 3 clocks, one not taken 1
(callgrind counts which). The Pentium pairs two simple instructions (moves, ALU operations,
lea, push, pop, inc, dec, jumps) in its U and V pipes: the low estimate lets every simple
instruction pair (half a clock each), the high none; its branch prediction is taken as right.

Cache misses come from callgrind's simulation of each chip's 8 KB first-level cache (the 486's
4-way with 16-byte lines, the Pentium's 2-way with 32-byte lines; callgrind allocates on a write
miss, as neither chip does) and a 256 KB board cache:
  486 DX2-66, 33 MHz bus:  low: a line from the board cache 10 clocks (2-1-1-1 bus clocks), from
                           memory 30; writes go out through the 4-entry write buffer unseen.
                           high: 14 and 40 clocks; the cache writes through, and every write
                           costs 2 clocks more, the buffer draining at one write per 2 bus clocks.
  Pentium 100, 66 MHz bus: low: 9 clocks from the board cache (3-1-1-1), 20 from memory; writes
                           unseen. high: 12 and 30 clocks, and each write that misses the first-level
                           cache (the Pentium does not allocate on a write miss) 3 clocks on the bus.
"""
import re
import subprocess
import sys
from collections import defaultdict

SIMPLE = {"mov", "add", "sub", "and", "or", "xor", "cmp", "test", "inc", "dec", "lea", "push", "pop",
          "nop", "neg", "not", "adc", "sbb", "jmp", "call", "ret"}  # "jcc" handled apart

def clocks486(m, ops, taken, count):
    mem = "(" in ops
    dst_mem = mem and ops.split(",")[-1].strip().endswith(")") if ops else False
    src_mem = mem and not dst_mem
    if m.startswith("j") and m != "jmp":
        return count + 2 * taken  # 1 not taken, 3 taken
    for name, r_r, r_m, m_r in (("mov", 1, 1, 1), ("add", 1, 2, 3), ("sub", 1, 2, 3), ("and", 1, 2, 3),
                                ("or", 1, 2, 3), ("xor", 1, 2, 3), ("adc", 1, 2, 3), ("sbb", 1, 2, 3),
                                ("cmp", 1, 2, 2), ("test", 1, 2, 2)):
        if m.startswith(name) and len(m) <= len(name) + 1:
            return count * (m_r if dst_mem else r_m if src_mem else r_r)
    if m.startswith("movz") or m.startswith("movs") and m[4:5] in "bw" and len(m) > 4:
        return count * 3
    if m.startswith(("inc", "dec", "neg", "not")):
        return count * (3 if mem else 1)
    if m.startswith(("shl", "shr", "sar", "sal", "rol", "ror", "rcl", "rcr")):
        return count * (4 if mem else 3 if "%cl" in ops else 2)
    if m.startswith(("shld", "shrd")):
        return count * 3
    if m.startswith("lea"):
        return count
    if m.startswith("push"):
        return count * (4 if mem else 1)
    if m.startswith("pop"):
        return count * (5 if mem else 4)
    if m.startswith("call"):
        return count * (5 if "*" in ops else 3)
    if m.startswith("ret"):
        return count * 5
    if m.startswith("jmp"):
        return count * (5 if "*" in ops else 3)
    if m.startswith("imul") or m.startswith("mul"):
        return count * 26  # 13 to 42, by the multiplier's highest bit: the middle
    if m.startswith("idiv"):
        return count * 43
    if m.startswith("div"):
        return count * 40
    if m.startswith("set"):
        return count * (3 if mem else 4)
    if m in ("cltd", "cwtl", "cbtw", "cltq", "cwtd"):
        return count * 3
    if m.startswith("xchg"):
        return count * (5 if mem else 3)
    if m.startswith("leave"):
        return count * 5
    if m.startswith("bswap"):
        return count
    if m.startswith("rep") or m.startswith(("movs", "stos", "lods", "cmps", "scas")):
        return count * 7
    return count * 2

def clocks_pentium(m, ops, taken, count, pair):
    mem = "(" in ops
    dst_mem = mem and ops.split(",")[-1].strip().endswith(")") if ops else False
    simple = 0.5 if pair else 1.0
    if m.startswith("j"):
        return count * (2 if "*" in ops else simple)
    for name in ("mov", "add", "sub", "and", "or", "xor", "adc", "sbb", "cmp", "test", "lea"):
        if m.startswith(name) and len(m) <= len(name) + 1:
            if dst_mem and name not in ("mov", "cmp", "test"):
                return count * 3  # read, modify, write: pairs as well, but takes three
            return count * (simple if not mem or name == "mov" else 2 * simple)
    if m.startswith(("inc", "dec")):
        return count * (3 if mem else simple)
    if m.startswith(("neg", "not")):
        return count * (3 if mem else 1)
    if m.startswith("movz") or m.startswith("movs") and m[4:5] in "bw" and len(m) > 4:
        return count * 3
    if m.startswith(("shl", "shr", "sar", "sal", "rol", "ror")):
        return count * (4 if "%cl" in ops else 3 if mem else 1)
    if m.startswith(("shld", "shrd")):
        return count * 4
    if m.startswith(("push", "pop")):
        return count * (2 if mem else simple)
    if m.startswith("call"):
        return count * (2 if "*" in ops else 1)
    if m.startswith("ret"):
        return count * 2
    if m.startswith("imul") or m.startswith("mul"):
        return count * 10
    if m.startswith("idiv"):
        return count * 46
    if m.startswith("div"):
        return count * 41
    if m.startswith("set"):
        return count * 2
    if m in ("cltd", "cwtl", "cbtw"):
        return count * 2
    if m.startswith("xchg"):
        return count * 3
    if m.startswith("leave"):
        return count * 3
    if m.startswith("rep") or m.startswith(("movs", "stos", "lods")):
        return count * 4
    return count * 2

def parse_callgrind(path):
    events, costs, taken = None, defaultdict(lambda: [0] * 9), defaultdict(int)
    addr = 0
    skip_next = False
    pending_jump = None
    pos_re = re.compile(r"^(0x[0-9a-f]+|[+-]\d+|\*)\s")
    for line in open(path):
        if line.startswith("events:"):
            events = line.split()[1:]
            continue
        if line.startswith("calls="):
            skip_next = True
            continue
        if line.startswith("jcnd="):
            pending_jump = int(line.split("=")[1].split()[0].split("/")[1])
            continue
        if line.startswith("jump="):
            pending_jump = None
            continue
        m = pos_re.match(line + " ")
        if not m:
            continue
        p = m.group(1)
        addr = int(p, 16) if p.startswith("0x") else addr + int(p) if p != "*" else addr
        fields = line.split()[2:]
        if pending_jump is not None:
            taken[addr] += pending_jump
            pending_jump = None
            continue
        if skip_next:
            skip_next = False
            continue
        c = costs[addr]
        for i, v in enumerate(fields):
            c[i] += int(v)
    return events, costs, taken

def disassemble(program):
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", program], capture_output=True, text=True,
                         check=True).stdout
    table = {}
    for line in out.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$", line)
        if m:
            ops = m.group(3).split("#")[0].split("<")[0].strip()
            table[int(m.group(1), 16)] = (m.group(2), ops)
    return table

def main():
    program, path, chip = sys.argv[1:4]
    events, costs, taken = parse_callgrind(path)
    code = disassemble(program)
    idx = {e: i for i, e in enumerate(events)}
    total = [0] * len(events)
    low = high = 0.0
    for a, c in costs.items():
        for i in range(len(events)):
            total[i] += c[i]
        m, ops = code.get(a, ("?", ""))
        n = c[idx["Ir"]]
        if chip == "486":
            k = clocks486(m, ops, taken.get(a, 0), n)
            low += k
            high += k
        else:
            low += clocks_pentium(m, ops, taken.get(a, 0), n, True)
            high += clocks_pentium(m, ops, taken.get(a, 0), n, False)
    t = {e: total[idx[e]] for e in events}
    l1 = t["I1mr"] + t["D1mr"] + t["D1mw"]
    ll = t["ILmr"] + t["DLmr"] + t["DLmw"]
    if chip == "486":
        mhz = 66.0
        low += 10 * (l1 - ll) + 30 * ll
        high += 14 * (l1 - ll) + 40 * ll + 2 * t["Dw"]
    else:
        mhz = 100.0
        low += 9 * (l1 - ll) + 20 * ll
        high += 12 * (l1 - ll) + 30 * ll + 3 * t["D1mw"]
    print(f"{t['Ir']} {t['Dr']} {t['Dw']} {l1} {ll} {low / mhz / 1000:.0f} {high / mhz / 1000:.0f}")

main()
