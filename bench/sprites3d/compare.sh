#!/usr/bin/env bash
# Two builds' 3D-pass benchmarks side by side: runs each build's sprites3d_bench in turns,
# RUNS times on one core, and prints the median of every figure for each (before, after).
# Usage: compare.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [RUNS]
set -euo pipefail
before=$1/bench/sprites3d/sprites3d_bench
after=$2/bench/sprites3d/sprites3d_bench
runs=${3:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 0; i < runs; ++i)); do
  taskset -c 2 "$before" > "$out/before.$i"
  taskset -c 2 "$after" > "$out/after.$i"
done
# The median of each number, place by place, over one build's runs.
medians() {
  awk '{ for (f = 1; f <= NF; ++f) cell[FNR, f] = cell[FNR, f] " " $f; width[FNR] = NF }
       END { for (l = 1; l in width; ++l) { line = "";
               for (f = 1; f <= width[l]; ++f) { n = split(cell[l, f], v, " ");
                 if (v[1] ~ /^[0-9.]+$/) {
                   for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
                   line = line sprintf(" %8s", v[int((n + 1) / 2)]) }
                 else line = line " " v[1] }
               print line } }' "$@"
}
echo "== before ($1), medians of $runs runs"; medians "$out"/before.*
echo "== after ($2)"; medians "$out"/after.*
