"""Only what a Wayland client shows is loaded: a full screen, which has no frame, maps
neither the window frames' plugin nor the drawing libraries it brings (cairo, pango,
GLib); a window gets both, and its frame (a title bar with its buttons) is drawn."""

import os
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from loaded_libraries_test import mapped_libraries
from wayland_session import BACKGROUND, WaylandSession, find_picture, needs_wayland, wait_exit
from wayland_window_test import BRICKS, QJRECORD

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
FRAME_LIBRARIES = ("libdecor-cairo", "libdecor-gtk", "libcairo", "libpango", "libglib-2", "libgtk-3")


def frame_libraries_in(libraries):
    return sorted(lib for lib in libraries if lib.startswith(FRAME_LIBRARIES))


def bricks_legend():
    """The top of bricks' first frame as the recorder draws it."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([QJRECORD, "bricks", "--frames", "1", "--out", folder], check=True, stdout=subprocess.DEVNULL)
        with Image.open(os.path.join(folder, "frame-00001.png")) as frame:
            return frame.convert("RGB").crop((0, 0, 480, 40))


def covers_output(shot):
    w, h = shot.size
    return all(shot.getpixel(p) != BACKGROUND for p in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)))


@needs_wayland
class WaylandLoadedLibraries(unittest.TestCase):
    def test_full_screens_map_no_frame_libraries_and_windows_get_their_frame(self):
        with WaylandSession() as session:
            for name in ("plasma", "starlogo", "twister"):
                with self.subTest(program=name):
                    process = session.launch([os.path.join(BIN, name)])
                    deadline = time.time() + 15
                    while not covers_output(session.screenshot()) and time.time() < deadline:
                        time.sleep(0.2)
                    self.assertTrue(covers_output(session.screenshot()), "the full screen covers the output")
                    libraries = mapped_libraries(process.pid)
                    self.assertTrue(any(lib.startswith("libwayland-client") for lib in libraries), "a Wayland client")
                    self.assertEqual(frame_libraries_in(libraries), [])
                    session.key("Escape")
                    self.assertEqual(wait_exit(process), 0)
            with self.subTest(program="bricks"):
                legend = bricks_legend()
                process = session.launch([BRICKS])
                deadline = time.time() + 15
                while not (found := find_picture(shot := session.screenshot(), legend)) and time.time() < deadline:
                    time.sleep(0.2)
                self.assertIsNotNone(found, "the window shows its picture")
                x, y = found
                title_bar = [shot.getpixel((x + i, y - 12)) for i in range(0, 800, 50)]
                self.assertNotIn(BACKGROUND, title_bar, "a title bar over the window's width")
                self.assertTrue(any(lib.startswith("libdecor-") and "-0.so" not in lib
                                    for lib in mapped_libraries(process.pid)), "the frames' plugin")
                session.key("Escape")
                self.assertEqual(wait_exit(process), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
