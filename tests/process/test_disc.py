"""The disc image: its root holds the staged launcher, click sound and autorun file, under ISO 9660
level 1 names and under Joliet names; the launcher started from the image's content, on a drive of
its own, shows its window and finds on the disc everything that it looks for there.

The image is read here with pycdlib (Debian's python3-pycdlib), a reader independent of the tool
that wrote it (xorriso). The Wine test starts the launcher from the image in a CD-ROM drive
where the machine has one (the 32-bit test machine); elsewhere it extracts the image with xorriso,
as a CD-ROM driver would show it: through the Joliet tree.
"""
import collections
import configparser
import glob
import hashlib
import io
import os
import re
import shutil
import stat
import subprocess
import unittest

import pycdlib

from harness import BenchTestCase, Disc, WINEPREFIX, disc_in_a_drive

DISC_DIR = os.environ.get("DISC_DIR", "")
DISC_IMAGE = os.environ.get("DISC_IMAGE", "")
LAUNCHER_EXE = os.environ.get("LAUNCHER_EXE", "")
LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "Unit1.dfm")

DISC_FILES = {"launcher.exe", "Click.dat", "autorun.inf"}
VOLUME_ID = "ZELKO97"
# ISO 9660 level 1: a name of up to 8 d-characters, an extension of up to 3, and the version.
LEVEL_1_NAME = re.compile(r"^[A-Z0-9_]{1,8}\.[A-Z0-9_]{0,3};1$")
# Before the program runs, the loader looks beside it for libraries, drivers and a side-by-side
# manifest, as Windows does; and Wine keeps a drive's label and serial number in files at its root.
# Those lookups are not the launcher's own.
NOT_THE_LAUNCHERS = re.compile(r"^(.*\.(dll|drv|manifest)|\.windows-(label|serial))$")


def require_disc():
    if not DISC_DIR or not DISC_IMAGE:
        raise AssertionError("DISC_DIR and DISC_IMAGE must name the staged disc folder and its image")
    if not os.path.isfile(DISC_IMAGE):
        raise AssertionError(f"no disc image at {DISC_IMAGE}: build the disc-image target first")


class IsoImage:
    """The root directories of an ISO 9660 image: the primary (ISO 9660) tree and the Joliet tree."""

    Entry = collections.namedtuple("Entry", "tree path is_directory")

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.iso = pycdlib.PyCdlib()
        try:
            self.iso.open_fp(io.BytesIO(data))
        except pycdlib.pycdlibexception.PyCdlibException as e:
            raise AssertionError(f"{path} is not an ISO 9660 image: {e}") from None

    def facade(self, tree):
        if tree == "joliet":
            if not self.iso.has_joliet():
                raise AssertionError("the image has no joliet tree")
            return self.iso.get_joliet_facade()
        return self.iso.get_iso9660_facade()

    def volume_id(self, tree):
        self.facade(tree)  # the tree is there
        raw = (self.iso.joliet_vd if tree == "joliet" else self.iso.pvd).volume_identifier
        return (raw.decode("utf-16-be") if tree == "joliet" else raw.decode("ascii")).rstrip(" \0")

    def root(self, tree):
        """{name: Entry} of the tree's root directory."""
        entries = {}
        for record in self.facade(tree).list_children("/"):
            if record.is_dot() or record.is_dotdot():
                continue
            raw = record.file_identifier()
            name = raw.decode("utf-16-be") if tree == "joliet" else raw.decode("ascii")
            entries[name] = self.Entry(tree, "/" + name, record.is_dir())
        return entries

    def content(self, entry):
        out = io.BytesIO()
        self.facade(entry.tree).get_file_from_iso_fp(out, entry.path)
        return out.getvalue()


def digest(data):
    return hashlib.sha256(data).hexdigest()


def file_digest(path):
    with open(path, "rb") as f:
        return digest(f.read())


def autorun_section(text):
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(text)
    # Windows reads section and key names without regard to case.
    section = next((s for s in parser.sections() if s.lower() == "autorun"), None)
    if section is None:
        raise AssertionError("autorun.inf has no [autorun] section")
    return parser[section]


class Image(unittest.TestCase):
    def setUp(self):
        require_disc()
        self.image = IsoImage(DISC_IMAGE)

    def test_staged_folder_holds_the_launcher_its_click_and_the_autorun_file(self):
        self.assertEqual(set(os.listdir(DISC_DIR)), DISC_FILES)
        self.assertEqual(file_digest(os.path.join(DISC_DIR, "launcher.exe")), file_digest(LAUNCHER_EXE),
                         "the staged launcher is the one just built")

    def test_each_tree_lists_the_staged_files_at_the_root_with_their_bytes(self):
        cases = [
            # (tree, the name that the tree gives a staged file)
            ("iso9660", lambda name: name.upper() + ";1"),
            ("joliet", lambda name: name),
        ]
        for tree, image_name in cases:
            with self.subTest(tree=tree):
                root = self.image.root(tree)
                self.assertEqual(set(root), {image_name(n) for n in DISC_FILES})
                for name in DISC_FILES:
                    entry = root[image_name(name)]
                    self.assertFalse(entry.is_directory, f"{name} is a file")
                    self.assertEqual(digest(self.image.content(entry)), file_digest(os.path.join(DISC_DIR, name)),
                                     f"{name} in the {tree} tree")

    def test_iso9660_names_are_level_1_and_the_volume_is_labelled_in_both_trees(self):
        for name in self.image.root("iso9660"):
            self.assertRegex(name, LEVEL_1_NAME)
        for tree in ("iso9660", "joliet"):
            with self.subTest(tree=tree):
                self.assertEqual(self.image.volume_id(tree), VOLUME_ID)

    def test_autorun_opens_the_launcher_with_its_icon_and_labels_the_disc(self):
        raw = self.image.content(self.image.root("iso9660")["AUTORUN.INF;1"])
        self.assertNotRegex(raw, rb"(?<!\r)\n", "a DOS text file: every line ends in CR LF")
        section = autorun_section(raw.decode("ascii"))
        self.assertEqual(section.get("label"), "Computer Zelko & Kolm 97")
        joliet = {n.lower() for n in self.image.root("joliet")}
        iso9660 = set(self.image.root("iso9660"))
        cases = [
            # (key, the file that its value names, how the value names it)
            ("open", "launcher.exe", lambda value: value.split()[0]),
            ("icon", "launcher.exe", lambda value: value.split(",")[0].strip()),
        ]
        for key, expected, file_of in cases:
            with self.subTest(key=key):
                self.assertIn(key, section)
                named = file_of(section[key])
                self.assertEqual(named.lower(), expected)
                self.assertIn(named.lower(), joliet)
                self.assertIn(named.upper() + ";1", iso9660)
        self.assertEqual(section["icon"].split(",")[1].strip(), "0", "the program's first icon")


def layout_rect(component):
    """(left, top, width, height) of a component in the stored layout, in client coordinates."""
    with open(LAYOUT) as f:
        text = f.read()
    block = re.search(rf"object {component}: \w+\n(.*?)\n  end", text, re.S).group(1)
    return tuple(int(re.search(rf"^\s*{key} = (-?\d+)$", block, re.M).group(1))
                 for key in ("Left", "Top", "Width", "Height"))


def lookups(traces, roots):
    """{name: (found, written)} of every name under one of roots in strace logs of file calls.

    Wine looks a name up in several ways and spellings before it opens it (it matches case
    itself), so a name counts as found when any lookup of it succeeded.
    """
    result = {}
    call = re.compile(r'^\w+\((?:AT_FDCWD, )?"([^"]*)"(.*)\)\s+= (-?\d+)')
    for trace in traces:
        with open(trace) as f:
            for line in f:
                m = call.match(line)
                if not m:
                    continue
                path, rest, code = m.groups()
                for root in roots:
                    if path.startswith(root + "/") and path[len(root):].strip("/"):
                        name = path[len(root):].strip("/").lower()
                        found, written = result.get(name, (False, False))
                        result[name] = (found or int(code) >= 0,
                                        written or bool(re.search(r"O_WRONLY|O_RDWR|O_CREAT", rest)))
    return result


def make_writable(folder):
    os.chmod(folder, stat.S_IRWXU)
    for name in os.listdir(folder):
        os.chmod(os.path.join(folder, name), stat.S_IRUSR | stat.S_IWUSR)


class FromTheDisc(BenchTestCase):
    drive = "R"  # a letter of its own, beyond the drives C to G that Run and the demo search

    def disc(self):
        """The image's content in a drive: the image itself in the CD-ROM drive, or extracted."""
        if disc_in_a_drive():
            return self.bench.disc()
        folder = self.extract_image()
        self.bench.map_drive(self.drive, folder)
        return Disc(self.drive, folder)

    def extract_image(self):
        folder = os.path.join(self.bench.scratch, "disc")
        done = subprocess.run(["xorriso", "-osirrox", "on", "-indev", DISC_IMAGE, "-extract", "/", folder],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        # The extracted disc is read-only, as the disc is; the scratch folder must stay removable.
        self.addCleanup(make_writable, folder)
        return folder

    def test_launcher_runs_from_its_drive_and_finds_there_all_it_looks_for(self):
        require_disc()
        if not shutil.which("strace"):
            self.fail("strace is needed to see the files that the launcher looks for (tools/install-deps.sh)")
        disc = self.disc()
        self.assertEqual(set(os.listdir(disc.folder)), DISC_FILES, "the disc, in its Joliet names")

        # As Windows starts it from the autorun file: the program on the disc's root, the root as
        # its current folder. strace follows it and records every file call with a path, one log
        # per thread (files.<thread id>), so that no call is split by another thread's.
        trace = os.path.join(self.bench.scratch, "files")
        proc = subprocess.Popen(["strace", "-ff", "-qq", "-e", "trace=%file", "-o", trace,
                                 "wine", disc.exe],
                                cwd=disc.folder, env=self.bench.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.bench.processes.append(proc)

        form = self.launcher_window(timeout=60)
        self.assertEqual((form["right"] - form["left"], form["bottom"] - form["top"]), (600, 450))
        # Press Exit with the pointer: the click plays, and the launcher ends half a second later.
        left, top, width, height = layout_rect("ExitButton")
        self.bench.click(form["left"] + left + width // 2, form["top"] + top + height // 2)
        self.assertEqual(self.bench.wait_exit(proc, timeout=60), 0)

        traces = glob.glob(trace + ".*")
        seen = lookups(traces, [os.path.join(WINEPREFIX, "dosdevices", disc.letter.lower() + ":"),
                                os.path.realpath(disc.folder)])
        self.assertTrue(seen.get("launcher.exe", (False,))[0], "the launcher was started from its drive")
        own = {name: v for name, v in seen.items() if not NOT_THE_LAUNCHERS.match(name)}
        self.assertEqual(sorted(name for name, (found, _) in own.items() if not found), [],
                         "names that the launcher looked for on its disc and did not find")
        self.assertEqual(sorted(name for name, (_, written) in seen.items() if written), [],
                         "files opened for writing on the disc")
