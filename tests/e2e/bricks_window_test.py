"""bricks as a person runs it: the real binary in a window under Xvfb and openbox. The
window's client area is 800 x 600 in the top-left corner, the screenshot shows the wall,
the paddle, the ball and the texts as the headless recorder draws them, held keys move the
paddle, and Escape or the window manager's close ends it with exit code 0."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from xsession import XSession, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
BRICKS = os.path.join(BIN, "bricks")
QJRECORD = os.path.join(BIN, "qjrecord")

PADDLE_Y = 550


def brick_colour(value, column):
    """RGB of column i of brick sprite 1 (red), 2 (green) or 3 (blue)."""
    rgb = [0, 0, 0]
    rgb[value - 1] = 255 - 3 * column
    return tuple(rgb)


def paddle_colour(column):
    return (255, 255, 255 - column)


def is_ball_colour(rgb):
    r, g, b = rgb
    return g == 0 and b == 0 and 97 <= r <= 187 and (r - 97) % 6 == 0


def paddle_x(picture):
    """Left edge of the paddle in a client-area picture, or None."""
    row = PADDLE_Y + 12
    for x in range(0, 800 - 127):
        if picture.getpixel((x, row)) == paddle_colour(0) and picture.getpixel((x + 127, row)) == paddle_colour(127):
            return x
    return None


def client_geometry(session, window):
    """(x, y, width, height) of the client area and (left, top) of the frame on the screen."""
    info = session.run(["xwininfo", "-id", window])
    values = {}
    for line in info.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            values[key.strip()] = value.strip()
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    width, height = int(values["Width"]), int(values["Height"])
    extents = session.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"])
    left, _right, top, _bottom = (int(v) for v in extents.split("=")[1].split(","))
    return (x, y, width, height), (x - left, y - top)


class BricksWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The first frame as the headless recorder draws it: the texts and the legend are
        # the same in every game.
        cls.tmp = tempfile.mkdtemp(prefix="qj-bricks-")
        subprocess.run([QJRECORD, "bricks", "--frames", "1", "--out", cls.tmp], check=True,
                       stdout=subprocess.DEVNULL)
        cls.reference = Image.open(os.path.join(cls.tmp, "frame-00001.png")).convert("RGB")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def start(self, session):
        process = session.launch([BRICKS])
        window = session.wait_for_window(pid=process.pid)
        return process, window

    def client_picture(self, session, client, name):
        shot = session.screenshot(os.path.join(self.tmp, name))
        x, y, width, height = client
        return shot.crop((x, y, x + width, y + height))

    def first_picture(self, session, client):
        """The client area as soon as the game shows its first frames."""
        deadline = time.time() + 10
        while True:
            picture = self.client_picture(session, client, "start.png")
            if paddle_x(picture) is not None or time.time() > deadline:
                return picture
            time.sleep(0.05)

    def test_picture_keys_and_escape(self):
        with XSession() as session:
            process, window = self.start(session)
            # The class its desktop entry's StartupWMClass names, so a dock matches the two.
            self.assertEqual(session.run(["xprop", "-id", window, "WM_CLASS"]).strip(),
                             'WM_CLASS(STRING) = "quickjolt-bricks", "quickjolt-bricks"')
            client, frame_origin = client_geometry(session, window)
            self.assertEqual(client[2:], (800, 600), "client area")
            self.assertEqual(frame_origin, (0, 0), "the window stands in the top-left corner")
            picture = self.first_picture(session, client)

            # The legend and the three points texts, pixel for pixel as the recorder draws them.
            for y in range(0, 40):
                for x in range(0, 480):
                    self.assertEqual(picture.getpixel((x, y)), self.reference.getpixel((x, y)),
                                     f"top strip at {x},{y}")
            # The wall: 9 x 6 bricks of 64 x 32 at (100 + 65c, 50 + 33r), all standing but
            # for one the ball may have hit before the screenshot was taken.
            standing = 0
            for c in range(9):
                for r in range(6):
                    bx, by = 100 + 65 * c, 50 + 33 * r
                    first = picture.getpixel((bx, by))
                    if first == (0, 0, 0):
                        continue
                    value = [brick_colour(v, 0) for v in (1, 2, 3)].index(first) + 1
                    for i in range(64):
                        for y in (by, by + 16, by + 31):
                            self.assertEqual(picture.getpixel((bx + i, y)), brick_colour(value, i),
                                             f"brick {c},{r} column {i}")
                    self.assertEqual(picture.getpixel((bx + 64, by)), (0, 0, 0), "gap")
                    standing += 1
            self.assertGreaterEqual(standing, 53)
            # The paddle where a new game puts it.
            self.assertEqual(paddle_x(picture), 300)
            for i in range(128):
                self.assertEqual(picture.getpixel((300 + i, PADDLE_Y)), paddle_colour(i))
                self.assertEqual(picture.getpixel((300 + i, PADDLE_Y + 23)), paddle_colour(i))
            # The ball on its way up from (300, 500): the very sprite of the recorder's frame.
            ball = [(x, y) for y in range(40, 550) for x in range(800) if is_ball_colour(picture.getpixel((x, y)))]
            self.assertTrue(ball, "no ball")
            left = min(x for x, _ in ball)
            top = min(y for _, y in ball)
            self.assertLessEqual(top, 500)
            for sy in range(32):
                for sx in range(32):
                    want = self.reference.getpixel((300 + sx, 500 + sy))
                    if want != (0, 0, 0):
                        self.assertEqual(picture.getpixel((left + sx, top + sy)), want, f"ball at {sx},{sy}")

            # Held keys move the paddle five pixels a frame, within the screen.
            session.focus(window)
            session.run(["xdotool", "keydown", "Left"])
            time.sleep(0.4)
            session.run(["xdotool", "keyup", "Left"])
            time.sleep(0.2)
            after_left = paddle_x(self.client_picture(session, client, "left.png"))
            self.assertIsNotNone(after_left)
            self.assertLess(after_left, 300)
            self.assertEqual((300 - after_left) % 5, 0)
            session.run(["xdotool", "keydown", "Right"])
            time.sleep(0.3)
            session.run(["xdotool", "keyup", "Right"])
            time.sleep(0.2)
            after_right = paddle_x(self.client_picture(session, client, "right.png"))
            self.assertGreater(after_right, after_left)
            self.assertIsNone(process.poll(), "still running")

            session.run(["xdotool", "keydown", "Escape"])
            time.sleep(0.2)
            session.run(["xdotool", "keyup", "Escape"])
            self.assertEqual(wait_exit(process), 0)

    def test_window_manager_close(self):
        with XSession() as session:
            process, window = self.start(session)
            time.sleep(0.5)
            self.assertIsNone(process.poll())
            session.close(window)
            self.assertEqual(wait_exit(process), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
