"""Start-up and peak memory of the graphical programs beside an SDL2 peer, measured on the
X server's side without asking the program anything.

    bench/startup/run.sh [ROUNDS]    # or: python3 bench/startup/startup.py BIN_DIR PEER [ROUNDS]

First frame: the time from just before the exec to the first moment the server's own
framebuffer (Xvfb -fbdir keeps it in a file, in XWD form) shows the program's picture: the
client area of its window, or the whole screen for a full screen, more than 1 % lit where
the black root was. bricks (a window) and starlogo and twister (full screens) run beside
the peer opening the same window or full screen, in interleaved rounds; the medians are
compared. Peak memory: the peak resident size (VmHWM) of every graphical program after
two seconds on the screen, beside the peer in the same window or screen. Goals: first
frame within 1.1 x the peer, peak memory within 1.3 x; OVER marks a miss."""

import json
import mmap
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
TIMED = ("bricks", "starlogo", "twister")
START_GOAL, MEMORY_GOAL = 1.1, 1.3
LIT = 0.01            # the share of the area's bytes that must light up
SAMPLED_ROWS = 8      # every eighth row of the area is looked at
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Framebuffer:
    """The screen's pixels as the server holds them, read in place."""

    def __init__(self, path):
        with open(path, "rb") as file:
            self.pixels = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack(">25I", self.pixels[:100])
        header_size, self.bits_per_pixel, self.bytes_per_line, colours = header[0], header[11], header[12], header[19]
        if self.bits_per_pixel != 32:
            raise RuntimeError("the framebuffer is not 32 bits a pixel")
        self.offset = header_size + colours * 12  # each colour entry is 12 bytes

    def lit(self, area):
        """The share of nonzero bytes in the sampled rows of `area` (x, y, width, height)."""
        x, y, width, height = area
        nonzero = looked = 0
        for row in range(y, y + height, SAMPLED_ROWS):
            start = self.offset + row * self.bytes_per_line + x * 4
            chunk = self.pixels[start:start + width * 4]
            nonzero += len(chunk) - chunk.count(0)
            looked += len(chunk)
        return nonzero / looked


class Server:
    """A private Xvfb with its framebuffer in a file, and openbox."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="qj-startup-")
        ready = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ready[1]), "-screen", "0", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24",
             "-fbdir", self.folder, "-br", "-nolisten", "tcp"],
            pass_fds=(ready[1],), stderr=subprocess.DEVNULL)
        os.close(ready[1])
        with os.fdopen(ready[0]) as answer:
            display = answer.readline().strip()
        self.env = dict(os.environ, DISPLAY=":" + display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = None
        if subprocess.run(["which", "openbox"], capture_output=True).returncode == 0:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)
        self.screen = Framebuffer(os.path.join(self.folder, "Xvfb_screen0"))
        return self

    def __exit__(self, *exc):
        for process in (self.wm, self.xvfb):
            if process:
                process.kill()
                process.wait()
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def launch(self, argv):
        return subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def client_area(self, pid):
        """(x, y, width, height) of the visible window of `pid`, once it is placed."""
        deadline = time.time() + 10
        while time.time() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                time.sleep(0.5)
                info = subprocess.run(["xwininfo", "-id", found[-1]], env=self.env,
                                      capture_output=True, text=True).stdout
                values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
                return tuple(int(values[key]) for key in
                             ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            time.sleep(0.05)
        raise RuntimeError("no window appeared")


def end(process):
    process.kill()
    process.wait()


class Subject:
    """One program to start: its command line and where its picture shows."""

    def __init__(self, name, argv, window):
        self.name, self.argv, self.window = name, argv, window
        self.area = (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
        self.times = []

    def place(self, server):
        if self.window:
            process = server.launch(self.argv)
            self.area = server.client_area(process.pid)
            end(process)
            wait_dark(server, self.area)

    def first_frame(self, server):
        """Milliseconds from the exec to the picture on the server's screen."""
        start = time.perf_counter()
        process = server.launch(self.argv)
        try:
            while server.screen.lit(self.area) < LIT:
                if time.perf_counter() - start > 10:
                    raise RuntimeError(self.name + " showed nothing in 10 s")
                time.sleep(0.0005)
            return (time.perf_counter() - start) * 1000
        finally:
            end(process)
            wait_dark(server, self.area)


def wait_dark(server, area):
    deadline = time.time() + 3
    while server.screen.lit(area) >= LIT / 10 and time.time() < deadline:
        time.sleep(0.01)
    time.sleep(0.2)  # the window manager lets go of the window


def peak_kib(server, argv, seconds=2.0):
    """The peak resident size of a run of `argv` that lasts `seconds` on the screen."""
    process = server.launch(argv)
    peak = 0
    deadline = time.time() + seconds
    while time.time() < deadline and process.poll() is None:
        try:
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            break
        time.sleep(0.1)
    end(process)
    return peak


def graphical_programs():
    """(name, peer arguments) of every program with a window or a screen, from its manifest."""
    found = []
    for group in sorted(os.listdir(ROOT)):
        folder = os.path.join(ROOT, group)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            manifest = os.path.join(folder, name, "program.json")
            if not os.path.exists(manifest):
                continue
            output = json.load(open(manifest)).get("output", {})
            kind = output.get("type")
            if kind == "window":
                found.append((name, ["window", str(output["width"]), str(output["height"])]))
            elif kind == "fullscreen":
                found.append((name, ["fullscreen"]))
            elif kind == "borderless":
                found.append((name, ["borderless"]))
    return found


def verdict(ratio, goal):
    return "ok" if ratio <= goal else "OVER"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    bin_dir, peer = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    programs = dict(graphical_programs())
    with Server() as server:
        subjects = {name: Subject(name, [os.path.join(bin_dir, name)], programs[name][0] == "window")
                    for name in TIMED}
        peers = {}
        for name in TIMED:
            key = " ".join(programs[name])
            if key not in peers:
                peers[key] = Subject("peer " + key, [peer] + programs[name], programs[name][0] == "window")
        everyone = list(subjects.values()) + list(peers.values())
        for subject in everyone:
            subject.place(server)
        for round_number in range(rounds):
            # Each round in another order, so that no program always follows the same one.
            shift = round_number % len(everyone)
            for subject in everyone[shift:] + everyone[:shift]:
                subject.times.append(subject.first_frame(server))

        print(f"exec to the first frame on the X server ({rounds} interleaved rounds, medians, "
              f"{SCREEN_WIDTH} x {SCREEN_HEIGHT} Xvfb{' with openbox' if server.wm else ''})")
        print(f"{'program':<10} {'ours ms':>8} {'peer ms':>8} {'ratio':>6}  goal {START_GOAL}  peer")
        for name, subject in subjects.items():
            other = peers[" ".join(programs[name])]
            ours, theirs = statistics.median(subject.times), statistics.median(other.times)
            ratio = ours / theirs
            print(f"{name:<10} {ours:8.1f} {theirs:8.1f} {ratio:6.2f}  {verdict(ratio, START_GOAL):<9} {other.name}")

        print()
        print("peak resident memory after 2 s on the screen (VmHWM)")
        print(f"{'program':<12} {'ours MB':>8} {'peer MB':>8} {'ratio':>6}  goal {MEMORY_GOAL}  peer")
        peer_peaks = {}
        for name, peer_args in programs.items():
            key = " ".join(peer_args)
            if key not in peer_peaks:
                peer_peaks[key] = peak_kib(server, [peer] + peer_args)
            ours = peak_kib(server, [os.path.join(bin_dir, name)])
            ratio = ours / peer_peaks[key]
            print(f"{name:<12} {ours / 1024:8.1f} {peer_peaks[key] / 1024:8.1f} {ratio:6.2f}  "
                  f"{verdict(ratio, MEMORY_GOAL):<9} peer {key}")


if __name__ == "__main__":
    main()
