"""Windows on a Wayland compositor (weston inside Xvfb) as a person runs them: the real
binaries as Wayland clients. A window's surface shows the program's pixels exactly (the
strips program's picture depends on every earlier frame, bricks' legend is the recorder's
own), held keys reach the game through the compositor, Escape and a click on the frame's
close box end it with exit code 0, a minimised game (which gets no frame callbacks) does
not spin, and a compositor that goes away mid-run ends the program with 0 as a closed
window does."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image, ImageDraw

from wayland_session import BACKGROUND, WaylandSession, find_picture, needs_wayland, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
STRIPS = os.path.join(BIN, "qj_strips_in_window")
BRICKS = os.path.join(BIN, "bricks")
QJRECORD = os.path.join(BIN, "qjrecord")


def strips_picture():
    picture = Image.new("RGB", (800, 600), (20, 40, 60))
    draw = ImageDraw.Draw(picture)
    for i in range(80):
        colour = ((i * 37) & 255, (i * 91) & 255, (i * 53 + 40) & 255)
        draw.rectangle((i * 10, 0, i * 10 + 9, 600 - i * 7 - 1), fill=colour)
    return picture


def paddle_x(shot, origin):
    """Left edge of bricks' paddle (white to yellow, 128 wide, at y 550) or None."""
    ox, oy = origin
    y = oy + 562
    for x in range(ox, ox + 800 - 127):
        if shot.getpixel((x, y)) == (255, 255, 255) and shot.getpixel((x + 127, y)) == (255, 255, 128):
            return x - ox
    return None


def cpu_seconds(pid):
    """User plus system time the process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def look_for(session, picture, path, seconds=15):
    deadline = time.time() + seconds
    while True:
        shot = session.screenshot(path)
        found = find_picture(shot, picture)
        if found or time.time() > deadline:
            return found, shot
        time.sleep(0.2)


@needs_wayland
class WaylandWindows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-wayland-windows-")
        subprocess.run([QJRECORD, "bricks", "--frames", "1", "--out", cls.tmp], check=True,
                       stdout=subprocess.DEVNULL)
        cls.bricks = Image.open(os.path.join(cls.tmp, "frame-00001.png")).convert("RGB")

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("QJ_E2E_SHOTS"):
            shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_window_shows_every_strip_exactly(self):
        with WaylandSession() as session:
            process = session.launch([STRIPS])
            found, shot = look_for(session, strips_picture(), os.path.join(self.tmp, "strips.png"))
            self.assertIsNotNone(found, "the window never showed the strips exactly")
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_bricks_legend_keys_and_escape(self):
        with WaylandSession() as session:
            process = session.launch([BRICKS])
            legend = self.bricks.crop((0, 0, 480, 40))
            found, shot = look_for(session, legend, os.path.join(self.tmp, "bricks.png"))
            self.assertIsNotNone(found, "the legend and the texts never showed as the recorder draws them")
            self.assertEqual(paddle_x(shot, found), 300, "the paddle where a new game puts it")
            session.key_down("Left")
            time.sleep(0.4)
            session.key_up("Left")
            time.sleep(0.3)
            moved = paddle_x(session.screenshot(os.path.join(self.tmp, "left.png")), found)
            self.assertIsNotNone(moved)
            self.assertLess(moved, 300, "held Left moves the paddle")
            self.assertEqual((300 - moved) % 5, 0)
            self.assertIsNone(process.poll(), "still running")
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_close_box_ends_the_program(self):
        with WaylandSession() as session:
            process = session.launch([BRICKS])
            legend = self.bricks.crop((0, 0, 480, 40))
            found, shot = look_for(session, legend, os.path.join(self.tmp, "bricks-frame.png"))
            self.assertIsNotNone(found)
            x, y = found
            # The frame's close box: the last of its buttons, above the content's right end.
            close_box = (x + 800 - 16, y - 12)
            self.assertNotEqual(shot.getpixel(close_box), BACKGROUND, "a frame around the window")
            session.move_pointer(*close_box)
            time.sleep(0.3)
            session.click()
            self.assertEqual(wait_exit(process), 0)

    def test_a_minimised_window_does_not_spin(self):
        with WaylandSession() as session:
            process = session.launch([BRICKS])
            found, shot = look_for(session, self.bricks.crop((0, 0, 480, 40)), os.path.join(self.tmp, "bricks-min.png"))
            self.assertIsNotNone(found)
            x, y = found
            session.move_pointer(x + 800 - 80, y - 12)  # the frame's minimise box
            time.sleep(0.3)
            session.click()
            time.sleep(1)
            self.assertIsNone(find_picture(session.screenshot(os.path.join(self.tmp, "minimised.png")),
                                           self.bricks.crop((0, 0, 480, 40))), "minimised")
            # No frame callbacks come for it now: its presents keep to the deadlines.
            before, start = cpu_seconds(process.pid), time.time()
            time.sleep(3)
            used = cpu_seconds(process.pid) - before
            self.assertLess(used, 0.5 * (time.time() - start), "the game does not spin while hidden")
            self.assertIsNone(process.poll())
            session.kill_compositor()
            self.assertEqual(wait_exit(process), 0)

    def test_compositor_gone_ends_the_program(self):
        for program in (STRIPS, BRICKS):
            with self.subTest(program=os.path.basename(program)):
                with WaylandSession() as session:
                    process = session.launch([program])
                    time.sleep(1.5)
                    self.assertIsNone(process.poll(), "running")
                    session.kill_compositor()
                    self.assertEqual(wait_exit(process, timeout=10), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
