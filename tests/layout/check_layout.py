#!/usr/bin/env python3
"""Holds the game's folder order and keeps the platform's backends private.

The game's folders form a line, levelfile, platform <- objects <- behaviour <- DataMod <- render, particles
<- shell <- main.cpp: a header includes only headers of its own folder or of folders to its left
(folders of one rank do not see each other's headers). The .cpp files of objects/ and behaviour/
keep the same order, so the simulation never reaches up into the game around it; other .cpp
files may reach a process-wide object to their right. Nothing
outside source/platform includes the platform's private backend headers, and no public platform
header includes a library that only the backends use.

Usage: check_layout.py SOURCE_DIR      checks the tree, prints each breach, exits 1 on any
       check_layout.py --self-test     checks small made-up trees, one breach each
"""
import os
import re
import sys
import tempfile

RANK = {"levelfile": 0, "platform": 0, "objects": 1, "behaviour": 2, "DataMod": 3, "render": 4, "particles": 4, "shell": 5}
# The .cpp files whose order is held like the headers'.
SIMULATION = ("objects", "behaviour")
BACKEND_LIBRARIES = re.compile(r"^(SDL|epoxy/|GL/|ft2build|freetype/|fontconfig/|stb|EGL/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def breaches(source):
    found = []
    for folder, _, files in os.walk(source):
        rel_folder = os.path.relpath(folder, source)
        parts = rel_folder.split(os.sep)
        top = parts[0]
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            where = os.path.relpath(path, source)
            header = name.endswith(".h")
            in_backend = top == "platform" and len(parts) > 1 and parts[1] == "backend"
            for number, system, target in includes(path):
                spot = f"{where}:{number}: includes {target}"
                if system:
                    if top == "platform" and header and not in_backend and BACKEND_LIBRARIES.match(target):
                        found.append(f"{spot}: a public platform header names a backend library")
                    elif top != "platform" and BACKEND_LIBRARIES.match(target):
                        found.append(f"{spot}: only the platform's backends use this library")
                    continue
                first = target.split("/")[0]
                if target.startswith(("backend/", "platform/backend/")):
                    if not (top == "platform" and (in_backend or not header)):
                        found.append(f"{spot}: backend headers are private to the platform's own sources")
                    continue
                if first not in RANK:
                    continue  # a header of the file's own folder, named without its folder
                if top in ("platform", "levelfile"):
                    if first != top:
                        found.append(f"{spot}: {top} includes nothing of the game")
                    continue
                if rel_folder == "." or (not header and top not in SIMULATION):
                    continue  # these .cpp files and main.cpp may reach process-wide objects to their right
                if first != top and RANK[first] >= RANK.get(top, 99):
                    kind = "header" if header else "source file"
                    found.append(f"{spot}: a {top} {kind} may include only {top} or folders left of it")
    return found


def self_test():
    cases = [
        ("objects/Thing.h", '#include "shell/Game.h"\n', True),
        ("objects/Thing.h", '#include "behaviour/Mover.h"\n', True),
        ("behaviour/Thing.h", '#include "objects/World.h"\n', False),
        ("objects/Thing.cpp", '#include "shell/Game.h"\n', True),
        ("behaviour/Thing.cpp", '#include "render/Camera.h"\n', True),
        ("behaviour/Thing.cpp", '#include "objects/GameObject.h"\n', False),
        ("DataMod/Thing.cpp", '#include "shell/Game.h"\n', False),
        ("render/View.h", '#include "DataMod/Level.h"\n', False),
        ("DataMod/Thing.h", '#include "render/Camera.h"\n', True),
        ("render/View.h", '#include "objects/GameObject.h"\n', False),
        ("render/View.cpp", '#include "shell/Game.h"\n', False),
        ("shell/Game.cpp", '#include "platform/backend/GlDevice.h"\n', True),
        ("platform/Device.h", "#include <SDL2/SDL.h>\n", True),
        ("platform/backend/Gl.h", "#include <epoxy/gl.h>\n", False),
        ("platform/Device.h", '#include "shell/Game.h"\n', True),
        ("platform/Device.h", '#include "backend/GlDevice.h"\n', True),
        ("platform/Device.cpp", '#include "backend/GlDevice.h"\n', False),
        ("shell/Input.h", "#include <SDL2/SDL.h>\n", True),
        ("DataMod/Level.cpp", '#include "levelfile/CmfFile.h"\n', False),
        ("objects/Thing.h", '#include "levelfile/LitFile.h"\n', False),
        ("levelfile/LitFile.h", '#include "platform/Device.h"\n', True),
        ("levelfile/LitFile.cpp", '#include "objects/World.h"\n', True),
        ("platform/Device.h", '#include "levelfile/LitFile.h"\n', True),
    ]
    failures = 0
    for rel, text, breach in cases:
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path))
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            got = bool(breaches(root))
            if got != breach:
                failures += 1
                print(f"self-test: {rel} with {text.strip()}: expected {'a breach' if breach else 'none'}")
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = breaches(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
