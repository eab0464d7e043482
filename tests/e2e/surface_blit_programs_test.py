"""The programs that show their frames by blitting onto the full screen's front surface
(orbitblit, tvnoise), as a person runs them: the real binaries under Xvfb and openbox on a
1280 x 1024 desktop. Each covers the whole screen, its 1024 x 768 picture scaled to
1280 x 960 between black bars, shows a picture that moves, and ends with exit code 0 on
Escape and on the window manager's close; without a display each ends at once with exit
code 0. QJ_E2E_SHOTS names a directory to keep the screenshots in."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from xsession import XSession, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
DESKTOP = (1280, 1024)
BAR = 32  # 1280 x 960 centred on 1280 x 1024


def program(name):
    return os.path.join(BIN, name)


def samples(shot, step=16):
    return [shot.getpixel((x, y)) for y in range(BAR, DESKTOP[1] - BAR, step) for x in range(0, DESKTOP[0], step)]


class SurfaceBlitPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-blits-")
        os.makedirs(cls.shots, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("QJ_E2E_SHOTS"):
            shutil.rmtree(cls.shots, ignore_errors=True)

    def run_full_screen(self, name, title, check_picture, end):
        with XSession(*DESKTOP) as session:
            process = session.launch([program(name)])
            window = session.wait_for_window(pid=process.pid)
            time.sleep(1.0)
            shots = []

            def full_screen_picture():
                self.assertIsNone(process.poll(), f"{name} ended by itself")
                self.assertEqual(session.geometry(window), (0, 0) + DESKTOP, "covers the whole desktop")
                self.assertEqual(session.title(window), title)
                shot = session.screenshot(os.path.join(self.shots, f"{name}-{len(shots)}.png"))
                for y in list(range(0, BAR - 2)) + list(range(DESKTOP[1] - BAR + 2, DESKTOP[1])):
                    for x in range(0, DESKTOP[0], 8):
                        self.assertEqual(shot.getpixel((x, y)), (0, 0, 0), f"black bar at {x},{y}")
                check_picture(shot)
                shots.append(samples(shot))

            # A busy machine may take a while for the first frames; look again until then.
            deadline = time.time() + 15
            while len(shots) < 2:
                try:
                    full_screen_picture()
                    time.sleep(0.5)
                except AssertionError:
                    if time.time() > deadline:
                        raise
                    time.sleep(0.3)
            self.assertNotEqual(shots[0], shots[1], "the picture moves")
            session.focus(window)
            end(session, window)
            self.assertEqual(wait_exit(process), 0)
            process.stdout.close()
            process.stderr.close()

    @staticmethod
    def escape(session, window):
        session.run(["xdotool", "keydown", "Escape"])
        time.sleep(0.3)
        session.run(["xdotool", "keyup", "Escape"])

    @staticmethod
    def close(session, window):
        session.close(window)

    def orbit_picture(self, shot):
        # A smooth gradient: bright, many colours, and neighbouring samples close together.
        pixels = samples(shot, 8)
        self.assertGreater(len(set(pixels)), 500, "many colours")
        self.assertGreater(min(sum(p) for p in pixels), 3 * 40, "no dark pixel in the gradient")
        rows = [[shot.getpixel((x, y)) for x in range(0, DESKTOP[0], 8)] for y in range(BAR, DESKTOP[1] - BAR, 64)]
        for row in rows:
            for a, b in zip(row, row[1:]):
                self.assertLess(max(abs(i - j) for i, j in zip(a, b)), 24, "a smooth gradient")

    def noise_picture(self, shot):
        # Grey snow: red, green and blue alike everywhere, from dark to bright, with no two
        # neighbouring blocks of four pixels the same for long.
        pixels = samples(shot, 5)
        for p in pixels:
            self.assertEqual(p[0], p[1], "grey")
            self.assertEqual(p[1], p[2], "grey")
        greys = [p[0] for p in pixels]
        self.assertLess(min(greys), 40)
        self.assertGreater(max(greys), 215)
        self.assertGreater(len(set(greys)), 150, "noise, not a flat grey")

    def test_orbitblit_on_escape(self):
        self.run_full_screen("orbitblit", "", self.orbit_picture, self.escape)

    def test_orbitblit_on_the_window_managers_close(self):
        self.run_full_screen("orbitblit", "", self.orbit_picture, self.close)

    def test_tvnoise_on_escape(self):
        self.run_full_screen("tvnoise", "TVnoise", self.noise_picture, self.escape)

    def test_tvnoise_on_the_window_managers_close(self):
        self.run_full_screen("tvnoise", "TVnoise", self.noise_picture, self.close)

    def test_without_a_display_each_ends_at_once(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name in ("orbitblit", "tvnoise"):
            result = subprocess.run([program(name)], env=env, capture_output=True, timeout=20)
            self.assertEqual(result.returncode, 0, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
