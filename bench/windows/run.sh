#!/usr/bin/env bash
# Builds the window demos' benchmarks in Release and prints their tables: idledoodle's
# frames per second and resident memory headless (windows_bench), then the CPU time that
# dotlogo and a bare AwaitWindowEvent loop (await_idle) take while they wait, each for
# QJ_IDLE_SECONDS (default 5) on a private Xvfb with openbox. The exit code is 1 when a
# goal is missed (under 1 000 frames a second, growing memory, a waiting process above
# 1 % CPU). QJ_BUILD_DIR picks another build directory. Without Xvfb the CPU table is
# skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
seconds=${QJ_IDLE_SECONDS:-5}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target windows_bench await_idle dotlogo -j 2 >/dev/null
status=0
"$build/bench/windows/windows_bench" || status=1

if ! command -v Xvfb >/dev/null; then echo "waiting CPU: skipped: no Xvfb"; exit $status; fi
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
program=
trap 'kill ${program:-} ${wm:-} $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$tmp/display")
unset WAYLAND_DISPLAY
if command -v openbox >/dev/null; then openbox --sm-disable >/dev/null 2>&1 & wm=$!; sleep 1; fi

# User and system time of a process and all its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

hz=$(getconf CLK_TCK)
printf '\n%-22s %10s %10s %8s\n' "waiting under Xvfb" "seconds" "CPU s" "CPU %"
for binary in "$build/bin/dotlogo" "$build/bench/windows/await_idle"; do
  "$binary" >/dev/null 2>&1 &
  program=$!
  sleep 1.5  # start-up: the window opens and its picture is drawn
  before=$(cpu_ticks $program); start=$(date +%s.%N)
  sleep "$seconds"
  after=$(cpu_ticks $program); end=$(date +%s.%N)
  state=$(awk '{ print $3 }' "/proc/$program/stat")
  kill $program; wait $program 2>/dev/null || true
  if [[ $state == Z ]]; then
    printf '%-22s ended before the measurement ended\n' "$(basename "$binary")"
    status=1 program=
    continue
  fi
  program=
  read -r wall cpu percent < <(awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v hz="$hz" \
    'BEGIN { w = e - s; c = (a - b) / hz; printf "%.2f %.2f %.1f\n", w, c, 100 * c / w }')
  over=$(awk -v p="$percent" 'BEGIN { print (p > 1) ? "  OVER" : "" }')
  [[ -n $over ]] && status=1
  printf '%-22s %10s %10s %8s%s\n' "$(basename "$binary")" "$wall" "$cpu" "$percent" "$over"
done
exit $status
