"""Makes a new program folder GROUP/NAME from tools/program-template/ (see
tools/new-program.sh) and writes the README's tables again. Nothing else is edited: its
manifest makes the program one of the collection."""

import json
import os
import re
import shutil
import sys

import manifests
import readme_tables

TEMPLATES = {"games": "fullscreen", "effects": "fullscreen", "windows": "window", "console": "console"}
# Names the build already gives a target (CMake's own, our tools and libraries).
RESERVED = {"all", "clean", "help", "install", "package", "test", "edit_cache", "rebuild_cache",
            "quickjolt", "qjrecord", "vxcheck", "qjfaces", "validator"}
MAX_NAME = 32


def fail(message):
    print("new-program.sh: " + message, file=sys.stderr)
    sys.exit(2)


def make(name, group, root=manifests.ROOT):
    if group not in TEMPLATES:
        fail(f"GROUP is one of {', '.join(TEMPLATES)}, not {group!r}")
    if not re.fullmatch(r"[a-z][a-z0-9]*", name) or len(name) > MAX_NAME:
        fail(f"NAME is a lower-case word of letters and digits (at most {MAX_NAME}), not {name!r}")
    programs = manifests.load(root)
    if name in RESERVED or any(p["name"] == name for p in programs):
        fail(f"the name {name!r} is taken")
    folder = os.path.join(root, group, name)
    if os.path.exists(folder):
        fail(f"{group}/{name} exists already")

    template = os.path.join(root, "tools", "program-template")
    kind = TEMPLATES[group]
    title = name.capitalize()

    def filled(text):
        return text.replace("@NAME@", name).replace("@TITLE@", title)

    with open(os.path.join(template, kind, "program.json"), encoding="utf-8") as f:
        manifest = json.loads(filled(f.read()))
    manifest.update(name=name, group=group, kind=manifests.KINDS[group],
                    order=max((p["order"] for p in programs), default=0) + 1)

    os.makedirs(folder)
    with open(os.path.join(template, kind, "NAME.cpp"), encoding="utf-8") as f:
        source = filled(f.read())
    with open(os.path.join(folder, name + ".cpp"), "w", encoding="utf-8") as f:
        f.write(source)
    with open(os.path.join(template, "CMakeLists.txt.in"), encoding="utf-8") as f:
        build = filled(f.read())
    with open(os.path.join(folder, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write(build)
    with open(os.path.join(folder, "program.json"), "w", encoding="utf-8") as f:
        f.write(manifests.dumps(manifest))
    if manifest["desktopEntry"]:
        shutil.copy(os.path.join(template, manifest["icon"]), os.path.join(folder, manifest["icon"]))

    readme_tables.main(["readme_tables.py"], root)
    made = sorted(os.listdir(folder))
    print(f"{group}/{name}/: {', '.join(made)}; the README's tables written again")
    print(f"Build it with the rest (cmake --build --preset release) and run build/release/bin/{name};")
    print(f"tell what it is in {group}/{name}/program.json and draw it in {group}/{name}/{name}.cpp.")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: tools/new-program.sh NAME GROUP   (GROUP: %s)" % " | ".join(TEMPLATES), file=sys.stderr)
        sys.exit(2)
    make(sys.argv[1], sys.argv[2])
