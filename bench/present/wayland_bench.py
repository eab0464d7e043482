"""The Wayland display path beside the X11 one, in one weston: each program runs as a
Wayland client (our Wayland backend) and as an X client of weston's XWayland (the SDL
backend, QJ_DEVICE=sdl), in turns, for bricks' window and the four full-screen sizes;
bricks also as a Wayland client whose frames are copied (QJ_SHARED_PIXELS=0, "wl-copy").
For each run it takes the program's CPU time and the compositor's (weston, and XWayland,
the X server the X path goes through) over a few seconds of presents, divides by the
frames presented, and states them in memcpys of the displayed frame (the window's
800 x 600, or the output's whole 1024 x 768 for a full screen), with a memcpy timed in the
same round. It also takes the rate and the present's wall time from the program's
QJ_STATS line and its peak resident memory (VmHWM), and what the run costs the system's
memory: the program's proportional set size (Pss) plus what weston's (and for the X path
XWayland's) grew by over theirs before the program started (the X path keeps its frames in XWayland, the Wayland
path in memory it shares with weston: Pss counts a shared page once over the processes
that map it). The figures are medians over rounds;
a table puts the two paths side by side as ratios. A last table takes the present alone:
present_client (built beside this script) presents frames of each shape through each path,
a band of 40 rows or every row changed a frame, and tells the CPU time of its presents;
the compositor's time over its run stands beside it.

The unit is a memcpy of the frame between buffers hot in the cache; beside it stands one
between buffers that are not (a frame shown at 60 frames a second on a busy machine has
mostly left the cache by its next present): "cold / hot" says how many hot memcpys a cold
one costs, to state any figure in cold memcpys.
Usage: wayland_bench.py BIN_DIR PRESENT_CLIENT (QJ_BENCH_ROUNDS: rounds, 3; QJ_BENCH_SECONDS: seconds
measured a run, 4; QJ_BENCH_CASE=TEXT: only the programs whose name holds TEXT;
QJ_BENCH_OLD=DIR: another build's programs and present_client, all in DIR, run as the
path "wl-old" in the same turns, for a change's figures before and after side by side)."""

import ctypes
import mmap
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

OUTPUT = (1024, 768)
CASES = [  # program, what it shows, the displayed frame's size
    ("bricks", "window 800x600x32", (800, 600)),
    ("starlogo", "full 640x480x32", OUTPUT),
    ("butterfly", "full 800x600x16", OUTPUT),
    ("plasma", "full 800x600x32", OUTPUT),
    ("pulseletters", "full 1024x768x32", OUTPUT),
]
PATHS = ("wayland", "xwayland")
# bricks' window by copy too: each frame written into a buffer instead of drawn in one.
WINDOW_PATHS = PATHS + ("wl-copy",)
WARM_UP = 1.5


def cpu_seconds(pid):
    """The CPU time of all of a process's threads so far (the scheduler's nanoseconds
    where the system keeps them, else the clock ticks of /proc/PID/stat)."""
    if pid is None:
        return 0.0
    try:
        total = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (OSError, ValueError, IndexError):
        pass
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return 0.0


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def memcpy_seconds(nbytes):
    """One memcpy of `nbytes` between page-aligned buffers (the median of 21)."""
    src, dst = mmap.mmap(-1, nbytes), mmap.mmap(-1, nbytes)
    src.write(b"\x01" * nbytes)
    a = ctypes.addressof(ctypes.c_char.from_buffer(src))
    b = ctypes.addressof(ctypes.c_char.from_buffer(dst))
    times = []
    for _ in range(21):
        t = time.thread_time()
        ctypes.memmove(b, a, nbytes)
        times.append(time.thread_time() - t)
    del a, b
    return statistics.median(times)


COLD_SPAN = 128 << 20  # more than the last level of cache holds


def memcpy_cold_seconds(nbytes):
    """One memcpy of `nbytes` between buffers not in the cache: pairs in turn over more
    memory than the cache holds (the median of the copies after a first pass)."""
    pairs = max(2, COLD_SPAN // (2 * nbytes))
    maps = [(mmap.mmap(-1, nbytes), mmap.mmap(-1, nbytes)) for _ in range(pairs)]
    addresses = []
    for src, dst in maps:
        src.write(b"\x01" * nbytes)
        dst.write(b"\x02" * nbytes)
        addresses.append((ctypes.addressof(ctypes.c_char.from_buffer(src)),
                          ctypes.addressof(ctypes.c_char.from_buffer(dst))))
    times = []
    for turn in range(2):
        for a, b in addresses:
            t = time.thread_time()
            ctypes.memmove(b, a, nbytes)
            if turn:
                times.append(time.thread_time() - t)
    del addresses
    return statistics.median(times)


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except (OSError, TypeError):
            pass
    return total


def child_of(parent, name):
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                text = f.read()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        ppid = int(text.rsplit(")", 1)[1].split()[1])
        if comm == name and ppid == parent:
            return int(pid)
    return None


class Weston:
    """weston on its X11 backend (pixman) in a private Xvfb, with XWayland."""

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="qj-present-wayland-")
        self.processes = []
        read_fd, write_fd = os.pipe()
        w, h = OUTPUT
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{w + 16}x{h + 16}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            xvfb = ":" + f.readline().strip()
        runtime_dir = os.path.join(self.tmp, "run")
        os.mkdir(runtime_dir, 0o700)
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n")
        log = os.path.join(self.tmp, "weston.log")
        env = dict(os.environ, DISPLAY=xvfb, XDG_RUNTIME_DIR=runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--socket=qj-bench",
             f"--width={w}", f"--height={h}", f"--config={config}", f"--log={log}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(self.weston)
        deadline = time.time() + 20
        self.xwayland_display = None
        while time.time() < deadline and not self.xwayland_display:
            time.sleep(0.2)
            if self.weston.poll() is not None:
                raise RuntimeError("weston did not start")
            with open(log) as f:
                found = re.search(r"xserver listening on display (:\d+)", f.read())
            if found and os.path.exists(os.path.join(runtime_dir, "qj-bench")):
                self.xwayland_display = found.group(1)
        if not self.xwayland_display:
            raise RuntimeError("weston's XWayland did not start")
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QJ_DEVICE")}
        base.update(XDG_RUNTIME_DIR=runtime_dir, QJ_STATS="1")
        self.env = {"wayland": dict(base, WAYLAND_DISPLAY="qj-bench"),
                    "wl-old": dict(base, WAYLAND_DISPLAY="qj-bench"),
                    "wl-copy": dict(base, WAYLAND_DISPLAY="qj-bench", QJ_SHARED_PIXELS="0"),
                    "xwayland": dict(base, DISPLAY=self.xwayland_display, QJ_DEVICE="sdl")}
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processes):
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def compositor_pids(self):
        return [self.weston.pid, child_of(self.weston.pid, "Xwayland")]


SETTLE = 1.0  # for the compositor to let the last run's buffers go


def run_once(weston, binary, path, seconds):
    compositor = weston.compositor_pids()
    # XWayland's memory counts for the X path only: a Wayland run after an X one would
    # count what XWayland let go of meanwhile against itself.
    serving = compositor if path == "xwayland" else compositor[:1]
    time.sleep(SETTLE)
    serving_pss = pss_kib(serving)
    p = subprocess.Popen([binary], env=weston.env[path], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    time.sleep(WARM_UP)
    start = time.monotonic()
    cpu0 = cpu_seconds(p.pid), sum(cpu_seconds(c) for c in compositor)
    time.sleep(seconds)
    cpu1 = cpu_seconds(p.pid), sum(cpu_seconds(c) for c in compositor)
    span = time.monotonic() - start
    rss = peak_rss_kib(p.pid) if p.poll() is None else 0
    system = pss_kib([p.pid]) + pss_kib(serving) - serving_pss if p.poll() is None else 0
    p.send_signal(signal.SIGTERM)
    _, err = p.communicate(timeout=10)
    stats = dict(re.findall(r"(\w+)=([\d.]+)", err.strip().splitlines()[-1] if err.strip() else ""))
    if "fps" not in stats:
        raise RuntimeError(f"{binary} on {path}: no QJ_STATS line in {err!r}")
    frames = float(stats["fps"]) * span
    return {"program": (cpu1[0] - cpu0[0]) / frames, "compositor": (cpu1[1] - cpu0[1]) / frames,
            "fps": float(stats["fps"]), "present_us": float(stats["present_median_us"]), "rss_mib": rss / 1024,
            "system_mib": system / 1024}


CLIENT_CASES = [  # what present_client shows, the rows a frame changes, the displayed frame's size
    (("window", "800x600x32", "40"), WINDOW_PATHS, (800, 600)),
    (("window", "800x600x32", "all"), WINDOW_PATHS, (800, 600)),
    (("full", "640x480x32", "all"), PATHS, OUTPUT),
    (("full", "800x600x16", "all"), PATHS, OUTPUT),
    (("full", "800x600x32", "all"), PATHS, OUTPUT),
    (("full", "1024x768x32", "all"), PATHS, OUTPUT),
]
CLIENT_FRAMES = 240


def run_client(weston, clients, path, args):
    client = clients[path == "wl-old"]
    compositor = weston.compositor_pids()
    before = sum(cpu_seconds(c) for c in compositor)
    out = subprocess.run([client, *args, str(CLIENT_FRAMES)], env=weston.env[path], capture_output=True, text=True,
                         timeout=60)
    after = sum(cpu_seconds(c) for c in compositor)
    figures = dict(re.findall(r"(\w+)=([\d.]+)", out.stdout))
    if "present_cpu_us" not in figures:
        raise RuntimeError(f"present_client {args} on {path}: {out.stdout!r} {out.stderr!r}")
    return float(figures["present_cpu_us"]) * 1e-6, (after - before) / (CLIENT_FRAMES + 30)


def client_table(weston, clients, rounds, extra):
    figures, colds = {}, {}
    for r in range(rounds):
        for args, paths, size in CLIENT_CASES:
            paths = paths + extra
            unit = memcpy_seconds(size[0] * size[1] * 4)
            colds.setdefault(args, []).append(memcpy_cold_seconds(size[0] * size[1] * 4) / unit)
            order = paths[r % len(paths):] + paths[:r % len(paths)]
            for path in order:
                present, compositor = run_client(weston, clients, path, args)
                figures.setdefault((args, path), []).append((present / unit, compositor / unit))
    lines = ["\nThe present alone (present_client): CPU per present in memcpys of the displayed frame, the "
             "compositor's\nover the run beside it (median of the rounds); a cold memcpy in hot ones",
             f"{'shows':26} {'rows':>4} {'path':9} {'present':>8} {'composit.':>9} {'cold / hot':>10}"]
    for args, paths, _ in CLIENT_CASES:
        for path in paths + extra:
            runs = figures[(args, path)]
            lines.append(f"{args[0] + ' ' + args[1]:26} {args[2]:>4} {path:9} "
                         f"{statistics.median(p for p, _ in runs):8.2f} {statistics.median(c for _, c in runs):9.2f} "
                         f"{statistics.median(colds[args]):10.2f}")
    return lines


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build/release/bin"
    client = sys.argv[2] if len(sys.argv) > 2 else ""
    rounds = int(os.environ.get("QJ_BENCH_ROUNDS", "3"))
    seconds = float(os.environ.get("QJ_BENCH_SECONDS", "4"))
    only = os.environ.get("QJ_BENCH_CASE", "")
    old = os.environ.get("QJ_BENCH_OLD", "")
    extra = ("wl-old",) if old else ()
    cases = [c for c in CASES if only in c[0]]
    def paths_of(shows):
        return (WINDOW_PATHS if shows.startswith("window") else PATHS) + extra

    def binary(name, path):
        return os.path.join(old if path == "wl-old" else bin_dir, name)

    results = {(name, path): [] for name, shows, _ in cases for path in paths_of(shows)}
    client_lines = []
    with Weston() as weston:
        print(f"weston {OUTPUT[0]}x{OUTPUT[1]} (x11 backend, pixman) with XWayland {weston.xwayland_display}; "
              f"{rounds} rounds of {seconds:g} s a run")
        for r in range(rounds):
            for name, shows, size in cases:
                unit = memcpy_seconds(size[0] * size[1] * 4)
                cold = memcpy_cold_seconds(size[0] * size[1] * 4)
                paths = paths_of(shows)
                order = paths[r % len(paths):] + paths[:r % len(paths)]
                for path in order:
                    run = run_once(weston, binary(name, path), path, seconds)
                    run["program"] /= unit
                    run["compositor"] /= unit
                    run["unit_us"] = unit * 1e6
                    run["cold"] = cold / unit
                    results[(name, path)].append(run)
        if client and not only:
            client_lines = client_table(weston, (client, os.path.join(old, "present_client")), rounds, extra)

    def median(name, path, key):
        return statistics.median(run[key] for run in results[(name, path)])

    print("\nCPU per presented frame in memcpys of the displayed frame (median of the rounds); the program's "
          "whole run,\nthe compositor weston + XWayland; fps and the present's wall time from QJ_STATS; peak RSS; "
          "the system's\nmemory for the run (Pss of the program and what the processes serving it grew by); a cold "
          "memcpy in hot ones")
    print(f"{'program':13} {'shows':18} {'path':9} {'memcpy us':>9} {'program':>8} {'composit.':>9} {'sum':>6} "
          f"{'fps':>6} {'present us':>10} {'peak RSS MiB':>12} {'system MiB':>10} {'cold / hot':>10}")
    keys = ("unit_us", "program", "compositor", "fps", "present_us", "rss_mib", "system_mib", "cold")
    for name, shows, _ in cases:
        for path in paths_of(shows):
            m = {k: median(name, path, k) for k in keys}
            print(f"{name:13} {shows:18} {path:9} {m['unit_us']:9.0f} {m['program']:8.2f} {m['compositor']:9.2f} "
                  f"{m['program'] + m['compositor']:6.2f} {m['fps']:6.2f} {m['present_us']:10.0f} {m['rss_mib']:12.1f} "
                  f"{m['system_mib']:10.1f} {m['cold']:10.2f}")
    print("\nWayland / XWayland (below 1: the Wayland path takes less; bricks' window drawn in the compositor's"
          " buffers)")
    print(f"{'program':13} {'program CPU':>11} {'compositor':>10} {'sum':>6} {'present':>8} {'peak RSS':>8} "
          f"{'system':>8}")
    for name, _, _ in cases:
        def ratio(key):
            return median(name, "wayland", key) / max(median(name, "xwayland", key), 1e-9)
        total = [(median(name, p, "program") + median(name, p, "compositor")) for p in PATHS]
        print(f"{name:13} {ratio('program'):11.2f} {ratio('compositor'):10.2f} {total[0] / total[1]:6.2f} "
              f"{ratio('present_us'):8.2f} {ratio('rss_mib'):8.2f} {ratio('system_mib'):8.2f}")

    for line in client_lines:
        print(line)


if __name__ == "__main__":
    main()
