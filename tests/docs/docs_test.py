"""The README and the manual pages say what the tree and the tools are: the program table
is the recorder's list, the layout names the folders that exist (and every folder of the
top level, of runtime/ and of runtime/device/), the gallery has a preview of every program
with frames, and qjrecord's manual names every option, event and exit status of --help."""

import os
import re
import subprocess
import unittest

SOURCE = os.environ.get("QJ_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "../.."))
BIN = os.environ.get("QJ_BIN_DIR", os.path.join(SOURCE, "build/release/bin"))
QJRECORD = os.path.join(BIN, "qjrecord")
VXCHECK = os.path.join(BIN, "vxcheck")
# Made by the build and the tools, not part of the tree the README describes.
UNLISTED = {"build", "out"}
# Folders whose every subfolder the layout must name.
COMPLETE = ["", "runtime", "runtime/device"]
MAX_PREVIEW_BYTES = 2 * 1024 * 1024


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
        self.assertEqual(sorted(table), sorted(listed))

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
        expected = [p for p in recorder("--list").split() if p != "validator"]
        self.assertEqual(sorted(shown), sorted(expected))
        for name in shown:
            path = os.path.join(SOURCE, "docs/gallery", name + ".webp")
            with open(path, "rb") as f:
                head = f.read(16)
            self.assertEqual((head[:4], head[8:12]), (b"RIFF", b"WEBP"), path)
            self.assertLessEqual(os.path.getsize(path), MAX_PREVIEW_BYTES, path)


class RecorderManual(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(SOURCE, "docs/man/qjrecord.1"), encoding="utf-8") as f:
            # roff's escaped hyphens and fonts aside, the words as a reader sees them
            self.manual = re.sub(r"\\f[BIRP]", "", f.read().replace("\\-", "-"))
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
        exits = section_of(self.manual, "EXIT STATUS")
        self.assertEqual(re.findall(r"^\.B (\d)$", exits, re.M), ["0", "1", "2"])


class WhatTheToolsWriteAndPrint(unittest.TestCase):
    """--help, the manual page and the README say alike which files the recorder replaces
    and removes, what a signal does, and how names with control characters are printed."""

    @staticmethod
    def words(text):
        return " ".join(re.sub(r"\\f[BIRP]|`", "", text.replace("\\-", "-")).split())

    def test_the_recorders_files_and_signals(self):
        with open(os.path.join(SOURCE, "docs/man/qjrecord.1"), encoding="utf-8") as f:
            texts = {"--help": recorder("--help"), "qjrecord.1": f.read(),
                     "README": section(readme(), "Recording any program headless")}
        phrases = ["frame files of an earlier run", "nothing else", "this run's frames alone",
                   "never a device, a FIFO, a socket or a folder", "64 KiB",
                   "SIGINT, SIGTERM or SIGHUP", "removes its temporary files", "130, 143 or 129",
                   "$'...'"]
        for name, text in texts.items():
            for phrase in phrases:
                self.assertIn(phrase, self.words(text), name)

    def test_vxchecks_escaped_names(self):
        with open(os.path.join(SOURCE, "docs/man/vxcheck.1"), encoding="utf-8") as f:
            manual = f.read()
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
