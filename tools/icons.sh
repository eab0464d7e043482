#!/usr/bin/env bash
# Makes the icon (256 x 256, the other sizes are made from it at build time) of every program whose manifest asks for a desktop entry, the
# file its manifest names beside it (icon.png): the middle square of its gallery picture
# (docs/gallery/<program>.png, made by tools/gallery.sh from its recorded frames), scaled
# down. The validator, which has no frame of its own, gets a drawn check mark.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/python3 - <<'PYTHON'
import os, sys
from PIL import Image, ImageDraw

sys.path.insert(0, "tools/programs")
import manifests

SIZE = 256
for program in manifests.load():
    if not program["desktopEntry"]:
        continue
    name = program["name"]
    out = os.path.join(program["folder"], program["icon"])
    frame = f"docs/gallery/{name}.png"
    if name == "validator":
        k = SIZE // 128  # the check mark is laid out on 128 x 128
        icon = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
        draw = ImageDraw.Draw(icon)
        draw.rounded_rectangle([16 * k, 8 * k, 112 * k, 120 * k], radius=10 * k, fill=(245, 245, 240),
                               outline=(60, 60, 60), width=4 * k)
        for y in range(28, 64, 12):
            draw.line([32 * k, y * k, 96 * k, y * k], fill=(150, 150, 150), width=4 * k)
        draw.line([36 * k, 86 * k, 56 * k, 104 * k, 96 * k, 64 * k], fill=(0, 150, 60), width=10 * k)
    elif os.path.exists(frame):
        picture = Image.open(frame).convert("RGB")
        side = min(picture.size)
        left, top = (picture.width - side) // 2, (picture.height - side) // 2
        icon = picture.crop((left, top, left + side, top + side)).resize((SIZE, SIZE), Image.LANCZOS)
    else:
        print(f"{name}: no gallery picture yet, no icon")
        continue
    icon.save(out)
    print(f"{name}: {out}")
PYTHON
