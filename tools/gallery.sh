#!/usr/bin/env bash
# Regenerates the gallery of every program whose manifest has a gallery run (or only of the
# PROGRAMs named): docs/gallery/<program>.png, the last frame of a run with the manifest's
# frame count, seed and input script, and docs/gallery/<program>.webp, the animated preview
# of a run with the same seed and script over its animation frames, every K-th of them
# (qjrecord --animate). Console frames are drawn as their character cells in the console
# palette. A preview over 2 MB fails the script. Then the README's gallery table is written
# again. QJ_BUILD_DIR picks another build directory (default build/release).
#
#     tools/gallery.sh [PROGRAM...]
set -euo pipefail
cd "$(dirname "$0")/.."

# program frames seed animate every script (input events as in qjrecord --input, '|' between lines)
gallery_table() {
  /usr/bin/python3 tools/programs/manifests.py gallery-table
}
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

for program in "$@"; do
  if ! gallery_table | awk '{ print $1 }' | grep -qx "$program"; then
    echo "gallery.sh: no gallery run for \"$program\" in the manifests" >&2
    exit 2
  fi
done

too_big=()
while read -r program frames seed animate every script; do
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$program"; then
    continue
  fi
  out="$work/$program"
  args=("$program" --seed "$seed")
  if [ -n "$script" ]; then
    tr '|' '\n' <<<"$script" >"$work/$program.input"
    args+=(--input "$work/$program.input")
  fi
  summary=$("$qjrecord" "${args[@]}" --frames "$frames" --every "$frames" --out "$out" </dev/null | tail -n 1)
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
    --animate "docs/gallery/$program.webp" </dev/null >/dev/null
  bytes=$(stat -c %s "docs/gallery/$program.webp")
  [ "$bytes" -le "$max_preview_bytes" ] || too_big+=("$program")
  echo "$program: docs/gallery/$program.png from $last ($summary), $program.webp of $bytes bytes"
done < <(gallery_table)
/usr/bin/python3 tools/programs/readme_tables.py
if [ ${#too_big[@]} -gt 0 ]; then
  echo "over 2 MB: ${too_big[*]}" >&2
  exit 1
fi
