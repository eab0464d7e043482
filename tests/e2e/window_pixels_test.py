"""A window shows its back buffer exactly, whichever way the frame reaches the X server:
in place from the shared-memory image the back buffer lives in, or copied when the server
cannot read the program's memory (no MIT-SHM, as over a network; QJ_SHARED_PIXELS=0). The
strips program draws one strip more each frame and never clears, so its last frame shows
only if the back buffer kept every earlier one; the window must show it again, exactly,
after it was minimised and brought back without a present since."""

import os
import shutil
import tempfile
import time
import unittest

from PIL import Image, ImageDraw

from xsession import XSession, hold, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
STRIPS = os.path.join(BIN, "qj_strips_in_window")
WIDTH, HEIGHT, STRIP_COUNT, STRIP_WIDTH = 800, 600, 80, 10
FRAME_BYTES = WIDTH * HEIGHT * 4


def expected_picture():
    picture = Image.new("RGB", (WIDTH, HEIGHT), (20, 40, 60))
    draw = ImageDraw.Draw(picture)
    for i in range(STRIP_COUNT):
        colour = ((i * 37) & 255, (i * 91) & 255, (i * 53 + 40) & 255)
        draw.rectangle((i * STRIP_WIDTH, 0, i * STRIP_WIDTH + STRIP_WIDTH - 1, HEIGHT - i * 7 - 1), fill=colour)
    return picture


def client_area(session, window):
    values = {}
    for line in session.run(["xwininfo", "-id", window]).splitlines():
        key, _, value = line.strip().partition(":")
        values[key.strip()] = value.strip()
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    return x, y, int(values["Width"]), int(values["Height"])


def shared_segments(pid):
    """How many System V shared-memory segments of at least a frame the process maps."""
    count = 0
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            if "/SYSV" in line:
                start, end = (int(v, 16) for v in line.split()[0].split("-"))
                count += end - start >= FRAME_BYTES
    return count


class WindowPixels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qj-window-pixels-")
        cls.expected = expected_picture()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def shows_the_strips(self, session, window, name, timeout=15):
        deadline = time.time() + timeout
        while True:
            x, y, w, h = client_area(session, window)
            shot = session.screenshot(os.path.join(self.tmp, name)).crop((x, y, x + w, y + h))
            if (w, h) == (WIDTH, HEIGHT) and shot.tobytes() == self.expected.tobytes():
                return
            if time.time() > deadline:
                self.fail(f"{name}: the window never showed the strips exactly")
            time.sleep(0.2)

    def run_strips(self, server_args=(), env=()):
        """The segments the process maps once its strips are shown."""
        with XSession(server_args=server_args) as session:
            process = session.launch(["env", *env, STRIPS])
            window = session.wait_for_window(pid=process.pid)
            label = "-".join(["strips", *server_args, *env]).replace("=", "")
            self.shows_the_strips(session, window, label + ".png")
            segments = shared_segments(process.pid)
            # Uncovered with no present since: the last frame shows again.
            session.run(["xdotool", "windowminimize", "--sync", window])
            session.focus(window)
            self.shows_the_strips(session, window, label + "-again.png")
            session.focus(window)
            hold(session, "Escape")
            code = wait_exit(process)
            stderr = process.stderr.read().decode(errors="replace")
            process.stdout.close()
            process.stderr.close()
            self.assertEqual(code, 0, stderr)
            self.assertEqual(stderr, "")
            return segments

    def test_the_back_buffer_shows_exactly_in_place_and_copied(self):
        in_place = self.run_strips()
        copied = self.run_strips(env=["QJ_SHARED_PIXELS=0"])
        without_extension = self.run_strips(server_args=["-extension", "MIT-SHM"])
        # In place, the window's surfaces live in shared images of their own besides SDL's.
        self.assertGreater(in_place, copied)
        self.assertEqual(without_extension, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
