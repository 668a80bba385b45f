#!/usr/bin/env python3
"""Builds the disc a second time from the same sources in another folder and compares it, byte for
byte, with the given build: launcher.exe, every file of the disc folder, the ISO image, and the
palette of the pictures that the build made.

The second copy of the sources is made afresh in a new temporary folder: from a git checkout, a
clone of the checked-out commit (so that its build takes the commit's time by itself) with this
work tree's uncommitted changes laid over it; without git, a copy of the files. It is configured
with the same preset and built (target disc-image) later than the first, in a folder of another
path: any time of the build or any path left in the output makes a difference, and each file that
differs is named with where it differs.

Usage: check_reproducible.py SOURCE_DIR BUILD_DIR PRESET
"""
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile

import pefile
import pycdlib

ISO_NAME = "zelko97.iso"
SECTOR = 2048


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def git(source, *args):
    return run(["git", "-C", source, *args], capture_output=True, text=True).stdout


def is_git_top(source):
    try:
        top = git(source, "rev-parse", "--show-toplevel").strip()
    except (OSError, subprocess.CalledProcessError):
        return False
    return os.path.realpath(top) == os.path.realpath(source)


def copy_sources(source, target):
    """The sources as they stand in SOURCE, at TARGET: a clone of the checked-out commit plus the
    uncommitted changes, or a plain copy without the build folder."""
    if not is_git_top(source):
        shutil.copytree(source, target, ignore=shutil.ignore_patterns("build", ".git"))
        return
    commit = git(source, "rev-parse", "HEAD").strip()
    run(["git", "clone", "--quiet", "--shared", "--no-checkout", source, target])
    run(["git", "-C", target, "checkout", "--quiet", "--detach", commit])
    changed = git(source, "ls-files", "-z", "--modified", "--others", "--exclude-standard").split("\0")
    for name in filter(None, changed):
        here, there = os.path.join(source, name), os.path.join(target, name)
        if os.path.lexists(here):
            os.makedirs(os.path.dirname(there), exist_ok=True)
            shutil.copy2(here, there)
        elif os.path.lexists(there):
            os.remove(there)


def pe_differences(a, b):
    """Where two PE files differ: header fields by name, else the sections that hold the bytes."""
    first, second = pefile.PE(data=a, fast_load=True), pefile.PE(data=b, fast_load=True)
    found = []
    for header, field in [("FILE_HEADER", "TimeDateStamp"), ("OPTIONAL_HEADER", "CheckSum"),
                          ("OPTIONAL_HEADER", "SizeOfImage"), ("OPTIONAL_HEADER", "AddressOfEntryPoint")]:
        one, two = getattr(getattr(first, header), field), getattr(getattr(second, header), field)
        if one != two:
            found.append(f"{header}.{field} {one:#x} != {two:#x}")
    places = set()
    for offset in differing_offsets(a, b):
        section = first.get_section_by_offset(offset)
        places.add(section.Name.rstrip(b"\0").decode("ascii", "replace") if section else "headers")
    if places:
        found.append("bytes differ in " + ", ".join(sorted(places)))
    return found


def open_iso(data):
    iso = pycdlib.PyCdlib()
    iso.open_fp(io.BytesIO(data))
    return iso


def record_date(record):
    d = record.date
    return (f"{1900 + d.years_since_1900}-{d.month:02}-{d.day_of_month:02} "
            f"{d.hour:02}:{d.minute:02}:{d.second:02} (GMT offset {d.gmtoffset})")


def iso_tree(iso, facade):
    """{path: (date, content or None for a directory)} of every directory and file of a tree."""
    found = {}
    for root, _, files in facade.walk("/"):
        found[root] = (record_date(facade.get_record(root)), None)
        for name in files:
            path = os.path.join(root, name)
            out = io.BytesIO()
            facade.get_file_from_iso_fp(out, path)
            found[path] = (record_date(facade.get_record(path)), out.getvalue())
    return found


def iso_differences(a, b):
    """Where two ISO images differ: the volume descriptors' dates, and the directories and files
    whose dates or contents differ, by name."""
    first, second = open_iso(a), open_iso(b)
    found = []
    trees = [("ISO 9660", lambda iso: iso.pvd, lambda iso: iso.get_iso9660_facade())]
    if first.has_joliet() and second.has_joliet():
        trees.append(("Joliet", lambda iso: iso.joliet_vd, lambda iso: iso.get_joliet_facade()))
    elif first.has_joliet() != second.has_joliet():
        found.append("one image has a Joliet tree, the other not")
    for tree, descriptor, facade in trees:
        for field in ("creation", "modification", "expiration", "effective"):
            one, two = (getattr(descriptor(iso), f"volume_{field}_date").record()[:16].decode()
                        for iso in (first, second))
            if one != two:
                found.append(f"{tree} volume {field} date {one} != {two}")
        one, two = iso_tree(first, facade(first)), iso_tree(second, facade(second))
        for path in sorted(set(one) | set(two)):
            if path not in one or path not in two:
                found.append(f"{tree} {path} is in one image only")
                continue
            if one[path][0] != two[path][0]:
                found.append(f"{tree} {path} dated {one[path][0]} != {two[path][0]}")
            if one[path][1] != two[path][1]:
                found.append(f"{tree} {path}: the contents differ")
    if not found:
        offsets = differing_offsets(a, b)
        found.append(f"{len(offsets)} bytes differ, the first in sector {offsets[0] // SECTOR}"
                     if offsets else f"sizes {len(a)} and {len(b)}")
    return found


def differing_offsets(a, b):
    return [i for i in range(min(len(a), len(b))) if a[i] != b[i]]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def compare(first_build, second_build):
    """Every difference between the two builds' shipped files, one line each."""
    found = []
    # The palette of the pictures, made by the build and held in launcher.exe, is named on its own
    # too, so that a quantiser that picks other colours in another build says so plainly.
    pairs = [("launcher.exe", pe_differences), (ISO_NAME, iso_differences),
             (os.path.join("pictures", "picture.pal"), None)]
    first_disc, second_disc = os.path.join(first_build, "disc"), os.path.join(second_build, "disc")
    first_names, second_names = sorted(os.listdir(first_disc)), sorted(os.listdir(second_disc))
    if first_names != second_names:
        found.append(f"disc/ holds {first_names} here, {second_names} there")
    pairs += [(os.path.join("disc", name), pe_differences if name.endswith(".exe") else None)
              for name in first_names if name in second_names]
    for name, explain in pairs:
        a, b = read(os.path.join(first_build, name)), read(os.path.join(second_build, name))
        if a == b:
            print(f"same  {name}  sha256 {hashlib.sha256(a).hexdigest()}")
            continue
        if explain:
            details = explain(a, b)
        else:
            details = [f"{len(differing_offsets(a, b))} bytes differ; sizes {len(a)} and {len(b)}"]
        found.append(f"{name} differs: " + "; ".join(details))
    return found


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, first_build, preset = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3]
    with open(os.path.join(first_build, "source-date-epoch.txt")) as f:
        epoch, origin = f.read().split()
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if origin == "environment":
        # The first build was given its time: so is the second. Otherwise it finds it by itself.
        env["SOURCE_DATE_EPOCH"] = epoch
    work = tempfile.mkdtemp(prefix="launcher-rebuild-")
    try:
        copy = os.path.join(work, "another", "folder", "sources")
        copy_sources(source, copy)
        second_build = os.path.join(copy, os.path.relpath(first_build, source)) \
            if os.path.realpath(first_build).startswith(os.path.realpath(source) + os.sep) \
            else os.path.join(copy, "build", preset)
        print(f"Building the same sources again in another folder (time stamp {epoch}, from {origin})")
        run(["cmake", "--preset", preset, "-B", second_build], cwd=copy, env=env, stdout=subprocess.DEVNULL)
        run(["nice", "-n", "10", "cmake", "--build", second_build, "-j", "2", "--target", "disc-image"],
            cwd=copy, env=env, stdout=subprocess.DEVNULL)
        with open(os.path.join(second_build, "source-date-epoch.txt")) as f:
            second_epoch = f.read().split()[0]
        found = compare(first_build, second_build)
        if second_epoch != epoch:
            found.insert(0, f"the second build's time stamp is {second_epoch} ({origin} gave {epoch})")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for line in found:
        print("DIFFERS: " + line)
    if found:
        print("The same sources built twice give different files: a time of the build or a path of its "
              "folder reaches them (see cmake/SourceDate.cmake).")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
