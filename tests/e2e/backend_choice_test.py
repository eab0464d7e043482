"""Which backend a real binary runs on: with an X server the SDL one opens its window; with
QJ_DEVICE naming a backend the build lacks, or one that cannot run here, the binary says so
on standard error, naming the backends it has, and goes on without a display (a full-screen
program then ends at once with exit code 0); QJ_DEVICE=terminal runs without a display even
where there is one."""

import os
import re
import subprocess
import unittest

from xsession import XSession, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))


def program(name):
    return os.path.join(BIN, name)


def without_display():
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QJ_DEVICE")}


class BackendChoice(unittest.TestCase):
    def test_the_first_backend_that_can_run_opens_the_window(self):
        for device in (None, "sdl"):
            with self.subTest(device), XSession(800, 600) as session:
                if device:
                    session.env["QJ_DEVICE"] = device
                else:
                    session.env.pop("QJ_DEVICE", None)
                process = session.launch([program("plasma")])
                session.wait_for_window(pid=process.pid)
                session.run(["xdotool", "key", "Escape"])
                self.assertEqual(wait_exit(process, timeout=10), 0)
                self.assertEqual(process.stderr.read(), b"")
                process.stdout.close()
                process.stderr.close()

    def test_a_name_it_cannot_take_is_told_and_the_run_has_no_display(self):
        # (The build's names: every row of its table, the no-display one last.)
        names = r"(\w+, )*sdl, (\w+, )*terminal"
        cases = [
            ("nosuch", True, "quickjolt: QJ_DEVICE=nosuch names no backend of this build; it has: " + names + "\n"),
            ("sdl", False, re.escape("quickjolt: QJ_DEVICE=sdl cannot run here (no display it can use); ") +
             "this build has: " + names + "\n"),
            ("terminal", True, ""),
        ]
        for device, with_x, told in cases:
            with self.subTest(device), XSession(800, 600) as session:
                env = dict(session.env) if with_x else without_display()
                env["QJ_DEVICE"] = device
                result = subprocess.run([program("plasma")], env=env, capture_output=True, timeout=20)
                self.assertEqual(result.returncode, 0)
                self.assertRegex(result.stderr.decode(), "^" + told + "quickjolt: no display\n$")
                windows = subprocess.run(["xdotool", "search", "--name", "Plasma"], env=session.env,
                                         capture_output=True, text=True).stdout
                self.assertEqual(windows, "", "no window on the X server")


if __name__ == "__main__":
    unittest.main(verbosity=2)
