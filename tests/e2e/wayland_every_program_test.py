"""Every program of the collection on a Wayland compositor (weston inside Xvfb), as a person
runs it, each taken from its manifest. The graphical ones are Wayland clients: a full screen
is its picture scaled by the nearest pixel between black bars, and where the picture follows
the frame number alone it is one of the recorder's frames, pixel for pixel; a window shows the
recorder's picture 1:1 (what of it does not change with the seed) in a frame whose title bar
shows the program's caption, or no text for an empty one. Each ends with exit code 0 as its
manifest says a person ends it (a window on its close box where it has one), the desktop
capture at once without a desktop portal, the dialog program when its file dialog is
cancelled or its report on a file chosen there is dismissed; each kind ends with 0 when the
compositor goes. The console ones run in weston's own terminal, show their picture, take the
keys typed there and end with 0 on theirs."""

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

from sprites3d_programs_test import digest, frame_on_screen
from wayland_session import BACKGROUND, WaylandSession, find_picture, needs_wayland, wait_exit
from xsession import look_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "programs"))
import manifests  # noqa: E402

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
OUTPUT = (1280, 1024)  # 4:3 pictures scale to 1280 x 960 between bars of 32
FRAMES = 240  # recorded: 4 s at 60 frames a second, time enough to look
CLOCKED = {"pulseletters"}  # its picture follows the clock, which the recorder's runs do not share
PROBE = 20  # frames recorded with two seeds, to see whether a picture follows the seed


def program(name):
    return os.path.join(BIN, name)


def frames_of(folder):
    return [Image.open(os.path.join(folder, f)).convert("RGB")
            for f in sorted(os.listdir(folder)) if f.endswith(".png")]


def record(name, frames, seed, out):
    subprocess.run([program("qjrecord"), name, "--frames", str(frames), "--seed", str(seed), "--out", out],
                   check=True, stdout=subprocess.DEVNULL)
    return frames_of(out)


def title_bar_text(shot, left, top, width):
    """How many light pixels (the caption's letters) the title bar above a window's content
    at (left, top) holds between its left end and its buttons."""
    return sum(1 for y in range(top - 20, top - 4) for x in range(left + 4, left + width - 100)
               if min(shot.getpixel((x, y))) > 180)


def ending(manifest):
    """How a person ends a graphical program: "close" (its window's close box), a key for
    xdotool, or None (it ends by itself here)."""
    kind, quits = manifest["output"]["type"], manifest["monkey"]["quits"]
    if kind == "borderless":
        return None  # the desktop capture: without a portal it fails and the program ends
    if kind == "dialog":
        return "Escape"  # cancels the file dialog
    if kind == "window" and "close" in quits:
        return "close"
    return next(q.split(" ", 1)[1] for q in quits if q.startswith("tap "))


def terminal_keys(text):
    """What the terminal is to be sent, as xdotool's keys and texts."""
    keys = []
    for c in text:
        keys.append(("key", {"\r": "Return", "\x03": "ctrl+c"}[c]) if c in "\r\x03" else ("type", c))
    return keys


@needs_wayland
class WaylandEveryProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qj-wayland-every-")
        cls.shots = os.environ.get("QJ_E2E_SHOTS") or cls.tmp
        os.makedirs(cls.shots, exist_ok=True)
        # A build without 3D sprites leaves those programs out.
        cls.programs = [p for p in manifests.load() if os.path.exists(program(p["name"]))]
        cls.dialog = next(p["name"] for p in cls.programs if p["output"]["type"] == "dialog")
        pictured = [p for p in cls.programs
                    if p["output"]["type"] in ("fullscreen", "window") and not p["output"].get("desktopMode")]

        def expected(manifest):
            """What the program's picture is to be: the digests of the recorder's frames for
            a full screen whose picture follows the frame number alone (else None), for a
            window the picture to find in it."""
            name, kind = manifest["name"], manifest["output"]["type"]
            out = os.path.join(cls.tmp, name)
            one = record(name, PROBE, 1, out + "-1")
            seeded = any(a.tobytes() != b.tobytes() for a, b in zip(one, record(name, PROBE, 2, out + "-2")))
            if kind == "window":
                if name == "bricks":  # the legend above the wall, which the seed lays out
                    return one[0].crop((0, 0, 480, 40))
                return None if seeded else one[-1]
            if seeded or name in CLOCKED:
                return None
            return {digest(f.tobytes()) for f in record(name, FRAMES, 1, out)}
        with ThreadPoolExecutor(4) as pool:
            cls.expected = dict(zip((p["name"] for p in pictured), pool.map(expected, pictured)))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def check_picture(self, session, manifest, process):
        """What the program shows once it runs; for a window, where its content stands and
        its width."""
        name, output = manifest["name"], manifest["output"]
        self.assertIsNone(process.poll(), f"{name} ended by itself")
        shot = session.screenshot(os.path.join(self.shots, f"wayland-{name}.png"))
        if output["type"] == "dialog":  # its file dialog, light all over
            self.assertGreater(sum(1 for p in list(shot.getdata())[::11] if min(p) > 200), 20000, "a dialog")
            return None
        if output["type"] == "fullscreen":
            if output.get("desktopMode"):  # the output's own mode: the whole of it, drawn
                pixels = list(shot.getdata())[::7]
                self.assertGreater(len(set(pixels)), 8, "a picture")
                self.assertNotIn(BACKGROUND, pixels, "over the whole output")
                return None
            frame = frame_on_screen(shot, output["width"], output["height"])
            self.assertIsNotNone(frame, "the picture scaled by the nearest pixel between black bars")
            if self.expected.get(name) is not None:
                self.assertTrue(digest(frame) in self.expected[name], "one of the recorder's frames")
            return None
        width = output["width"]
        if self.expected[name] is not None:
            found = find_picture(shot, self.expected[name])
            self.assertIsNotNone(found, "the recorder's picture, 1:1")
        else:
            # A sizable window's white picture behind what it draws near its top-left corner
            # while the pointer is away: the white's top-right corner is the content's.
            mask = Image.new("L", shot.size)
            mask.putdata([255 if p == (255, 255, 255) else 0 for p in shot.getdata()])
            box = mask.crop((0, 0, OUTPUT[0] - 40, OUTPUT[1] - 40)).getbbox()  # not the cursor
            self.assertIsNotNone(box, "the white picture")
            self.assertGreater((box[2] - box[0], box[3] - box[1]), (width - 100, output["height"] - 100))
            found = (box[2] - width, box[1])
        left, top = found
        letters = title_bar_text(shot, left, top, width)
        if manifest["caption"]:
            self.assertGreater(letters, 30, "the caption in the title bar")
        else:
            self.assertEqual(letters, 0, "no text for an empty caption")
        self.assertNotEqual(shot.getpixel((left + 10, top - 10)), BACKGROUND, "a title bar")
        return left, top, width

    def test_graphical_programs_show_their_pictures_and_end_with_0(self):
        for manifest in self.programs:
            if manifest["output"]["type"] == "console":
                continue
            name, end = manifest["name"], ending(manifest)
            with self.subTest(name), WaylandSession(*OUTPUT) as session:
                env = {"NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory",
                       "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.tmp, "no-bus")}
                process = session.launch([program(name)], env=env)
                if end is None:
                    self.assertEqual(wait_exit(process, timeout=15), 0)
                    continue
                found = look_until(lambda: self.check_picture(session, manifest, process), seconds=8)
                if end == "close":  # the frame's close box, the last of its buttons
                    left, top, width = found
                    session.move_pointer(left + width - 16, top - 12)
                    time.sleep(0.3)
                    session.click()
                else:
                    session.key_down(end)
                    time.sleep(0.3)
                    session.key_up(end)
                code = wait_exit(process)
                self.assertEqual(code, 0, process.stderr.read().decode(errors="replace"))

    def test_the_dialog_program_reports_on_a_file_chosen_in_its_dialog(self):
        source = os.path.join(self.tmp, "hello.vx")
        with open(source, "wb") as f:
            f.write(b"Print \"Hello\"\r\nEnd\r\n")
        light = lambda shot: sum(1 for p in list(shot.getdata())[::11] if min(p) > 200)
        with WaylandSession(*OUTPUT) as session:
            process = session.launch([program(self.dialog)], env={"NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory"})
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
            if not any(p["name"] == name for p in self.programs):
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
                for manifest in self.programs:
                    if manifest["output"]["type"] != "console":
                        continue
                    name = manifest["name"]
                    with self.subTest(name):
                        tmux("send-keys", "-t", "main", "clear", "Enter")
                        look_until(lambda: self.assertEqual(screen().strip(), "$"))
                        # Typed into weston's terminal window, as the ending keys are.
                        command = f"{name}; echo rc=$?"
                        session.type_text(command)
                        session.key("Return")
                        drawn = lambda: [r for r in screen().splitlines() if r.strip() and command not in r]
                        look_until(lambda: self.assertGreater(len(drawn()), 0, "its picture"), seconds=15)
                        time.sleep(0.5)
                        session.screenshot(os.path.join(self.shots, f"wayland-{name}.png"))
                        for how, what in terminal_keys(manifest["web"]["quit"]["terminal"]):
                            session.key(what) if how == "key" else session.type_text(what)
                        look_until(lambda: self.assertRegex(screen(), r"(?m)^rc=\d+$"), seconds=10)
                        self.assertRegex(screen(), r"(?m)^rc=0$")
                terminal.terminate()
                terminal.wait()
            finally:
                subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
