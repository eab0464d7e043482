#!/usr/bin/env bash
# Regenerates docs/gallery/<program>.png for every program the recorder knows
# (qjrecord --list): each one is recorded headless with the frame count, seed and input
# script of its row below (the defaults for a program without a row), and its last frame
# becomes its picture. Console frames are drawn as their character cells in the console
# palette. QJ_BUILD_DIR picks another build directory (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

# program       frames  seed  script: input events as in qjrecord --input, '|' between lines
gallery_table() {
  cat <<'TABLE'
bricks          150     1     1 down Left|12 up Left
butterfly       480     1     1 down Left|40 up Left
starlogo        45      1
pulseletters    60      1
plasma          30      1
glyphrain       30      1
zoomtitle       60      1
twister         60      1
scroller        200     1
welcomedots     60      1     20 down a|21 up a
TABLE
}
default_frames=60
default_seed=1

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

for program in $("$qjrecord" --list); do
  frames=$default_frames seed=$default_seed script=""
  while read -r name row_frames row_seed row_script; do
    [ "$name" = "$program" ] || continue
    frames=$row_frames seed=$row_seed script=$row_script
  done < <(gallery_table)
  out="$work/$program"
  args=("$program" --frames "$frames" --every "$frames" --seed "$seed" --out "$out")
  if [ -n "$script" ]; then
    tr '|' '\n' <<<"$script" >"$work/$program.input"
    args+=(--input "$work/$program.input")
  fi
  summary=$("$qjrecord" "${args[@]}" | tail -n 1)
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
  echo "$program: docs/gallery/$program.png from $last ($summary)"
done
