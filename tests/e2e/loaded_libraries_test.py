"""Only what a program uses is loaded: programs that show no dialog never map GTK or its
libraries (the dialogs are a module loaded on the first dialog), graphical programs never
map the terminal database's library, and fontconfig goes once the faces a program names are
found; the validator's chooser maps the module found beside the program; a program whose
module is missing says so and carries on as if the dialog was cancelled."""

import os
import shutil
import tempfile
import time
import unittest

from xsession import XSession, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
MODULE = "libquickjolt-dialogs.so"
TOOLKIT = ("libgtk-3", "libgdk-3", "libglib-2", "libgio-2", "libpango", "libcairo")
TERMINAL_DATABASE = ("libtinfo", "libncurses")  # read only by a program with a console


def mapped_libraries(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return {os.path.basename(line.split()[-1]) for line in maps if ".so" in line}


def toolkit_in(libraries):
    return sorted(lib for lib in libraries if lib.startswith(TOOLKIT))


class LoadedLibraries(unittest.TestCase):
    def test_programs_without_dialogs_map_no_toolkit(self):
        with XSession() as x:
            for name in ("bricks", "starlogo", "twister"):
                with self.subTest(program=name):
                    process = x.launch([os.path.join(BIN, name)])
                    x.wait_for_window(pid=process.pid)
                    time.sleep(0.5)  # a few frames shown
                    libraries = mapped_libraries(process.pid)
                    self.assertTrue(any(lib.startswith("libSDL2-2.0.so") for lib in libraries))
                    self.assertEqual(toolkit_in(libraries), [])
                    self.assertNotIn(MODULE, libraries)
                    self.assertEqual(sorted(lib for lib in libraries if lib.startswith(TERMINAL_DATABASE)), [])
                    process.kill()
                    process.wait()

    def test_fontconfig_is_let_go_once_the_faces_are_found(self):
        with XSession() as x:
            # bricks draws with the standard face only; zoomtitle names "Arial".
            for name in ("bricks", "zoomtitle"):
                with self.subTest(program=name):
                    process = x.launch([os.path.join(BIN, name)])
                    x.wait_for_window(pid=process.pid)
                    time.sleep(0.5)  # its texts drawn
                    libraries = mapped_libraries(process.pid)
                    self.assertTrue(any(lib.startswith("libfreetype.so") for lib in libraries))
                    self.assertEqual(sorted(lib for lib in libraries if lib.startswith("libfontconfig")), [])
                    process.kill()
                    process.wait()

    def test_the_chooser_loads_the_module_beside_the_program(self):
        with XSession() as x:
            process = x.launch([os.path.join(BIN, "validator")])
            x.wait_for_window(pid=process.pid)
            libraries = mapped_libraries(process.pid)
            self.assertIn(MODULE, libraries)
            self.assertTrue(any(lib.startswith("libgtk-3.so") for lib in libraries))
            process.kill()
            process.wait()

    def test_a_missing_module_is_told_and_counts_as_cancelled(self):
        installed = [os.path.join(prefix, "lib/quickjolt", MODULE) for prefix in ("/usr", "/usr/local")]
        if any(os.path.exists(path) for path in installed):
            self.skipTest("a dialogs module is installed on this machine")
        with XSession() as x, tempfile.TemporaryDirectory() as folder:
            alone = shutil.copy(os.path.join(BIN, "validator"), folder)
            process = x.launch([alone])
            self.assertEqual(wait_exit(process), 0)
            said = process.stderr.read().decode()
            self.assertIn(f"the dialogs cannot be shown: {MODULE} was not found", said)
            self.assertIn(folder, said)


if __name__ == "__main__":
    unittest.main(verbosity=2)
