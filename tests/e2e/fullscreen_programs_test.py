"""The full-screen programs as a person runs them: the real binaries under Xvfb and openbox
on a 1280 x 1024 desktop. Each covers the whole screen without a mode change, its 4:3
picture scaled to 1280 x 960 between black bars, shows what it draws, and ends with exit
code 0 on Escape (plasma also on the window manager's close); without a display each ends
at once with exit code 0. QJ_E2E_SHOTS names a directory to keep the screenshots in."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from xsession import XSession, hold, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
DESKTOP = (1280, 1024)
BAR = 32  # 1280 x 960 centred on 1280 x 1024


def program(name):
    return os.path.join(BIN, name)


def at(shot, width, height, x, y):
    """The screenshot's pixel at the centre of picture pixel (x, y) of a width x height screen."""
    scale = DESKTOP[0] / width
    return shot.getpixel((int((x + 0.5) * scale), BAR + int((y + 0.5) * scale)))


def count(shot, box, test):
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom, 2) for x in range(left, right, 2) if test(shot.getpixel((x, y))))


class FullScreenPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-fullscreen-")
        os.makedirs(cls.shots, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("QJ_E2E_SHOTS"):
            shutil.rmtree(cls.shots, ignore_errors=True)

    def run_full_screen(self, name, title, check_picture, end=hold):
        with XSession(*DESKTOP) as session:
            process = session.launch([program(name)])
            window = session.wait_for_window(pid=process.pid)
            time.sleep(1.0)

            def full_screen_picture():
                self.assertIsNone(process.poll(), f"{name} ended by itself")
                self.assertEqual(session.geometry(window), (0, 0) + DESKTOP, "covers the whole desktop")
                self.assertEqual(session.title(window), title)
                mode = session.run(["xdpyinfo"])
                self.assertIn(f"dimensions:    {DESKTOP[0]}x{DESKTOP[1]} pixels", mode, "the desktop mode stays")
                shot = session.screenshot(os.path.join(self.shots, f"{name}.png"))
                for y in list(range(0, BAR - 2)) + list(range(DESKTOP[1] - BAR + 2, DESKTOP[1])):
                    for x in range(0, DESKTOP[0], 4):
                        self.assertEqual(shot.getpixel((x, y)), (0, 0, 0), f"black bar at {x},{y}")
                check_picture(shot)

            # A busy machine may take a while for the first frames; look again until then.
            deadline = time.time() + 15
            while True:
                try:
                    full_screen_picture()
                    break
                except AssertionError:
                    if time.time() > deadline:
                        raise
                    time.sleep(0.3)
            session.focus(window)
            if end is hold:
                hold(session, "Escape")
            else:
                end(session, window)
            self.assertEqual(wait_exit(process), 0)
            process.stdout.close()
            process.stderr.close()

    def test_butterfly(self):
        def picture(shot):
            # Grass dashes on black all over the meadow, the title and the status line in
            # white, and the butterfly waiting at (400, 500) in blue and yellow.
            green = count(shot, (0, 100, 1280, 900), lambda p: p[1] > 120 and p[0] < 60 and p[2] < 60)
            self.assertGreater(green, 300, "grass")
            white = lambda p: min(p) > 200
            self.assertGreater(count(shot, (420, 40, 640, 80), white), 10, "title")
            self.assertGreater(count(shot, (420, 955, 1100, 990), white), 40, "status line")
            blue = count(shot, (580, 760, 700, 880), lambda p: p[2] > 200 and p[0] < 80 and 100 < p[1] < 200)
            self.assertGreater(blue, 20, "butterfly wings")
            dark = count(shot, (0, BAR, 1280, 1024 - BAR), lambda p: max(p) < 16)
            self.assertGreater(dark, 0.8 * 640 * 480, "black meadow")
        self.run_full_screen("butterfly", "FK", picture)

    def test_starlogo(self):
        def picture(shot):
            # Blue grows down the screen band by band; grey stars; the word in olive blocks
            # somewhere between its highest (y 200) and lowest (y 300) place.
            self.assertLess(at(shot, 640, 480, 5, 2)[2], 8)
            self.assertGreater(at(shot, 640, 480, 5, 477)[2], 85)
            for y in range(40, 480, 40):
                blues = sorted(at(shot, 640, 480, x, y)[2] for x in (3, 101, 203, 307, 409))
                self.assertLessEqual(abs(blues[2] - y // 5), 3, f"band at y {y}")
            # Above the logo: the scaled one-pixel stars blend into the blue, but keep red
            # equal to green.
            stars = count(shot, (0, BAR, 1280, BAR + 300), lambda p: p[0] == p[1] and p[0] > 30)
            self.assertGreater(stars, 40, "stars")
            olive = lambda p: abs(p[0] - 127) < 12 and abs(p[1] - 127) < 12 and abs(p[2] - 63) < 12
            self.assertGreater(count(shot, (256, BAR + 320, 742, BAR + 608), olive), 400, "logo blocks")
            self.assertEqual(count(shot, (0, BAR, 1280, BAR + 300), olive), 0, "nothing above the bounce")
        self.run_full_screen("starlogo", "VX", picture)

    def test_pulseletters(self):
        def picture(shot):
            # Red rings in the top-left corner (the word never reaches x 816 or y 224 of the
            # 1024 x 768 screen), and black everywhere else.
            red = lambda p: p[0] > 60 and p[1] < 20 and p[2] < 20
            self.assertGreater(count(shot, (0, BAR, 1020, BAR + 280), red), 300, "the word")
            self.assertEqual(count(shot, (1020, BAR, 1280, 1024 - BAR), red), 0, "right of the word")
            self.assertEqual(count(shot, (0, BAR + 300, 1280, 1024 - BAR), red), 0, "below the word")
            self.assertEqual(at(shot, 1024, 768, 16, 0)[0] > 200, True, "the first ring at the top-left")
        self.run_full_screen("pulseletters", "Quickjolt", picture)

    def test_plasma(self):
        def picture(shot):
            # Only red, from black to at most 192, varying all over the screen.
            reds = set()
            for y in range(BAR, 1024 - BAR, 16):
                for x in range(0, 1280, 16):
                    r, g, b = shot.getpixel((x, y))
                    self.assertEqual((g, b), (0, 0), f"pure red at {x},{y}")
                    self.assertLessEqual(r, 192)
                    reds.add(r)
            self.assertGreater(len(reds), 80, "a plasma, not a flat colour")
            self.assertLess(min(reds), 40)
            self.assertGreater(max(reds), 150)
        self.run_full_screen("plasma", "Plasma", picture)

    def test_plasma_ends_on_the_window_managers_close(self):
        self.run_full_screen("plasma", "Plasma", lambda shot: None,
                             end=lambda session, window: session.close(window))

    def test_without_a_display_each_ends_at_once(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name in ("butterfly", "starlogo", "pulseletters", "plasma"):
            result = subprocess.run([program(name)], env=env, capture_output=True, timeout=20)
            self.assertEqual(result.returncode, 0, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
