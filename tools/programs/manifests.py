"""The programs of the collection, read from their manifests (program.json beside each
program's source): every script and test that needs the list of programs or what they
are takes it from here.

    manifests.py list                # one "NAME GROUP FOLDER" line per program, in order
    manifests.py gallery-table       # one "NAME FRAMES SEED ANIMATE EVERY SCRIPT" line per
                                     # program with a gallery run ('|' between script lines)
    manifests.py check               # every manifest complete and valid (exit 1 if not)
"""

import json
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# The groups in the order every listing shows them; validator/ is itself the folder of
# its one program.
GROUPS = ["games", "effects", "windows", "validator", "console"]
KINDS = {"games": "game", "effects": "effect", "windows": "window demo",
         "validator": "contest source validator", "console": "console"}
OUTPUT_TYPES = {"window", "fullscreen", "borderless", "console", "dialog"}
FIELDS = ["name", "group", "kind", "order", "output", "outputText", "caption", "title",
          "description", "shows", "keys", "categories", "desktopEntry", "icon", "monkey",
          "gallery", "web", "touch"]
MONKEY_FIELDS = {"keys": list, "quits": list, "anyKeyQuits": bool, "slow": bool,
                 "desktopSized": bool, "dialogRuns": bool}
GALLERY_FIELDS = ["frames", "seed", "animate", "every"]
# The on-screen controls of a web page and the fields each needs: a held key, the four
# arrows, the system keyboard, a console's input line, the finger as the pointer, a tap
# anywhere for a key, and bytes typed to the terminal.
TOUCH_CONTROLS = {"key": ("label", "key"), "pad": (), "keyboard": (), "line": (), "pointer": (),
                  "tap": ("label", "key"), "terminal": ("label", "bytes")}
WEB_KEY = re.compile(r"^(Key[A-Z]|Digit[0-9]|F[1-9]|F10|Arrow(Up|Down|Left|Right)|Escape|Enter|Space|Backspace|Tab)$")
# Words of the runtime's insides that a user reading a menu or a page does not know.
JARGON = re.compile(r"\b(back buffer|front buffer|blit|surface|sprite system|runtime)\b", re.I)
NAME = re.compile(r"^[a-z][a-z0-9]*$")
CATEGORY = re.compile(r"^[A-Za-z][A-Za-z0-9-]*$")


def manifest_paths(root=ROOT):
    """(folder relative to root, path of its program.json) of every program."""
    found = []
    for group in GROUPS:
        base = os.path.join(root, group)
        if not os.path.isdir(base):
            continue
        if os.path.isfile(os.path.join(base, "program.json")):
            found.append((group, os.path.join(base, "program.json")))
        for entry in sorted(os.listdir(base)):
            path = os.path.join(base, entry, "program.json")
            if os.path.isfile(path):
                found.append((group + "/" + entry, path))
    return found


def load(root=ROOT):
    """Every manifest, each with its "folder" added, in the order listings show them: by
    group, then by "order"."""
    programs = []
    for folder, path in manifest_paths(root):
        with open(path, encoding="utf-8") as f:
            manifest = json.load(f)
        manifest["folder"] = folder
        programs.append(manifest)
    return sorted(programs, key=lambda p: (GROUPS.index(p.get("group", "console"))
                                           if p.get("group") in GROUPS else len(GROUPS),
                                           p.get("order", 0), p.get("name", "")))


def find(name, root=ROOT):
    for program in load(root):
        if program["name"] == name:
            return program
    return None


def dumps(program):
    """A manifest as its file holds it: a field a line, the keys and the touch controls an
    entry a line, the monkey, gallery and web fields a member a line."""
    def value(v):
        return json.dumps(v, ensure_ascii=False)

    fields = []
    for field, v in program.items():
        if field == "folder":
            continue
        if field == "keys":
            inner = ",\n".join("    " + value(entry) for entry in v)
            fields.append(f'  "keys": [\n{inner}\n  ]')
        elif field == "touch" and isinstance(v, dict) and v.get("controls"):
            inner = ",\n".join("    " + value(control) for control in v["controls"])
            fields.append(f'  "touch": {{"controls": [\n{inner}\n  ]}}')
        elif field in ("monkey", "gallery", "web") and isinstance(v, dict):
            inner = ",\n".join(f"    {value(member)}: {value(m)}" for member, m in v.items())
            fields.append(f"  {value(field)}: {{\n{inner}\n  }}")
        else:
            fields.append(f"  {value(field)}: {value(v)}")
    return "{\n" + ",\n".join(fields) + "\n}\n"


def keys_text(program):
    """The keys as one line: each "KEYS ACTION", joined by "; "."""
    return "; ".join(" ".join(part for part in (k["keys"], k["action"]) if part)
                     for k in program["keys"])


def kind_text(program):
    """The kind with the output in words: "game, 800 × 600 window"."""
    return program["kind"] + (", " + program["outputText"] if program["outputText"] else "")


def problems(program, root=ROOT):
    """What is missing or wrong in one manifest, as sentences (none when it is valid)."""
    where = program.get("folder", "?") + "/program.json"
    found = [f"{where}: no field {field!r}" for field in FIELDS if field not in program]
    if found:
        return found
    name, group, folder = program["name"], program["group"], program["folder"]

    def wrong(condition, what):
        if condition:
            found.append(f"{where}: {what}")

    wrong(not isinstance(name, str) or not NAME.match(name), f"name {name!r} is not a plain lower-case word")
    wrong(group not in GROUPS, f"group {group!r} is none of {', '.join(GROUPS)}")
    if found:
        return found
    wrong(folder not in (group + "/" + name, group) or (folder == group) != (group == "validator"),
          f"a {group} program named {name} belongs in {group}/{name}/")
    wrong(program["kind"] != KINDS[group], f"kind {program['kind']!r} is not {KINDS[group]!r}")
    wrong(not isinstance(program["order"], int) or program["order"] < 1, "order is not a whole number from 1")
    wrong(not os.path.isfile(os.path.join(root, folder, "CMakeLists.txt")), "no CMakeLists.txt beside it")

    output = program["output"]
    kind = output.get("type") if isinstance(output, dict) else None
    wrong(kind not in OUTPUT_TYPES, f"output type {kind!r} is none of {', '.join(sorted(OUTPUT_TYPES))}")
    if kind == "window" or (kind == "fullscreen" and not output.get("desktopMode")):
        size = (output.get("width"), output.get("height"))
        wrong(not all(isinstance(v, int) and v > 0 for v in size), "output has no width and height")
        wrong(f"{size[0]} × {size[1]} " not in program["outputText"] + " ",
              f"outputText {program['outputText']!r} does not say {size[0]} × {size[1]}")
    if kind == "fullscreen" and not output.get("desktopMode"):
        wrong(output.get("depth") not in (16, 24, 32), "a full screen's depth is 16, 24 or 32")
        wrong((output.get("depth") == 16) != ("16-bit" in program["outputText"]),
              "outputText and depth disagree about 16 bits")
    wrong(kind == "console" and group != "console", "a console output outside console/")

    for field in ("caption", "outputText", "title", "description", "shows"):
        wrong(not isinstance(program[field], str), f"{field} is not text")
    for field in ("title", "description", "shows"):
        text = program[field] if isinstance(program[field], str) else ""
        wrong(not text.strip(), f"{field} is empty")
        wrong(any(c in text for c in "\n\r\t|"), f"{field} is not one line of plain text")
    description = program["description"] if isinstance(program["description"], str) else ""
    wrong(bool(JARGON.search(description)), f"description {description!r} speaks the runtime's language")
    wrong(len(description) > 100, "description is longer than one line (100 characters)")

    keys = program["keys"]
    wrong(not isinstance(keys, list) or not keys or not all(
        isinstance(k, dict) and set(k) == {"keys", "action"} and all(isinstance(v, str) for v in k.values())
        and (k["keys"] or k["action"]) for k in keys), "keys is not a list of {keys, action} entries")

    categories = program["categories"]
    wrong(not isinstance(categories, list) or not categories or not all(
        isinstance(c, str) and CATEGORY.match(c) for c in categories), "categories are not desktop categories")
    wrong(not isinstance(program["desktopEntry"], bool), "desktopEntry is not true or false")
    if program["desktopEntry"] is True:
        icon = program["icon"]
        wrong(not isinstance(icon, str) or "/" in icon or not icon.endswith(".png"),
              "a desktop entry needs an icon, a PNG beside the manifest")
        wrong(isinstance(icon, str) and not os.path.isfile(os.path.join(root, folder, icon)),
              f"no icon {folder}/{icon}")

    monkey = program["monkey"]
    wrong(not isinstance(monkey, dict) or set(monkey) != set(MONKEY_FIELDS) or not all(
        isinstance(monkey[f], t) for f, t in MONKEY_FIELDS.items()),
        "monkey needs exactly " + ", ".join(MONKEY_FIELDS))

    gallery = program["gallery"]
    if gallery is not None:
        wrong(not isinstance(gallery, dict) or not all(
            isinstance(gallery.get(f), int) and gallery[f] > 0 for f in GALLERY_FIELDS)
            or not isinstance(gallery.get("script"), list), "gallery needs frames, seed, animate, every and script")

    web = program["web"]
    quit_how = web.get("quit") if isinstance(web, dict) else None
    wrong(not isinstance(quit_how, dict) or len(quit_how) != 1 or
          next(iter(quit_how)) not in ("keys", "closeBox", "dialog", "terminal"),
          "web.quit is one of keys, closeBox, dialog or terminal")
    compare = web.get("compare") if isinstance(web, dict) else None
    wrong(compare is not None and not (isinstance(compare, dict) and isinstance(compare.get("frame"), int)
                                       and isinstance(compare.get("script"), list)),
          "web.compare is null or a frame and a script")

    touch = program["touch"]
    controls = touch.get("controls") if isinstance(touch, dict) else None
    wrong(not isinstance(controls, list) or not all(
        isinstance(c, dict) and c.get("type") in TOUCH_CONTROLS and
        all(isinstance(c.get(f), str) and c[f] for f in TOUCH_CONTROLS[c["type"]]) for c in controls),
        "touch.controls is a list of " + ", ".join(sorted(TOUCH_CONTROLS)) + " controls, each with its fields")
    if isinstance(controls, list):
        for c in controls:
            wrong(isinstance(c, dict) and c.get("key") is not None and not WEB_KEY.match(str(c["key"])),
                  f"touch key {c.get('key')!r} is not a key's code (KeyA, Digit1, Escape, ArrowLeft, F1...)")
    return found


def all_problems(root=ROOT):
    """Every manifest's problems, and those of the collection: a name or an order twice."""
    programs = load(root)
    found = [p for program in programs for p in problems(program, root)]
    for field in ("name", "order"):
        values = [program.get(field) for program in programs]
        found += [f"{field} {v!r} is taken by more than one program"
                  for v in sorted({v for v in values if values.count(v) > 1}, key=str)]
    return found


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "list":
        for program in load():
            print(program["name"], program["group"], program["folder"])
    elif command == "gallery-table":
        for program in load():
            gallery = program["gallery"]
            if gallery:
                print(program["name"], *(gallery[f] for f in GALLERY_FIELDS), "|".join(gallery["script"]))
    elif command == "check":
        found = all_problems()
        for problem in found:
            print(problem, file=sys.stderr)
        return 1 if found else 0
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
