"""Which backend a real binary runs on where a Wayland compositor is: with WAYLAND_DISPLAY
naming weston the Wayland backend shows the program as a Wayland client (no window on the
X server beneath, even with DISPLAY set); QJ_DEVICE=sdl takes SDL's X11 window instead;
QJ_DEVICE=wayland without a compositor says so and the program goes on without a display."""

import os
import subprocess
import time
import unittest

from wayland_session import WaylandSession, needs_wayland, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
PLASMA = os.path.join(BIN, "plasma")
BACKENDS = os.environ.get("QJ_BACKENDS", "wayland, sdl, terminal")


def x_windows_of(session, pid):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=session.x.env,
                       capture_output=True, text=True)
    return r.stdout.split()


@needs_wayland
class WaylandBackendChoice(unittest.TestCase):
    def test_the_compositor_is_taken_first_and_qj_device_overrides(self):
        for device, wayland in ((None, True), ("wayland", True), ("sdl", False)):
            with self.subTest(device=device), WaylandSession() as session:
                env = {"DISPLAY": session.x.env["DISPLAY"]}
                if device:
                    env["QJ_DEVICE"] = device
                process = session.launch([PLASMA], env=env)
                time.sleep(2)
                self.assertIsNone(process.poll(), "running")
                on_x = x_windows_of(session, process.pid)
                if wayland:
                    self.assertEqual(on_x, [], "no X window: a Wayland client")
                else:
                    self.assertNotEqual(on_x, [], "SDL's window on the X server")
                    session.x.focus(on_x[-1])
                    session.x.run(["xdotool", "key", "Escape"])
                if wayland:
                    session.key("Escape")
                self.assertEqual(wait_exit(process), 0)
                self.assertEqual(process.stderr.read(), b"")

    def test_wayland_asked_for_without_a_compositor(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QJ_DEVICE"] = "wayland"
        result = subprocess.run([PLASMA], env=env, capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(),
                         "quickjolt: QJ_DEVICE=wayland cannot run here (no display it can use); this build has: "
                         + BACKENDS + "\nquickjolt: no display\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
