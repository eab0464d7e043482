"""Windows as a person sees them under openbox: what a window's frame offers follows its
flags (a fixed window, a message box: move and close; a sizable one: resize and maximise
too), a sizable window made larger shows its background beyond its picture, and a
pointer warped by another program (xdotool, a remote desktop) counts as a move."""

import os
import sys

try:
    import PIL  # noqa: F401  (xsession needs it; Debian's python3-pil is the system Python's)
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import re
import time
import unittest

from xsession import XSession, look_until, wait_exit as wait_for_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
SHOTS = os.environ.get("QJ_E2E_SHOTS")  # keep the screenshots here when set

# The Motif hints' bits: functions and decorations.
RESIZE, MOVE, MINIMISE, MAXIMISE, CLOSE = 2, 4, 8, 16, 32
BORDER, HANDLES, TITLE, MENU, MINIMISE_BOX, MAXIMISE_BOX = 2, 4, 8, 16, 32, 64


def motif_hints(session, window):
    """(functions, decorations) of a window's _MOTIF_WM_HINTS."""
    out = session.run(["xprop", "-id", window, "_MOTIF_WM_HINTS"])
    values = [int(v, 0) for v in out.split("=", 1)[1].split(",")]
    flags, functions, decorations = values[:3]
    return (functions if flags & 1 else None), (decorations if flags & 2 else None)


def size_limits(session, window):
    """((min width, min height), (max width, max height)) of WM_NORMAL_HINTS, None if unset."""
    out = session.run(["xprop", "-id", window, "WM_NORMAL_HINTS"])
    found = {}
    for kind in ("minimum", "maximum"):
        m = re.search(rf"program specified {kind} size: (\d+) by (\d+)", out)
        found[kind] = (int(m.group(1)), int(m.group(2))) if m else None
    return found["minimum"], found["maximum"]


def allowed_actions(session, window):
    """What openbox offers on the window's frame and menu."""
    out = session.run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"])
    return set(re.findall(r"_NET_WM_ACTION_(\w+)", out))


def client_area(session, window):
    values = {}
    for line in session.run(["xwininfo", "-id", window]).splitlines():
        key, _, value = line.strip().partition(":")
        values[key.strip()] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def wait_exit(process):
    """The exit code (None when it did not end), its output pipes closed."""
    code = wait_for_exit(process)
    process.communicate()
    return code


def shot(session, name):
    path = os.path.join(SHOTS or session.tmp, name + ".png")
    return session.screenshot(path)


class WindowFrames(unittest.TestCase):
    def expect_fixed(self, session, window, size, what):
        functions, decorations = motif_hints(session, window)
        self.assertEqual(functions, MOVE | CLOSE, what)
        self.assertEqual(decorations, BORDER | TITLE | MENU, what)
        self.assertEqual(size_limits(session, window), (size, size), what)
        offered = allowed_actions(session, window)
        self.assertIn("CLOSE", offered, what)
        self.assertIn("MOVE", offered, what)
        # (openbox offers minimising every window whatever its hints say.)
        for action in ("RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"):
            self.assertNotIn(action, offered, what)

    def test_fixed_windows_and_message_boxes_offer_moving_and_closing_alone(self):
        cases = [("dotlogo", (410, 410)), ("bricks", (800, 600))]
        for name, size in cases:
            with self.subTest(name), XSession() as session:
                process = session.launch([os.path.join(BIN, name)])
                window = session.wait_for_window(pid=process.pid)
                self.expect_fixed(session, window, size, name)
                process.terminate()
                self.assertEqual(wait_exit(process), 0)
        with XSession() as session:
            process = session.launch([os.path.join(BIN, "qj_box_over_screen")])
            box = session.wait_for_window(name="^Sprite1$")
            width, height = client_area(session, box)[2:]
            self.expect_fixed(session, box, (width, height), "message box")
            process.terminate()
            self.assertEqual(wait_exit(process), 0)

    def test_idledoodle_can_be_resized_and_maximised_and_paints_its_background_beyond_its_picture(self):
        with XSession() as session:
            # Something bright under the window's future area, which must not show through.
            logo = session.launch([os.path.join(BIN, "dotlogo")])
            logo_window = session.wait_for_window(pid=logo.pid)
            session.run(["xdotool", "windowmove", logo_window, "850", "580"])
            process = session.launch([os.path.join(BIN, "idledoodle")])
            window = session.wait_for_window(pid=process.pid)
            functions, decorations = motif_hints(session, window)
            self.assertEqual(functions, RESIZE | MOVE | MINIMISE | MAXIMISE | CLOSE)
            self.assertEqual(decorations, BORDER | HANDLES | TITLE | MENU | MINIMISE_BOX | MAXIMISE_BOX)
            self.assertTrue({"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"} <= allowed_actions(session, window))
            time.sleep(0.5)
            session.run(["wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"])

            def maximised_with_a_black_background():
                x, y, width, height = client_area(session, window)
                self.assertGreater(width, 1200)
                self.assertGreater(height, 900)
                picture = shot(session, "idledoodle-maximised")
                beyond = [(px, py) for px in range(x, x + width, 7) for py in range(y, y + height, 7)
                          if px - x >= 800 or py - y >= 600]
                stale = [p for p in beyond if picture.getpixel(p) != (0, 0, 0)]
                self.assertEqual(stale, [], f"{len(stale)} of {len(beyond)} points beyond the picture")
                # The picture itself: white at its top-left, where neither letters nor discs are.
                self.assertEqual(picture.getpixel((x + 2, y + 2)), (255, 255, 255))

            look_until(maximised_with_a_black_background, seconds=10)
            session.run(["xdotool", "key", "Escape"])
            self.assertEqual(wait_exit(process), 0)
            logo.terminate()

    def test_a_warped_pointer_moves_idledoodle_s_chain(self):
        with XSession() as session:
            process = session.launch([os.path.join(BIN, "idledoodle")])
            window = session.wait_for_window(pid=process.pid)
            time.sleep(1.0)
            x, y, _, _ = client_area(session, window)
            target = (120, 420)  # in the client area, far from where the chain starts
            session.run(["xdotool", "mousemove", str(x + target[0]), str(y + target[1])])

            def black_in(picture, left, top, right, bottom):
                return sum(picture.getpixel((px, py)) == (0, 0, 0)
                           for px in range(x + left, x + right, 2) for py in range(y + top, y + bottom, 2))

            def chain_under_the_pointer():
                picture = shot(session, "idledoodle-warped")
                # The letters (black) hang below the anchor, down to the bottom margin.
                self.assertGreater(black_in(picture, target[0] - 30, target[1], target[0] + 60, 600), 20)
                self.assertEqual(black_in(picture, 330, 200, 480, 600), 0, "letters left where they were")

            look_until(chain_under_the_pointer, seconds=10)
            session.run(["xdotool", "key", "Escape"])
            self.assertEqual(wait_exit(process), 0)


if __name__ == "__main__":
    unittest.main()
