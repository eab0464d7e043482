"""Writes the README's tables of programs from the manifests: the program table (between
<!-- programs --> and <!-- /programs -->) and the gallery of previews (between
<!-- gallery --> and <!-- /gallery -->, the programs whose preview docs/gallery/NAME.webp
tools/gallery.sh has made).

    readme_tables.py           # rewrites README.md
    readme_tables.py --check   # exit 1, naming the table, when README.md is not up to date
"""

import os
import sys

import manifests

GALLERY_COLUMNS = 3


def program_table(programs):
    lines = ["| Program | Kind | What it shows | Keys |", "|---|---|---|---|"]
    lines += [f"| `{p['name']}` | {manifests.kind_text(p)} | {p['shows']} | {manifests.keys_text(p)} |"
              for p in programs]
    return lines


def previewed(programs, root):
    return [p["name"] for p in programs
            if p["gallery"] and os.path.isfile(os.path.join(root, "docs", "gallery", p["name"] + ".webp"))]


def gallery_table(programs, root):
    cells = [f"![{name}](docs/gallery/{name}.webp)" for name in previewed(programs, root)]
    cells += [""] * (-len(cells) % GALLERY_COLUMNS)
    lines = ["|" + " |" * GALLERY_COLUMNS, "|" + "---|" * GALLERY_COLUMNS]
    for start in range(0, len(cells), GALLERY_COLUMNS):
        lines.append("| " + " | ".join(cells[start:start + GALLERY_COLUMNS]) + " |")
    return lines


def replaced(text, marker, lines):
    """TEXT with the lines between <!-- MARKER --> and <!-- /MARKER --> replaced."""
    start, end = f"<!-- {marker} -->\n", f"<!-- /{marker} -->"
    if text.count(start) != 1 or text.count(end) != 1 or text.index(start) > text.index(end):
        raise SystemExit(f"README.md: no one pair of {start.strip()} and {end} markers")
    head, rest = text.split(start)
    _, tail = rest.split(end)
    return head + start + "\n".join(lines) + "\n" + end + tail


def generated(text, root):
    programs = manifests.load(root)
    text = replaced(text, "programs", program_table(programs))
    return replaced(text, "gallery", gallery_table(programs, root))


def main(argv, root=manifests.ROOT):
    path = os.path.join(root, "README.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    fresh = generated(text, root)
    if "--check" in argv[1:]:
        if fresh != text:
            print("README.md: the program tables differ from the manifests; "
                  "tools/programs/readme_tables.py rewrites them", file=sys.stderr)
            return 1
        return 0
    if fresh != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(fresh)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
