#!/usr/bin/env python3
"""Writes the provisional levels maps/new_level0.map .. new_level2.map.

Each level is a few rooms of axis-aligned box brushes in version-220 .MAP text, laid out the
way a brush editor saves them (class name first, texture axes on every face, a space before
each face line's break), with a player spawn, doughnuts and a level end. Run from anywhere:

    python3 tools/mapgen/mapgen.py

The levels name the archive veltrane.wad, built from maps/textures/*.png with wadgen.
"""

import os
import sys

WAD_NAME = "veltrane.wad"
WALL = 32  # brush thickness of floors, ceilings and walls, in map units

# Valve-220 texture axes for a face by its outward axis: (U axis, V axis). The V axis points
# down the walls so textures stand upright.
AXES = {
    "x": ((0, 1, 0), (0, 0, -1)),
    "y": ((1, 0, 0), (0, 0, -1)),
    "z": ((1, 0, 0), (0, -1, 0)),
}


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Brush:
    """An axis-aligned box. `textures` maps a face name (-x, +x, -y, +y, -z, +z) to a texture;
    faces not named get `texture`."""

    def __init__(self, lo, hi, texture, **textures):
        assert all(lo[i] < hi[i] for i in range(3)), (lo, hi)
        self.lo, self.hi = lo, hi
        self.texture = texture
        self.textures = {k.replace("neg_", "-").replace("pos_", "+"): v for k, v in textures.items()}

    def faces(self):
        (x1, y1, z1), (x2, y2, z2) = self.lo, self.hi
        # Three corners of each face and its outward normal.
        table = [
            ("-x", ((x1, y1, z1), (x1, y2, z1), (x1, y1, z2)), (-1, 0, 0)),
            ("+x", ((x2, y1, z1), (x2, y1, z2), (x2, y2, z1)), (1, 0, 0)),
            ("-y", ((x1, y1, z1), (x1, y1, z2), (x2, y1, z1)), (0, -1, 0)),
            ("+y", ((x1, y2, z1), (x2, y2, z1), (x1, y2, z2)), (0, 1, 0)),
            ("-z", ((x1, y1, z1), (x2, y1, z1), (x1, y2, z1)), (0, 0, -1)),
            ("+z", ((x1, y1, z2), (x1, y2, z2), (x2, y1, z2)), (0, 0, 1)),
        ]
        for name, (p0, p1, p2), outward in table:
            # Editors list a face's points so that (p0 - p1) x (p2 - p1) points out of the brush.
            if dot(cross(sub(p0, p1), sub(p2, p1)), outward) < 0:
                p0, p2 = p2, p0
            assert dot(cross(sub(p0, p1), sub(p2, p1)), outward) > 0
            yield name, (p0, p1, p2), self.textures.get(name, self.texture)

    def text(self):
        lines = ["{"]
        for name, points, texture in self.faces():
            u, v = AXES[name[1]]
            pts = " ".join("( %d %d %d )" % p for p in points)
            lines.append(
                "%s %s [ %d %d %d 0 ] [ %d %d %d 0 ] 0 1 1 " % ((pts, texture) + u + v)
            )
        lines.append("}")
        return lines


def room(x1, y1, x2, y2, floor, height, floor_tex, wall_tex, ceiling_tex, skip=()):
    """Floor, ceiling and four walls around the open box x1..x2, y1..y2, floor..floor+height.
    Walls named in `skip` ("-x", "+x", "-y", "+y") are left out, for the caller to build with
    openings."""
    top = floor + height
    brushes = [
        Brush((x1 - WALL, y1 - WALL, floor - WALL), (x2 + WALL, y2 + WALL, floor), "wall_concrete",
              pos_z=floor_tex),
        Brush((x1 - WALL, y1 - WALL, top), (x2 + WALL, y2 + WALL, top + WALL), "wall_concrete",
              neg_z=ceiling_tex),
    ]
    walls = {
        "-x": ((x1 - WALL, y1 - WALL, floor), (x1, y2 + WALL, top)),
        "+x": ((x2, y1 - WALL, floor), (x2 + WALL, y2 + WALL, top)),
        "-y": ((x1, y1 - WALL, floor), (x2, y1, top)),
        "+y": ((x1, y2, floor), (x2, y2 + WALL, top)),
    }
    for side, (lo, hi) in walls.items():
        if side not in skip:
            brushes.append(Brush(lo, hi, wall_tex))
    return brushes


def wall_x_with_door(x, y1, y2, floor, top, door_y1, door_y2, door_top, tex, lintel_tex):
    """A wall across x = x..x+WALL from y1 to y2 with a doorway door_y1..door_y2 up to door_top."""
    return [
        Brush((x, y1, floor), (x + WALL, door_y1, top), tex),
        Brush((x, door_y2, floor), (x + WALL, y2, top), tex),
        Brush((x, door_y1, door_top), (x + WALL, door_y2, top), lintel_tex),
    ]


def crate(x, y, z, size=64):
    return Brush((x, y, z), (x + size, y + size, z + size), "crate")


def point(classname, origin, **pairs):
    lines = ["{", '"classname" "%s"' % classname]
    for key, value in pairs.items():
        lines.append('"%s" "%s"' % (key, value))
    lines.append('"origin" "%d %d %d"' % origin)
    lines.append("}")
    return lines


def level_text(message, brushes, entities):
    lines = ["{", '"classname" "worldspawn"', '"mapversion" "220"', '"wad" "%s"' % WAD_NAME,
             '"message" "%s"' % message]
    for brush in brushes:
        lines += brush.text()
    lines.append("}")
    for entity in entities:
        lines += entity
    return "\n".join(lines) + "\n"


# The player stands 104 units (0.8 world units) above the floor: the centre of its 1.6-unit
# height. Doughnuts float 64 above the floor, the goal 96.
def spawn(x, y, floor=0):
    return point("player_spawn", (x, y, floor + 104), angle="0")


def doughnut(x, y, floor=0):
    return point("coin", (x, y, floor + 64))


def goal(x, y, floor=0):
    return point("level_end", (x, y, floor + 96))


# The first level's hall stands where its tutorial pages and hint show (the HUD's places are
# fixed in world units): from the start the hint is in sight and F1 shows the first page all
# over the hall. The shift is a whole number of texture widths, so the textures keep their
# alignment.
LEVEL0_SHIFT = (1536, -3328, 2560)


def shifted(brushes, entities, offset):
    """Moves brushes and point entities (their "origin" lines) by offset, in map units."""
    for b in brushes:
        b.lo = tuple(a + o for a, o in zip(b.lo, offset))
        b.hi = tuple(a + o for a, o in zip(b.hi, offset))
    moved = []
    for entity in entities:
        lines = []
        for line in entity:
            if line.startswith('"origin"'):
                x, y, z = (int(v) for v in line.split('"')[3].split())
                line = '"origin" "%d %d %d"' % (x + offset[0], y + offset[1], z + offset[2])
            lines.append(line)
        moved.append(lines)
    return brushes, moved


def level0():
    """One hall: walk past the crates, collect the doughnuts, reach the goal on its plinth."""
    brushes = room(0, 0, 1536, 1024, 0, 384, "floor_tiles", "wall_panel", "ceiling_grid")
    brushes += [crate(448, 192, 0), crate(448, 256, 0), crate(512, 192, 0), crate(480, 224, 64),
                crate(960, 768, 0, 96)]
    # A low plinth under the goal, edged with hazard stripes.
    brushes.append(Brush((1280, 384, 0), (1472, 640, 16), "trim_hazard", pos_z="floor_metal"))
    entities = [spawn(160, 512)]
    entities += [doughnut(x, 512) for x in (384, 576, 768, 960)]
    entities += [doughnut(704, 224), doughnut(704, 800)]
    entities.append(goal(1376, 512, 16))
    # The level fights back: two red turrets, and a guard with its orbiters beyond the crates,
    # more than ten units from the start.
    entities += [point("target", (160, 896, 80)), point("target", (1216, 224, 80)),
                 point("watcher", (1472, 960, 160))]
    brushes, entities = shifted(brushes, entities, LEVEL0_SHIFT)
    return level_text("Veltrane: the hall", brushes, entities)


def level1():
    """Two rooms joined by a doorway; the goal waits in the second."""
    brushes = room(0, 0, 1024, 1024, 0, 384, "floor_tiles", "wall_panel", "ceiling_grid", skip=("+x",))
    brushes += room(1056, 0, 2080, 1024, 0, 384, "floor_metal", "wall_concrete", "ceiling_grid",
                    skip=("-x",))
    brushes += wall_x_with_door(1024, -WALL, 1024 + WALL, 0, 384, 448, 576, 256, "wall_neon", "trim_hazard")
    brushes += [crate(256, 768, 0), crate(1600, 160, 0, 128), crate(1664, 288, 0)]
    entities = [spawn(160, 160)]
    entities += [doughnut(x, 512) for x in (512, 832, 1248, 1472)]
    entities += [doughnut(256, 896), doughnut(1856, 192)]
    entities.append(goal(1888, 864))
    return level_text("Veltrane: two rooms", brushes, entities)


def level2():
    """A low hall and a tall neon chamber, its floor raised by two steps in the doorway."""
    step = 32
    upper = 2 * step
    brushes = room(0, 0, 1280, 768, 0, 320, "floor_metal", "wall_concrete", "ceiling_grid", skip=("+x",))
    brushes += room(1312, -256, 2336, 1024, upper, 448, "floor_tiles", "wall_neon", "ceiling_grid",
                    skip=("-x",))
    # The wall between them runs the full height of the taller room.
    brushes += wall_x_with_door(1280, -256 - WALL, 1024 + WALL, 0, upper + 448, 320, 448, 320,
                                "wall_panel", "trim_hazard")
    # Steps up from the hall through the doorway; the upper room's floor slab ends at the wall.
    brushes.append(Brush((1152, 320, 0), (1312, 448, step), "trim_hazard", pos_z="floor_metal"))
    brushes.append(Brush((1216, 320, step), (1312, 448, upper), "trim_hazard", pos_z="floor_metal"))
    # Pillars in the hall.
    for x in (384, 768):
        for y in (224, 544):
            brushes.append(Brush((x, y, 0), (x + 64, y + 64, 320), "wall_panel"))
    brushes += [crate(1664, 640, upper), crate(1728, 640, upper), crate(1696, 640, upper + 64)]
    entities = [spawn(128, 384)]
    entities += [doughnut(x, 384) for x in (320, 576, 960)]
    entities += [doughnut(576, 128), doughnut(576, 640)]
    entities += [doughnut(x, 384, upper) for x in (1536, 1792)]
    entities.append(goal(2176, -96, upper))
    return level_text("Veltrane: the neon chamber", brushes, entities)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "maps")
    if len(sys.argv) > 1:
        out = sys.argv[1]
    for index, make in enumerate((level0, level1, level2)):
        path = os.path.join(out, "new_level%d.map" % index)
        with open(path, "w", newline="\n") as f:
            f.write(make())
        print(path)


if __name__ == "__main__":
    main()
