"""The programs on 3D sprites as a person runs them: the real binaries under Xvfb and openbox
on a 1280 x 1024 desktop. twister and zoomtitle cover the screen with their 4:3 picture
scaled between black bars, and the picture is one of the frames the recorder draws, pixel
for pixel; Escape ends them with exit code 0. glyphrain takes the desktop's own mode, shows
coloured glyph strokes and white-lit heads on black, and ends on any key or when another
window takes the focus. A message box shown from an open full screen comes to the front,
takes the keyboard, and Return dismisses it; the screen then comes back."""

import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

from xsession import XSession, hold, look_until, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
QJRECORD = os.path.join(BIN, "qjrecord")
DESKTOP = (1280, 1024)
PICTURE = (0, 32, 1280, 960)  # x, y, width, height of a 4:3 screen on the desktop


def program(name):
    return os.path.join(BIN, name)


def nearest(index, count, span):
    """The source pixel under the centre of device pixel `index` of a `span`-wide picture."""
    return (2 * index + 1) * count // (2 * span)


def digest(rgb_bytes):
    return hashlib.sha1(rgb_bytes).hexdigest()


def recorded_frames(name, frames, out):
    """The digests of the RGB pixels of the recorder's first `frames` frames of `name`."""
    subprocess.run([QJRECORD, name, "--frames", str(frames), "--out", out], check=True,
                   stdout=subprocess.DEVNULL)
    files = sorted(f for f in os.listdir(out) if f.endswith(".png"))
    return {digest(Image.open(os.path.join(out, f)).convert("RGB").tobytes()) for f in files}


def frame_on_screen(shot, width, height):
    """The width x height frame the picture shows, read back at the first device pixel of
    each frame pixel, or None when the picture is not that frame scaled by nearest
    neighbour between black bars."""
    x0, y0, pw, ph = PICTURE
    data = shot.tobytes()
    stride = DESKTOP[0] * 3

    def device(x, y):
        at = (y0 + y) * stride + (x0 + x) * 3
        return data[at:at + 3]
    columns = [nearest(x, width, pw) for x in range(pw)]
    rows = [nearest(y, height, ph) for y in range(ph)]
    first_x = {}
    for x, c in enumerate(columns):
        first_x.setdefault(c, x)
    first_y = {}
    for y, r in enumerate(rows):
        first_y.setdefault(r, y)
    small = [b"".join(device(first_x[sx], first_y[sy]) for sx in range(width)) for sy in range(height)]
    for y in range(ph):
        source = small[rows[y]]
        expected = b"".join(source[c * 3:c * 3 + 3] for c in columns)
        if data[(y0 + y) * stride:(y0 + y + 1) * stride] != expected:
            return None
    bars = data[:y0 * stride] + data[(y0 + ph) * stride:]
    if bars.strip(b"\0"):
        return None
    return b"".join(small)


def active_window(session):
    return session.run(["xdotool", "getactivewindow"], check=False).strip()


class Sprites3DPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qj-3d-")
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or cls.tmp
        os.makedirs(cls.shots, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def end(self, process, key="Escape", session=None):
        hold(session, key)
        code = wait_exit(process)
        stderr = process.stderr.read().decode(errors="replace")
        process.stdout.close()
        process.stderr.close()
        self.assertEqual(code, 0, stderr)

    def shows_a_recorded_frame(self, name, title, size, frames):
        # Each program's picture depends on its frame number only.
        expected = recorded_frames(name, frames, os.path.join(self.tmp, name))
        with XSession(*DESKTOP) as session:
            process = session.launch([program(name)])
            window = session.wait_for_window(pid=process.pid)

            def picture():
                self.assertIsNone(process.poll(), f"{name} ended by itself")
                self.assertEqual(session.geometry(window), (0, 0) + DESKTOP, "covers the desktop")
                self.assertEqual(session.title(window), title)
                shot = session.screenshot(os.path.join(self.shots, f"{name}.png"))
                frame = frame_on_screen(shot, *size)
                self.assertIsNotNone(frame, "the picture is a frame scaled between black bars")
                self.assertTrue(digest(frame) in expected, "the picture is one of the recorder's frames")
            look_until(picture, seconds=5)
            session.focus(window)
            self.end(process, session=session)

    def test_twister_shows_its_frames_and_escape_ends_it(self):
        # 480 frames are 8 s at 60 frames a second from the start, time enough to look.
        self.shows_a_recorded_frame("twister", "Sprite", (640, 480), 480)

    def test_zoomtitle_shows_its_frames_and_escape_ends_it(self):
        # The pulse climbs by 3 to 255 and falls by 1 to 0: 341 frames make one period.
        self.shows_a_recorded_frame("zoomtitle", "Screen", (800, 600), 341)

    def glyphrain_running(self, session):
        process = session.launch([program("glyphrain")])
        window = session.wait_for_window(pid=process.pid)
        session.focus(window)

        def picture():
            self.assertIsNone(process.poll(), "glyphrain ended by itself")
            self.assertEqual(session.geometry(window), (0, 0) + DESKTOP, "the desktop's own mode")
            self.assertIn(f"dimensions:    {DESKTOP[0]}x{DESKTOP[1]} pixels", session.run(["xdpyinfo"]))
            shot = session.screenshot(os.path.join(self.shots, "glyphrain.png"))
            pixels = list(shot.getdata())[::7]
            black = sum(1 for p in pixels if max(p) == 0)
            strokes = sum(1 for p in pixels if max(p) - min(p) > 40)
            lit = sum(1 for p in pixels if min(p) > 200)
            self.assertGreater(black, 0.5 * len(pixels), "black behind the strokes")
            self.assertGreater(strokes, 200, "glyph strokes onto the colour field")
            self.assertGreater(lit, 20, "heads lit towards white")
            return shot
        first = look_until(picture)

        def falls():
            self.assertNotEqual(session.screenshot().tobytes(), first.tobytes(), "the streams fall")
        look_until(falls, seconds=5)
        return process, window

    def test_glyphrain_shows_the_rain_at_the_desktops_mode_and_any_key_ends_it(self):
        with XSession(*DESKTOP) as session:
            process, _ = self.glyphrain_running(session)
            self.end(process, key="a", session=session)

    def test_glyphrain_ends_when_another_window_takes_the_focus(self):
        with XSession(*DESKTOP) as session:
            process, _ = self.glyphrain_running(session)
            other = session.launch(["xmessage", "-center", "another window"])
            session.focus(session.wait_for_window(name="^xmessage$"))
            self.assertEqual(wait_exit(process), 0)
            other.kill()
            other.wait()
            for p in (process, other):
                p.stdout.close()
                p.stderr.close()

    def test_a_message_box_from_a_full_screen_comes_to_the_front_and_return_dismisses_it(self):
        with XSession(*DESKTOP) as session:
            process = session.launch([program("qj_box_over_screen")])
            box = session.wait_for_window(name="^Sprite1$")
            self.assertIsNone(process.poll())

            def in_front():
                self.assertEqual(active_window(session), box, "the box has the keyboard")
                x, y, w, h = session.geometry(box)
                shot = session.screenshot(os.path.join(self.shots, "box_over_screen.png"))
                inside = shot.crop((x, y, x + w, y + h))
                colours = inside.getcolors(1 << 16)
                self.assertIsNotNone(colours)
                green = sum(n for n, c in colours if c == (0, 160, 0))
                self.assertEqual(green, 0, "no screen over the box")
                light = sum(n for n, c in colours if min(c) > 180)
                dark = sum(n for n, c in colours if max(c) < 90)
                self.assertGreater(light, w * h // 2, "the box's face")
                self.assertGreater(dark, 30, "its text")
            look_until(in_front)
            session.run(["xdotool", "key", "Return"])

            def screen_back():
                self.assertIsNone(process.poll(), "the program goes on after the box")
                shot = session.screenshot(os.path.join(self.shots, "box_dismissed.png"))
                self.assertEqual(shot.getpixel((640, 512)), (0, 0, 160), "the full screen is back")
                self.assertEqual(shot.getpixel((640, 5)), (0, 0, 0), "between its bars")
            look_until(screen_back)
            window = session.wait_for_window(pid=process.pid)
            session.focus(window)
            self.end(process, session=session)

    def test_without_a_display_each_ends_at_once(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name in ("glyphrain", "zoomtitle", "twister"):
            result = subprocess.run([program(name)], env=env, capture_output=True, timeout=20)
            self.assertEqual(result.returncode, 0, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
