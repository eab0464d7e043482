"""Monkey runs of one program under the recorder: random input scripts made from seeds
(the program's own keys, random letters, close, focus changes, the pointer far outside
the window, long and non-ASCII text, odd paths for the file dialog), odd desktop and
console sizes, 600 to 3000 frames a run. A run passes when the recorder exits 0 with
nothing on standard error (so no sanitizer report), within its time, and prints only the
lines it documents, the last one with the program's exit code 0 or "stopped".

    monkey.py QJRECORD PROGRAM GROUP [--runs N] [--seed S] [--keep DIR]

The same seed always makes the same scripts, so a failing run can be replayed: the
failure names the command line, and --keep DIR leaves its script there."""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

SUMMARY = re.compile(rb"^frames=\d+ median_us=\d+ p99_us=\d+ exit=(0|stopped)$")
OUTPUT_LINE = re.compile(rb"^(message .* \| .* \| \d+|caption -?\d+ \| .*|cursor (shown|hidden))$")
RUN_SECONDS = 150

DESKTOPS = ["1920x1080x32", "1x1x32", "640x480x16", "7680x4320x32"]
CONSOLES = ["80x25", "1x1", "2x200", "500x500"]
# Runs of a program whose every frame is the whole desktop (its manifest's monkey
# "desktopSized"): at 7680 x 4320 a frame takes a second or more under the sanitizers, so
# those runs are cut short to keep the sweep in time. A "slow" program's frames cost tens
# of milliseconds under the sanitizers: it gets the fewest frames.
HUGE_DESKTOP_FRAMES = 8

NAMED_KEYS = ["Escape", "Return", "Space", "Backspace", "Tab", "Up", "Down", "Left", "Right"] + \
             ["F%d" % n for n in range(1, 13)]
LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789"
WILD = [-2147483648, -1000000, -1, 0, 1, 409, 410, 599, 600, 799, 800, 1023, 1024, 65535,
        100000, 2147483647]

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "programs"))
import manifests  # noqa: E402


def profile_of(program):
    """What the program listens to, from its manifest's "monkey": `keys` it takes while
    running, `quits` the events that end it, whether a stray key would end it
    (`any_key_quits`), `slow`, `desktop_sized`, and `dialog_runs` (one run for every odd
    path of the file dialog). A program without a manifest is an error, not a default."""
    manifest = manifests.find(program)
    if manifest is None:
        sys.exit("monkey.py: no manifest names %r (program.json beside its source)" % program)
    monkey = manifest["monkey"]
    return {"keys": monkey["keys"], "quits": monkey["quits"], "any_key_quits": monkey["anyKeyQuits"],
            "slow": monkey["slow"], "desktop_sized": monkey["desktopSized"], "dialog_runs": monkey["dialogRuns"]}


def make_fixtures(root):
    """Files and paths for the file dialog that a careless reader trips over."""
    os.makedirs(os.path.join(root, "folder.vx"))
    fixtures = {
        "one-byte.vx": b"x",
        "two-bytes.vx": b";\n",
        "long-line.vx": b"a" * 200000 + b"\n",
        "binary.vx": bytes(range(256)) * 64,
        "crlf.vx": b"PRINT 1\r\n\r\n;c\r\n" * 300,
        "no-end.vx": b"x" * 3000,
        "caf\xc3\xa9 \xe2\x98\x83 | name.vx": b"PRINT \"\xc3\xa9\"\n",
    }
    for name, data in fixtures.items():
        with open(os.path.join(root.encode(), name.encode("utf-8", "surrogateescape")), "wb") as f:
            f.write(data)
    fifo = os.path.join(root, "pipe.vx")
    os.mkfifo(fifo)
    os.symlink("loop-b", os.path.join(root, "loop-a"))
    os.symlink("loop-a", os.path.join(root, "loop-b"))
    unreadable = os.path.join(root, "unreadable.vx")
    with open(unreadable, "wb") as f:
        f.write(b"PRINT 1\n")
    os.chmod(unreadable, 0)
    paths = [os.path.join(root, name) for name in fixtures]
    paths += [fifo, unreadable, os.path.join(root, "folder.vx"), os.path.join(root, "folder.vx") + "/",
              os.path.join(root, "loop-a"), os.path.join(root, "missing.vx"), "/", "/dev/null",
              "/dev/zero", "/dev/full", "/proc/self/maps", "/proc/self/mem", "relative/../x.vx",
              "~/x.vx", "/" + "d" * 255 + "/" + "e" * 3000, " ", "\\\\server\\share\\x.vx"]
    return paths


def random_text(rng):
    """Long, non-ASCII or raw text without line ends (Return is a key of its own)."""
    kind = rng.randrange(5)
    if kind == 0:
        return bytes(rng.randrange(32, 127) for _ in range(rng.randrange(1000, 4000)))
    if kind == 1:
        chars = [chr(rng.choice([rng.randrange(0xA0, 0x100), rng.randrange(0x400, 0x500),
                                 rng.randrange(0x4E00, 0x9FFF), rng.randrange(0x1F300, 0x1F600),
                                 0x301, 0x200D, 0xFEFF]))
                 for _ in range(rng.randrange(1, 900))]
        return "".join(chars).encode("utf-8")[:4000]
    if kind == 2:
        return bytes(rng.choice([b for b in range(1, 256) if b not in (10, 13)])
                     for _ in range(rng.randrange(1, 600)))
    if kind == 3:
        return b""
    return bytes(rng.choice(LETTERS.encode()) for _ in range(rng.randrange(1, 40)))


def random_event(rng, profile, paths):
    """One script event (after the frame number) that leaves the program running: the
    events that end it are placed on their own (make_script)."""
    keys = profile["keys"] + ([] if profile["any_key_quits"] else
                              [rng.choice(LETTERS)] * 3 + [rng.choice(NAMED_KEYS)])
    quitting = {q.split(" ", 1)[1] for q in profile["quits"] if q.split(" ", 1)[0] in ("tap", "down")}
    keys = [k for k in keys if k not in quitting]
    verb = rng.choices(["key", "mouse", "text", "focus", "choose", "cancel"],
                       weights=[8 if keys else 0, 6, 2, 1, 1, 1])[0]
    if verb == "key":
        return "%s %s" % (rng.choice(["tap", "tap", "down", "up"]), rng.choice(keys))
    if verb == "mouse":
        x = rng.choice(WILD) if rng.random() < 0.5 else rng.randrange(0, 1024)
        y = rng.choice(WILD) if rng.random() < 0.5 else rng.randrange(0, 768)
        return "mouse %d %d" % (x, y)
    if verb == "text":
        a_line_ends_it = any(q.startswith("line") for q in profile["quits"])
        word = "type" if a_line_ends_it else rng.choice(["type", "line"])
        return (word + " ").encode() + random_text(rng)
    if verb == "focus":
        return "focus on" if "focus off" in profile["quits"] else rng.choice(["focus off", "focus on"])
    if verb == "choose":
        return b"choose " + os.fsencode(rng.choice(paths))
    return "cancel"


def make_script(rng, profile, paths, frames, quit_at):
    lines = []
    for _ in range(rng.randrange(frames // 20, frames // 4)):
        event = random_event(rng, profile, paths)
        lines.append((rng.randrange(1, frames + 1), event))
    if quit_at and profile["quits"]:
        lines.append((quit_at, rng.choice(profile["quits"])))
    lines.sort(key=lambda entry: entry[0])
    out = bytearray(b"# monkey script\n")
    for frame, event in lines:
        out += b"%d " % frame + (event if isinstance(event, bytes) else event.encode()) + b"\n"
    return bytes(out)


def plan(program, group, profile, runs, seed, failable):
    """The runs of one program: (seed, arguments, quit frame or None); `failable` are the
    operations --fail takes."""
    rng = random.Random("%s/%d" % (program, seed))
    sizes = CONSOLES if group == "console" else DESKTOPS
    frame_counts = [600] if profile["slow"] else [600, 1000, 2000, 3000]
    result = []
    for i in range(runs):
        run_seed = rng.randrange(1 << 32)
        frames = rng.choice(frame_counts)
        size = sizes[i % len(sizes)]
        args = ["--seed", str(run_seed)]
        if group == "console":
            args += ["--console", size]
        else:
            args += ["--desktop", size]
            if size == DESKTOPS[3] and profile["desktop_sized"]:
                frames = HUGE_DESKTOP_FRAMES
        if i % 5 == 1:
            args += ["--tick", str(4294967295 - rng.randrange(20000))]
        if i % 5 == 4:
            args += ["--fail", ",".join(rng.sample(failable, rng.randrange(1, 4)))]
        args += ["--frames", str(frames)]
        quit_at = rng.randrange(frames // 2, frames + 1) if i % 2 else None
        result.append((run_seed, args, quit_at, frames, i % 5 == 2))
    return result


def check(result, command):
    """Why the run failed, or None."""
    problems = []
    # A run that shows no frame (circles drawn off a tiny console) has nothing to animate:
    # the one documented failure a run may end with.
    no_frame = result.returncode == 1 and "--animate" in command and re.fullmatch(
        rb"qjrecord: cannot write the animation: .*: no frame to animate\n", result.stderr)
    if no_frame:
        return None
    if result.returncode != 0:
        problems.append("exit code %d" % result.returncode)
    if result.stderr:
        problems.append("standard error:\n" + result.stderr.decode(errors="replace")[-6000:])
    lines = result.stdout.split(b"\n")
    if lines[-1] != b"" or len(lines) < 2 or not SUMMARY.match(lines[-2]):
        problems.append("last line is not the summary: %r" % lines[-2:])
    for line in lines[:-2]:
        if not OUTPUT_LINE.match(line):
            problems.append("undocumented output line %r" % line[:200])
            break
    if problems:
        return "%s\n  %s" % (" ".join(command), "\n  ".join(problems))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("qjrecord")
    parser.add_argument("program")
    parser.add_argument("group")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep")
    options = parser.parse_args()
    profile = profile_of(options.program)

    work = options.keep or tempfile.mkdtemp(prefix="qj-monkey-%s-" % options.program)
    os.makedirs(work, exist_ok=True)
    shutil.rmtree(os.path.join(work, "files"), ignore_errors=True)
    paths = make_fixtures(os.path.join(work, "files"))
    failures = []
    started = time.monotonic()
    try:
        failable = subprocess.run([options.qjrecord, "--list-failures"], capture_output=True,
                                  check=True).stdout.decode().split()
        runs = plan(options.program, options.group, profile, options.runs, options.seed, failable)
        if profile["dialog_runs"]:
            # One dialog a run: one run for every odd path.
            runs = [(s, ["--seed", str(s), "--frames", "600"], None, 600, False)
                    for s in range(len(paths))]
        for index, (run_seed, args, quit_at, frames, write_frames) in enumerate(runs):
            rng = random.Random(run_seed)
            script_path = os.path.join(work, "run-%d.input" % index)
            if profile["dialog_runs"]:
                script = b"1 " + (b"choose " + os.fsencode(paths[index]) if index % 7 else b"cancel") + b"\n"
            else:
                script = make_script(rng, profile, paths, frames, quit_at)
            with open(script_path, "wb") as f:
                f.write(script)
            command = [options.qjrecord, options.program, "--input", script_path] + args
            if write_frames:
                command += ["--out", os.path.join(work, "frames-%d" % index), "--every", "97",
                            "--animate", os.path.join(work, "frames-%d.webp" % index)]
            run_started = time.monotonic()
            try:
                result = subprocess.run(command, capture_output=True, timeout=RUN_SECONDS)
            except subprocess.TimeoutExpired:
                failures.append("%s\n  no end after %d s" % (" ".join(command), RUN_SECONDS))
                continue
            problem = check(result, command)
            if problem:
                failures.append(problem)
            print("run %d: %s (%.1f s)%s" % (index, " ".join(args), time.monotonic() - run_started,
                                             " FAILED" if problem else ""))
            if write_frames:
                shutil.rmtree(os.path.join(work, "frames-%d" % index), ignore_errors=True)
                if os.path.exists(os.path.join(work, "frames-%d.webp" % index)):
                    os.remove(os.path.join(work, "frames-%d.webp" % index))
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("%s: %d runs in %.1f s" % (options.program, len(runs), time.monotonic() - started))
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
