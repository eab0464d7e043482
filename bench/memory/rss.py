"""Resident memory of long runs: every program the recorder knows, recorded headless for
1 000 and for 20 000 frames, side by side. The goal is a 20 000-frame run at most 1 MB
(1024 KiB) above the 1 000-frame run: a program and runtime that keep nothing per frame.

    bench/memory/run.sh            # or: python3 bench/memory/rss.py QJRECORD

Peak resident size, as GNU time reads it from the finished recorder, is what is compared
(not the rusage of a child of this script: that would count the interpreter it was forked
from). A program
that ends by itself or waits for input the script lacks ends both runs early: its frame
counts say so. The programs that wait for a typed line get a script typing one key a
frame (the same script in both runs, so that only what the frames keep differs);
desktopmelt melts a narrow desktop 16384 pixels tall, so that its run lasts, and glyphrain
fills a 640 x 480 desktop, so that 20 000 of its frames take a minute, not ten. Exits 1
when a program grows by more than the goal."""

import re
import subprocess
import sys
import tempfile

SHORT, LONG = 1000, 20000
GOAL_KIB = 1024
SUMMARY = re.compile(r"frames=(\d+) .* exit=(\S+)$")
TYPING = {"bannerstatic", "bannerblink", "consolecircles"}
ARGUMENTS = {"desktopmelt": ["--desktop", "64x16384x32"], "glyphrain": ["--desktop", "640x480x32"]}


def peak_rss(command):
    """(peak resident KiB, last line of standard output) of one run."""
    with tempfile.NamedTemporaryFile("r") as peak:
        result = subprocess.run(["/usr/bin/time", "-o", peak.name, "-f", "%M"] + command,
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("%s ended with %d" % (" ".join(command), result.returncode))
        kib = int(peak.read().split()[-1])
    lines = result.stdout.strip().splitlines()
    return kib, lines[-1] if lines else ""


def main():
    qjrecord = sys.argv[1] if len(sys.argv) > 1 else "build/release/bin/qjrecord"
    programs = subprocess.run([qjrecord, "--list"], capture_output=True, text=True,
                              check=True).stdout.split()
    print("%-16s %13s %11s %11s %10s" % ("program", "frames", "RSS 1k KiB", "RSS 20k KiB", "growth"))
    grown = []
    typing = tempfile.NamedTemporaryFile("w", suffix=".input")
    typing.write("".join("%d type %s\n" % (n, "ab"[n % 2]) for n in range(1, LONG + 2)))
    typing.flush()
    for program in programs:
        args = [qjrecord, program] + ARGUMENTS.get(program, [])
        if program in TYPING:
            args += ["--input", typing.name]
        short_rss, short_line = peak_rss(args + ["--frames", str(SHORT)])
        long_rss, long_line = peak_rss(args + ["--frames", str(LONG)])
        frames = "/".join(m.group(1) if m else "?"
                          for m in (SUMMARY.search(short_line), SUMMARY.search(long_line)))
        growth = long_rss - short_rss
        verdict = "" if growth <= GOAL_KIB else "  over the goal"
        print("%-16s %13s %11d %11d %+10d%s" % (program, frames, short_rss, long_rss, growth, verdict))
        if verdict:
            grown.append(program)
    print("goal: at most %d KiB more after %d frames than after %d: %s" %
          (GOAL_KIB, LONG, SHORT, "met by all" if not grown else "missed by " + ", ".join(grown)))
    return 1 if grown else 0


if __name__ == "__main__":
    sys.exit(main())
