"""The real display path under Xvfb and openbox on a 1280 x 1024 desktop: a full screen
shows exactly its frame scaled by nearest neighbour between black bars (plasma's frame
equals one of the recorder's, scaled, pixel for pixel; butterfly's 16-bit and starlogo's
2x frames are whole blocks of the frame's own colours; a pattern is its frame exactly,
scaled or of the desktop's size, shared with the server or copied); bricks and butterfly
keep 60 frames a second by their QJ_STATS line; a quick Escape tap ends a full screen; and a
window destroyed from outside (xdotool windowclose) ends the program with exit code 0."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from xsession import XSession, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
QJRECORD = os.path.join(BIN, "qjrecord")
DESKTOP = (1280, 1024)
PICTURE = (0, 32, 1280, 960)  # x, y, width, height of a 4:3 screen on the desktop
STATS = re.compile(r"^frames=(\d+) fps=([\d.]+) frame_median_us=(\d+) present_median_us=(\d+) "
                   r"present_p99_us=(\d+) cpu_percent=([\d.]+)$", re.M)


def program(name):
    return os.path.join(BIN, name)


def nearest(index, count, span):
    """The source pixel under the centre of device pixel `index` of a `span`-wide picture."""
    return (2 * index + 1) * count // (2 * span)


def scaled_rows(frame, width, height):
    """An RGB frame scaled to width x height by nearest neighbour: one bytes object a row."""
    sw, sh = frame.size
    src = frame.convert("RGB").tobytes()
    columns = [nearest(x, sw, width) * 3 for x in range(width)]
    cache = {}
    rows = []
    for y in range(height):
        sy = nearest(y, sh, height)
        if sy not in cache:
            base = sy * sw * 3
            cache[sy] = b"".join(src[base + c:base + c + 3] for c in columns)
        rows.append(cache[sy])
    return rows


def pattern(width, height):
    """The pattern screen's frame as RGB bytes (see programs/pattern_screen.cpp)."""
    return b"".join(bytes(c for x in range(width)
                          for c in (x % 256, y % 256, (128 + 64 * (x // 256) + 16 * (y // 256)) % 256))
                    for y in range(height))


def picture_rows(shot):
    x, y, width, height = PICTURE
    data = shot.crop((x, y, x + width, y + height)).tobytes()
    return [data[r * width * 3:(r + 1) * width * 3] for r in range(height)]


def is_nearest_upscale_of_itself(shot, width, height):
    """Whether the picture is some width x height frame scaled by nearest neighbour: it
    equals the frame read back at the pixels it was scaled from, scaled again."""
    x, y, pw, ph = PICTURE
    picture = shot.crop((x, y, x + pw, y + ph))
    small = Image.new("RGB", (width, height))
    # Device pixel (dx, dy) shows source (nearest(dx), nearest(dy)); the first device pixel
    # of each source pixel reads it back.
    first_x = {}
    for dx in range(pw):
        first_x.setdefault(nearest(dx, width, pw), dx)
    first_y = {}
    for dy in range(ph):
        first_y.setdefault(nearest(dy, height, ph), dy)
    for sy in range(height):
        for sx in range(width):
            small.putpixel((sx, sy), picture.getpixel((first_x[sx], first_y[sy])))
    return scaled_rows(small, pw, ph) == picture_rows(shot), picture


def bars_are_black(shot):
    top = shot.crop((0, 0, DESKTOP[0], PICTURE[1])).getcolors()
    bottom = shot.crop((0, PICTURE[1] + PICTURE[3], DESKTOP[0], DESKTOP[1])).getcolors()
    return top == [(DESKTOP[0] * PICTURE[1], (0, 0, 0))] and bottom == top


def stats_of(stderr):
    match = STATS.search(stderr)
    if not match:
        raise AssertionError(f"no QJ_STATS line in {stderr!r}")
    return {"frames": int(match[1]), "fps": float(match[2]), "cpu": float(match[6])}


class DisplayPath(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qj-display-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def start(self, session, name, env=()):
        # env(1) execs the program, which keeps the process id the window is found by.
        process = session.launch(["env", *env, program(name)])
        window = session.wait_for_window(pid=process.pid)
        return process, window

    def end_with_escape(self, session, process):
        session.run(["xdotool", "keydown", "Escape"])
        time.sleep(0.2)
        session.run(["xdotool", "keyup", "Escape"])
        code = wait_exit(process)
        stderr = process.stderr.read().decode(errors="replace")
        process.stdout.close()
        process.stderr.close()
        self.assertEqual(code, 0, stderr)
        return stderr

    def screenshot_when(self, session, condition, name, timeout=15):
        """A screenshot for which `condition` holds, taken again until then (a busy machine
        takes a while for the first frames)."""
        deadline = time.time() + timeout
        while True:
            shot = session.screenshot(os.path.join(self.tmp, name))
            if condition(shot):
                return shot
            if time.time() > deadline:
                self.fail(f"{name}: the screen never showed the expected picture")
            time.sleep(0.2)

    def test_full_screen_pixels_are_the_frame_scaled_by_nearest_neighbour(self):
        # plasma's picture depends only on its frame number and repeats every 54 frames:
        # the screen must show one of the recorder's frames, scaled, to the last pixel.
        out = os.path.join(self.tmp, "plasma")
        subprocess.run([QJRECORD, "plasma", "--frames", "54", "--every", "1", "--out", out],
                       check=True, stdout=subprocess.DEVNULL)
        frames = [Image.open(os.path.join(out, f)) for f in sorted(os.listdir(out)) if f.endswith(".png")]
        self.assertEqual(len(frames), 54)
        expected = [scaled_rows(f, PICTURE[2], PICTURE[3]) for f in frames]
        with XSession(*DESKTOP) as session:
            process, _ = self.start(session, "plasma")

            def shows_a_recorded_frame(shot):
                rows = picture_rows(shot)
                return bars_are_black(shot) and any(rows == e for e in expected)
            self.screenshot_when(session, shows_a_recorded_frame, "plasma.png")
            self.end_with_escape(session, process)

    def test_16_bit_and_whole_scales_show_blocks_of_the_frames_own_colours(self):
        for name, size in (("butterfly", (800, 600)), ("starlogo", (640, 480))):
            with self.subTest(name), XSession(*DESKTOP) as session:
                process, _ = self.start(session, name)
                time.sleep(1.0)

                def blocks(shot):
                    exact, picture = is_nearest_upscale_of_itself(shot, *size)
                    return bars_are_black(shot) and exact and picture.getcolors(1 << 16) is not None
                shot = self.screenshot_when(session, blocks, f"{name}.png")
                x, y, w, h = PICTURE
                colours = [c for _, c in shot.crop((x, y, x + w, y + h)).getcolors(1 << 16)]
                if name == "butterfly":
                    # Every colour is a 5-6-5 colour widened with its top bits, as the
                    # recorder widens it: no blend of two.
                    for r, g, b in colours:
                        self.assertEqual((r & 7, g & 3, b & 7), (r >> 5, g >> 6, b >> 5), (r, g, b))
                    self.assertLess(len(colours), 64, "a handful of drawn colours, not a blur")
                else:
                    # The brightest stars keep their own grey.
                    self.assertIn((223, 223, 223), colours)
                self.end_with_escape(session, process)

    def test_the_pattern_screen_is_its_frame_exactly_shared_or_copied(self):
        # A 320 x 240 pattern scaled 4x between bars, and one of the desktop's size shown
        # 1:1, each sent to the server through shared memory or copied as over a remote
        # display: the screen is the frame, scaled by nearest neighbour, to the last pixel.
        black = bytes(DESKTOP[0] * 3)
        for desktop_sized in (False, True):
            width, height = DESKTOP if desktop_sized else (320, 240)
            frame = Image.frombytes("RGB", (width, height), pattern(width, height))
            if desktop_sized:
                expected = frame.tobytes()
            else:
                rows = scaled_rows(frame, PICTURE[2], PICTURE[3])
                expected = black * PICTURE[1] + b"".join(rows) + black * (DESKTOP[1] - PICTURE[1] - PICTURE[3])
            for shared in ("1", "0"):
                env = [f"QJ_SHARED_PIXELS={shared}"] + (["QJ_PATTERN_DESKTOP=1"] if desktop_sized else [])
                with self.subTest(size=(width, height), shared_pixels=shared), XSession(*DESKTOP) as session:
                    process, _ = self.start(session, "qj_pattern_screen", env=env)
                    self.screenshot_when(session, lambda shot: shot.tobytes() == expected,
                                         f"pattern-{width}-{shared}.png")
                    self.end_with_escape(session, process)

    def test_a_front_surface_stretched_from_the_back_is_its_frame_exactly(self):
        # The pattern's part (40, 30)-(240, 180) stretched over the 320 x 240 front and
        # scaled 4x between bars; patched, the front's top-left 32 x 24 pixels then taken
        # from the pattern's at (100, 100), which reads the stretched front back first;
        # presented, the back shown between the two, so the front is the pattern again under
        # that corner. The last also on a screen of the desktop's size, shown 1:1 from the
        # back's own shared image. Each frame shows each step; what is looked for is only
        # its last.
        frame = Image.frombytes("RGB", (320, 240), pattern(320, 240))
        stretched = frame.crop((40, 30, 240, 180))
        stretched = Image.frombytes("RGB", (320, 240), b"".join(scaled_rows(stretched, 320, 240)))
        patched = stretched.copy()
        patched.paste(frame.crop((100, 100, 132, 124)), (0, 0))
        presented = frame.copy()
        presented.paste(frame.crop((100, 100, 132, 124)), (0, 0))
        desktop = Image.frombytes("RGB", DESKTOP, pattern(*DESKTOP))
        desktop.paste(desktop.crop((100, 100, 132, 124)), (0, 0))
        black = bytes(DESKTOP[0] * 3)

        def between_bars(shown):
            rows = scaled_rows(shown, PICTURE[2], PICTURE[3])
            return black * PICTURE[1] + b"".join(rows) + black * (DESKTOP[1] - PICTURE[1] - PICTURE[3])

        cases = [(mode, shared, [], between_bars(shown))
                 for mode, shown in (("whole", stretched), ("patched", patched), ("presented", presented))
                 for shared in ("1", "0")]
        cases.append(("presented", "1", ["QJ_PATTERN_DESKTOP=1"], desktop.tobytes()))
        for mode, shared, more, expected in cases:
            with self.subTest(mode=mode, shared_pixels=shared, desktop_sized=bool(more)), \
                    XSession(*DESKTOP) as session:
                process, _ = self.start(session, "qj_pattern_screen",
                                        env=[f"QJ_SHARED_PIXELS={shared}", f"QJ_PATTERN_STRETCH={mode}"] + more)
                self.screenshot_when(session, lambda shot: shot.tobytes() == expected,
                                     f"pattern-stretch-{mode}-{shared}{'-desktop' if more else ''}.png")
                self.end_with_escape(session, process)

    def test_sixty_frames_a_second(self):
        for name in ("bricks", "butterfly"):
            with self.subTest(name), XSession(*DESKTOP) as session:
                process, window = self.start(session, name, env=["QJ_STATS=1"])
                time.sleep(4.0)
                session.focus(window)
                stats = stats_of(self.end_with_escape(session, process))
                self.assertGreater(stats["frames"], 120)
                self.assertGreaterEqual(stats["fps"], 59.0, stats)
                self.assertLessEqual(stats["fps"], 61.0, stats)

    def test_a_quick_escape_tap_ends_a_full_screen(self):
        for name in ("plasma", "starlogo", "butterfly"):
            for attempt in range(3):
                with self.subTest(f"{name} {attempt}"), XSession(*DESKTOP) as session:
                    process, window = self.start(session, name)
                    time.sleep(1.0)
                    session.focus(window)
                    # Down and up 5 ms apart (xdotool adds no delay of its own): within
                    # one frame, so that no snapshot sees the key down.
                    session.run(["xdotool", "keydown", "--delay", "0", "Escape", "sleep", "0.005",
                                 "keyup", "--delay", "0", "Escape"])
                    self.assertEqual(wait_exit(process, timeout=5), 0)
                    process.stdout.close()
                    process.stderr.close()

    def test_a_window_destroyed_from_outside_ends_the_program_with_0(self):
        for name in ("bricks", "plasma", "starlogo"):
            with self.subTest(name), XSession(*DESKTOP) as session:
                process, window = self.start(session, name)
                time.sleep(1.0)
                self.assertIsNone(process.poll())
                session.run(["xdotool", "windowclose", window])
                code = wait_exit(process)
                stderr = process.stderr.read().decode(errors="replace")
                process.stdout.close()
                process.stderr.close()
                self.assertEqual(code, 0, stderr)
                self.assertNotIn("X Error", stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
