"""The README and the manual pages say what the tree and the tools are: the program table
is the recorder's list and both tables are those the manifests make, the layout names the
folders that exist (and every folder of the top level, of runtime/ and of runtime/device/)
and the contract's headers, the gallery has a preview of every program with a gallery run,
the web's picture is the gallery as built, what the README says of vxcheck, the install,
the dependencies and the scripts holds, and the tools' manual pages (made from the same usage
sources as their --help) lint clean and name every option, event and exit status of --help."""

import glob
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("QJ_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "../.."))
sys.path.insert(0, os.path.join(SOURCE, "tools", "programs"))
import manifests  # noqa: E402
import readme_tables  # noqa: E402
BIN = os.environ.get("QJ_BIN_DIR", os.path.join(SOURCE, "build/release/bin"))
QJRECORD = os.path.join(BIN, "qjrecord")
VXCHECK = os.path.join(BIN, "vxcheck")
SITE = os.path.join(SOURCE, "build/web")
CHROMIUM = os.environ.get("QJ_CHROMIUM", "/usr/bin/chromium")
# Made by the build and the tools, not part of the tree the README describes.
UNLISTED = {"build", "out"}
# Folders whose every subfolder the layout must name.
COMPLETE = ["", "runtime", "runtime/device"]
MAX_PREVIEW_BYTES = 2 * 1024 * 1024
MANUALS = os.path.join(BIN, "..", "share", "man", "man1")


def manual_page(name):
    with open(os.path.join(MANUALS, name + ".1"), encoding="ascii") as f:
        return f.read()


def readme():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return f.read()


def section(text, title):
    start = text.index("\n## " + title + "\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def recorder(*args):
    return subprocess.run([QJRECORD, *args], capture_output=True, text=True, check=True).stdout


def layout_folders(text):
    """The folders the layout's tree names, as paths from the top: each line's leading
    words that end in '/', nested under the last folder of the line one indent less."""
    block = [line[4:] for line in section(text, "Layout").splitlines() if line.startswith("    ")]
    parents, named = {}, []
    for line in block:
        indent = len(line) - len(line.lstrip(" "))
        words = line.split()
        folders = []
        for word in words:
            if not word.endswith("/"):
                break
            folders.append(word.rstrip("/"))
        if not folders:
            continue
        depth = indent // 2
        base = parents.get(depth - 1, "") if depth else ""
        for folder in folders:
            named.append(os.path.join(base, folder) if base else folder)
        parents[depth] = named[-1]
        for deeper in [d for d in parents if d > depth]:
            del parents[deeper]
    return named


class Readme(unittest.TestCase):
    def test_the_program_table_is_the_recorders_list(self):
        table = re.findall(r"^\| `(\w+)` \|", section(readme(), "The programs"), re.M)
        listed = recorder("--list").split()
        self.assertEqual(len(table), len(set(table)), "a program twice in the table")
        self.assertEqual(table, listed)

    def test_the_tables_are_those_the_manifests_make(self):
        text = readme()
        self.assertEqual(readme_tables.generated(text, SOURCE), text,
                         "tools/programs/readme_tables.py writes the README's tables again")

    def test_the_layout_names_the_folders_that_exist(self):
        named = layout_folders(readme())
        self.assertIn("runtime/device/headless", named)
        # "include/quickjolt/" names include/ too
        named += [os.path.dirname(folder) for folder in named if "/" in folder]
        for folder in named:
            self.assertTrue(os.path.isdir(os.path.join(SOURCE, folder)), "no folder " + folder)
        for parent in COMPLETE:
            here = os.path.join(SOURCE, parent)
            for entry in sorted(os.listdir(here)):
                path = os.path.join(parent, entry) if parent else entry
                if entry.startswith(".") or entry in UNLISTED or not os.path.isdir(os.path.join(here, entry)):
                    continue
                self.assertIn(path, named, "the layout does not name " + path + "/")

    def test_the_gallery_moves_for_every_program_with_frames(self):
        previews = re.findall(r"!\[(\w+)\]\(docs/gallery/(\w+)\.webp\)", section(readme(), "Gallery"))
        shown = [name for name, file in previews]
        self.assertEqual([name for name, file in previews], [file for name, file in previews])
        expected = [p["name"] for p in manifests.load(SOURCE) if p["gallery"]]
        self.assertEqual(shown, expected)
        for name in shown:
            path = os.path.join(SOURCE, "docs/gallery", name + ".webp")
            with open(path, "rb") as f:
                head = f.read(16)
            self.assertEqual((head[:4], head[8:12]), (b"RIFF", b"WEBP"), path)
            self.assertLessEqual(os.path.getsize(path), MAX_PREVIEW_BYTES, path)

    def test_the_contracts_headers_are_named_where_the_readme_lists_them(self):
        headers = sorted(os.path.basename(h) for h in glob.glob(os.path.join(SOURCE, "runtime/include/quickjolt/*.h")))
        layout = section(readme(), "Layout")
        listed = re.search(r"include/quickjolt/ +the contract the programs include: ([^\n]*(?:\n {20,}[^\n/]*)*)", layout)
        self.assertIsNotNone(listed, "the layout's line for runtime/include/quickjolt/")
        self.assertEqual(sorted(re.findall(r"[\w]+\.h", listed.group(1))), headers)
        installed = re.search(r"with its\s+contract headers ([^;]*);", section(readme(), "A program of one's own"))
        self.assertEqual(sorted(re.findall(r"`(\w+\.h)`", installed.group(1))), headers)

    def test_the_dependency_list_names_every_library_the_packages_require(self):
        # pkg-config's names of the libraries, as the README calls them
        called = {"sdl2": "SDL2", "x11": "X11", "xext": "libXext", "freetype2": "FreeType",
                  "fontconfig": "fontconfig", "gtk+-3.0": "GTK 3", "ncurses": "ncurses",
                  "libpng": "libpng", "libwebp": "libwebp", "libwebpmux": "libwebp"}
        # the link flags of the runtime's own system libraries, by their pkg-config names
        linked = {"SDL2": "SDL2", "X11": "X11", "Xext": "libXext", "freetype": "FreeType",
                  "fontconfig": "fontconfig", "gtk-3": "GTK 3", "ncurses": "ncurses"}
        called.update(linked)
        text = " ".join(section(readme(), "A program of one's own").split())
        listed = re.search(r"the development packages the runtime links \(([^)]*)\) and, for the recorder, ([^;]*);", text)
        self.assertIsNotNone(listed, "the README's list of development packages")
        runtime = [n.strip() for n in listed.group(1).split(",")]
        recorder_libraries = [n.strip() for n in listed.group(2).split(" and ")]
        for file, names in (("quickjolt.pc", runtime), ("quickjolt-recorder.pc", recorder_libraries)):
            path = os.path.join(BIN, "..", "package", file)
            if not os.path.exists(path):
                self.skipTest("no " + path + " (the build makes it)")
            with open(path) as f:
                text = f.read()
            # The runtime's libraries are in Libs as link flags; the recorder's are Requires.
            requires = re.search(r"^Requires: (.*)$", text, re.M)
            libraries = requires.group(1).split() if requires else re.findall(r"-l([\w+.-]+)", text)
            for library in libraries:
                if library.startswith("quickjolt"):
                    continue
                if not requires and library not in linked:
                    continue  # a library the system libraries bring along
                self.assertIn(called.get(library, library), names, f"{file} requires {library}")

    def test_the_desktop_entries_start_their_programs_through_the_launcher(self):
        # The install section: the menu's entries need the prefix's bin/ on the PATH.
        programs = set(recorder("--list").split())
        entries = glob.glob(os.path.join(BIN, "..", "share", "applications", "*.desktop"))
        self.assertTrue(entries)
        for entry in entries:
            with open(entry) as f:
                command = re.search(r"^Exec=quickjolt (.*)$", f.read(), re.M).group(1)
            self.assertIn(command, programs, entry)
        self.assertIn("XDG_DATA_DIRS", section(readme(), "A program of one's own"))

    def test_every_build_target_the_readme_names_exists(self):
        named = set(re.findall(r"--target\s+(\w+)", readme()))
        self.assertIn("bench_vxcheck", named)
        defined = set()
        for lists in glob.glob(os.path.join(SOURCE, "**/CMakeLists.txt"), recursive=True):
            if os.path.relpath(lists, SOURCE).startswith("build"):
                continue
            with open(lists) as f:
                defined |= set(re.findall(r"add_(?:custom_target|executable|library)\((\w+)", f.read()))
        self.assertLessEqual(named, defined)

    @unittest.skipUnless(os.path.exists(os.path.join(SITE, "index.html")) and shutil.which("node")
                         and os.path.exists(CHROMIUM), "no web site (tools/web.sh builds it), Node.js or Chromium")
    def test_the_web_picture_is_the_gallery_as_built(self):
        from PIL import Image
        with tempfile.TemporaryDirectory() as scratch:
            shot = os.path.join(scratch, "index.png")
            subprocess.run(["node", os.path.join(SOURCE, "tools/web/index_picture.js"), SITE, shot], check=True)
            made = Image.open(shot).convert("RGB")
            kept = Image.open(os.path.join(SOURCE, "docs/web-index.png")).convert("RGB")
            self.assertEqual(made.size, kept.size)
            # Fonts may draw a little differently elsewhere; a gallery changed since moves far more.
            a, b = made.tobytes(), kept.tobytes()
            differing = sum(1 for i in range(0, len(a), 3)
                            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 48)
            self.assertLess(differing, made.size[0] * made.size[1] // 200,
                            "docs/web-index.png is stale: node tools/web/index_picture.js build/web docs/web-index.png")

    def test_one_run_of_the_suite_checks_the_packages_once(self):
        # tools/test.sh and the scripts it runs, with every package installed and the build
        # tools standing in: "All packages are installed." is said once.
        with tempfile.TemporaryDirectory() as scratch:
            os.mkdir(os.path.join(scratch, "tools"))
            for script in ("test.sh", "web.sh", "install-deps.sh"):
                shutil.copy(os.path.join(SOURCE, "tools", script), os.path.join(scratch, "tools"))
            stubs = os.path.join(scratch, "stubs")
            os.mkdir(stubs)
            for name, body in (("dpkg-query", "printf 'install ok installed'"), ("cmake", ""), ("ctest", ""),
                               ("emcmake", ""), ("npm", ""), ("sudo", "exit 1"), ("apt-get", "exit 1")):
                path = os.path.join(stubs, name)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n" + body + "\n")
                os.chmod(path, stat.S_IRWXU)
            env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"])
            run = subprocess.run(["bash", os.path.join(scratch, "tools/test.sh"), "-L", "none"], env=env,
                                 capture_output=True, text=True, timeout=60)
            said = (run.stdout + run.stderr).count("All packages are installed.")
            self.assertEqual(said, 1, run.stdout + run.stderr)

    def test_vxcheck_reads_a_failed_file_no_further(self):
        example = re.search(r"([\d ]+) lines\s+of (\d+) characters report `Lines: (\d+)`", readme())
        self.assertIsNotNone(example, "the README's example of a failed file's figures")
        lines, width, reported = int(example.group(1).replace(" ", "")), int(example.group(2)), example.group(3)
        with tempfile.TemporaryDirectory() as scratch:
            failed = os.path.join(scratch, "failed.vx")
            with open(failed, "w") as f:
                f.write(("x" * width + "\n") * lines)
            report = subprocess.run([VXCHECK, failed], capture_output=True, text=True).stdout
            self.assertIn("FAILED ALL CATEGORIES.", report)
            self.assertIn("Lines: " + reported + "\n", report)
            # A file that passes is read to its end, however many lines it has.
            passed = os.path.join(scratch, "passed.vx")
            with open(passed, "w") as f:
                f.write("; a comment\n" * 300000 + "print 1\n")
            report = subprocess.run([VXCHECK, passed], capture_output=True, text=True).stdout
            self.assertIn("PASSED - CATEGORY I.", report)
            self.assertIn("Lines: 300001\n", report)


def readable(manual):
    """roff's escaped hyphens, fonts and marks of where not to break aside, the words as a
    reader sees them."""
    return re.sub(r"\\f[BIRP]|\\[%&]", "", manual.replace("\\-", "-"))


class ToolManuals(unittest.TestCase):
    @unittest.skipUnless(shutil.which("mandoc"), "no mandoc")
    def test_the_pages_lint_clean(self):
        for name in ("qjrecord", "vxcheck"):
            run = subprocess.run(["mandoc", "-Tlint", os.path.join(MANUALS, name + ".1")],
                                 capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout + run.stderr), (0, ""), name)

    def test_vxchecks_page_names_every_option_and_exit_status_of_help(self):
        usage = subprocess.run([VXCHECK, "--help"], capture_output=True, text=True, check=True).stdout
        manual = readable(manual_page("vxcheck"))
        options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage))
        self.assertIn("--version", options)
        self.assertLessEqual(options, set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", manual)))
        self.assertEqual(re.findall(r"^  (\d)  ", usage, re.M),
                         re.findall(r"^\.TP\n(\d)$", section_of(manual, "\"EXIT STATUS\""), re.M))


class Completions(unittest.TestCase):
    def test_the_recorders_completions_offer_every_option_and_operation(self):
        options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", recorder("--help")))
        operations = set(recorder("--list-failures").split())
        completions = os.path.join(BIN, "..", "share", "completions")
        for shell in ("bash/qjrecord", "zsh/_quickjolt", "fish/qjrecord.fish"):
            with open(os.path.join(completions, shell)) as f:
                text = f.read()
            # fish names an option without its dashes ("-l frames")
            offered = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text)) | \
                {"--" + name for name in re.findall(r" -l ([a-z][a-z-]*)", text)}
            self.assertEqual(options - offered, set(), shell)
            self.assertEqual(operations - set(re.findall(r"\w+", text)), set(), shell)


class RecorderManual(unittest.TestCase):
    def setUp(self):
        self.manual = readable(manual_page("qjrecord"))
        self.help = recorder("--help")

    def test_every_option_of_help_is_in_the_manual_and_no_other(self):
        options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", self.help))
        in_manual = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", self.manual))
        self.assertGreaterEqual(len(options), 14)
        self.assertEqual(options, in_manual)

    def test_every_event_operation_key_and_exit_status(self):
        verbs = re.findall(r"^  FRAME (\w+)", self.help, re.M)
        self.assertGreaterEqual(len(verbs), 7)
        for verb in verbs + ["up", "line", "cancel", "focus on"]:
            self.assertRegex(self.manual, r"\b%s\b" % verb)
        operations = re.findall(r"\b(?:Init|Make|Begin|Open|Load)\w+", self.help)
        self.assertEqual(set(operations), set(re.findall(r"\b(?:Init|Make|Begin|Open|Load)\w+", self.manual)))
        keys = re.search(r"KEY: (.*)", self.help).group(1)
        self.assertIn(keys.rstrip("."), " ".join(self.manual.split()))
        exits = section_of(self.manual, "\"EXIT STATUS\"")
        self.assertEqual(re.findall(r"^\.TP\n(\d)$", exits, re.M), ["0", "1", "2"])


class WhatTheToolsWriteAndPrint(unittest.TestCase):
    """--help, the manual page and the README say alike which files the recorder replaces
    and removes, what a signal does, and how names with control characters are printed."""

    @staticmethod
    def words(text):
        return " ".join(re.sub(r"`", "", readable(text)).split())

    def test_the_recorders_files_and_signals(self):
        texts = {"--help": recorder("--help"), "qjrecord.1": manual_page("qjrecord"),
                 "README": section(readme(), "Recording any program headless")}
        phrases = ["frame files of an earlier run", "nothing else", "this run's frames alone",
                   "never a device, a FIFO, a socket or a folder", "64 KiB",
                   "SIGINT, SIGTERM or SIGHUP", "removes its temporary files", "130, 143 or 129",
                   "$'...'"]
        for name, text in texts.items():
            for phrase in phrases:
                self.assertIn(phrase, self.words(text), name)

    def test_vxchecks_escaped_names(self):
        manual = manual_page("vxcheck")
        usage = subprocess.run([VXCHECK, "--help"], capture_output=True, text=True, check=True).stdout
        readme_part = section(readme(), "The contest validator and vxcheck")
        for name, text in {"--help": usage, "vxcheck.1": manual, "README": readme_part}.items():
            self.assertIn("$'...'", self.words(text), name)
            self.assertIn("a read error before its end", self.words(text), name)


def section_of(manual, title):
    start = manual.index(".SH " + title)
    end = manual.find(".SH ", start + 1)
    return manual[start:end]


if __name__ == "__main__":
    unittest.main()
