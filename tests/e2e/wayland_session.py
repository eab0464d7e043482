"""A private Wayland compositor for end-to-end tests: Debian's weston on its X11 backend
with the pixman renderer, inside a private Xvfb. Its output is weston's X window, so an X
screenshot shows what the compositor shows, and xdotool's keys and pointer sent to that
window reach the Wayland clients. The clients get WAYLAND_DISPLAY and no DISPLAY: what
they show, they show as Wayland clients."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from xsession import XSession, wait_exit  # noqa: F401 (wait_exit: for the tests)

BACKGROUND = (0x20, 0x30, 0x40)
MARGIN = 16

# For the test classes: a build without the Wayland backend, or a machine without weston,
# has nothing to test here.
needs_wayland = unittest.skipUnless(
    "wayland" in os.environ.get("QJ_BACKENDS", "wayland") and shutil.which("weston"),
    "the Wayland backend is not built, or weston is missing")


class WaylandSession:
    def __init__(self, width=1024, height=768, scale=1):
        self.size = (width, height)
        self.scale = scale
        # A margin of X screen beside weston's window, for the pointer to come in from.
        self.x = XSession(width=width * scale + MARGIN, height=height * scale + MARGIN, window_manager=False)
        self.tmp = tempfile.mkdtemp(prefix="qj-wayland-")
        self.runtime_dir = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime_dir, 0o700)
        self.socket = "qj-weston"
        self.weston = None
        self.env = None
        self.log = os.path.join(self.tmp, "weston.log")

    def __enter__(self):
        self.x.__enter__()
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            # A plain background of one colour and no panel: a client's surface stands out.
            r, g, b = BACKGROUND
            f.write(f"[core]\nidle-time=0\n[shell]\npanel-position=none\n"
                    f"background-color=0xff{r:02x}{g:02x}{b:02x}\nlocking=false\n"
                    f"[keyboard]\nkeymap_layout=us\n")
        env = dict(self.x.env, XDG_RUNTIME_DIR=self.runtime_dir)
        width, height = self.size
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={self.socket}", "--debug",
             f"--width={width}", f"--height={height}", f"--scale={self.scale}", f"--config={config}",
             f"--log={self.log}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x.processes.append(self.weston)
        self.env = dict(env, WAYLAND_DISPLAY=self.socket)
        self.env.pop("DISPLAY", None)
        self.env.pop("QJ_DEVICE", None)
        self._wait_until_ready()
        return self

    def __exit__(self, *exc):
        self.x.__exit__(*exc)
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _wait_until_ready(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.weston.poll() is not None:
                raise RuntimeError("weston did not start: " + self.weston_log())
            if os.path.exists(os.path.join(self.runtime_dir, self.socket)):
                window = self.output_window(check=False)
                if window and self._background_shown():
                    self.window = window
                    # The pointer out of the way, in the corner where windows seldom reach. It
                    # comes into weston's window from the margin: weston follows a pointer
                    # that entered its window, not one that was there from the start.
                    self.focus_output()
                    for _ in range(10):
                        self.xdotool("mousemove", str(self.size[0] * self.scale + MARGIN // 2),
                                     str(self.size[1] * self.scale + MARGIN // 2))
                        time.sleep(0.05)
                        self.move_pointer(self.size[0] - 1, self.size[1] - 1, steps=2)
                        time.sleep(0.1)
                        if self._only_background(corner=40 * self.scale):
                            return
                    raise RuntimeError("weston's cursor does not go to the corner")
            time.sleep(0.1)
        raise RuntimeError("weston did not show its desktop: " + self.weston_log())

    def _only_background(self, corner):
        shot = self.screenshot()
        w, h = shot.size
        shot.paste(BACKGROUND, (w - corner, h - corner, w, h))
        return shot.getcolors(1) is not None

    def _background_shown(self):
        shot = self.screenshot()
        return all(shot.getpixel(p) == BACKGROUND for p in ((shot.width - 4, 4), (shot.width - 4, shot.height - 4)))

    def weston_log(self):
        try:
            with open(self.log) as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def output_window(self, check=True):
        r = subprocess.run(["xdotool", "search", "--class", "Weston Compositor"], env=self.x.env,
                           capture_output=True, text=True)
        ids = r.stdout.split()
        if check and not ids:
            raise RuntimeError("weston has no X window")
        return ids[0] if ids else None

    # ---- clients ----
    def launch(self, argv, env=None):
        p = subprocess.Popen(argv, env=dict(self.env, **(env or {})), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.x.processes.append(p)
        return p

    def kill_compositor(self):
        self.weston.kill()
        self.weston.wait()

    # ---- input, through weston's X window ----
    # Keys go as the X server's own (XTEST) to the focused window, weston's: it ignores
    # events sent to it by other clients. Its X window is focused once, at the start (a
    # change of focus makes weston take the keyboard from its clients and give it back).
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.x.env, check=True, capture_output=True)

    def key(self, key):
        self.xdotool("key", key)

    def key_down(self, key):
        self.xdotool("keydown", key)

    def key_up(self, key):
        self.xdotool("keyup", key)

    def type_text(self, text):
        self.xdotool("type", "--delay", "60", text)

    def move_pointer(self, x, y, steps=4):
        """To (x, y) of the compositor's output (its own pixels, whatever its scale), in a
        few motions as a hand moves it (weston may miss a lone jump)."""
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.x.env, capture_output=True,
                             text=True).stdout
        here = dict(line.split("=", 1) for line in out.split() if "=" in line)
        x0, y0 = int(here.get("X", 0)), int(here.get("Y", 0))
        for i in range(1, steps + 1):
            self.xdotool("mousemove", str(x0 + (x * self.scale - x0) * i // steps),
                         str(y0 + (y * self.scale - y0) * i // steps))
            time.sleep(0.02)

    def click(self):
        self.xdotool("click", "1")

    def focus_output(self):
        self.xdotool("windowfocus", "--sync", self.window)

    # ---- what the compositor shows ----
    def screenshot(self, path=None):
        """The compositor's output in device pixels (weston's window, in the X screen's
        top-left corner)."""
        shot = self.x.screenshot().crop((0, 0, self.size[0] * self.scale, self.size[1] * self.scale))
        if path:
            shot.save(path)
        return shot


def find_picture(shot, picture):
    """The (x, y) where `picture` stands exactly in `shot`, or None. A row of the picture
    with many changes of colour is looked for in the screenshot's rows, and each place it
    is found at is checked whole."""
    pw, ph = picture.size
    rows = [picture.crop((0, y, pw, y + 1)).tobytes() for y in range(ph)]
    key_y = max(range(ph), key=lambda y: len(set(rows[y][i:i + 3] for i in range(0, len(rows[y]), 3))))
    key = rows[key_y]
    expected = picture.tobytes()
    sw, sh = shot.size
    data = shot.tobytes()
    stride = sw * 3
    for y in range(key_y, sh - (ph - key_y) + 1):
        row = data[y * stride:(y + 1) * stride]
        start = row.find(key)
        while start >= 0:
            if start % 3 == 0:
                x, top = start // 3, y - key_y
                if shot.crop((x, top, x + pw, top + ph)).tobytes() == expected:
                    return x, top
            start = row.find(key, start + 1)
    return None




def load_frame(path):
    return Image.open(path).convert("RGB")
