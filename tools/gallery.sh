#!/usr/bin/env bash
# Regenerates the gallery for every program the recorder knows (qjrecord --list):
# docs/gallery/<program>.png, the last frame of a run with the frame count, seed and
# input script of its row below (the defaults for a program without a row), and
# docs/gallery/<program>.webp, the animated preview of a run with the same seed and
# script over the row's animation frames, every K-th of them (qjrecord --animate).
# Console frames are drawn as their character cells in the console palette. A preview
# over 2 MB fails the script. QJ_BUILD_DIR picks another build directory (default
# build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

# program       frames  seed  animate  every  script: input events as in qjrecord --input, '|' between lines
gallery_table() {
  cat <<'TABLE'
bricks          150     1     300      2      1 down Left|12 up Left
butterfly       480     1     240      2      1 down Left|40 up Left
starlogo        45      1     240      2
pulseletters    60      1     240      2
plasma          30      1     240      2
orbitblit       160     1     240      2
tvnoise         30      1     168      8
glyphrain       30      1     45       1
zoomtitle       60      1     240      2
twister         60      1     240      2
scroller        200     1     240      2
welcomedots     60      1     240      2      20 down a|21 up a
idledoodle      240     1     360      2      2 mouse 300 150|70 mouse 520 110|150 mouse 430 90|250 mouse 200 300|300 mouse 600 200
desktopmelt     400     1     360      3
dotlogo         2       1     2        1
bannercycle     60      1     24       1
bannerblink     60      1     60       1
consolespin     60      1     180      2
consolestars    60      1     180      1
consolewave     60      1     30       1
TABLE
}
default_frames=60
default_seed=1
default_animate=60
default_every=1
max_preview_bytes=$((2 * 1024 * 1024))

build=${QJ_BUILD_DIR:-build/release}
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target qjrecord -j "$(nproc)" >/dev/null
qjrecord="$build/bin/qjrecord"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/gallery

# Draws a console frame (FRAME.txt and FRAME.attr) as a PNG of coloured character cells.
console_png() {
  /usr/bin/python3 - "$1" "$2" <<'PYTHON'
import sys
from PIL import Image, ImageDraw, ImageFont

base, out = sys.argv[1], sys.argv[2]
palette = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
           (128, 128, 0), (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0),
           (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255)]
with open(base + ".txt", "rb") as f:
    rows = f.read().split(b"\n")[:-1]
with open(base + ".attr") as f:
    attrs = f.read().split("\n")[:-1]
font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 14)
cell_w, cell_h = 9, 17
image = Image.new("RGB", (cell_w * len(rows[0]), cell_h * len(rows)))
draw = ImageDraw.Draw(image)
for r, (chars, attr) in enumerate(zip(rows, attrs)):
    for c, byte in enumerate(chars):
        a = int(attr[2 * c:2 * c + 2], 16)
        x, y = c * cell_w, r * cell_h
        draw.rectangle([x, y, x + cell_w - 1, y + cell_h - 1], fill=palette[a >> 4])
        if byte > 32:
            draw.text((x, y), bytes([byte]).decode("latin-1"), font=font, fill=palette[a & 15])
image.save(out)
PYTHON
}

too_big=()
for program in $("$qjrecord" --list); do
  frames=$default_frames seed=$default_seed animate=$default_animate every=$default_every script=""
  while read -r name row_frames row_seed row_animate row_every row_script; do
    [ "$name" = "$program" ] || continue
    frames=$row_frames seed=$row_seed animate=$row_animate every=$row_every script=$row_script
  done < <(gallery_table)
  out="$work/$program"
  args=("$program" --seed "$seed")
  if [ -n "$script" ]; then
    tr '|' '\n' <<<"$script" >"$work/$program.input"
    args+=(--input "$work/$program.input")
  fi
  summary=$("$qjrecord" "${args[@]}" --frames "$frames" --every "$frames" --out "$out" | tail -n 1)
  last=$(ls "$out" 2>/dev/null | sed -n 's/^\(frame-[0-9]*\)\..*/\1/p' | sort | tail -n 1)
  if [ -z "$last" ]; then
    echo "$program: no frame to show ($summary)"
    continue
  fi
  if [ -f "$out/$last.png" ]; then
    cp "$out/$last.png" "docs/gallery/$program.png"
  else
    console_png "$out/$last" "docs/gallery/$program.png"
  fi
  "$qjrecord" "${args[@]}" --frames "$animate" --every "$every" \
    --animate "docs/gallery/$program.webp" >/dev/null
  bytes=$(stat -c %s "docs/gallery/$program.webp")
  [ "$bytes" -le "$max_preview_bytes" ] || too_big+=("$program")
  echo "$program: docs/gallery/$program.png from $last ($summary), $program.webp of $bytes bytes"
done
if [ ${#too_big[@]} -gt 0 ]; then
  echo "over 2 MB: ${too_big[*]}" >&2
  exit 1
fi
