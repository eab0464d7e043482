"""The desktop's pixels for a Wayland client come from the desktop portal's screenshot:
desktopmelt on weston, with a stand-in portal on a private D-Bus session bus serving a
known picture, shows that picture (its drops of red run down over it); where the portal
refuses, or no portal answers at all, the capture fails and desktopmelt takes its failure
path without waiting for an answer that never comes, ending with exit code 0."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

from wayland_session import WaylandSession, needs_wayland, wait_exit

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
MELT = os.path.join(BIN, "desktopmelt")
PORTAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs", "fake_screenshot_portal.py")
SIZE = (1280, 1024)


def picture_pixel(x, y):
    """Bands of colours no desktop has, in blocks of 32."""
    return ((x // 32) * 8 % 256, 40 + (y // 32) * 8 % 200, 200)


class PrivateBus:
    """A session bus of the test's own, and the stand-in portal on it (or none)."""

    def __init__(self, picture=None, refuse=False):
        self.picture, self.refuse = picture, refuse
        self.processes = []

    def __enter__(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True)
        self.processes.append(bus)
        self.address = bus.stdout.readline().strip()
        if self.picture:
            portal = subprocess.Popen([sys.executable, PORTAL, self.picture] + (["--refuse"] if self.refuse else []),
                                      env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address),
                                      stdout=subprocess.PIPE, text=True)
            self.processes.append(portal)
            if portal.stdout.readline().strip() != "ready":
                raise RuntimeError("the stand-in portal did not start")
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            p.terminate()
            p.wait()
        return False


@needs_wayland
@unittest.skipUnless(shutil.which("dbus-daemon"), "no dbus-daemon")
class WaylandDesktopCapture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = os.environ.get("QJ_E2E_SHOTS") or tempfile.mkdtemp(prefix="qj-wayland-capture-")
        os.makedirs(cls.tmp, exist_ok=True)
        cls.picture = os.path.join(cls.tmp, "desktop.png")
        image = Image.new("RGB", SIZE)
        image.putdata([picture_pixel(x, y) for y in range(SIZE[1]) for x in range(SIZE[0])])
        image.save(cls.picture)

    def test_the_portals_picture_is_what_desktopmelt_melts(self):
        with PrivateBus(self.picture) as bus, WaylandSession(*SIZE) as session:
            process = session.launch([MELT], env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
            # The drops run from the top down within a second: the picture's bottom rows
            # show longest.
            rows = range(SIZE[1] - 200, SIZE[1], 7)
            columns = range(0, SIZE[0], 7)
            best = 0
            deadline = time.time() + 15
            while process.poll() is None and time.time() < deadline and best < 0.8 * len(rows) * len(columns):
                shot = session.screenshot(os.path.join(self.tmp, "melt.png"))
                best = max(best, sum(1 for y in rows for x in columns if shot.getpixel((x, y)) == picture_pixel(x, y)))
            self.assertGreater(best, 0.8 * len(rows) * len(columns), "the portal's picture shown over the desktop")
            if process.poll() is None:
                session.key("Escape")
            self.assertEqual(wait_exit(process), 0)

    def test_without_a_picture_the_capture_fails_at_once(self):
        for refuse in (True, False):
            with self.subTest(portal="refusing" if refuse else "none"):
                with PrivateBus(self.picture if refuse else None, refuse=refuse) as bus, \
                        WaylandSession(*SIZE) as session:
                    start = time.time()
                    process = session.launch([MELT], env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
                    time.sleep(1)
                    if process.poll() is None:
                        session.key("Escape")
                    self.assertEqual(wait_exit(process, timeout=15), 0)
                    self.assertLess(time.time() - start, 15, "no wait for an answer that never comes")


if __name__ == "__main__":
    unittest.main(verbosity=2)
