"""Full screens and high-density outputs on a Wayland compositor (weston inside Xvfb). A
full screen covers the output, its picture scaled by the nearest pixel with its aspect
kept between black bars, exactly; at output scale 2 it fills the output at its own
resolution the same way, and a window's every pixel is a 2 x 2 block of device pixels
(our own scaling, never the compositor's filter). Escape ends with exit code 0."""

import os
import shutil
import tempfile
import time
import unittest

from PIL import Image

from wayland_session import WaylandSession, find_picture, needs_wayland, wait_exit
from wayland_window_test import STRIPS, strips_picture

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
PATTERN = os.path.join(BIN, "qj_pattern_screen")
PATTERN_SIZE = (320, 240)


def pattern_pixel(x, y):
    return (x % 256, y, 128 + 64 * (x // 256))


def nearest(i, count, span):
    """The source index a picture `span` wide showing `count` shows at device index i."""
    return (2 * i + 1) * count // (2 * span)


def scaled_pattern(width, height):
    """The whole output of width x height device pixels: the pattern as large as fits with
    its aspect, centred, black around it."""
    sw, sh = PATTERN_SIZE
    scale_w = min(width, sw * height // sh)
    scale_h = min(height, sh * width // sw)
    left, top = (width - scale_w) // 2, (height - scale_h) // 2
    picture = Image.new("RGB", (width, height), (0, 0, 0))
    columns = [nearest(x, sw, scale_w) for x in range(scale_w)]
    for y in range(scale_h):
        sy = nearest(y, sh, scale_h)
        for x in range(scale_w):
            picture.putpixel((left + x, top + y), pattern_pixel(columns[x], sy))
    return picture, (left, top, scale_w, scale_h)


@needs_wayland
class WaylandFullScreens(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-wayland-full-")
        os.makedirs(cls.tmp, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("QJ_E2E_SHOTS"):
            shutil.rmtree(cls.tmp, ignore_errors=True)

    def shows(self, session, expected, name, seconds=15):
        deadline = time.time() + seconds
        while True:
            shot = session.screenshot(os.path.join(self.tmp, name))
            if shot.tobytes() == expected.tobytes():
                return
            if time.time() > deadline:
                differing = sum(1 for a, b in zip(shot.getdata(), expected.getdata()) if a != b)
                self.fail(f"{name}: {differing} device pixels differ from the exact picture")
            time.sleep(0.3)

    def test_full_screen_scaled_exactly_with_bars(self):
        # The output's own size, in device pixels, whatever its scale.
        for logical, scale in (((1280, 768), 1), ((640, 384), 2)):
            with self.subTest(output=logical, scale=scale):
                width, height = logical[0] * scale, logical[1] * scale
                expected, (left, _top, picture_width, _h) = scaled_pattern(width, height)
                self.assertEqual((left, picture_width), (128, 1024), "bars of 128 on each side")
                with WaylandSession(*logical, scale=scale) as session:
                    process = session.launch([PATTERN])
                    self.shows(session, expected, f"pattern-scale{scale}.png")
                    session.key("Escape")
                    self.assertEqual(wait_exit(process), 0)

    def test_window_at_scale_two_is_blocks_of_four(self):
        with WaylandSession(1024, 768, scale=2) as session:
            process = session.launch([STRIPS])
            blocks = strips_picture().resize((1600, 1200), Image.NEAREST)
            deadline = time.time() + 15
            while True:
                shot = session.screenshot(os.path.join(self.tmp, "strips-scale2.png"))
                found = find_picture(shot, blocks)
                if found or time.time() > deadline:
                    break
                time.sleep(0.3)
            self.assertIsNotNone(found, "the window is not the strips in 2 x 2 blocks")
            x, y = found
            self.assertEqual((x % 2, y % 2), (0, 0), "on the output's own pixel grid")
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
