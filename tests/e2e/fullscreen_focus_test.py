"""A full screen losing the focus and getting it back, as a person does it by switching to
another window: the real binaries under Xvfb and openbox. While another window is active
the full screen's picture stands still and Escape, pressed there, does not end it; back in
front it moves again and Escape ends it with exit code 0. starlogo (no frame-rate cap) and
butterfly (capped at 60) show it, and orbitblit and tvnoise, which show their frames by
blitting onto the front surface."""

import os
import time
import unittest

from PIL import ImageChops

from xsession import XSession, eventually, hold, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
PICTURE = (0, 32, 1280, 992)  # the scaled 4:3 picture on the 1280 x 1024 desktop


def active_window(session):
    return session.run(["xdotool", "getactivewindow"], check=False).strip()


def moved(before, after):
    """Whether the picture changed between two screenshots."""
    return ImageChops.difference(before.crop(PICTURE), after.crop(PICTURE)).getbbox() is not None


def moving(session, pause=0.4):
    first = session.screenshot()
    time.sleep(pause)
    return moved(first, session.screenshot())


class FullScreenFocus(unittest.TestCase):
    def switch_away_and_back(self, name):
        with XSession(1280, 1024) as session:
            process = session.launch([os.path.join(BIN, name)])
            window = session.wait_for_window(pid=process.pid)
            session.focus(window)
            self.assertTrue(eventually(lambda: active_window(session) == window))
            self.assertTrue(eventually(lambda: moving(session)), "the picture moves in front")

            other = session.launch(["xmessage", "-center", "another window"])
            note = session.wait_for_window(name="^xmessage$")
            session.focus(note)
            self.assertTrue(eventually(lambda: active_window(session) == note))
            time.sleep(0.5)
            still = session.screenshot()
            hold(session, "Escape")  # to the other window; the full screen reads it up
            time.sleep(0.6)
            self.assertFalse(moved(still, session.screenshot()), "the picture stands still behind")
            self.assertIsNone(process.poll(), "Escape in another window does not end it")

            session.focus(window)
            self.assertTrue(eventually(lambda: active_window(session) == window))
            self.assertTrue(eventually(lambda: moving(session)), "the picture moves again")
            self.assertIsNone(process.poll())
            hold(session, "Escape")
            self.assertEqual(wait_exit(process), 0)
            other.kill()
            other.wait()
            for p in (process, other):
                p.stdout.close()
                p.stderr.close()

    def test_starlogo(self):
        self.switch_away_and_back("starlogo")

    def test_butterfly(self):
        self.switch_away_and_back("butterfly")

    def test_orbitblit(self):
        self.switch_away_and_back("orbitblit")

    def test_tvnoise(self):
        self.switch_away_and_back("tvnoise")


if __name__ == "__main__":
    unittest.main(verbosity=2)
