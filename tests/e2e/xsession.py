"""A private X display for end-to-end tests: Xvfb on a free display number, a window
manager (so a close request goes through it as a user's click would), and the tools a
person would use: xdotool for keys, ImageMagick for screenshots."""

import os
import shutil
import subprocess
import tempfile
import time

from PIL import Image


class XSession:
    def __init__(self, width=1280, height=1024, depth=24, window_manager=True, server_args=()):
        self.size = (width, height, depth)
        self.server_args = list(server_args)  # more Xvfb arguments (-extension NAME to leave one out)
        self.window_manager = window_manager
        self.processes = []
        self.env = dict(os.environ)
        self.tmp = tempfile.mkdtemp(prefix="qj-x-")

    def __enter__(self):
        width, height, depth = self.size
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x{depth}",
             "-nolisten", "tcp", "-noreset", *self.server_args],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.window_manager:
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.processes.append(wm)
            self._wait_for_wm()
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _wait_for_wm(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            r = subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True)
            if r.returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("the window manager did not start")

    # ---- programs and windows ----
    def launch(self, argv, **kwargs):
        p = subprocess.Popen(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             **kwargs)
        self.processes.append(p)
        return p

    def run(self, argv, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError(f"{argv} failed: {r.stderr}")
        return r.stdout

    def wait_for_window(self, pid=None, name=None, timeout=15):
        """The X window id of a visible window of process `pid` (or titled `name`)."""
        deadline = time.time() + timeout
        query = ["xdotool", "search", "--onlyvisible"]
        query += ["--pid", str(pid)] if pid is not None else ["--name", name]
        while time.time() < deadline:
            r = subprocess.run(query, env=self.env, capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                return ids[-1]
            time.sleep(0.1)
        raise RuntimeError("no window appeared")

    def geometry(self, window):
        """(x, y, width, height) of a window's client area on the screen."""
        out = self.run(["xdotool", "getwindowgeometry", "--shell", window])
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def title(self, window):
        return self.run(["xdotool", "getwindowname", window]).rstrip("\n")

    def key_down(self, window, key):
        self.run(["xdotool", "keydown", "--window", window, key])

    def key_up(self, window, key):
        self.run(["xdotool", "keyup", "--window", window, key])

    def key(self, window, key):
        self.run(["xdotool", "key", "--window", window, key])

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window], check=False)
        self.run(["xdotool", "windowfocus", "--sync", window], check=False)

    def close(self, window):
        """Asks the window manager to close the window, as a click on its close box does."""
        self.run(["wmctrl", "-i", "-c", window])

    def screenshot(self, path=None):
        """The whole screen as a PIL RGB image (also saved to `path` when given)."""
        path = path or os.path.join(self.tmp, "screen.png")
        self.run(["import", "-window", "root", path])
        return Image.open(path).convert("RGB")


def wait_exit(process, timeout=10):
    """The exit code of a process, or None when it did not end in time (it is killed)."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def hold(session, key, seconds=0.3):
    """Presses a key as a person does: down for a while, then up."""
    session.run(["xdotool", "keydown", key])
    time.sleep(seconds)
    session.run(["xdotool", "keyup", key])


def eventually(condition, timeout=10):
    """Whether `condition` comes true within `timeout` seconds (a busy machine is slow)."""
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            return False
        time.sleep(0.2)
    return True


def look_until(check, seconds=20):
    """Runs check() until it passes: a busy machine may take a while for a frame."""
    deadline = time.time() + seconds
    while True:
        try:
            return check()
        except AssertionError:
            if time.time() > deadline:
                raise
            time.sleep(0.3)
