#!/usr/bin/env python3
"""Writes the three levels maps/new_level0.map .. new_level2.map.

The levels are designed here in world units, the units the game and its trace speak (1 world unit
= 128 map units, y up), and written as version-220 .MAP text the way a brush editor saves it: class
name first, texture axes on every face, axis-aligned box brushes. The world's (x, y, z) is the
map's (x, z, y): the compiler swaps the last two axes back.

    python3 tools/mapgen/make_maps.py [OUTPUT_FOLDER]

The levels name the archive veltrane.wad, built from maps/textures/*.png with wadgen.

Numbers the layouts are built around: the player's box is 1 x 1.6 x 1 (1 x 1 x 1 crouched) and
stands with its centre 0.8 above the floor; a jump lifts it about 2.87; a fall of more than about
4.1 hurts; it walks 3 units a second. Turrets chase whatever they can see; orbiters fire within
10 units along a clear line; a bomb's blast reaches about one unit.
"""

import os
import sys

WAD_NAME = "veltrane.wad"
SCALE = 128  # map units per world unit
WALL = 0.25  # thickness of walls, world units
# Floors and ceilings are thicker: the long thin strips that a slab shows at its edges are
# polygons too thin for the level index to box, and every query would visit them.
SLAB = 1.0
STAND = 0.8125  # a standing player's centre above the floor (104 map units)

# Texture axes (U, V) in world axes for each outward face direction, chosen so that a face seen
# from outside shows its texture unmirrored: U runs to the viewer's right, V down the wall. The
# game's world is left-handed (x right, y up, z ahead), so the right of a viewer looking along f
# with up u is u x f. Floors read with world +z as "up the picture", ceilings likewise.
WORLD_AXES = {
    "+x": ((0, 0, 1), (0, -1, 0)),
    "-x": ((0, 0, -1), (0, -1, 0)),
    "+z": ((-1, 0, 0), (0, -1, 0)),
    "-z": ((1, 0, 0), (0, -1, 0)),
    "+y": ((1, 0, 0), (0, 0, -1)),
    "-y": ((-1, 0, 0), (0, 0, -1)),
}
OUTWARD = {"+x": (1, 0, 0), "-x": (-1, 0, 0), "+y": (0, 1, 0), "-y": (0, -1, 0), "+z": (0, 0, 1),
           "-z": (0, 0, -1)}


def to_map(p):
    """A world point or direction in map axes (x, z, y)."""
    return (p[0], p[2], p[1])


def map_units(v):
    m = v * SCALE
    assert abs(m - round(m)) < 1e-6, "%r is not on the map grid" % v
    return int(round(m))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


class Brush:
    """An axis-aligned box in world units. `texture` covers every face; `faces` overrides it per
    outward world direction ("+y" is the top, "-y" the underside)."""

    def __init__(self, lo, hi, texture, faces=None):
        assert all(lo[i] < hi[i] for i in range(3)), (lo, hi)
        self.lo, self.hi, self.texture = tuple(lo), tuple(hi), texture
        self.faces = dict(faces or {})

    def face_points(self):
        """Per face: (name, three map-unit corners, texture). Editors list a face's corners so
        that (p0 - p1) x (p2 - p1) points out of the brush, in map axes."""
        lo, hi = [map_units(v) for v in to_map(self.lo)], [map_units(v) for v in to_map(self.hi)]
        for name, outward in OUTWARD.items():
            n = to_map(outward)
            axis = [i for i in range(3) if n[i]][0]
            at = hi[axis] if n[axis] > 0 else lo[axis]
            a, b = [i for i in range(3) if i != axis]
            corners = []
            for ca, cb in ((lo[a], lo[b]), (hi[a], lo[b]), (lo[a], hi[b])):
                p = [0, 0, 0]
                p[axis], p[a], p[b] = at, ca, cb
                corners.append(tuple(p))
            p0, p1, p2 = corners[1], corners[0], corners[2]
            if dot(cross(sub(p0, p1), sub(p2, p1)), n) < 0:
                p0, p2 = p2, p0
            yield name, (p0, p1, p2), self.faces.get(name, self.texture)

    def text(self):
        lines = ["{"]
        for name, points, texture in self.face_points():
            u, v = (to_map(axis) for axis in WORLD_AXES[name])
            pts = " ".join("( %d %d %d )" % p for p in points)
            lines.append("%s %s [ %d %d %d 0 ] [ %d %d %d 0 ] 0 1 1 " % ((pts, texture) + u + v))
        lines.append("}")
        return lines


def box(x0, y0, z0, x1, y1, z1, texture, **faces):
    """A brush from world corners; faces by keyword: top, bottom, east (+x), west (-x),
    north (+z), south (-z)."""
    names = {"top": "+y", "bottom": "-y", "east": "+x", "west": "-x", "north": "+z", "south": "-z"}
    return Brush((x0, y0, z0), (x1, y1, z1), texture, {names[k]: v for k, v in faces.items()})


class Style:
    """The textures of a room."""

    def __init__(self, floor, wall, ceiling, trim="trim_hazard"):
        self.floor, self.wall, self.ceiling, self.trim = floor, wall, ceiling, trim


def wall_run(axis, at, a0, a1, y0, y1, texture, gaps=(), trim="trim_hazard"):
    """A wall across `axis` ("x" or "z") between the two coordinates `at` = (from, to), running
    from a0 to a1 along the other horizontal axis and from y0 to y1, with doorways: each gap
    (b0, b1, top) is open from the floor y0 up to y0 + top (top None: the full height). Lintels
    show the trim texture underneath."""
    brushes = []
    pieces = []
    start = a0
    for b0, b1, top in sorted(gaps):
        if b0 > start:
            pieces.append((start, b0, y0, y1, texture, {}))
        if top is not None and y0 + top < y1:
            pieces.append((b0, b1, y0 + top, y1, texture, {"-y": trim}))
        start = b1
    if a1 > start:
        pieces.append((start, a1, y0, y1, texture, {}))
    lo_t, hi_t = at
    for p0, p1, q0, q1, tex, faces in pieces:
        if axis == "x":  # a wall across x = const, running along z
            brushes.append(Brush((lo_t, q0, p0), (hi_t, q1, p1), tex, faces))
        else:  # a wall across z = const, running along x
            brushes.append(Brush((p0, q0, lo_t), (p1, q1, hi_t), tex, faces))
    return brushes


def room(x0, z0, x1, z1, y0, height, style, doors=None, open_sides=(), wall_textures=None):
    """The open box x0..x1, z0..z1, y0..y0 + height with its floor, ceiling and four walls.
    `doors` maps a side ("west", "east", "south", "north") to its gaps (from, to, top) along that
    wall; sides in `open_sides` get no wall (a neighbouring room's wall closes them).
    `wall_textures` overrides the wall texture per side."""
    doors = doors or {}
    wall_textures = wall_textures or {}
    y1 = y0 + height
    w = WALL
    brushes = [
        Brush((x0 - w, y0 - SLAB, z0 - w), (x1 + w, y0, z1 + w), style.wall, {"+y": style.floor}),
        Brush((x0 - w, y1, z0 - w), (x1 + w, y1 + SLAB, z1 + w), style.wall, {"-y": style.ceiling}),
    ]
    sides = {
        "west": ("x", (x0 - w, x0), z0 - w, z1 + w),
        "east": ("x", (x1, x1 + w), z0 - w, z1 + w),
        "south": ("z", (z0 - w, z0), x0, x1),
        "north": ("z", (z1, z1 + w), x0, x1),
    }
    for side, (axis, at, a0, a1) in sides.items():
        if side in open_sides:
            continue
        brushes += wall_run(axis, at, a0, a1, y0, y1, wall_textures.get(side, style.wall),
                            doors.get(side, ()), style.trim)
    return brushes


def step(x0, z0, x1, z1, y0, height, top="floor_metal", side="trim_hazard"):
    """A block to jump onto (or to take cover behind): a walkable top with hazard-striped sides."""
    return box(x0, y0, z0, x1, y0 + height, z1, side, top=top)


def cover(x, z, y0, width=1.5, depth=1.0, height=1.5):
    """A stack of crates centred on (x, z): cover from a turret's sight."""
    return box(x - width / 2, y0, z - depth / 2, x + width / 2, y0 + height, z + depth / 2, "crate")


def point(classname, x, y, z):
    origin = " ".join(str(int(round(v * SCALE))) for v in to_map((x, y, z)))
    return ["{", '"classname" "%s"' % classname, '"origin" "%s"' % origin, "}"]


def spawn(x, floor, z):
    return point("player_spawn", x, floor + STAND, z)


def doughnut(x, floor, z, lift=0.5):
    return point("coin", x, floor + lift, z)


def goal(x, y, z):
    """The level end at a point (not a floor height): goals hang where only the beam takes you."""
    return point("level_end", x, y, z)


def turret(x, floor, z, lift=STAND):
    """A red turret, by default at the height of a standing player's centre. A turret that does
    not see the player when it wakes heads for the world's origin until the wander timer, which
    all turrets share, gives it a point in front of a wall: the first such point comes after 2.5 s
    for a lone turret, and with several turrets the timer may always pick the same one, leaving
    the others on their way to the origin. Levels 2 and 3 start at the origin, so their turrets
    drift toward the start; the tutorial, 20 units above it, has one turret, started high enough
    that its first drift keeps it in its room."""
    return point("target", x, floor + lift, z)


# Where a player walking into a wall comes to rest: its centre this far from the wall.
WALL_STOP = 0.6035


def guard(x, floor, z):
    """A guard with its orbiters, its centre where a bomb dropped from a standing player's
    centre is one frame later: a player standing right there (for example pressed into the
    corner of a niche) blows the guard and all six orbiters up with one bomb."""
    return point("watcher", x, floor + 0.5234, z)


# ------------------------------------------------------------------------------------------
# Light. lightbake bakes the light entities and the lamp panels (faces textured light_*) into the
# level after csg. Fixtures hang under ceilings and over doorways, above anything a player walks,
# jumps or throws through, so light changes no play. Light values are on the scale other light
# compilers use (300 reaches about nine world units with the default linear falloff).
LIGHT_COLORS = {
    "light_white": (232, 240, 255),
    "light_amber": (255, 170, 80),
    "light_cyan": (80, 215, 255),
    "light_green": (90, 255, 130),
    "light_red": (255, 80, 60),
    "light_violet": (180, 120, 255),
}
FIXTURE = 0.0625  # how far a fixture stands out of its ceiling or wall


def light(x, y, z, color, brightness, **keys):
    """A light entity at a world point; `color` is 0-255 RGB; extra keys as given (delay=2 ...)."""
    entity = point("light", x, y, z)[:-1]
    entity.append('"light" "%d"' % brightness)
    entity.append('"_color" "%d %d %d"' % color)
    for key, value in keys.items():
        entity.append('"%s" "%s"' % (key, value))
    entity.append("}")
    return entity


def ceiling_lamp(x, z, ceiling, lamp="light_white", brightness=230, width=1.0, depth=0.5):
    """A lamp panel flush under a ceiling at height `ceiling`, centred on (x, z), and its light
    three quarters of a unit below (closer, the ceiling round the lamp burns white). Returns
    (brushes, entities)."""
    panel = box(x - width / 2, ceiling - FIXTURE, z - depth / 2, x + width / 2, ceiling,
                z + depth / 2, "trim_hazard", bottom=lamp)
    return [panel], [light(x, ceiling - 0.75, z, LIGHT_COLORS[lamp], brightness)]


def door_lamp(side, along, y, at, lamp, brightness=180):
    """A strip lamp on a wall over a doorway: the wall's room-side face is at `at` on the axis
    across it, `side` the way the face looks into the room ("+x", "-x", "+z", "-z"), centred at
    `along` on the wall at height `y`. Its light shines into the room and through the door below
    it, a colour that marks the way on. Returns (brushes, entities)."""
    w, h = 0.75, 0.125
    sign = 1 if side[0] == "+" else -1
    out = at + sign * FIXTURE
    lo_a, hi_a = sorted((at, out))
    face = {"+x": "east", "-x": "west", "+z": "north", "-z": "south"}[side]
    if side[1] == "x":
        brush = box(lo_a, y, along - w / 2, hi_a, y + h, along + w / 2, "trim_hazard", **{face: lamp})
        where = (at + sign * 0.5, y, along)
    else:
        brush = box(along - w / 2, y, lo_a, along + w / 2, y + h, hi_a, "trim_hazard", **{face: lamp})
        where = (along, y, at + sign * 0.5)
    return [brush], [light(*where, LIGHT_COLORS[lamp], brightness)]


def lights(fixtures, b, e):
    """Adds each (brushes, entities) pair of `fixtures` to the level's brushes and entities."""
    for brushes, entities in fixtures:
        b += brushes
        e += entities


def world_light(minlight, color=(255, 255, 255)):
    """The worldspawn's light keys: dirt in corners, one bounce, and a floor of light."""
    return {"_minlight": str(minlight), "_minlight_color": "%d %d %d" % color, "_dirt": "1",
            "_bounce": "1"}


def level_text(message, brushes, entities, world_keys=None):
    lines = ["// " + message + ": written by tools/mapgen/make_maps.py",
             "{", '"classname" "worldspawn"', '"mapversion" "220"', '"wad" "%s"' % WAD_NAME,
             '"message" "%s"' % message]
    for key, value in (world_keys or {}).items():
        lines.append('"%s" "%s"' % (key, value))
    for brush in brushes:
        lines += brush.text()
    lines.append("}")
    for entity in entities:
        lines += entity
    return "\n".join(lines) + "\n"


# ------------------------------------------------------------------------------------------
# The tutorial. The HUD shows its pages near (15.5, 20.9, -22.3) and (6.2, 20.9, 2.0) and its
# hint near (-24.4, 20.8, -24.1) and (-0.1, 20.9, -13.4): the whole tutorial stands on a floor
# at y = 20 and its rooms pass through those places; the world's origin lies 20 units below it,
# so its turrets start high (see turret()). In play order:
#   A  the start (page 1: moving), lockers ahead          x 10..17,  z -26..-18
#   B  a long walk west over a low step to jump onto       x -27..10, z -26..-22 (hint)
#   D  north along the west end                            x -27..-22, z -22..-8
#   F  east under a low ceiling to crouch through          x -22..-5, z -15..-11
#   E  a room with a doughnut                              x -5..5,   z -18..-8 (hint)
#   G  the weapons hall (page 2): its one easy turret comes for the laser, a guard in a niche of
#      the east wall waits for a bomb                      x -6..16,  z -8..4
#   K  the goal shaft: the gravity wall with doughnuts up to the goal
#                                                          x -4..4,   z 4..14
TUTORIAL_FLOOR = 20.0


def tutorial():
    f = TUTORIAL_FLOOR
    lockers = Style("floor_tiles", "wall_panel", "ceiling_grid")
    concrete = Style("floor_metal", "wall_concrete", "ceiling_grid")
    neon = Style("floor_tiles", "wall_neon", "ceiling_grid")
    b = []
    # A: the lockers 4 units ahead of the start; the way on is the door in the west wall.
    b += room(10, -26, 17, -18, f, 3, lockers, open_sides=("west",))
    # B: the walk, with the step to jump onto halfway; its east wall closes A's west side.
    b += room(-27, -26, 9.75, -22, f, 5, concrete,
              doors={"north": [(-27, -22, None)], "east": [(-25.5, -22.5, 3)]})
    # B's east wall ends at its own north wall; the rest of A's west side, up to A's north wall,
    # is closed here, or A would open onto the void between B and E.
    b.append(Brush((9.75, f, -21.75), (10, f + 3, -17.75), lockers.wall))
    b.append(step(-6, -26, -4, -22, f, 0.75))
    # D: up the west end; the way on is east.
    b += room(-27, -22, -22, -8, f, 5, concrete, open_sides=("south",),
              doors={"east": [(-15, -11, 3)]})
    # F: the crouch: 1.375 high for 5 units, too low for a standing player (1.6).
    b += room(-22, -15, -5, -11, f, 3, concrete, open_sides=("west", "east"))
    b.append(box(-17, f + 1.375, -15, -12, f + 3, -11, "trim_hazard"))
    # E: a breather with a doughnut; the weapons hall is north.
    b += room(-5, -18, 5, -8, f, 5, neon, open_sides=("north",), doors={"west": [(-15, -11, 3)]})
    # G: the weapons hall; its east wall opens onto the guard's niche, its north wall onto K.
    b += room(-6, -8, 16, 4, f, 6, lockers,
              doors={"south": [(-2, 2, 3.5)], "east": [(-2, 2, 3)], "north": [(-1.5, 1.5, 3.5)]})
    b += room(16.25, -2, 19, 2, f, 3, concrete, open_sides=("west",))
    b.append(cover(11, 0, f, width=2, depth=1, height=1.5))
    # K: the goal shaft, ten units high under a green ceiling; its far wall is the one to walk
    # up. Its south wall doubles G's north wall, door and all, and closes the shaft above G.
    goal_shaft = Style("floor_metal", "wall_concrete", "floor_goal")
    b += room(-4, 4.25, 4, 14, f, 10, goal_shaft, doors={"south": [(-1.5, 1.5, 3.5)]},
              wall_textures={"north": "wall_grav"})
    e = [spawn(13.25, f, -22)]
    e += [doughnut(x, f, -24) for x in (4, -2, -12, -20)]
    e += [doughnut(-24.5, f, -16), doughnut(-14.5, f, -13), doughnut(0, f, -13)]
    # The one turret, the laser's lesson, starts high in the hall's corner; the guard waits in
    # its niche for a bomb.
    e += [turret(-4, f, 2, lift=4.5), guard(19 - WALL_STOP, f, 2 - WALL_STOP)]
    e += [doughnut(0, f + 3, 13.5, 0), doughnut(0, f + 5, 13.5, 0)]
    e.append(goal(0, f + 8, 13))
    # Light: cool white panels in every room, amber over each doorway on the way on, green at
    # the goal.
    lights([ceiling_lamp(13.5, -22, f + 3),
            door_lamp("-x", -24, f + 3.25, 9.75, "light_amber"),
            ceiling_lamp(5, -24, f + 5), ceiling_lamp(-2, -24, f + 5), ceiling_lamp(-9, -24, f + 5),
            ceiling_lamp(-16, -24, f + 5), ceiling_lamp(-23, -24, f + 5),
            ceiling_lamp(-24.5, -18, f + 5), ceiling_lamp(-24.5, -11, f + 5),
            door_lamp("-x", -13, f + 3.25, -22, "light_amber"),
            ceiling_lamp(-19.5, -13, f + 3, brightness=160), ceiling_lamp(-8, -13, f + 3, brightness=160),
            ceiling_lamp(-2.5, -13, f + 5, "light_cyan", 220), ceiling_lamp(2.5, -13, f + 5),
            door_lamp("-z", 0, f + 3.75, -8.25, "light_amber"),
            ceiling_lamp(-1, -4, f + 6, brightness=260), ceiling_lamp(9, -4, f + 6, brightness=260),
            ceiling_lamp(4, 1, f + 6, brightness=260),
            door_lamp("-z", 0, f + 3.75, 4, "light_green", 220)], b, e)
    e.append(light(-14.5, f + 1, -13, LIGHT_COLORS["light_amber"], 90))  # under the low ceiling
    e.append(light(17.5, f + 2.5, 0, LIGHT_COLORS["light_red"], 150))
    e.append(light(0, f + 4, 9, LIGHT_COLORS["light_green"], 300))
    e.append(light(0, f + 8, 11, LIGHT_COLORS["light_green"], 200))
    return level_text("Veltrane: the tutorial", b, e, world_light(20, (200, 215, 255)))


# ------------------------------------------------------------------------------------------
# The second level: a turret in the start hall with crates for cover, a hall with a second
# turret, a guard in a niche and doughnuts on a ledge to jump up to, and a shaft whose far
# wall leads up to the goal.
#   S  start                 x -5..5,   z -2..14
#   C  corridor              x -1.5..1.5, z 14..22
#   H  hall                  x -8..12,  z 22..36 (guard niche x -8..-4, z 36..39)
#   R  the goal shaft        x 2..10,   z 36..44, ten high
def second():
    f = 0.0
    metal = Style("floor_metal", "wall_concrete", "ceiling_grid")
    tiles = Style("floor_tiles", "wall_panel", "ceiling_grid")
    b = []
    b += room(-5, -2, 5, 14, f, 5, tiles, doors={"north": [(-1.5, 1.5, 3)]})
    b += [cover(-3, 4, f), cover(3, 7, f), cover(2.5, 10, f, 1.0, 1.0, 1.0)]
    b += room(-1.5, 14.25, 1.5, 22, f, 3, metal, open_sides=("south", "north"))
    b += room(-8, 22, 12, 36, f, 6, metal, doors={"south": [(-1.5, 1.5, 3)],
                                                 "north": [(-8, -4, 3), (4, 8, 4)]})
    b += room(-8, 36.25, -4, 39, f, 3, metal, open_sides=("south",))
    b.append(step(8, 22, 12, 26, f, 1.0))
    b += [cover(-2, 28, f), cover(4, 31, f, 2.0, 1.0, 1.5)]
    goal_shaft = Style("floor_metal", "wall_concrete", "floor_goal")
    b += room(2, 36.25, 10, 44, f, 10, goal_shaft, doors={"south": [(4, 8, 4)]},
              wall_textures={"north": "wall_grav"})
    e = [spawn(0, f, 0), turret(0, f, 3)]
    e += [doughnut(-4, f, 12), doughnut(0, f, 18)]
    e += [doughnut(x, f + 1.0, z) for x, z in ((9, 23), (11, 23), (10, 25))]
    e += [turret(9, f, 33), guard(-8 + WALL_STOP, f, 39 - WALL_STOP)]
    e += [doughnut(6, f + 3, 43.5, 0), doughnut(6, f + 5.5, 43.5, 0)]
    e.append(goal(6, f + 8, 43))
    # Light: sodium amber over a dim industrial floor, red where the guard waits, cyan over each
    # doorway on the way on, green in the goal shaft.
    lights([ceiling_lamp(0, 1, f + 5, "light_amber", 280), ceiling_lamp(0, 6.5, f + 5, "light_amber", 280),
            ceiling_lamp(0, 12, f + 5, "light_amber", 280),
            door_lamp("-z", 0, f + 3.25, 14, "light_cyan"),
            ceiling_lamp(0, 18, f + 3, "light_amber", 160),
            ceiling_lamp(-3, 26, f + 6, "light_amber", 300), ceiling_lamp(6, 26, f + 6, "light_amber", 300),
            ceiling_lamp(-3, 32, f + 6, "light_amber", 300), ceiling_lamp(6, 32, f + 6, "light_amber", 300),
            door_lamp("-z", 6, f + 4.25, 36, "light_green", 220)], b, e)
    e.append(light(-6, f + 2.5, 38, LIGHT_COLORS["light_red"], 150))
    e.append(light(6, f + 4, 40, LIGHT_COLORS["light_green"], 300))
    e.append(light(6, f + 8, 42, LIGHT_COLORS["light_green"], 200))
    return level_text("Veltrane: the shaft", b, e, world_light(10, (255, 200, 150)))


# ------------------------------------------------------------------------------------------
# The third level, the hardest: three turrets and a guard in the first hall, a second guard
# by the door of the goal hall, and a goal that hangs under the middle of that hall's ceiling:
# up the far wall, onto the ceiling, along it.
#   S  start                 x -4..4,   z -2..8
#   C  corridor              x -1.5..1.5, z 8..16
#   H  hall                  x -10..10, z 16..34 (guard niche west x -13..-10, doughnut niche
#                                                 east x 10..13, both z 24..28)
#   G  goal hall             x -6..6,   z 34..46, ten high
def third():
    f = 0.0
    metal = Style("floor_metal", "wall_concrete", "ceiling_grid")
    neon = Style("floor_tiles", "wall_neon", "ceiling_grid")
    b = []
    b += room(-4, -2, 4, 8, f, 4, neon, doors={"north": [(-1.5, 1.5, 3)]})
    b += room(-1.5, 8.25, 1.5, 16, f, 3, metal, open_sides=("south", "north"))
    b += room(-10, 16, 10, 34, f, 6, metal, doors={"south": [(-1.5, 1.5, 3)],
                                                  "west": [(24, 28, 4)], "east": [(24, 28, 4)],
                                                  "north": [(-1.5, 1.5, 4)]})
    b += room(-13, 24, -10.25, 28, f, 4, metal, open_sides=("east",))
    b += room(10.25, 24, 13, 28, f, 4, metal, open_sides=("west",))
    b.append(step(10.25, 24, 11.25, 28, f, 0.75))
    b += [cover(-3, 22, f), cover(3, 22, f), cover(-5, 29, f, 2.0, 1.0, 1.5), cover(5, 29, f, 2.0)]
    b += room(-6, 34.25, 6, 46, f, 10, neon, doors={"south": [(-1.5, 1.5, 4)]},
              wall_textures={"north": "wall_grav"})
    # The goal hangs under a green panel in the middle of the ceiling.
    b.append(box(-1, f + 9.875, 39, 1, f + 10, 41, "wall_concrete", bottom="floor_goal"))
    e = [spawn(0, f, 0)]
    e += [turret(-7, f, 31), turret(7, f, 31), turret(0, f, 32)]
    e += [guard(-13 + WALL_STOP, f, 28 - WALL_STOP)]
    e += [doughnut(12, f, z) for z in (25, 26, 27)]
    e += [doughnut(0, f, 12)]
    e += [guard(6 - WALL_STOP, f, 34.25 + WALL_STOP)]
    e += [doughnut(0, f + 5, 45.5, 0), doughnut(0, f + 9.2, 43, 0)]
    e.append(goal(0, f + 8.5, 40))
    # Light: a dark violet and cyan neon hall, the turrets' end in red, amber over each doorway on
    # the way on, and the goal's green panel lit from below.
    lights([ceiling_lamp(0, 3, f + 4, "light_violet", 240),
            door_lamp("-z", 0, f + 3.25, 8, "light_amber"),
            ceiling_lamp(0, 12, f + 3, "light_cyan", 150),
            ceiling_lamp(-5, 20, f + 6, "light_cyan"), ceiling_lamp(5, 20, f + 6, "light_cyan"),
            ceiling_lamp(0, 26, f + 6, "light_violet", 280),
            ceiling_lamp(-6, 30, f + 6, "light_cyan", 200), ceiling_lamp(6, 30, f + 6, "light_cyan", 200),
            door_lamp("-z", 0, f + 4.25, 34, "light_amber")], b, e)
    e.append(light(0, f + 3, 32.5, LIGHT_COLORS["light_red"], 160))
    e.append(light(-11.5, f + 2.5, 26, LIGHT_COLORS["light_violet"], 120))
    e.append(light(11.5, f + 2.5, 26, LIGHT_COLORS["light_amber"], 120))
    e.append(light(0, f + 4, 38, LIGHT_COLORS["light_violet"], 220))
    e.append(light(0, f + 7.5, 40, LIGHT_COLORS["light_green"], 260))
    e.append(light(0, f + 5, 43, LIGHT_COLORS["light_violet"], 260))
    e += [light(x, f + 3, 38, LIGHT_COLORS["light_cyan"], 160) for x in (-4, 4)]
    e.append(light(4, f + 3, 35.5, LIGHT_COLORS["light_red"], 170))  # the guard by the door
    return level_text("Veltrane: the ceiling", b, e, world_light(12, (170, 150, 255)))


LEVELS = (tutorial, second, third)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "maps")
    if len(sys.argv) > 1:
        out = sys.argv[1]
    for index, make in enumerate(LEVELS):
        path = os.path.join(out, "new_level%d.map" % index)
        with open(path, "w", newline="\n") as f:
            f.write(make())
        print(path)


if __name__ == "__main__":
    main()
