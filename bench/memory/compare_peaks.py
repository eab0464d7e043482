"""Peak resident memory of every graphical program from two builds side by side, beside the
SDL2 peer, on the start-up benchmark's private Xvfb with openbox: each round runs the peer,
the old program and the new one in turn (the order turning from round to round), and the
medians are compared. A change to the runtime is measured so on a busy machine, where runs
a minute apart see other loads.

    python3 bench/memory/compare_peaks.py OLD_BIN_DIR NEW_BIN_DIR PEER [ROUNDS] [PROGRAM ...]
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "startup"))
import startup  # noqa: E402  (the start-up benchmark's server, program list and peak reading)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    old_bin, new_bin, peer = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    programs = dict(startup.graphical_programs())
    chosen = sys.argv[5:] or list(programs)
    print(f"peak resident memory (VmHWM, 2 s on the screen), medians of {rounds} interleaved rounds")
    print(f"{'program':<12} {'peer MB':>8} {'old MB':>8} {'new MB':>8} {'old/peer':>9} {'new/peer':>9} {'new/old':>8}")
    with startup.Server() as server:
        for name in chosen:
            runs = {"peer": [peer] + programs[name], "old": [os.path.join(old_bin, name)],
                    "new": [os.path.join(new_bin, name)]}
            peaks = {key: [] for key in runs}
            order = list(runs)
            for round_number in range(rounds):
                shift = round_number % len(order)
                for key in order[shift:] + order[:shift]:
                    peaks[key].append(startup.peak_kib(server, runs[key]))
            peer_kib, old_kib, new_kib = (statistics.median(peaks[key]) for key in ("peer", "old", "new"))
            print(f"{name:<12} {peer_kib / 1024:8.1f} {old_kib / 1024:8.1f} {new_kib / 1024:8.1f} "
                  f"{old_kib / peer_kib:9.2f} {new_kib / peer_kib:9.2f} {new_kib / old_kib:8.2f}", flush=True)


if __name__ == "__main__":
    main()
