#!/usr/bin/env python3
"""Writes the web collection's pages into SITE: index.html, a gallery of every program with
its picture, and NAME.html for each program built into SITE (NAME.js and NAME.wasm), with
its keys. The programs, their kinds, pictures and keys come from their manifests."""
import html
import json
import shutil
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[2]
site = Path(sys.argv[1])
sys.path.insert(0, str(root / "tools" / "programs"))
import manifests  # noqa: E402


def icon_of(program):
    """The program's icon beside its manifest, or None."""
    if not program["desktopEntry"]:
        return None
    path = root / program["folder"] / program["icon"]
    return path if path.exists() else None


programs = [dict(name=m["name"], kind=manifests.kind_text(m), what=m["shows"], keys=manifests.keys_text(m),
                 group=m["group"], icon=icon_of(m)) for m in manifests.load(root)]


def markup(text):
    """The README's inline code marks as <code>, the rest escaped."""
    parts = text.strip().split("`")
    return "".join(f"<code>{html.escape(p)}</code>" if i % 2 else html.escape(p)
                   for i, p in enumerate(parts))


PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{name} · Quickjolt</title>
<link rel="stylesheet" href="quickjolt-web.css">
<link rel="icon" href="{icon}">
{extra_head}</head>
<body>
<header><a href="index.html">Quickjolt</a><h1>{name}</h1><p class="keys">{keys}</p><span id="status"></span></header>
<main id="stage"></main>
<script src="quickjolt-web.js"></script>
<script>QuickjoltPage.start("{name}", {{ console: {console}, gallery: {gallery} }});</script>
</body>
</html>
"""

XTERM_HEAD = ('<link rel="stylesheet" href="xterm/xterm.css">\n'
              '<script src="xterm/xterm.js"></script>\n')

(site / "gallery").mkdir(parents=True, exist_ok=True)
(site / "icons").mkdir(parents=True, exist_ok=True)
# desktopmelt's page draws its desktop from these: the programs that have an icon.
pictured = [p["name"] for p in programs if p["icon"]]
cards = []
for p in programs:
    name = p["name"]
    if not (site / f"{name}.js").exists():
        continue
    console = p["group"] == "console"
    icon_name = f"quickjolt-{name}.png"
    if p["icon"]:
        shutil.copy(p["icon"], site / "icons" / icon_name)
    (site / f"{name}.html").write_text(PAGE.format(
        name=name, keys=markup(p["keys"]), console="true" if console else "false",
        gallery=json.dumps(pictured) if name == "desktopmelt" else "[]",
        icon=f"icons/{icon_name}" if p["icon"] else "data:,",
        extra_head=XTERM_HEAD if console else ""))
    picture = root / "docs" / "gallery" / f"{name}.png"
    image = ""
    if picture.exists():
        shutil.copy(picture, site / "gallery" / picture.name)
        image = f'<img src="gallery/{name}.png" alt="{name}" loading="lazy">'
    cards.append(f'<a href="{name}.html">{image}<h2>{name}</h2><p>{markup(p["kind"])}: '
                 f'{markup(p["what"])}</p></a>')

(site / "index.html").write_text(f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Quickjolt in the browser</title>
<link rel="stylesheet" href="quickjolt-web.css">
<link rel="icon" href="data:,">
</head>
<body>
<header><h1>Quickjolt</h1><p class="keys">{len(cards)} small programs, running in this page. Pick one.</p></header>
<main class="gallery">
{chr(10).join(cards)}
</main>
</body>
</html>
""")
print(f"{site}: index.html and {len(cards)} program pages")
