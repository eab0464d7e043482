"""Presents on a Wayland compositor (weston inside Xvfb): a window's frames reach the
screen exactly whether the program draws straight into the compositor's buffers or its
frames are copied into them (QJ_SHARED_PIXELS=0), the strips program's picture depending
on every earlier frame and on the rows each present tells the compositor to read again;
bricks' window and two full screens keep 60 frames a second by their QJ_STATS line, paced
by deadlines though this weston shows frames at a beat of its own; and a close signal ends
them with that line and exit code 0."""

import os
import re
import signal
import time
import unittest

from wayland_session import WaylandSession, find_picture, needs_wayland, wait_exit
from wayland_window_test import strips_picture

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
STRIPS = os.path.join(BIN, "qj_strips_in_window")
STATS = re.compile(r"^frames=(\d+) fps=([\d.]+) ", re.M)


@needs_wayland
class WaylandPresents(unittest.TestCase):
    def test_strips_exact_in_place_and_by_copy(self):
        for env in ({}, {"QJ_SHARED_PIXELS": "0"}):
            with self.subTest(env=env), WaylandSession() as session:
                process = session.launch([STRIPS], env=env)
                deadline = time.time() + 15
                while not (found := find_picture(session.screenshot(), strips_picture())) and time.time() < deadline:
                    time.sleep(0.2)
                self.assertIsNotNone(found, "the window never showed the strips exactly")
                session.key("Escape")
                self.assertEqual(wait_exit(process), 0)

    def test_sixty_frames_a_second_and_a_close_signal(self):
        for name in ("bricks", "butterfly", "plasma"):
            with self.subTest(name), WaylandSession() as session:
                process = session.launch([os.path.join(BIN, name)], env={"QJ_STATS": "1"})
                time.sleep(4)
                self.assertIsNone(process.poll(), "running")
                process.send_signal(signal.SIGTERM)
                self.assertEqual(wait_exit(process), 0)
                stderr = process.stderr.read().decode()
                match = STATS.search(stderr)
                self.assertIsNotNone(match, f"no QJ_STATS line in {stderr!r}")
                frames, fps = int(match[1]), float(match[2])
                self.assertGreater(frames, 150)
                self.assertGreaterEqual(fps, 59.0, stderr)
                self.assertLessEqual(fps, 61.0, stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
