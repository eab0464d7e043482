"""The window demos as a person runs them: the real binaries under Xvfb and openbox, with a
real frame around their windows, a real pointer and the captured desktop. dotlogo shows its
logo and waits without using the processor until its close box; desktopmelt melts the
desktop it captured and ends on Escape; idledoodle puts the pointer 400, 300 from its
window's outer corner, paints white with black letters and ends on Escape."""

import os
import time
import unittest

from xsession import XSession, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))


def cpu_seconds(pid):
    """User plus system time the process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def client_area(session, window):
    """(x, y, width, height) of a window's client area on the screen."""
    values = {}
    for line in session.run(["xwininfo", "-id", window]).splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            values[key.strip()] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def frame_extents(session, window):
    out = session.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"])
    left, _right, top, _bottom = (int(v) for v in out.split("=")[1].split(","))
    return left, top


class WindowDemos(unittest.TestCase):
    def test_dotlogo_shows_the_logo_and_waits_idle_for_its_close_box(self):
        with XSession() as s:
            p = s.launch([os.path.join(BIN, "dotlogo")])
            w = s.wait_for_window(pid=p.pid)
            self.assertEqual(s.title(w), "Quick Jolt")
            time.sleep(1.0)
            x, y, width, height = client_area(s, w)
            self.assertEqual((width, height), (410, 410))
            shot = s.screenshot()
            self.assertEqual(shot.getpixel((x + 20, y + 20)), (255, 0, 0), "row 1, column 1: lit")
            self.assertEqual(shot.getpixel((x + 20, y + 40)), (0, 0, 60), "row 2, column 1: unlit")
            self.assertEqual(shot.getpixel((x + 405, y + 405)), (0, 0, 0))
            before = cpu_seconds(p.pid)
            time.sleep(2.0)
            self.assertLess(cpu_seconds(p.pid) - before, 0.05, "waiting spins")
            s.key(w, "Escape")
            time.sleep(0.5)
            self.assertIsNone(p.poll(), "a key does not end it")
            s.close(w)
            self.assertEqual(wait_exit(p), 0)

    def test_the_figures_of_a_waiting_window_show_no_rate_and_its_idle_processor(self):
        with XSession() as s:
            s.env["QJ_STATS"] = "1"
            p = s.launch([os.path.join(BIN, "dotlogo")])
            w = s.wait_for_window(pid=p.pid)
            time.sleep(3.0)
            s.close(w)
            self.assertEqual(wait_exit(p), 0)
            stats = p.communicate()[1].decode()
            figures = dict(item.split("=") for item in stats.split())
            self.assertEqual(figures["fps"], "-", stats)  # two presents, then a wait: no rate
            self.assertLess(float(figures["cpu_percent"]), 10.0, stats)  # over the whole run

    def test_desktopmelt_melts_the_captured_desktop_and_ends_on_escape(self):
        with XSession() as s:
            # Something known on the desktop to capture: dotlogo's window.
            logo = s.launch([os.path.join(BIN, "dotlogo")])
            lw = s.wait_for_window(pid=logo.pid)
            time.sleep(1.0)
            lx, ly, _, _ = client_area(s, lw)
            p = s.launch([os.path.join(BIN, "desktopmelt")])
            w = s.wait_for_window(pid=p.pid)
            # At once: the drops run as fast as the frames come, the whole melt in about a
            # second.
            shot = s.screenshot(os.environ.get("QJ_SHOT_DIR", s.tmp) + "/desktopmelt.png")
            x, y, width, height = client_area(s, w)
            self.assertEqual((x, y, width, height), (0, 0, 1280, 1024))
            # The logo's unlit dots low in the picture, not yet all reached by the drops,
            # and red drops at the top.
            logo_bottom = {shot.getpixel((lx + px, ly + py)) for px in range(0, 410, 2) for py in range(300, 410, 2)}
            self.assertIn((0, 0, 60), logo_bottom, "the captured logo")
            top = {shot.getpixel((px, 2)) for px in range(0, 1280, 4)}
            self.assertIn((255, 0, 0), top, "drops")
            s.run(["xdotool", "key", "Escape"])
            self.assertEqual(wait_exit(p), 0)
            s.close(lw)
            self.assertEqual(wait_exit(logo), 0)

    def test_idledoodle_places_the_pointer_from_its_outer_corner_and_ends_on_escape(self):
        with XSession() as s:
            p = s.launch([os.path.join(BIN, "idledoodle")])
            w = s.wait_for_window(pid=p.pid)
            time.sleep(1.5)
            self.assertTrue(s.title(w).startswith("Idle time (kinetic spring & lorenz strange attractor doodler) fps="))
            x, y, width, height = client_area(s, w)
            self.assertEqual((width, height), (800, 600))
            left, top = frame_extents(s, w)
            self.assertGreater(top, 0, "openbox puts a title bar above the client area")
            where = dict(v.split(":") for v in s.run(["xdotool", "getmouselocation"]).split()[:2])
            self.assertEqual((int(where["x"]), int(where["y"])), (x - left + 400, y - top + 300))
            shot = s.screenshot(os.environ.get("QJ_SHOT_DIR", s.tmp) + "/idledoodle.png")
            white = sum(shot.getpixel((x + px, y + py)) == (255, 255, 255)
                        for px in range(0, 800, 10) for py in range(0, 600, 10))
            self.assertGreater(white, 4800 * 0.5, "NOT of the black background")
            s.run(["xdotool", "key", "Escape"])
            self.assertEqual(wait_exit(p), 0)


if __name__ == "__main__":
    unittest.main()
