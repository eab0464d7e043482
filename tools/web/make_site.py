#!/usr/bin/env python3
"""Writes the web collection's pages into SITE: index.html, a gallery of every program with
its picture, what it shows and its keys, and NAME.html for each program built into SITE
(NAME.js and NAME.wasm), with its keys and its on-screen controls; then the web app's
manifest and the service worker that keeps the whole site for offline use, its cache named
after this build. The programs, their pictures, keys and controls come from their
manifests."""
import hashlib
import html
import json
import re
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


def picture_of(name):
    """The gallery's picture of a program: the web page's own (docs/web-gallery/, taken
    from the page where the page shows something the recorder cannot), else the recorder's."""
    for folder in ("web-gallery", "gallery"):
        path = root / "docs" / folder / f"{name}.png"
        if path.exists():
            return path
    return None


programs = [dict(name=m["name"], title=m["title"], description=m["description"], keys=m["keys"],
                 keys_text=manifests.keys_text(m), group=m["group"], output=m["output"]["type"],
                 touch=m["touch"]["controls"], icon=icon_of(m)) for m in manifests.load(root)]


def markup(text):
    """The README's inline code marks as <code>, the rest escaped."""
    parts = text.strip().split("`")
    return "".join(f"<code>{html.escape(p)}</code>" if i % 2 else html.escape(p)
                   for i, p in enumerate(parts))


META = """<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="theme-color" content="#1c1c1c">
"""
LINKS = """<link rel="manifest" href="quickjolt.webmanifest">
<link rel="stylesheet" href="quickjolt-web.css">
"""
HEAD = META + LINKS
# Every page keeps the site for offline use: the worker fetches it once the page has
# started, so as not to slow its first frame.
OFFLINE = """<script>if ("serviceWorker" in navigator) addEventListener("load", () =>
  setTimeout(() => navigator.serviceWorker.register("service-worker.js"), 1000));</script>
"""

PAGE = """<!doctype html>
<html lang="en">
<head>
<title>{name} · Quickjolt</title>
{meta}{program_head}{links}<link rel="icon" href="{icon}">
{extra_head}</head>
<body>
<header><a href="index.html">Quickjolt</a><h1>{name}</h1><p class="keys">{keys}</p><span id="status"></span></header>
<main id="stage"></main>
<script src="quickjolt-fit.js"></script>
<script src="quickjolt-touch.js"></script>
<script src="quickjolt-record.js"></script>
<script src="quickjolt-web.js"></script>
<script>QuickjoltPage.start("{name}", {options});</script>
{offline}</body>
</html>
"""

# The program's code is fetched and compiled from the top of the page's head on (before
# the style sheets, which a script waits for), while the rest of the page loads;
# quickjolt-web.js instantiates it.
PROGRAM_HEAD = """<link rel="preload" href="{name}.js" as="script">
<script>window.qjProgram = WebAssembly.compileStreaming(fetch("{name}.wasm"))
  .catch(() => fetch("{name}.wasm").then(r => r.arrayBuffer()).then(b => WebAssembly.compile(b)));</script>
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
    options = {"console": console, "dialog": p["output"] == "dialog",
               "gallery": pictured if name == "desktopmelt" else [], "touch": p["touch"]}
    (site / f"{name}.html").write_text(PAGE.format(
        name=name, keys=markup(p["keys_text"]), options=json.dumps(options).replace("</", "<\\/"),
        meta=META, links=LINKS, offline=OFFLINE,
        icon=f"icons/{icon_name}" if p["icon"] else "data:,",
        extra_head=XTERM_HEAD if console else "", program_head=PROGRAM_HEAD.format(name=name)))
    picture = picture_of(name)
    image = ""
    if picture:
        shutil.copy(picture, site / "gallery" / picture.name)
        image = f'<img src="gallery/{name}.png" alt="{html.escape(p["description"])}" loading="lazy">'
    keys = "".join(f'<li>{"<kbd>" + markup(k["keys"]) + "</kbd> " if k["keys"] else ""}{markup(k["action"])}</li>'
                   for k in p["keys"])
    cards.append(f'<a href="{name}.html">{image}<h2>{html.escape(p["title"])} <span class="name">{name}</span></h2>'
                 f'<p>{html.escape(p["description"])}.</p><ul class="keys">{keys}</ul></a>')

(site / "index.html").write_text(f"""<!doctype html>
<html lang="en">
<head>
<title>Quickjolt in the browser</title>
{HEAD}<link rel="icon" href="quickjolt-app.svg">
</head>
<body>
<header><h1>Quickjolt</h1><p class="keys">{len(cards)} small programs, running in this page. Pick one.</p></header>
<main class="gallery">
{chr(10).join(cards)}
</main>
{OFFLINE}</body>
</html>
""")

def compact(script):
    """A page script as the site sends it: without its comments and indentation (the
    sources here keep them; none of them holds a string across lines, and a comment after
    code follows two spaces, which no string of theirs holds)."""
    lines = []
    for line in script.splitlines(keepends=True):
        code = line.lstrip()
        if code.startswith("//"):
            continue
        end = code.find("  // ")
        lines.append(code if end < 0 else code[:end] + "\n")
    return "".join(lines)


def compact_style(sheet):
    """The style sheet as the site sends it: without its comments and indentation."""
    sheet = re.sub(r"/\*.*?\*/\n?", "", sheet, flags=re.S)
    return "".join(line.lstrip() for line in sheet.splitlines(keepends=True))


# The page scripts and the style sheet, as the site sends them.
for script in (root / "tools" / "web").glob("quickjolt-*.js"):
    (site / script.name).write_text(compact(script.read_text()))
(site / "quickjolt-web.css").write_text(compact_style((root / "tools" / "web" / "quickjolt-web.css").read_text()))

# The app: its manifest, its icon, and the service worker with every file of the site.
shutil.copy(root / "tools" / "web" / "quickjolt-app.svg", site / "quickjolt-app.svg")
(site / "quickjolt.webmanifest").write_text(json.dumps({
    "name": "Quickjolt", "short_name": "Quickjolt",
    "description": "Small programs running in the page: games, effects, window demos and console programs",
    "start_url": "index.html", "scope": "./", "display": "standalone",
    "background_color": "#111111", "theme_color": "#1c1c1c",
    "icons": [{"src": "quickjolt-app.svg", "sizes": "any", "type": "image/svg+xml", "purpose": "any"}],
}, indent=1) + "\n")
files = sorted(str(f.relative_to(site)) for f in site.rglob("*")
               if f.is_file() and f.name != "service-worker.js")
build = hashlib.sha256()
for f in files:
    build.update(f.encode() + b"\0" + (site / f).read_bytes())
worker = compact((root / "tools" / "web" / "service-worker.js").read_text())
(site / "service-worker.js").write_text(
    worker.replace('"@BUILD@"', json.dumps(build.hexdigest()[:16]))
          .replace('["@FILES@"]', json.dumps(["./"] + files)))
print(f"{site}: index.html and {len(cards)} program pages, build {build.hexdigest()[:16]}")
