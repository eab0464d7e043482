"""Every program of the collection on a Wayland compositor (weston inside Xvfb), as a person
runs it. The graphical ones are Wayland clients: a full screen is its picture scaled by the
nearest pixel between black bars, and where the picture depends on the frame number only it
is one of the recorder's frames, pixel for pixel; a window shows the recorder's picture 1:1
in a frame with the program's caption (an empty one for bricks). Each ends with exit code 0
on its key, dotlogo and idledoodle on their close box, desktopmelt at once without a desktop
portal, the validator when its file dialog is cancelled or its report on a file chosen there
is dismissed; each ends with 0 when the compositor goes. The console ones run in weston's own
terminal, with the keys typed there, and end with 0 on theirs."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
from concurrent.futures import ThreadPoolExecutor

from PIL import Image

from sprites3d_programs_test import digest, frame_on_screen, recorded_frames
from wayland_session import BACKGROUND, WaylandSession, find_picture, needs_wayland, wait_exit
from xsession import look_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "programs"))
import manifests  # noqa: E402

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
OUTPUT = (1280, 1024)  # 4:3 pictures scale to 1280 x 960 between bars of 32
FRAMES = 300  # recorded: 5 s at 60 frames a second, time enough to look

# The graphical programs: how a person ends each, and whether its picture is the recorder's
# (it depends on the frame number only) or only a picture scaled between bars.
GRAPHICAL = {
    "bricks": {"end": "Escape", "legend": True},
    "butterfly": {"end": "Escape"},
    "starlogo": {"end": "Escape"},
    "pulseletters": {"end": "Escape"},  # its pulse follows the clock
    "plasma": {"end": "Escape", "recorded": True},
    "orbitblit": {"end": "Escape", "recorded": True},
    "tvnoise": {"end": "Escape"},
    "glyphrain": {"end": "a"},
    "zoomtitle": {"end": "Escape", "recorded": True},
    "twister": {"end": "Escape", "recorded": True},
    "welcomedots": {"end": "Escape", "recorded": True},
    "scroller": {"end": "Escape", "recorded": True},
    "idledoodle": {"end": "close"},  # Escape: wayland_programs_test
    "desktopmelt": {"end": None},  # without a portal the capture fails and it ends
    "dotlogo": {"end": "close", "recorded": True},
    "validator": {"end": "Escape"},  # cancels its file dialog
}

# The console programs: what shows once one runs, and the keys that end it.
CONSOLE = {
    "consolestars": ("appuis sur return pour quitter", ["Return"]),
    "consolewave": ("appuis sur Return pour quitter", ["Return"]),
    "bannercycle": ("VV  VV", ["ctrl+c"]),
    "bannerstatic": ("Press enter to quit", ["Return"]),
    "bannerblink": ("Press enter to quit", ["Return"]),
    "consolecircles": ("xxxxxxx", ["x", "y", "Return"]),
    "consolespin": ("VOXTRELLA", ["ctrl+c"]),
}


def program(name):
    return os.path.join(BIN, name)


def title_bar_text(shot, left, top, width):
    """How many light pixels (the caption's letters) the title bar above a window's content
    at (left, top) holds between its left end and its buttons."""
    return sum(1 for y in range(top - 20, top - 4) for x in range(left + 4, left + width - 100)
               if min(shot.getpixel((x, y))) > 180)


@needs_wayland
class WaylandEveryProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qj-wayland-every-")
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or cls.tmp
        os.makedirs(cls.shots, exist_ok=True)
        cls.manifests = {p["name"]: p for p in manifests.load()}
        recorded = [n for n, how in GRAPHICAL.items() if how.get("recorded") and os.path.exists(program(n))]
        with ThreadPoolExecutor(4) as pool:
            cls.frames = dict(zip(recorded, pool.map(
                lambda n: recorded_frames(n, FRAMES, os.path.join(cls.tmp, n)), recorded)))
        def last(n):
            folder = os.path.join(cls.tmp, n)
            return Image.open(os.path.join(folder, max(f for f in os.listdir(folder) if f.endswith(".png")))).convert("RGB")
        cls.dotlogo = last("dotlogo")  # its logo, drawn once after the window's black
        subprocess.run([program("qjrecord"), "bricks", "--frames", "1", "--out", os.path.join(cls.tmp, "bricks")],
                       check=True, stdout=subprocess.DEVNULL)
        cls.bricks_legend = last("bricks").crop((0, 0, 480, 40))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_the_tables_hold_every_program(self):
        graphical = {n for n, p in self.manifests.items() if p["output"]["type"] != "console"}
        console = {n for n, p in self.manifests.items() if p["output"]["type"] == "console"}
        self.assertEqual(set(GRAPHICAL), graphical)
        self.assertEqual(set(CONSOLE), console)

    def check_picture(self, session, name, process):
        """What `name` shows once it runs; for a window, where its content stands and its
        width."""
        how, output = GRAPHICAL[name], self.manifests[name]["output"]
        self.assertIsNone(process.poll(), f"{name} ended by itself")
        shot = session.screenshot(os.path.join(self.shots, f"wayland-{name}.png"))
        if output["type"] == "fullscreen" and not output.get("desktopMode"):
            frame = frame_on_screen(shot, output["width"], output["height"])
            self.assertIsNotNone(frame, "the picture scaled by the nearest pixel between black bars")
            if how.get("recorded"):
                self.assertTrue(digest(frame) in self.frames[name], "one of the recorder's frames")
            return None
        if name == "glyphrain":  # the desktop's own mode: the whole output, strokes on black
            pixels = list(shot.getdata())[::7]
            self.assertGreater(sum(1 for p in pixels if max(p) == 0), 0.5 * len(pixels), "black behind")
            self.assertGreater(sum(1 for p in pixels if max(p) - min(p) > 40), 200, "glyph strokes")
            return None
        if name == "validator":  # its file dialog, light all over
            self.assertGreater(sum(1 for p in list(shot.getdata())[::11] if min(p) > 200), 20000, "a dialog")
            return None
        if name == "idledoodle":
            # The white picture behind the letters and discs, which stay near its top-left
            # corner while the pointer is away: its top-right corner is the content's.
            mask = Image.new("L", shot.size)
            mask.putdata([255 if p == (255, 255, 255) else 0 for p in shot.getdata()])
            box = mask.crop((0, 0, OUTPUT[0] - 40, OUTPUT[1] - 40)).getbbox()  # not the cursor
            self.assertIsNotNone(box, "the white picture")
            self.assertGreater((box[2] - box[0], box[3] - box[1]), (700, 500), "the window's size")
            found, width, caption = (box[2] - 800, box[1]), 800, True
        elif name == "dotlogo":
            found, width, caption = find_picture(shot, self.dotlogo), self.dotlogo.width, True
        else:  # bricks, whose caption is empty
            found, width, caption = find_picture(shot, self.bricks_legend), 800, False
        self.assertIsNotNone(found, "the recorder's picture, 1:1")
        left, top = found
        letters = title_bar_text(shot, left, top, width)
        if caption:
            self.assertGreater(letters, 30, "the caption in the title bar")
        else:
            self.assertEqual(letters, 0, "no caption")
        self.assertNotEqual(shot.getpixel((left + 10, top - 10)), BACKGROUND, "a title bar")
        return left, top, width

    def test_graphical_programs_show_their_pictures_and_end_with_0(self):
        for name, how in GRAPHICAL.items():
            if not os.path.exists(program(name)):
                continue  # a build without 3D sprites
            with self.subTest(name), WaylandSession(*OUTPUT) as session:
                env = {"NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory",
                       "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.tmp, "no-bus")}
                process = session.launch([program(name)], env=env)
                if how["end"] is None:
                    self.assertEqual(wait_exit(process, timeout=15), 0)
                    continue
                found = look_until(lambda: self.check_picture(session, name, process), seconds=8)
                if how["end"] == "close":  # the frame's close box, the last of its buttons
                    left, top, width = found
                    session.move_pointer(left + width - 16, top - 12)
                    time.sleep(0.3)
                    session.click()
                else:
                    session.key_down(how["end"])
                    time.sleep(0.3)
                    session.key_up(how["end"])
                code = wait_exit(process)
                self.assertEqual(code, 0, process.stderr.read().decode(errors="replace"))

    def test_the_validator_reports_on_a_file_chosen_in_its_dialog(self):
        source = os.path.join(self.tmp, "hello.vx")
        with open(source, "wb") as f:
            f.write(b"Print \"Hello\"\r\nEnd\r\n")
        light = lambda shot: sum(1 for p in list(shot.getdata())[::11] if min(p) > 200)
        with WaylandSession(*OUTPUT) as session:
            process = session.launch([program("validator")], env={"NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory"})
            look_until(lambda: self.assertGreater(light(session.screenshot()), 20000, "the file dialog"))
            session.type_text(source)  # a path typed opens the dialog's location field
            session.key("Return")

            def report_box():
                self.assertIsNone(process.poll(), "the report comes before the end")
                shot = session.screenshot(os.path.join(self.shots, "wayland-validator-report.png"))
                self.assertLess(light(shot), 15000, "the dialog went")
                self.assertGreater(light(shot), 500, "the report's box")
            look_until(report_box)
            session.key("Return")
            self.assertEqual(wait_exit(process), 0)

    def test_a_compositor_gone_ends_every_kind_of_program_with_0(self):
        # A full screen paced by the retrace, one on 3D sprites, a window drawing without
        # pause, one waiting in AwaitWindowEvent, a key held in each as it goes.
        for name in ("plasma", "welcomedots", "idledoodle", "dotlogo"):
            if not os.path.exists(program(name)):
                continue
            with self.subTest(name), WaylandSession(*OUTPUT) as session:
                process = session.launch([program(name)])
                time.sleep(2.0)
                self.assertIsNone(process.poll(), "running")
                session.key_down("a")
                time.sleep(0.8)
                session.kill_compositor()
                self.assertEqual(wait_exit(process, timeout=10), 0)

    def test_console_programs_run_in_westons_terminal_and_end_with_0(self):
        if not shutil.which("weston-terminal") or not shutil.which("tmux"):
            self.skipTest("weston-terminal or tmux is missing")
        with WaylandSession(*OUTPUT) as session:
            # weston's terminal shows a tmux session, which the test reads back; the keys go
            # to the terminal through the compositor.
            socket = "qj-wayland-" + uuid.uuid4().hex[:10]
            tmux = lambda *args: subprocess.run(["tmux", "-L", socket, *args], env=session.env, check=True,
                                                capture_output=True, text=True).stdout
            tmux("-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", "80", "-y", "25", "env",
                 "PS1=$ ", "HISTFILE=/dev/null", "LANG=C.UTF-8",
                 "PATH=" + os.path.abspath(BIN) + os.pathsep + os.environ.get("PATH", os.defpath),
                 "bash", "--norc", "--noprofile")
            try:
                tmux("set-option", "-g", "status", "off")
                attach = os.path.join(self.tmp, "attach.sh")
                with open(attach, "w") as f:
                    f.write(f"#!/bin/sh\nexec tmux -L {socket} attach -t main\n")
                os.chmod(attach, 0o755)
                terminal = session.launch(["weston-terminal", f"--shell={attach}"])
                screen = lambda: tmux("capture-pane", "-p", "-t", "main")
                look_until(lambda: self.assertEqual(tmux("list-clients").count("\n"), 1, "attached"))
                look_until(lambda: self.assertTrue(screen().rstrip().endswith("$")))
                for name, (shown, keys) in CONSOLE.items():
                    with self.subTest(name):
                        tmux("send-keys", "-t", "main", "clear", "Enter")
                        look_until(lambda: self.assertEqual(screen().strip(), "$"))
                        # Typed into weston's terminal window, as the ending keys are.
                        session.type_text(f"{name}; echo rc=$?")
                        session.key("Return")
                        look_until(lambda: self.assertIn(shown, screen()), seconds=15)
                        session.screenshot(os.path.join(self.shots, f"wayland-{name}.png"))
                        for key in keys:
                            session.key(key)
                        look_until(lambda: self.assertRegex(screen(), r"(?m)^rc=\d+$"), seconds=10)
                        self.assertRegex(screen(), r"(?m)^rc=0$")
                terminal.terminate()
                terminal.wait()
            finally:
                subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
