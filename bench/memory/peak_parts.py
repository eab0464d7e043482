"""What a graphical program's peak resident memory is made of, on the same private Xvfb with
openbox as the start-up benchmark: the program's mappings (from /proc/PID/smaps) at the moment
its resident size was highest during its first seconds on the screen, grouped by what they are.

    python3 bench/memory/peak_parts.py BIN_DIR [PROGRAM ...] [--seconds S] [--peer PEER]
                                       [--mappings N]

For each program: VmHWM, then its resident KiB by kind (the heap, other private anonymous
memory, shared memory such as the X server's images, each library's or file's pages) with
the private dirty part, then the N largest single mappings with their addresses and
sizes. BIN_DIR may be given twice as OLD,NEW: each program then runs from both, one after
the other, so that the two columns are measured side by side. --peer adds the SDL2 peer
with the program's own window or screen for comparison."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "startup"))
import startup  # noqa: E402  (the start-up benchmark's server and program list)


def read_smaps(pid):
    """[(name, start, size KiB, {field: KiB})] of every mapping of `pid`."""
    mappings = []
    with open(f"/proc/{pid}/smaps") as smaps:
        current = None
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and ":" not in fields[0]:
                start, end = (int(part, 16) for part in fields[0].split("-"))
                name = " ".join(fields[5:]) if len(fields) > 5 else "[anon]"
                current = (name, start, (end - start) // 1024, {})
                mappings.append(current)
            elif fields[0].endswith(":") and len(fields) >= 2 and fields[1].isdigit():
                current[3][fields[0][:-1]] = int(fields[1])
    return mappings


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        values = {}
        for line in status:
            if line.startswith(("VmRSS:", "VmHWM:")):
                values[line.split(":")[0]] = int(line.split()[1])
    return values


def kind_of(name):
    if name.startswith("/SYSV") or name.startswith("/dev/shm") or name.startswith("/memfd"):
        return "shared memory"
    if name in ("[heap]", "[stack]", "[anon]", "[vvar]", "[vdso]"):
        return name
    return os.path.basename(name.split(" ")[0])


def peak_mappings(server, argv, seconds):
    """(VmHWM KiB, the mappings when VmRSS was highest) of a run of `argv`."""
    process = server.launch(argv)
    best, best_rss, hwm = [], -1, 0
    deadline = time.time() + seconds
    try:
        while time.time() < deadline and process.poll() is None:
            try:
                values = resident_kib(process.pid)
                hwm = max(hwm, values.get("VmHWM", 0))
                if values.get("VmRSS", 0) > best_rss:
                    best_rss = values["VmRSS"]
                    best = read_smaps(process.pid)
            except (OSError, ValueError):
                break
            time.sleep(0.02)
    finally:
        startup.end(process)
    return hwm, best


def summary(mappings):
    """{kind: (Rss, Private_Dirty)} KiB."""
    kinds = {}
    for name, _, _, fields in mappings:
        rss, dirty = kinds.get(kind_of(name), (0, 0))
        kinds[kind_of(name)] = (rss + fields.get("Rss", 0), dirty + fields.get("Private_Dirty", 0))
    return kinds


def print_runs(label_runs, largest):
    """Columns side by side: one per (label, (hwm, mappings))."""
    kinds = {}
    sums = [summary(mappings) for _, (_, mappings) in label_runs]
    for one in sums:
        for kind, (rss, _) in one.items():
            kinds[kind] = max(kinds.get(kind, 0), rss)
    header = "".join(f" {label[:20]:>20}" for label, _ in label_runs)
    print(f"  {'':<34}{header}")
    print(f"  {'VmHWM KiB':<34}" + "".join(f" {hwm:>20}" for _, (hwm, _) in label_runs))
    print(f"  {'Rss at the peak (dirty)':<34}" + "".join(
        f" {sum(r for r, _ in one.values()):>11} ({sum(d for _, d in one.values()):>6})" for one in sums))
    for kind in sorted(kinds, key=lambda k: -kinds[k]):
        if kinds[kind] < 64:
            continue
        cells = "".join(f" {one.get(kind, (0, 0))[0]:>11} ({one.get(kind, (0, 0))[1]:>6})" for one in sums)
        print(f"  {kind[:34]:<34}{cells}")
    for label, (_, mappings) in label_runs:
        print(f"  largest mappings of {label}:")
        for name, start, size, fields in sorted(mappings, key=lambda m: -m[3].get("Rss", 0))[:largest]:
            print(f"    {start:#014x} size {size:>7} rss {fields.get('Rss', 0):>7} dirty "
                  f"{fields.get('Private_Dirty', 0):>7} shared {fields.get('Shared_Clean', 0) + fields.get('Shared_Dirty', 0):>6}  {name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bins")
    parser.add_argument("programs", nargs="*")
    parser.add_argument("--seconds", type=float, default=2.0)
    parser.add_argument("--peer")
    parser.add_argument("--mappings", type=int, default=8)
    options = parser.parse_args()
    bins = options.bins.split(",")
    programs = dict(startup.graphical_programs())
    chosen = options.programs or list(programs)
    with startup.Server() as server:
        for name in chosen:
            print(name)
            runs = [(f"{os.path.basename(os.path.dirname(b.rstrip('/')))}/{name}" if len(bins) > 1 else name,
                     peak_mappings(server, [os.path.join(b, name)], options.seconds)) for b in bins]
            if options.peer:
                runs.append(("peer " + " ".join(programs[name]),
                             peak_mappings(server, [options.peer] + programs[name], options.seconds)))
            print_runs(runs, options.mappings)


if __name__ == "__main__":
    main()
