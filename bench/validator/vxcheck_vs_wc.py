#!/usr/bin/env python3
"""vxcheck beside `wc -l` on generated contest sources of 1 GiB (by default) that pass
category II, so that vxcheck reads them to the end. Two shapes: a program of 100 lines
followed by a sea of comment lines, and 100 very long lines with strings full of ':'.
Prints the best wall time of each over a few runs and vxcheck's peak memory at several
sizes (it must not grow with the file). The files are made under /tmp and removed.

Then the line mixes, each a file of one kind of line that vxcheck reads to the end:
empty lines, one-character lines (';'), 80-character comment lines, comment lines of
1 MiB, and 80-byte lines of bad UTF-8 (which count as empty). For each, vxcheck and
`wc -l` run in turns on the same cached file; the figure is the median over the rounds
of each round's ratio, against the goal of 2 (OVER when a mix misses it; the exit code
is then 1)."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

MiB = 1 << 20

PROGRAM = b"".join(
    b'x%d = x%d + 1 ; step "%d": done\r\n' % (i, i, i) if i % 3 else
    b'Print "line %d: \'ok\'"\r\n' % i
    for i in range(100))


def make_comments(path, size):
    comment = b"; " + b"a comment line of a generated source, with ':' and '\"' in it " + b"\r\n"
    block = comment * (4 * MiB // len(comment))
    with open(path, "wb") as f:
        f.write(PROGRAM)
        written = len(PROGRAM)
        while written + len(block) <= size:
            f.write(block)
            written += len(block)
        rest = (size - written) // len(comment)
        f.write(comment * rest)


def make_long_lines(path, size):
    length = max(size // 100 - 16, 16)
    chunk = b'abc "de:f" gh ' * (MiB // 14)
    with open(path, "wb") as f:
        for i in range(100):
            f.write(b"s%02d = " % i)
            left = length
            while left > len(chunk):
                f.write(chunk)
                left -= len(chunk)
            f.write(b"x" * left + b"\n")


def timed(argv):
    """(seconds, stdout) of one run."""
    start = time.perf_counter()
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit(f"{argv} failed with {p.returncode}")
    return seconds, p.stdout


def best_of_both(first, second, runs):
    """The best time and the output of each command, run by turns so that a busy moment
    of the machine falls on both alike."""
    times = ([], [])
    outs = [None, None]
    for _ in range(runs):
        for k, argv in enumerate((first, second)):
            seconds, out = timed(argv)
            times[k].append(seconds)
            outs[k] = out
    return min(times[0]), outs[0], min(times[1]), outs[1]


def peak_rss_kib(argv):
    """The peak resident memory of one run, through GNU time (a child of this process
    would also count the memory of this one at the fork); None without it."""
    gnu_time = shutil.which("time", path="/usr/bin:/bin")
    if not gnu_time:
        return None
    p = subprocess.run([gnu_time, "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    return int(p.stderr.strip().splitlines()[-1])


MIX_GOAL = 2.0
MIXES = (
    ("empty", b"\n"),
    ("one char", b";\n"),
    ("80 chars", b"; " + b"a comment line of 80 characters, with ':' and '\"' in it".ljust(77, b".") + b"\n"),
    ("1 MiB", b"; " + b"x" * (MiB - 3) + b"\n"),
    ("bad UTF-8", b"a\xff" + b"b" * 77 + b"\n"),
)


def make_mix(path, line, size):
    block = line * max(1, 4 * MiB // len(line))
    with open(path, "wb") as f:
        written = 0
        while written + len(block) <= size:
            f.write(block)
            written += len(block)


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def mixes(vxcheck, size_mib, rounds, directory):
    """The line mixes beside wc -l; True when every mix meets the goal."""
    print(f"\n{'line mix':<12} {'size':>9} {'lines':>11} {'wc -l':>9} {'vxcheck':>9} {'ratio':>6} {'goal':>5}")
    within = True
    for name, line in MIXES:
        fd, path = tempfile.mkstemp(prefix="vxcheck-mix-", suffix=".vx", dir=directory)
        os.close(fd)
        try:
            make_mix(path, line, size_mib * MiB)
            subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
            wc_times, vx_times, ratios = [], [], []
            for _ in range(rounds):
                wc_seconds, wc_out = timed(["wc", "-l", path])
                vx_seconds, vx_out = timed([vxcheck, path])
                wc_times.append(wc_seconds)
                vx_times.append(vx_seconds)
                ratios.append(vx_seconds / wc_seconds)
            lines = int(wc_out.split()[0])
            if f"Lines: {lines}\n" not in vx_out.decode():
                sys.exit(f"vxcheck did not count all {lines} lines of the {name} mix:\n" + vx_out.decode())
            ratio = median(ratios)
            within = within and ratio <= MIX_GOAL
            print(f"{name:<12} {size_mib:>5} MiB {lines:>11} {median(wc_times):>8.3f}s {median(vx_times):>8.3f}s "
                  f"{ratio:>5.2f}x {MIX_GOAL:>4.1f}x{'' if ratio <= MIX_GOAL else '  OVER'}")
        finally:
            os.remove(path)
    return within


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--vxcheck", default="build/release/bin/vxcheck")
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--dir", default="/tmp")
    parser.add_argument("--mix-mib", type=int, default=320, help="size of each line mix")
    parser.add_argument("--rounds", type=int, default=9, help="rounds of the line mixes")
    parser.add_argument("--mixes-only", action="store_true")
    args = parser.parse_args()
    if args.mixes_only:
        return 0 if mixes(args.vxcheck, args.mix_mib, args.rounds, args.dir) else 1

    print(f"{'shape':<12} {'size':>9} {'wc -l':>9} {'vxcheck':>9} {'ratio':>6} {'vxcheck peak RSS':>17}")
    for shape, make in (("comments", make_comments), ("long lines", make_long_lines)):
        for size_mib in sorted({max(args.size_mib // 16, 1), max(args.size_mib // 4, 1), args.size_mib}):
            fd, path = tempfile.mkstemp(prefix="vxcheck-bench-", suffix=".vx", dir=args.dir)
            os.close(fd)
            try:
                make(path, size_mib * MiB)
                # Into the page cache first, for both alike.
                subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
                wc_seconds, wc_out, vx_seconds, vx_out = best_of_both(
                    ["wc", "-l", path], [args.vxcheck, path], args.runs)
                vx_rss = peak_rss_kib([args.vxcheck, path])
                report = vx_out.decode()
                if "PASSED - CATEGORY II." not in report:
                    sys.exit("the generated file did not pass category II:\n" + report)
                lines = int(wc_out.split()[0])
                if f"Lines: {lines}\n" not in report and f"Lines: {lines + 1}\n" not in report:
                    sys.exit(f"vxcheck did not read all {lines} lines:\n" + report)
                print(f"{shape:<12} {size_mib:>5} MiB {wc_seconds:>8.3f}s {vx_seconds:>8.3f}s "
                      f"{vx_seconds / wc_seconds:>5.2f}x {vx_rss if vx_rss else 'n/a':>13} KiB")
            finally:
                os.remove(path)
    return 0 if mixes(args.vxcheck, args.mix_mib, args.rounds, args.dir) else 1


if __name__ == "__main__":
    sys.exit(main())
