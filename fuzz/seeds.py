#!/usr/bin/env python3
"""Writes the seeds of one fuzz target into a folder: the project's own files of that kind, and
those of the shared corpus of real maps when one is given, reshaped into the target's input
layout where it has one. scripts/fuzz starts a run from them; the tests replay every target over
them (fuzz/replay.py).

    fuzz/seeds.py NAME FOLDER [--shared DIR] [--levels DIR] [--csg PROGRAM]
                              [--damaged-meshes PROGRAM]

--levels is the folder of the compiled shipped levels (the level target's seeds, and with their
light files the lit target's; a build folder's game/levels, build/game/levels, the folder of
scripts/play's build, unless given), --csg the compiler that makes levels of the shared maps too, --damaged-meshes
the program that writes the mesh tests' damaged files (the mesh target's earlier findings among
them). Prints how many seeds it wrote; exits non-zero when it wrote none.
"""

import argparse
import glob
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMES = ("csg_map", "csg_wad", "level", "lit", "input_script", "effect", "dds", "mesh")
# A map over 256 KiB takes seconds an input under the sanitizers and is left out.
LARGEST_MAP = 256 * 1024


def compact_wad(data):
    """The same archive with every lump cut to the 24 bytes the reader looks at (name, width,
    height): large archives make slow inputs, and their pixels are never read."""
    if len(data) < 12 or data[:4] != b"WAD3":
        return data
    count, offset = struct.unpack_from("<II", data, 4)
    if offset + count * 32 > len(data):
        return data
    lumps, entries = b"", b""
    for i in range(count):
        entry = bytearray(data[offset + 32 * i: offset + 32 * (i + 1)])
        start = struct.unpack_from("<I", entry, 0)[0]
        head = data[start:start + 24].ljust(24, b"\0")
        struct.pack_into("<III", entry, 0, 12 + len(lumps), 24, 24)
        lumps += head
        entries += bytes(entry)
    return b"WAD3" + struct.pack("<II", count, 12 + len(lumps)) + lumps + entries


def first_texture(data):
    count, offset = struct.unpack_from("<II", data, 4)
    for i in range(count):
        entry = data[offset + 32 * i: offset + 32 * (i + 1)]
        if entry[12] == 0x43:
            return entry[16:32].split(b"\0")[0]
    return b"missing"


def box_brush(low, high, texture):
    """A box brush as editors write it (Valve 220), faces pointing out."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    axes = {"x": "[ 0 1 0 0 ] [ 0 0 -1 0 ]", "y": "[ 1 0 0 0 ] [ 0 0 -1 0 ]", "z": "[ 1 0 0 0 ] [ 0 -1 0 0 ]"}
    faces = [((x0, y0, z0), (x0, y1, z0), (x0, y0, z1), "x"), ((x1, y0, z0), (x1, y0, z1), (x1, y1, z0), "x"),
             ((x0, y0, z0), (x0, y0, z1), (x1, y0, z0), "y"), ((x0, y1, z0), (x1, y1, z0), (x0, y1, z1), "y"),
             ((x0, y0, z0), (x1, y0, z0), (x0, y1, z0), "z"), ((x0, y0, z1), (x0, y1, z1), (x1, y0, z1), "z")]
    lines = ["{"]
    for a, b, c, axis in faces:
        points = " ".join("( %g %g %g )" % p for p in (a, b, c))
        lines.append("%s %s %s 0 1 1" % (points, texture, axes[axis]))
    return "\n".join(lines + ["}"]) + "\n"


def room_maps(texture):
    """Small maps of our own that take the compile past the reader: a sealed room with a player, a
    goal, a mistyped class and a doughnut inside a wall, the same room with a hole in a wall (a
    leak and its point file), and a room of slanted walls."""
    def room(hole):
        walls = [((-16, -16, -16), (272, 272, 0)), ((-16, -16, 128), (272, 272, 144)),
                 ((-16, -16, 0), (0, 272, 128)), ((0, -16, 0), (256, 0, 128)), ((0, 256, 0), (256, 272, 128))]
        if hole:
            walls += [((256, -16, 0), (272, 272, 40)), ((256, -16, 56), (272, 272, 128)),
                      ((256, -16, 40), (272, 120, 56)), ((256, 136, 40), (272, 272, 56))]
        else:
            walls.append(((256, -16, 0), (272, 272, 128)))
        return "".join(box_brush(low, high, texture) for low, high in walls)
    entities = ('{\n"classname" "player_spawn"\n"origin" "128 128 64"\n}\n'
                '{\n"classname" "level_end"\n"origin" "200 200 64"\n}\n'
                '{\n"classname" "turret"\n"origin" "64 64 64"\n}\n'
                '{\n"classname" "coin"\n"origin" "264 128 64"\n}\n')
    world = '{\n"classname" "worldspawn"\n"wad" "fuzz.wad"\n'
    def prism(footprint, z0, z1):
        """An upright prism over a convex footprint given counter-clockwise seen from above."""
        tail = " %s [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n" % texture
        lines = ["{\n"]
        for (ax, ay), (bx, by) in zip(footprint, footprint[1:] + footprint[:1]):
            lines.append("( %g %g %g ) ( %g %g %g ) ( %g %g %g )" % (bx, by, z0, ax, ay, z0, ax, ay, z1) + tail)
        cx, cy = footprint[0]
        lines.append("( %g %g %g ) ( %g %g %g ) ( %g %g %g )" % (cx, cy + 1, z0, cx, cy, z0, cx + 1, cy, z0) + tail)
        lines.append("( %g %g %g ) ( %g %g %g ) ( %g %g %g )" % (cx + 1, cy, z1, cx, cy, z1, cx, cy + 1, z1) + tail)
        return "".join(lines) + "}\n"
    # A diamond of walls at 45 degrees, 24 units thick, around the spawn.
    inner, outer = [(256, 0), (0, 256), (-256, 0), (0, -256)], [(280, 0), (0, 280), (-280, 0), (0, -280)]
    slanted = box_brush((-280, -280, -16), (280, 280, 0), texture) + box_brush((-280, -280, 128), (280, 280, 144), texture)
    for i in range(4):
        j = (i + 1) % 4
        slanted += prism([inner[i], outer[i], outer[j], inner[j]], 0, 128)
    return {"sealed-room": (world + room(False) + "}\n" + entities).encode(),
            "leaking-room": (world + room(True) + "}\n" + entities).encode(),
            "slanted-room": (world + slanted + '}\n{\n"classname" "player_spawn"\n"origin" "0 0 64"\n}\n').encode()}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def small_maps(shared):
    """The project's maps and the shared ones small enough to be quick inputs."""
    maps = sorted(glob.glob(os.path.join(ROOT, "maps", "*.map")))
    if shared:
        maps += sorted(glob.glob(os.path.join(shared, "*", "*.map")))
    return [m for m in maps if os.path.getsize(m) <= LARGEST_MAP]


def wads(shared):
    found = sorted(glob.glob(os.path.join(ROOT, "maps", "*.wad")))
    if shared:
        found += sorted(glob.glob(os.path.join(shared, "*", "*.wad")))
    return found


def small_dds_cube():
    """A small cube of the same layout as the shipped one (edge 4, three levels), for quick
    mutations next to the large file."""
    header = bytearray(124)
    struct.pack_into("<IIIIIII", header, 0, 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, 4, 4, 16, 0, 3)
    struct.pack_into("<IIIIIIII", header, 72, 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    struct.pack_into("<II", header, 104, 0x1008 | 0x400000, 0x200 | 0xFC00)
    texels = bytes(range(256)) * 2
    return b"DDS " + bytes(header) + texels[:6 * (64 + 16 + 4)]


def small_lit_level(corners):
    """A compiled level of one floor polygon with `corners` corners (radius 2, y = 0) and a player,
    and the light file baked for it: a grid of half a world unit a luxel with a spare one all
    round, lit brighter towards +x."""
    def text(s):
        return s.encode() + b"\0"

    def f32(*values):
        return struct.pack("<%df" % len(values), *values)

    points = [(2 * math.cos(2 * math.pi * k / corners), -2 * math.sin(2 * math.pi * k / corners))
              for k in range(corners)]
    polygon = struct.pack("<I", 0) + f32(0, 1, 0, 0) + struct.pack("<I", corners)
    for x, z in points:
        polygon += f32(x, 0, z, x / 2, z / 2)
    level = (b"CMF\x04" + f32(128) + struct.pack("<III", 1, 2, 1) + text("veltrane.wad") + text("floor_metal")
             + text("worldspawn") + struct.pack("<I", 1) + text("wad") + text("veltrane.wad")
             + struct.pack("<I", 1) + polygon
             + text("player_spawn") + struct.pack("<I", 1) + text("origin") + text("64 64 64")
             + struct.pack("<I", 0))
    luxel = 0.5
    side = int(math.ceil(4 / luxel)) + 2
    face = struct.pack("<IIII", 0, 0, side, side) + f32(1 / luxel, 0, 0, 1 + 2 / luxel, 0, 0, 1 / luxel,
                                                         1 + 2 / luxel)
    atlas = b"".join(struct.pack("<3e", 0.1 + 0.05 * i, 0.3, 0.2) for j in range(side) for i in range(side))
    light = (b"VLIT" + struct.pack("<I", 1) + hashlib.sha256(level).digest()
             + struct.pack("<III", side, side, 1) + f32(luxel) + face + atlas)
    return level, light


def level_with_light(level, light):
    """The lit target's input: the level's length, the level, its light file."""
    return struct.pack("<I", len(level)) + level + light


def levels_of_shared_maps(csg, shared, write):
    """The levels csg makes of the small shared maps that compile."""
    with tempfile.TemporaryDirectory(prefix="veltrane-seeds-") as work:
        for map_path in small_maps(shared):
            if not map_path.startswith(os.path.abspath(shared)):
                continue
            for name in os.listdir(work):
                os.remove(os.path.join(work, name))
            for source in [map_path] + glob.glob(os.path.join(os.path.dirname(map_path), "*.wad")):
                shutil.copy(source, work)
            base = os.path.splitext(os.path.basename(map_path))[0]
            done = subprocess.run([csg, base + ".map"], cwd=work, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            if done.returncode == 0 and os.path.isfile(os.path.join(work, base + ".cmf")):
                write("shared-" + base + ".cmf", read(os.path.join(work, base + ".cmf")))


def write_seeds(name, folder, shared=None, levels=None, csg=None, damaged_meshes=None):
    """Fills the folder (emptied first) with the target's seeds; returns how many."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)

    def write(file_name, data):
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)

    def copy_all(pattern):
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            write(os.path.basename(path), read(path))

    if name == "csg_map":
        # Every archive beside the map, merged in turn into the single fuzz.wad the input carries.
        for m in small_maps(shared):
            text = read(m)
            for w in sorted(glob.glob(os.path.join(os.path.dirname(m), "*.wad"))):
                archive = compact_wad(read(w))
                text2 = re.sub(rb'"wad" "[^"]*"', b'"wad" "fuzz.wad"', text, count=1)
                label = os.path.basename(m) + "+" + os.path.basename(w)
                write(label, struct.pack("<I", len(archive)) + archive + text2)
        archive = compact_wad(read(os.path.join(ROOT, "maps", "veltrane.wad")))
        for label, text in room_maps(first_texture(archive).decode(errors="replace")).items():
            write(label + ".map+veltrane.wad", struct.pack("<I", len(archive)) + archive + text)
    elif name == "csg_wad":
        for w in wads(shared):
            archive = compact_wad(read(w))
            label = os.path.basename(os.path.dirname(w)) + "-" + os.path.basename(w)
            write(label, first_texture(archive)[:16] + b"\n" + archive)
            write(label + ".missing", b"no_such_texture\n" + archive)
    elif name == "level":
        for path in sorted(glob.glob(os.path.join(levels or os.path.join(ROOT, "build", "game", "levels"), "*.cmf"))):
            write(os.path.basename(path), read(path))
        if csg and shared:
            levels_of_shared_maps(csg, shared, write)
    elif name == "lit":
        for path in sorted(glob.glob(os.path.join(levels or os.path.join(ROOT, "build", "game", "levels"), "*.cmf"))):
            light = os.path.splitext(path)[0] + ".lit"
            if os.path.isfile(light):
                write(os.path.basename(light), level_with_light(read(path), read(light)))
        for corners in (3, 4, 7):
            write("small-%d.lit" % corners, level_with_light(*small_lit_level(corners)))
    elif name == "input_script":
        copy_all("tests/e2e/scripts/*.txt")
        copy_all("scripts/*.txt")
    elif name == "effect":
        copy_all("game/FX/*.fx")
    elif name == "dds":
        copy_all("game/textures/*.dds")
        write("small_cube.dds", small_dds_cube())
    elif name == "mesh":
        copy_all("game/meshes/*.[Xx]")
        if damaged_meshes:
            subprocess.run([damaged_meshes, folder], check=True)
    return len(os.listdir(folder))


def add_source_arguments(parser):
    """The target's name and where its seeds come from, for write_seeds_from."""
    parser.add_argument("name", choices=NAMES)
    parser.add_argument("--shared")
    parser.add_argument("--levels")
    parser.add_argument("--csg")
    parser.add_argument("--damaged-meshes")


def write_seeds_from(args, folder):
    """write_seeds with the arguments add_source_arguments declared; a shared folder that does not exist counts as none."""
    shared = args.shared if args.shared and os.path.isdir(args.shared) else None
    return write_seeds(args.name, folder, shared, args.levels, args.csg, args.damaged_meshes)


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    add_source_arguments(parser)
    parser.add_argument("folder")
    args = parser.parse_args()
    count = write_seeds_from(args, args.folder)
    print(f"{args.name}: {count} seeds in {args.folder}")
    return 0 if count else 1


if __name__ == "__main__":
    sys.exit(main())
