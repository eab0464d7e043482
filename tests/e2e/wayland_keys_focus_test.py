"""Keys and the focus on a Wayland compositor (weston inside Xvfb), as a person gives them. A
held key repeats at the compositor's rate after its delay, as the X server repeats it: its
key-down and character events come again, while the text typed counts once, on release; a
tap repeats nothing. A tap quicker than a frame still ends a full screen or bricks. A full
screen behind another window stands still, Escape pressed there does not end it, and back
in front it moves again and Escape ends it with exit code 0."""

import os
import time
import unittest

from PIL import ImageChops

from wayland_session import WaylandSession, needs_wayland, wait_exit
from xsession import eventually, look_until

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
KEY_EVENTS = os.path.join(BIN, "qj_key_events")
STRIPS = os.path.join(BIN, "qj_strips_in_window")
# weston's own repeat, which it tells its clients: 40 a second after 400 ms.
RATE, DELAY = 40, 0.4


def program(name):
    return os.path.join(BIN, name)


def quick_tap(session, key):
    """Down and up 5 ms apart (xdotool adds no delay of its own): within one frame."""
    session.xdotool("keydown", "--delay", "0", key, "sleep", "0.005", "keyup", "--delay", "0", key)


@needs_wayland
class WaylandKeysAndFocus(unittest.TestCase):
    def test_a_held_key_repeats_and_types_once(self):
        with WaylandSession() as session:
            process = session.launch([KEY_EVENTS])
            look_until(lambda: self.assertIn((90, 20, 120), [c for _, c in session.screenshot().getcolors(1 << 20)],
                                             "the window is up"))
            held = 1.0
            session.key_down("a")
            time.sleep(held)
            session.key_up("a")
            time.sleep(0.3)
            quick_tap(session, "b")
            time.sleep(0.3)
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)
            lines = process.stdout.read().decode().splitlines()
        # The text typed comes with the snapshot after the release, which may come before
        # or after the release's event.
        self.assertEqual([l for l in lines if l.startswith("typed")], ["typed a", "typed b"],
                         "each key's text typed once, on release")
        events = [l for l in lines if not l.startswith("typed")]
        # The held key: a run of downs, each with its character, then its release.
        first_up = events.index("up")
        held_run = events[:first_up]
        self.assertEqual(held_run[:2], ["down", "char"], "the press types at once")
        self.assertEqual(held_run, ["down", "char"] * (len(held_run) // 2), "each repeat types its character")
        repeats = len(held_run) // 2 - 1
        expected = (held - DELAY) * RATE
        self.assertGreater(repeats, 0.6 * expected, "repeats after the delay at the rate")
        self.assertLess(repeats, 1.3 * expected + 1)
        self.assertEqual(events[first_up:], ["up", "down", "char", "up", "down"], "a tap repeats nothing (then Escape)")

    def test_a_tap_quicker_than_a_frame_ends_the_program(self):
        for name in ("plasma", "starlogo", "butterfly", "bricks"):
            with self.subTest(name), WaylandSession(1280, 1024) as session:
                process = session.launch([program(name)])
                time.sleep(2.0)
                self.assertIsNone(process.poll(), "running")
                quick_tap(session, "Escape")
                self.assertEqual(wait_exit(process, timeout=5), 0)

    def test_a_full_screen_behind_another_window_stands_still(self):
        # Below the other window's frame: the part of the full screen that stays in sight.
        part = (0, 700, 1280, 1024)

        def moved(before, after):
            return ImageChops.difference(before.crop(part), after.crop(part)).getbbox() is not None

        def moving(session, pause=0.4):
            first = session.screenshot()
            time.sleep(pause)
            return moved(first, session.screenshot())

        for name in ("starlogo", "butterfly", "orbitblit", "tvnoise"):
            with self.subTest(name), WaylandSession(1280, 1024) as session:
                process = session.launch([program(name)])
                self.assertTrue(eventually(lambda: moving(session)), "the picture moves in front")
                other = session.launch([STRIPS])  # takes the focus
                time.sleep(2.5)  # its strips drawn, its window faded in
                still = session.screenshot()
                time.sleep(0.6)
                self.assertFalse(moved(still, session.screenshot()), "the picture stands still behind")
                session.key_down("Escape")  # to the other window, which ends on it
                time.sleep(0.3)
                session.key_up("Escape")
                self.assertEqual(wait_exit(other), 0)
                self.assertIsNone(process.poll(), "Escape in another window does not end it")
                self.assertTrue(eventually(lambda: moving(session)), "the picture moves again in front")
                session.key_down("Escape")
                time.sleep(0.3)
                session.key_up("Escape")
                self.assertEqual(wait_exit(process), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
