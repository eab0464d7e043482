"""validator end to end under Xvfb: its open-file dialog (titled with the program title),
a path typed into it brings up the report box, Enter closes the box and the program exits
0; cancelling the dialog, choosing what cannot be checked, or the dialog destroyed from
outside ends it quietly; it writes nothing in the home folder and warns of nothing
without a session bus."""

import os
import sys

try:
    import PIL  # noqa: F401  (xsession needs it; Debian's python3-pil is the system Python's)
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import shutil
import subprocess
import tempfile
import time

from xsession import XSession, wait_exit

TITLE = "Quickjolt Validator v0.01 by Tarnwig"
BIN = os.path.join(os.environ.get("QJ_BIN_DIR", "build/release/bin"), "validator")
SHOTS = os.environ.get("QJ_E2E_SHOTS")  # keep the screenshots here when set


RECENT_LIST = """<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///etc/hostname" added="2024-01-01T00:00:00Z" modified="2024-01-01T00:00:00Z" visited="2024-01-01T00:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="editor" exec="&apos;editor %u&apos;" modified="2024-01-01T00:00:00Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
"""


def visible_windows(x, pid):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=x.env,
                       capture_output=True, text=True)
    return r.stdout.split()


def wait_for_new_window(x, process, old, timeout=15):
    """A visible window of `process` other than `old`; None when the process ends first."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if process.poll() is not None:
            return None
        for w in visible_windows(x, process.pid):
            if w != old:
                return w
        time.sleep(0.1)
    raise AssertionError("no window appeared")


def shot(x, name):
    path = os.path.join(SHOTS or x.tmp, name + ".png")
    image = x.screenshot(path)
    if SHOTS:
        print("screenshot:", path)
    return image


def red_pixels(image, box):
    left, top, width, height = box
    count = 0
    for y in range(top, top + height):
        for xx in range(left, left + width):
            r, g, b = image.getpixel((xx, y))
            count += r > 150 and g < 90 and b < 90
    return count


class Validator:
    """One run of the validator, from its dialog on."""

    def __init__(self, x, folder, env=None):
        self.x = x
        saved = dict(x.env)
        x.env.update(env or {})
        self.process = x.launch([os.path.abspath(BIN)], cwd=folder)
        x.env = saved
        self.dialog = x.wait_for_window(pid=self.process.pid)
        assert x.title(self.dialog) == TITLE, x.title(self.dialog)
        time.sleep(0.5)  # let the chooser list its folder
        x.focus(self.dialog)

    def type_path(self, path):
        self.x.run(["xdotool", "key", "--clearmodifiers", "ctrl+l"])
        time.sleep(0.3)
        # Letters beyond ASCII go one by one by their keysym: xdotool maps each to a spare
        # key first, which a fast "type" can outrun.
        for i, part in enumerate(path.split("\u00e9")):
            if i > 0:
                self.x.run(["xdotool", "key", "--delay", "100", "eacute"])
                time.sleep(0.2)
            if part:
                self.x.run(["xdotool", "type", "--delay", "15", part])
        time.sleep(0.5)
        self.x.run(["xdotool", "key", "Return"])

    def key(self, name):
        self.x.run(["xdotool", "key", name])

    def box(self):
        """The report box that follows the dialog (None when the program ended instead)."""
        return wait_for_new_window(self.x, self.process, self.dialog)

    def exit_code(self, timeout=10):
        return wait_exit(self.process, timeout)


def expect_quiet_end(x, run, what):
    assert run.box() is None, what + ": a box appeared"
    assert run.exit_code() == 0, what + ": did not exit 0"


def main():
    folder = tempfile.mkdtemp(prefix="qj-validator-e2e-")
    try:
        passing = os.path.join(folder, "hello.vx")
        with open(passing, "wb") as f:
            f.write(b"; greets the world\r\nPrint \"Hello: World\"\r\nEnd\r\n")
        failing = os.path.join(folder, "long.vx")
        with open(failing, "wb") as f:
            f.write(b"".join(b"a = %d : b = a * 2 : Print b ; the number\n" % i for i in range(120)))
        one_byte = os.path.join(folder, "one.vx")
        with open(one_byte, "wb") as f:
            f.write(b"x")
        fifo = os.path.join(folder, "pipe.vx")
        os.mkfifo(fifo)

        with XSession() as x:
            x.env["NO_AT_BRIDGE"] = "1"
            x.env["GSETTINGS_BACKEND"] = "memory"

            # A file that passes: the report box without an icon; Enter closes it.
            run = Validator(x, folder)
            shot(x, "validator-dialog")
            run.type_path(passing)
            box = run.box()
            assert box is not None, "no report box"
            assert x.title(box) == TITLE, x.title(box)
            cwd = os.readlink(f"/proc/{run.process.pid}/cwd")
            assert cwd == os.path.realpath(folder), "the dialog changed the directory to " + cwd
            time.sleep(0.5)
            geometry = x.geometry(box)
            image = shot(x, "validator-passed")
            assert red_pixels(image, geometry) == 0, "an icon in a box that shows a pass"
            x.focus(box)
            run.key("Return")
            assert run.exit_code() == 0, "did not exit 0 after the box"

            # A file that fails all three: the box with the error icon.
            run = Validator(x, folder)
            run.type_path(failing)
            box = run.box()
            assert box is not None, "no report box"
            time.sleep(0.5)
            image = shot(x, "validator-failed")
            assert red_pixels(image, x.geometry(box)) > 50, "no error icon"
            x.focus(box)
            run.key("Return")
            assert run.exit_code() == 0

            # A file name in Latin-1 (the file system's encoding here): the box shows it.
            latin1 = os.path.join(folder.encode(), b"caf\xe9.vx")
            with open(latin1, "wb") as f:
                f.write(b"Print 1\n")
            run = Validator(x, folder, {"G_FILENAME_ENCODING": "ISO-8859-1"})
            run.type_path(os.path.join(folder, "caf\u00e9.vx"))
            box = run.box()
            assert box is not None, "no report box for a Latin-1 file name"
            time.sleep(0.5)
            shot(x, "validator-latin1-name")
            x.focus(box)
            run.key("Return")
            assert run.exit_code() == 0
            os.remove(latin1)

            # The folder must exist: the chooser says so and stays open.
            run = Validator(x, folder)
            run.type_path("/no/such/folder/x.vx")
            complaint = run.box()
            assert complaint is not None, "the chooser took a path in a missing folder"
            time.sleep(0.3)
            shot(x, "validator-missing-folder")
            x.focus(complaint)
            run.key("Return")
            time.sleep(0.5)
            assert run.process.poll() is None, "the program ended on a missing folder"
            x.close(run.dialog)  # the close box cancels as well
            expect_quiet_end(x, run, "closed after a missing folder")

            # Cancelled, or nothing usable chosen: no box, exit 0.
            run = Validator(x, folder)
            run.key("Escape")
            expect_quiet_end(x, run, "cancel")

            for path, what in [(os.path.join(folder, "missing.vx"), "a missing file"),
                               (one_byte, "a file of one byte"),
                               (fifo, "a FIFO")]:
                run = Validator(x, folder)
                run.type_path(path)
                expect_quiet_end(x, run, what)

            # Destroyed from outside (XDestroyWindow), the dialog and the box end the
            # program as a close does: exit 0, no hang.
            # GDK's own complaints about the lost window are not shown to the user.
            run = Validator(x, folder)
            x.run(["xdotool", "windowclose", run.dialog])
            assert run.exit_code() == 0, "a destroyed dialog did not end the program with 0"
            said = run.process.stderr.read().decode(errors="replace")
            assert said == "", "a destroyed dialog printed: " + said
            run = Validator(x, folder)
            run.type_path(passing)
            box = run.box()
            assert box is not None, "no report box"
            x.run(["xdotool", "windowclose", box])
            assert run.exit_code() == 0, "a destroyed box did not end the program with 0"
            said = run.process.stderr.read().decode(errors="replace")
            assert said == "", "a destroyed box printed: " + said

        # A desktop without a session bus or runtime folder, and a home of its own: the
        # dialog writes nothing there (no recently-used list, no settings cache), leaves the
        # list that is there as it was, and prints no warning.
        home = tempfile.mkdtemp(prefix="qj-validator-home-")
        recent = os.path.join(home, ".local", "share", "recently-used.xbel")
        os.makedirs(os.path.dirname(recent))
        with open(recent, "w") as f:
            f.write(RECENT_LIST)
        with XSession() as x:
            for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "GSETTINGS_BACKEND", "NO_AT_BRIDGE",
                         "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
                x.env.pop(name, None)
            x.env["HOME"] = home
            run = Validator(x, folder)
            run.type_path(passing)
            box = run.box()
            assert box is not None, "no report box"
            x.focus(box)
            run.key("Return")
            assert run.exit_code() == 0
            _, err = run.process.communicate()
            assert err.decode().strip() == "", "warnings without a session bus: " + err.decode()[:500]
        with open(recent) as f:
            assert f.read() == RECENT_LIST, "the recently-used list was changed"
        files = [os.path.join(d, n) for d, _, names in os.walk(home) for n in names]
        assert files == [recent], "the dialog wrote " + repr(files)
        shutil.rmtree(home, ignore_errors=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("validator end to end: all passed")


if __name__ == "__main__":
    main()
