"""The frame rate on a Wayland compositor (weston inside Xvfb, its output at 60 Hz): a game
in a window and full screens paced by the retrace or by their own frame-rate cap show 59 to
61 frames a second, as their QJ_STATS line at the end says, and end with exit code 0."""

import os
import re
import time
import unittest

from wayland_session import WaylandSession, needs_wayland, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))


@needs_wayland
class WaylandFrameRate(unittest.TestCase):
    def test_sixty_frames_a_second(self):
        # bricks: a screen in a window; butterfly: capped at 60; plasma and starlogo: full
        # screens waiting for the retrace.
        for name in ("bricks", "butterfly", "plasma", "starlogo"):
            with self.subTest(name), WaylandSession(1280, 1024) as session:
                process = session.launch([os.path.join(BIN, name)], env={"QJ_STATS": "1"})
                time.sleep(4.0)
                session.key_down("Escape")
                time.sleep(0.2)
                session.key_up("Escape")
                self.assertEqual(wait_exit(process), 0)
                line = process.stderr.read().decode().strip().splitlines()[-1]
                stats = dict(re.findall(r"(\w+)=([\d.]+)", line))
                self.assertGreater(int(stats["frames"]), 180, line)
                self.assertGreaterEqual(float(stats["fps"]), 59.0, line)
                self.assertLessEqual(float(stats["fps"]), 61.0, line)


if __name__ == "__main__":
    unittest.main(verbosity=2)
