"""The display going away and the signals that ask a program to end, as a session ending,
a crashed X server or a `kill` brings them: every graphical program, the validator's
dialog and report box included, ends at once with exit code 0 and its QJ_STATS line,
leaving no process behind; without any display each says so."""

import os
import sys

try:
    import PIL  # noqa: F401  (xsession needs it; Debian's python3-pil is the system Python's)
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import ctypes
import signal
import subprocess
import tempfile
import time
import unittest

from xsession import XSession, wait_exit
from validator_dialogs import Validator

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
STATS = "frames="
PROMPTLY = 2.0  # seconds from the loss or the signal to the end

# One program of each kind: a screen in a window, a full screen paced by the retrace, a
# 3D pass, direct surface blits, the window demos (one drawing without pause, one
# waiting in AwaitWindowEvent).
PROGRAMS = ["bricks", "starlogo", "twister", "tvnoise", "idledoodle", "dotlogo"]


# What our programs leave running when they end is reparented to this process rather
# than to init, so that it can be found among this process's children.
PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def left_running(spared):
    """This process's living children other than `spared`: what a program left behind."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in spared:
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(bytes(1), b" ").decode(errors="replace")
        except OSError:
            continue
        state, parent = fields[0], int(fields[1])
        if parent == os.getpid() and state != "Z":
            found.append(f"{entry}: {command}")
    return found


class Ending(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="qj-ending-")
        self.source = os.path.join(self.folder, "hello.vx")
        with open(self.source, "wb") as f:
            f.write(b"Print \"Hello\"\r\nEnd\r\n")

    def start(self, session, what):
        """The process of `what` once its window (for the validator: its dialog, or its
        report box after `validator box`) is up."""
        session.env["QJ_STATS"] = "1"
        session.env["TMPDIR"] = self.scratch = tempfile.mkdtemp(prefix="qj-ending-tmp-")
        session.env["NO_AT_BRIDGE"] = "1"
        session.env["GSETTINGS_BACKEND"] = "memory"
        if what.startswith("validator"):
            run = Validator(session, self.folder)
            if what == "validator box":
                run.type_path(self.source)
                self.assertIsNotNone(run.box(), "no report box")
            process = run.process
        else:
            process = session.launch([os.path.join(BIN, what)])
            session.wait_for_window(pid=process.pid)
        time.sleep(1.0)  # well into its run
        return process

    def expect_quiet_end(self, session, process, since, what):
        code = wait_exit(process, timeout=10)
        took = time.time() - since
        stderr = process.communicate()[1].decode(errors="replace")
        self.assertEqual(code, 0, f"{what}: {stderr}")
        self.assertLess(took, PROMPTLY, what)
        lines = [line for line in stderr.splitlines() if line]
        self.assertTrue(lines and lines[-1].startswith(STATS), f"{what}: no QJ_STATS line in {stderr!r}")
        self.assertEqual(len(lines), 1, f"{what}: said more than its figures: {stderr!r}")
        time.sleep(0.5)
        spared = {p.pid for p in session.processes}
        self.assertEqual(left_running(spared), [], f"{what}: left running")
        self.assertEqual(os.listdir(self.scratch), [], f"{what}: temporary files left")

    def test_a_lost_display_ends_every_kind_of_program_quietly(self):
        for what in PROGRAMS + ["validator dialog", "validator box"]:
            with self.subTest(what), XSession() as session:
                process = self.start(session, what)
                server = session.processes[0]
                server.kill()
                since = time.time()
                server.wait()
                self.expect_quiet_end(session, process, since, what)

    def test_the_close_signals_end_every_kind_of_program_as_a_close_request(self):
        cases = [
            ("bricks", signal.SIGTERM),
            ("starlogo", signal.SIGINT),   # waiting for the retrace in a paced present
            ("twister", signal.SIGHUP),
            ("tvnoise", signal.SIGTERM),
            ("idledoodle", signal.SIGHUP),
            ("dotlogo", signal.SIGINT),    # blocked in AwaitWindowEvent
            ("validator dialog", signal.SIGTERM),
            ("validator box", signal.SIGHUP),
        ]
        for what, sig in cases:
            with self.subTest(what=what, signal=sig.name), XSession() as session:
                process = self.start(session, what)
                process.send_signal(sig)
                self.expect_quiet_end(session, process, time.time(), f"{what} on {sig.name}")

    def test_without_a_display_each_program_says_so(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for name in ["validator", "bricks", "starlogo", "dotlogo"]:
            with self.subTest(name):
                r = subprocess.run([os.path.join(BIN, name)], env=env, capture_output=True, text=True,
                                   timeout=20, cwd=self.folder)
                self.assertEqual(r.returncode, 0)
                self.assertTrue(r.stderr.startswith("quickjolt: no display"), f"{name}: {r.stderr!r}")
                self.assertEqual(r.stderr.count("no display"), 1, r.stderr)


if __name__ == "__main__":
    unittest.main()
