"""tools/new-program.sh in a scratch copy of the tree: one new program of each template
(a full-screen effect, a window demo, a console demo) builds, records, shows in
qjrecord --list, in the README's tables that the docs test checks, on the web site, in the
desktop entries and the monkey sweep, with nothing outside its own folder written but the
README's generated tables. Builds only the programs and the recorder.

    new_program_test.py            (QJ_SOURCE_DIR: the tree to copy, default ../..)"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

SOURCE = os.path.abspath(os.environ.get("QJ_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "../..")))
PYTHON = "/usr/bin/python3"
NEW = [("comet", "effects"), ("kite", "windows"), ("drift", "console")]
JOBS = os.environ.get("QJ_NEW_PROGRAM_JOBS", "6")


def tracked(root):
    """The files of the tree as git knows them (the working copies), or all but the build's."""
    result = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    if result.returncode == 0:
        return [f for f in result.stdout.decode().split("\0")[:-1] if os.path.isfile(os.path.join(root, f))]
    found = []
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in ("build", "out", "node_modules", ".git")]
        found += [os.path.relpath(os.path.join(top, f), root) for f in files]
    return found


def run(command, cwd, **kwargs):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, **kwargs)


class NewProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The copy of the tree, and beside it what the tests write (frames, a site, a prefix).
        cls.scratch = tempfile.mkdtemp(prefix="qj-new-program-")
        cls.tree = os.path.join(cls.scratch, "tree")
        cls.out = os.path.join(cls.scratch, "out")
        os.makedirs(cls.out)
        cls.before = {}
        for path in tracked(SOURCE):
            os.makedirs(os.path.dirname(os.path.join(cls.tree, path)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, path), os.path.join(cls.tree, path))
            with open(os.path.join(SOURCE, path), "rb") as f:
                cls.before[path] = f.read()
        cls.made = [run(["./tools/new-program.sh", name, group], cls.tree) for name, group in NEW]
        cls.build = os.path.join(cls.tree, "build")
        configure = run(["cmake", "-S", ".", "-B", cls.build, "-DCMAKE_BUILD_TYPE=Release",
                         "-DQJ_BUILD_TESTS=OFF", "-DQJ_BUILD_BENCH=OFF"], cls.tree)
        if configure.returncode != 0:
            raise RuntimeError("configure failed:\n" + configure.stdout[-3000:] + configure.stderr[-3000:])
        # qjrecord records them; vxcheck is what the README check runs beside it; icons makes
        # every icon size the desktop install takes.
        built = run(["cmake", "--build", cls.build, "-j", JOBS, "--target", "qjrecord", "vxcheck", "icons"] +
                    [name for name, group in NEW], cls.tree)
        if built.returncode != 0:
            raise RuntimeError("build failed:\n" + built.stdout[-4000:] + built.stderr[-4000:])
        cls.warnings = [line for line in built.stdout.splitlines() + built.stderr.splitlines()
                        if "warning:" in line]
        cls.qjrecord = os.path.join(cls.build, "bin", "qjrecord")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def record(self, *args):
        return run([self.qjrecord, *args], self.tree, timeout=120)

    def test_only_its_folder_is_new_and_only_the_tables_change(self):
        for made in self.made:
            self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(self.warnings, [])
        new = {path for path in tracked(self.tree) if path not in self.before}
        self.assertEqual(sorted(new), sorted(f"{group}/{name}/{file}" for name, group in NEW
                                             for file in [f"{name}.cpp", "program.json", "CMakeLists.txt"] +
                                             ([] if group == "console" else ["icon.png"])))
        changed = []
        for path, content in self.before.items():
            with open(os.path.join(self.tree, path), "rb") as f:
                if f.read() != content:
                    changed.append(path)
        self.assertEqual(changed, ["README.md"])
        for name, group in NEW:
            self.assertRegex(self.readme(), r"(?m)^\| `%s` \| " % name)

    def readme(self):
        with open(os.path.join(self.tree, "README.md"), encoding="utf-8") as f:
            return f.read()

    def test_the_recorder_lists_and_records_them(self):
        listed = self.record("--list").stdout.split()
        for name, group in NEW:
            self.assertIn(name, listed)
        # In its group's place: the effect after the last effect, before the window demos.
        self.assertEqual(listed.index("comet") + 1, listed.index("idledoodle"))
        frames = os.path.join(self.out, "frames")
        result = self.record("comet", "--frames", "30", "--out", frames)
        self.assertRegex(result.stdout, r"frames=30 .* exit=stopped")
        picture = Image.open(os.path.join(frames, "frame-00030.png")).convert("RGB")
        self.assertEqual(picture.size, (640, 480))
        self.assertIn((255, 200, 0), {colour for count, colour in picture.getcolors(1 << 16)})
        script = os.path.join(self.out, "escape.txt")
        with open(script, "w") as f:
            f.write("5 down Escape\n")
        for name, group in NEW[:2]:
            with self.subTest(name):
                self.assertRegex(self.record(name, "--frames", "50", "--input", script).stdout,
                                 r"frames=\d+ .* exit=0")
        result = self.record("drift", "--frames", "5", "--out", frames)
        with open(os.path.join(frames, "frame-00005.txt"), encoding="latin-1") as f:
            self.assertIn("drift", f.read())

    def test_without_a_display_or_terminal_each_ends_with_0(self):
        environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name, group in NEW:
            with self.subTest(name):
                result = subprocess.run([os.path.join(self.build, "bin", name)], env=environment,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
                self.assertEqual(result.returncode, 0)

    def test_the_gallery_records_it_and_the_docs_check_passes(self):
        made = run(["./tools/gallery.sh"] + [name for name, group in NEW], self.tree, timeout=300,
                   env=dict(os.environ, QJ_BUILD_DIR=self.build))
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        self.assertIn("![comet](docs/gallery/comet.webp)", self.readme())
        checks = {"docs": os.path.join(self.tree, "tests", "docs", "docs_test.py"),
                  "manifests": os.path.join(self.tree, "tests", "programs", "manifests_test.py")}
        for what, script in checks.items():
            with self.subTest(what):
                result = run([PYTHON, script], self.tree, timeout=120,
                             env=dict(os.environ, QJ_SOURCE_DIR=self.tree, QJ_BIN_DIR=os.path.join(self.build, "bin"),
                                      PYTHONDONTWRITEBYTECODE="1"))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_web_site_has_its_page(self):
        site = os.path.join(self.out, "site")
        os.makedirs(site)
        listed = self.record("--list").stdout.split()
        for name in listed:
            open(os.path.join(site, name + ".js"), "w").close()
        result = run([PYTHON, "tools/web/make_site.py", site], self.tree)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"index.html and {len(listed)} program pages", result.stdout)
        with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
            index = f.read()
        for name, group in NEW:
            with self.subTest(name):
                self.assertIn(f'<a href="{name}.html">', index)
                with open(os.path.join(site, name + ".html"), encoding="utf-8") as f:
                    page = f.read()
                self.assertIn(f'QuickjoltPage.start("{name}", {{"console": {str(group == "console").lower()}', page)
                self.assertIn("quits", page)
                self.assertIn('"touch": [{"type": ' + ('"line"' if group == "console" else '"key"'), page)

    def test_its_desktop_entry_and_icons_install_and_a_missing_icon_fails(self):
        with open(os.path.join(self.build, "share", "applications", "quickjolt-comet.desktop")) as f:
            entry = f.read()
        self.assertIn("Name=Comet\nComment=A yellow disc bouncing round the screen\nExec=quickjolt comet\n", entry)
        self.assertIn("StartupWMClass=quickjolt-comet\n", entry)
        self.assertFalse(os.path.exists(os.path.join(self.build, "share", "applications", "quickjolt-drift.desktop")))
        prefix = os.path.join(self.out, "prefix")
        installed = run(["cmake", "--install", self.build, "--component", "desktop", "--prefix", prefix], self.tree)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        for name in ("comet", "kite", "bricks"):
            for size in ("16x16", "48x48", "256x256"):
                self.assertTrue(os.path.isfile(os.path.join(prefix, "share/icons/hicolor", size, "apps",
                                                            f"quickjolt-{name}.png")), (name, size))
        icon = os.path.join(self.tree, "windows", "kite", "icon.png")
        kept = icon + ".kept"
        os.rename(icon, kept)
        try:
            # The icon sizes are made from it at build time: the build stops there.
            missing = run(["cmake", "--build", self.build, "--target", "icons"], self.tree)
        finally:
            os.rename(kept, icon)
        self.assertNotEqual(missing.returncode, 0)
        self.assertIn("kite/icon.png", missing.stdout + missing.stderr)

    def test_the_monkey_sweep_plays_them(self):
        for name, group in NEW:
            with self.subTest(name):
                result = run([PYTHON, "tests/monkey/monkey.py", self.qjrecord, name, group, "--runs", "2"],
                             self.tree, timeout=600)
                self.assertEqual(result.returncode, 0, result.stdout[-3000:])
                self.assertRegex(result.stdout, r"%s: 2 runs" % name)


if __name__ == "__main__":
    unittest.main()
