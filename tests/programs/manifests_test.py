"""The programs' manifests: every program folder has one, complete and valid; a broken one
is told apart from a good one; and no other file of the tree keeps a list of the programs
(they all come from the manifests)."""

import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.environ.get("QJ_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "../..")))
sys.path.insert(0, os.path.join(SOURCE, "tools", "programs"))
import manifests  # noqa: E402

# A file outside the program folders that names this many programs is a list of them.
LIST_SIZE = 8
# Where a file may be named after one program: its gallery pictures (made by gallery.sh,
# or by tools/web/pictures.js from the web page),
# the tests and the benchmarks of that program.
PER_PROGRAM_FILES = ("docs/gallery/", "docs/web-gallery/", "tests/", "bench/")
GENERATED = re.compile(r"<!-- (programs|gallery) -->.*?<!-- /\1 -->", re.S)


def tracked_files(root):
    result = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    if result.returncode == 0:
        return result.stdout.decode().split("\0")[:-1]
    found = []  # a copy of the tree without git
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in ("build", "out", "node_modules", ".git")]
        found += [os.path.relpath(os.path.join(top, f), root) for f in files]
    return found


class EveryProgram(unittest.TestCase):
    def test_every_program_folder_has_a_valid_manifest(self):
        self.assertEqual(manifests.all_problems(SOURCE), [])
        with_manifest = {p["folder"] for p in manifests.load(SOURCE)}
        self.assertIn("validator", with_manifest)
        for group in manifests.GROUPS:
            for top, dirs, files in os.walk(os.path.join(SOURCE, group)):
                if "CMakeLists.txt" not in files:
                    continue
                with open(os.path.join(top, "CMakeLists.txt"), encoding="utf-8") as f:
                    builds_a_program = re.search(r"^\s*quickjolt_program\(", f.read(), re.M)
                folder = os.path.relpath(top, SOURCE)
                self.assertEqual(bool(builds_a_program), folder in with_manifest,
                                 f"{folder}: a program with no manifest, or a manifest with no program")


def good_manifest():
    """A copy of a real manifest in a scratch tree, to break one field at a time."""
    root = tempfile.mkdtemp(prefix="qj-manifest-")
    folder = os.path.join(root, "games", "bricks")
    os.makedirs(folder)
    for name in ("program.json", "CMakeLists.txt", "icon.png"):
        shutil.copy(os.path.join(SOURCE, "games", "bricks", name), folder)
    with open(os.path.join(folder, "program.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    manifest["folder"] = "games/bricks"
    return root, manifest


def with_field(path, value):
    def change(m):
        *parents, last = path
        for key in parents:
            m = m[key]
        if value is KeyError:
            del m[last]
        else:
            m[last] = value
    return change


class BrokenManifests(unittest.TestCase):
    def test_each_fault_is_named(self):
        cases = [
            ("a field missing", with_field(["monkey"], KeyError), "no field 'monkey'"),
            ("a name in capitals", with_field(["name"], "Bricks"), "not a plain lower-case word"),
            ("a name not its folder's", with_field(["name"], "paddle"), "belongs in games/paddle/"),
            ("another group's kind", with_field(["kind"], "effect"), "kind 'effect'"),
            ("an unknown group", with_field(["group"], "toys"), "group 'toys'"),
            ("an unknown output", with_field(["output", "type"], "hologram"), "output type 'hologram'"),
            ("a size the words do not say", with_field(["output", "width"], 640), "does not say 640 × 600"),
            ("a description of two lines", with_field(["description"], "Bricks.\nAnd a ball."), "not one line"),
            ("runtime words for users", with_field(["description"], "Bricks drawn into the back buffer"),
             "runtime's language"),
            ("an empty description", with_field(["description"], " "), "description is empty"),
            ("a pipe that breaks the table", with_field(["shows"], "a | b"), "shows is not one line"),
            ("keys of the wrong shape", with_field(["keys"], ["Escape quits"]), "keys is not a list"),
            ("no categories", with_field(["categories"], []), "categories"),
            ("a desktop entry without its icon", with_field(["icon"], "missing.png"), "no icon games/bricks/missing.png"),
            ("a monkey profile short of a field", with_field(["monkey", "slow"], KeyError), "monkey needs exactly"),
            ("a gallery run of no frames", with_field(["gallery", "frames"], 0), "gallery needs"),
            ("an unknown way to end the page", with_field(["web", "quit"], {"wave": True}), "web.quit"),
            ("no touch layout", with_field(["touch"], None), "touch.controls"),
            ("an unknown touch control", with_field(["touch", "controls"], [{"type": "joystick"}]), "touch.controls"),
            ("a held key without its label", with_field(["touch", "controls"], [{"type": "key", "key": "F1"}]),
             "touch.controls"),
            ("a touch key by its character", with_field(["touch", "controls"], [{"type": "key", "label": "A", "key": "a"}]),
             "touch key 'a'"),
        ]
        root, good = good_manifest()
        self.addCleanup(shutil.rmtree, root)
        self.assertEqual(manifests.problems(good, root), [])
        for what, change, expected in cases:
            with self.subTest(what):
                broken = copy.deepcopy(good)
                change(broken)
                found = manifests.problems(broken, root)
                self.assertTrue(any(expected in p for p in found), f"{expected!r} not in {found}")

    def test_a_name_or_an_order_twice(self):
        root, good = good_manifest()
        self.addCleanup(shutil.rmtree, root)
        twin = os.path.join(root, "games", "paddle")
        shutil.copytree(os.path.join(root, "games", "bricks"), twin)
        with open(os.path.join(twin, "program.json"), "w", encoding="utf-8") as f:
            json.dump(dict(good, name="paddle"), f)
        found = manifests.all_problems(root)
        self.assertEqual(found, ["order 1 is taken by more than one program"])


class NothingElseLists(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        programs = manifests.load(SOURCE)
        self.folders = [p["folder"] + "/" for p in programs]
        self.names = re.compile(r"\b(%s)\b" % "|".join(p["name"] for p in programs))
        self.files = [f for f in tracked_files(SOURCE) if not any(f.startswith(d) for d in self.folders)]

    def test_no_file_but_the_manifests_lists_the_programs(self):
        lists = []
        for path in self.files:
            try:
                with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
                    text = GENERATED.sub("", f.read())
            except (UnicodeDecodeError, IsADirectoryError, FileNotFoundError):
                continue
            if path == "README.md":
                if re.search(r"(?m)^\| `[a-z0-9]+` \|", text):
                    lists.append("README.md: a program's row outside the generated table")
                if re.search(r"(?i)\b(\d+|twenty[- ]\w+|thirty[- ]?\w*) (small )?(desktop )?programs\b", text):
                    lists.append("README.md: counts the programs")
                continue
            named = set(self.names.findall(text))
            if len(named) >= LIST_SIZE:
                lists.append(f"{path}: names {len(named)} programs")
        self.assertEqual(lists, [])

    def test_no_file_outside_its_folder_stands_for_one_program(self):
        strays = [path for path in self.files
                  if not path.startswith(PER_PROGRAM_FILES) and self.names.search(os.path.basename(path))]
        self.assertEqual(strays, [], "these belong in their program's folder")

if __name__ == "__main__":
    unittest.main()
