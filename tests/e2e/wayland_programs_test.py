"""Programs of the collection on a Wayland compositor (weston inside Xvfb), with input as a
person gives it: typed keys flip welcomedots' background (a key without a character does
not), idledoodle's chain of letters hangs from the pointer wherever it goes over the
window and its window is sizable (the picture stays at the top-left), a message box over a full screen comes in front and Return dismisses it, and
glyphrain ends with exit code 0 when another window takes the focus."""

import os
import tempfile
import time
import unittest

from PIL import Image

from wayland_session import WaylandSession, needs_wayland, wait_exit
from xsession import look_until
from wayland_window_test import STRIPS

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))


def program(name):
    return os.path.join(BIN, name)




@needs_wayland
class WaylandPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-wayland-programs-")
        os.makedirs(cls.shots, exist_ok=True)

    @unittest.skipUnless(os.path.exists(program("welcomedots")), "welcomedots is not built (no 3D sprites)")
    def test_welcomedots_typed_keys_flip_the_blue(self):
        with WaylandSession(1024, 768) as session:
            process = session.launch([program("welcomedots")])

            def background(blue, name):
                def check():
                    self.assertIsNone(process.poll(), "welcomedots ended by itself")
                    shot = session.screenshot(os.path.join(self.shots, f"wayland-welcomedots-{name}.png"))
                    for x in (10, 500, 1000):  # the bottom rows lie below every bar and dot
                        self.assertLessEqual(max(abs(a - b) for a, b in zip(shot.getpixel((x, 750)), (0, 0, blue))),
                                             3, f"background at {x}")
                look_until(check)

            background(0, "start")
            session.key_down("a")  # 97 * 100 mod 256
            time.sleep(0.2)
            session.key_up("a")
            background(228, "a")
            session.key("Return")  # no character
            time.sleep(0.5)
            background(228, "return")
            session.key("a")  # a quick tap types too
            background(0, "a-again")
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_idledoodle_letters_hang_from_the_pointer(self):
        with WaylandSession(1024, 768) as session:
            process = session.launch([program("idledoodle")])
            # Where the window's content stands: the box of its white background (but the
            # compositor's cursor in the corner).
            def window_origin():
                shot = session.screenshot().crop((0, 0, 1024 - 32, 768 - 32))
                mask = Image.new("L", shot.size)
                mask.putdata([255 if p == (255, 255, 255) else 0 for p in shot.getdata()])
                box = mask.getbbox()
                self.assertIsNotNone(box, "no window")
                self.assertGreaterEqual((box[2] - box[0], box[3] - box[1]), (760, 560), "the window's size")
                return box[0], box[1]
            ox, oy = look_until(window_origin)

            def black_in_band(shot, left, right):
                return sum(1 for y in range(oy + 60, oy + 600, 2) for x in range(ox + left, ox + right)
                           if shot.getpixel((x, y)) == (0, 0, 0))

            for name, (px, away) in {"left": (150, (550, 750)), "right": (650, (50, 250))}.items():
                session.move_pointer(ox + px, oy + 60)
                time.sleep(2.5)  # the springs settle

                def hangs():
                    shot = session.screenshot(os.path.join(self.shots, f"wayland-idledoodle-{name}.png"))
                    under = black_in_band(shot, px - 100, px + 100)
                    self.assertGreater(under, 30, "letters under the pointer")
                    self.assertLess(black_in_band(shot, *away), under / 4, "few letters far from it")
                look_until(hangs, seconds=6)
            self.assertIsNone(process.poll())
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_idledoodle_is_sizable_and_keeps_its_picture_at_the_top_left(self):
        with WaylandSession(1280, 1024) as session:
            process = session.launch([program("idledoodle")])

            def white_box():
                shot = session.screenshot(os.path.join(self.shots, "wayland-idledoodle-sized.png"))
                mask = Image.new("L", shot.size)
                mask.putdata([255 if p == (255, 255, 255) else 0 for p in shot.getdata()])
                box = mask.crop((0, 0, 1280 - 32, 1024 - 32)).getbbox()
                self.assertIsNotNone(box)
                self.assertEqual((box[2] - box[0], box[3] - box[1]), (800, 600), "the client area")
                return shot, box
            _, (left, top, right, bottom) = look_until(white_box)
            # The frame's bottom-right corner dragged 150 x 100 further out.
            session.move_pointer(right + 2, bottom + 2)
            time.sleep(0.3)
            session.xdotool("mousedown", "1")
            session.move_pointer(right + 150, bottom + 100, steps=8)
            session.xdotool("mouseup", "1")
            session.move_pointer(1279, 1023)  # the cursor out of the picture

            def grown():
                shot, box = white_box()
                self.assertEqual(box[:2], (left, top), "the picture stays at the top-left")
                self.assertEqual(shot.getpixel((right + 100, bottom + 60)), (0, 0, 0), "black in the new part")
            look_until(grown)
            self.assertIsNone(process.poll())
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_a_message_box_over_a_full_screen_is_in_front_and_return_dismisses_it(self):
        with WaylandSession(1280, 1024) as session:
            process = session.launch([program("qj_box_over_screen")])

            def box_in_front():
                self.assertIsNone(process.poll())
                shot = session.screenshot(os.path.join(self.shots, "wayland-box-over-screen.png"))
                colours = dict((c, n) for n, c in shot.getcolors(1 << 20))
                self.assertGreater(colours.get((0, 160, 0), 0), 1280 * 900, "the green full screen")
                light = sum(n for c, n in colours.items() if min(c) > 180)
                self.assertGreater(light, 20000, "the box's face over it")
            look_until(box_in_front)
            session.key("Return")

            def screen_back():
                self.assertIsNone(process.poll(), "the program goes on after the box")
                shot = session.screenshot(os.path.join(self.shots, "wayland-box-dismissed.png"))
                self.assertEqual(shot.getpixel((640, 512)), (0, 0, 160), "the full screen is back")
                self.assertEqual(shot.getpixel((640, 5)), (0, 0, 0), "between its bars")
                self.assertEqual(len(shot.getcolors(3)), 2, "no box left: the blue screen and its bars")
            look_until(screen_back)
            session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_glyphrain_ends_when_another_window_takes_the_focus(self):
        with WaylandSession(1024, 768) as session:
            rain = session.launch([program("glyphrain")])
            time.sleep(2)
            self.assertIsNone(rain.poll(), "glyphrain runs")
            other = session.launch([STRIPS])
            self.assertEqual(wait_exit(rain), 0)
            session.key("Escape")
            self.assertEqual(wait_exit(other), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
