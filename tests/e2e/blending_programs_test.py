"""scroller and welcomedots as a person runs them: the real binaries under Xvfb and openbox
on a 1280 x 1024 desktop, each 4:3 picture scaled to 1280 x 960 between black bars. The
scroller shows its band, reflection, glow and figure; welcomedots flips its background's
blue on a typed key, back on the same key again, and gives the desktop back on Escape.
QJ_E2E_SHOTS names a directory to keep the screenshots in."""

import os
import shutil
import tempfile
import time
import unittest

from xsession import XSession, hold, look_until, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
DESKTOP = (1280, 1024)
BAR = 32  # 1280 x 960 centred on 1280 x 1024


def program(name):
    return os.path.join(BIN, name)


def at(shot, width, x, y):
    """The screenshot's pixel at the centre of picture pixel (x, y) of a screen `width` wide."""
    scale = DESKTOP[0] / width
    return shot.getpixel((int((x + 0.5) * scale), BAR + int((y + 0.5) * scale)))


def near(pixel, want, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, want))


class BlendingPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-blending-")
        os.makedirs(cls.shots, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("QJ_E2E_SHOTS"):
            shutil.rmtree(cls.shots, ignore_errors=True)

    def test_scroller(self):
        with XSession(*DESKTOP) as session:
            process = session.launch([program("scroller")])
            window = session.wait_for_window(pid=process.pid)

            def picture():
                self.assertIsNone(process.poll(), "scroller ended by itself")
                self.assertEqual(session.geometry(window), (0, 0) + DESKTOP)
                self.assertEqual(session.title(window), "VX")
                shot = session.screenshot(os.path.join(self.shots, "scroller.png"))
                # The band's green falls by 5 a row; the text has not reached x = 10 yet.
                for y in (2, 10, 18):
                    self.assertTrue(near(at(shot, 640, 10, y), (0, 120 - 5 * y, 0)), f"band row {y}")
                # Its reflection below it: row 48 - i shows row i at intensity 5i.
                self.assertTrue(near(at(shot, 640, 10, 30), (0, (120 - 90) * 90 // 256, 0), 3), "reflection")
                self.assertTrue(near(at(shot, 640, 10, 60), (0, 0, 0), 2), "below the reflection")
                # The glow on the horizon, and the figure's reds around the centre.
                self.assertTrue(near(at(shot, 640, 3, 260), (0, 64, 0)), "glow")
                reds = sum(1 for y in range(120, 400, 4) for x in range(170, 470, 4)
                           if (lambda p: p[0] > 60 and p[1] < 80 and p[2] < 30)(at(shot, 640, x, y)))
                self.assertGreater(reds, 100, "figure")
            look_until(picture)
            session.focus(window)
            hold(session, "Escape")
            self.assertEqual(wait_exit(process), 0)
            process.stdout.close()
            process.stderr.close()

    @unittest.skipUnless(os.path.exists(program("welcomedots")), "welcomedots is not built (no 3D sprites)")
    def test_welcomedots_typed_keys_flip_the_blue(self):
        with XSession(*DESKTOP) as session:
            process = session.launch([program("welcomedots")])
            window = session.wait_for_window(pid=process.pid)

            def background(blue, name):
                def check():
                    self.assertIsNone(process.poll(), "welcomedots ended by itself")
                    shot = session.screenshot(os.path.join(self.shots, f"welcomedots-{name}.png"))
                    for x in (10, 500, 1000):  # the bottom rows lie below every bar and dot
                        self.assertTrue(near(at(shot, 1024, x, 750), (0, 0, blue), 3), f"background at {x}")
                    return shot
                return look_until(check)

            def dots():  # they fade in row by row after the start
                shot = background(0, "start")
                orange = sum(1 for y in range(40, 460, 3) for x in range(100, 920, 3)
                             if (lambda p: p[0] > 150 and p[2] < p[0])(at(shot, 1024, x, y)))
                self.assertGreater(orange, 200, "dots")
            look_until(dots)
            session.focus(window)
            hold(session, "a")  # 97 * 100 mod 256
            background(228, "a")
            hold(session, "Return")  # no character
            time.sleep(0.5)
            background(228, "return")
            hold(session, "a")
            background(0, "a-again")
            hold(session, "Escape")
            self.assertEqual(wait_exit(process), 0)
            process.stdout.close()
            process.stderr.close()
            # The desktop is back: no window of the program remains.
            self.assertEqual(session.run(["xdotool", "search", "--pid", str(process.pid)], check=False).strip(), "")


if __name__ == "__main__":
    unittest.main()
