#!/usr/bin/python3
"""Makes the game's object meshes (text .X files in game/meshes/) and their
textures (game/textures/mesh_*.png).

Run from the repository root:  /usr/bin/python3 tools/meshgen/make_meshes.py
(--out-meshes DIR / --out-textures DIR write elsewhere, e.g. for a comparison.)

Sizes are chosen for the scales the game puts on each kind, in world units
where the player stands 1.6 high: the red turret is drawn at 0.01, orbiting
drones at 0.003, guards at 0.3, watchers at 0.1, doughnuts at 0.1, the sphere
at 0.2 (bomb), 2.0 (blast) and 3.0 (goal), doors at 0.1, crates and the
player's cylinder at 1 (the cylinder then stretched to 1.6 high).
Forward, where a model has one, is +z.
"""

import argparse
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import shapes as S  # noqa: E402
import textures  # noqa: E402
from xfile import Material, MeshBuilder, write_x  # noqa: E402

GLOW_CYAN = Material("GlowCyan", (0.45, 0.95, 1.0, 1.0), 40.0, (1.0, 1.0, 1.0),
                     (0.3, 0.8, 0.9), "mesh_glow.png")
DARK_STEEL = Material("DarkSteel", (0.3, 0.32, 0.37, 1.0), 30.0, (0.7, 0.7, 0.75),
                      (0, 0, 0), "mesh_panel.png")


def cylinder():
    """The player's body: 1 wide and 1 high around the origin, so the eye sits at mid height."""
    mb = MeshBuilder("Cylinder")
    body = Material("PlayerBody", (0.55, 0.7, 0.75, 1.0), 20.0, (0.4, 0.4, 0.4),
                    (0, 0, 0), "mesh_panel.png")
    r, h = 0.5, 0.5
    mb.add_part(S.lathe([(r, -h), (r, h)], 32, u_repeat=2.0), body)
    mb.add_part(S.lathe([(r, h), (0.0, h)], 32), body)
    mb.add_part(S.lathe([(0.0, -h), (r, -h)], 32), body)
    return mb


def _ico_directions():
    t = (1 + math.sqrt(5)) / 2
    verts = []
    for a in (-1, 1):
        for b in (-t, t):
            verts += [(0, a, b), (a, b, 0), (b, 0, a)]
    verts = np.array(verts, dtype=float)
    verts /= np.linalg.norm(verts, axis=1, keepdims=True)
    # Face centres: triples of mutually nearest vertices.
    edge = min(np.linalg.norm(verts[0] - v) for v in verts[1:])
    faces = []
    n = len(verts)
    for i in range(n):
        for j in range(i + 1, n):
            for k in range(j + 1, n):
                if all(abs(np.linalg.norm(verts[p] - verts[q]) - edge) < 1e-6
                       for p, q in ((i, j), (j, k), (i, k))):
                    c = verts[i] + verts[j] + verts[k]
                    faces.append(c / np.linalg.norm(c))
    return verts, np.array(faces)


def spikyball():
    """The red turret: an armoured ball with 32 steel spikes, 96 across."""
    mb = MeshBuilder("SpikyBall")
    shell = Material("TurretShell", (0.85, 0.12, 0.08, 1.0), 24.0, (0.6, 0.5, 0.5),
                     (0.1, 0.0, 0.0), "mesh_spiky.png")
    spike = Material("TurretSpike", (0.55, 0.55, 0.6, 1.0), 50.0, (0.9, 0.9, 0.9),
                     (0, 0, 0), "mesh_panel.png")
    mb.add_part(S.sphere(28.0, 32, 16, u_repeat=3.0, v_repeat=2.0), shell)
    long_dirs, short_dirs = _ico_directions()
    for dirs, length, base in ((long_dirs, 48.0, 7.0), (short_dirs, 40.0, 6.0)):
        for d in dirs:
            part = S.cone(base, length - 22.0, 10, base_y=22.0)
            mb.add_part(part, spike, S.align_y_to(d))
    return mb


def btarget():
    """An orbiting drone: blue core, glowing ring in the xz plane, antennas up and down."""
    mb = MeshBuilder("BlueTarget")
    core = Material("DroneCore", (0.15, 0.35, 0.95, 1.0), 30.0, (0.7, 0.7, 0.8),
                    (0.0, 0.05, 0.2), "mesh_btarget.png")
    mb.add_part(S.sphere(20.0, 24, 12, u_repeat=2.0), core)
    mb.add_part(S.torus(31.0, 4.5, 40, 12), GLOW_CYAN, S.rot_x(math.pi / 2))
    # Spokes tie the ring to the core.
    for k in range(4):
        spoke = S.lathe([(2.2, 16.0), (2.2, 29.0)], 8)
        mb.add_part(spoke, DARK_STEEL, S.rot_z(math.pi / 2) @ S.rot_y(k * math.pi / 2 + math.pi / 4))
    for sign in (1, -1):
        mast = S.lathe([(3.0, 17.0), (1.2, 33.0), (1.2, 33.0), (3.2, 33.0), (0.0, 38.0)], 8)
        mb.add_part(mast, DARK_STEEL, S.scale((1, sign, 1)))
    return mb


def guard():
    """The shielded guard: a hovering armoured sentinel 3.1 high, visor and chest light toward +z."""
    mb = MeshBuilder("Guard")
    armour = Material("GuardArmour", (0.18, 0.32, 0.85, 1.0), 30.0, (0.6, 0.6, 0.7),
                      (0, 0, 0.1), "mesh_guard.png")
    body = [(0.0, -1.5), (0.3, -1.45), (0.55, -1.1), (0.7, -0.45), (0.76, 0.15),
            (0.7, 0.55), (0.5, 0.78), (0.0, 0.82)]
    mb.add_part(S.lathe(body, 28, u_repeat=2.0), armour)
    neck = S.lathe([(0.22, 0.7), (0.22, 0.85)], 12)
    mb.add_part(neck, DARK_STEEL)
    head_y = 1.15
    mb.add_part(S.sphere(0.42, 24, 12), armour, S.translate((0, head_y, 0)))
    # Visor band over the front of the head; rims close it against the sphere.
    a = math.radians(70)
    y0, y1, R = head_y - 0.08, head_y + 0.1, 0.45
    r_in0 = math.sqrt(0.42 ** 2 - 0.08 ** 2) - 0.01
    r_in1 = math.sqrt(0.42 ** 2 - 0.1 ** 2) - 0.01
    mb.add_part(S.lathe([(R, y0), (R, y1)], 16, -a, a), GLOW_CYAN)
    mb.add_part(S.lathe([(R, y1), (r_in1, y1)], 16, -a, a), DARK_STEEL)
    mb.add_part(S.lathe([(r_in0, y0), (R, y0)], 16, -a, a), DARK_STEEL)
    for side in (-1, 1):
        ang = side * a
        s, c = math.sin(ang), math.cos(ang)
        t = (c * side, 0.0, -s * side)   # tangent pointing past the end of the band
        pts = [(r * s, y, r * c) for r, y in ((r_in0, y0), (R, y0), (R, y1), (r_in1, y1))]
        mb.add_part(S.quad(*pts, t), DARK_STEEL)
    # Shoulders, arms hanging down to shield emitters.
    for side in (-1, 1):
        mb.add_part(S.sphere(0.32, 16, 8), armour, S.translate((side * 0.85, 0.45, 0)))
        arm = S.lathe([(0.0, -0.62), (0.13, -0.6), (0.16, 0.0), (0.2, 0.35), (0.0, 0.4)], 12)
        mb.add_part(arm, DARK_STEEL, S.translate((side * 0.95, 0.0, 0)))
        mb.add_part(S.sphere(0.17, 12, 6), GLOW_CYAN, S.translate((side * 0.95, -0.7, 0)))
    # Shield generator ring round the waist and a chest light facing forward.
    mb.add_part(S.torus(0.76, 0.07, 40, 8), GLOW_CYAN,
                S.rot_x(math.pi / 2) @ S.translate((0, -0.3, 0)))
    chest = S.sphere(0.12, 12, 6)
    mb.add_part(chest, GLOW_CYAN, S.scale((1.0, 1.0, 0.5)) @ S.translate((0, 0.3, 0.72)))
    return mb


def watcher():
    """A flying eye, 3 across: gunmetal ball, glowing lens and pupil toward +z, four tail fins."""
    mb = MeshBuilder("Watcher")
    shell = Material("WatcherShell", (0.42, 0.44, 0.5, 1.0), 40.0, (0.8, 0.8, 0.8),
                     (0, 0, 0), "mesh_watcher.png")
    lens = Material("WatcherLens", (1.0, 0.8, 0.2, 1.0), 60.0, (1.0, 1.0, 1.0),
                    (0.8, 0.55, 0.1), "mesh_glow.png")
    pupil = Material("WatcherPupil", (0.05, 0.05, 0.06, 1.0), 80.0, (1.0, 1.0, 1.0),
                     (0, 0, 0), "mesh_glow.png")
    mb.add_part(S.sphere(1.0, 24, 12, u_repeat=2.0), shell)
    mb.add_part(S.sphere(0.55, 20, 10), lens, S.translate((0, 0, 0.6)))
    mb.add_part(S.sphere(0.22, 12, 6), pupil, S.scale((1, 1, 0.6)) @ S.translate((0, 0, 1.1)))
    mb.add_part(S.torus(0.62, 0.09, 32, 8), DARK_STEEL, S.translate((0, 0, 0.78)))
    for k in range(4):
        # Swept tail fins, their roots buried in the shell.
        fin = S.prism([(0.5, -0.2), (1.2, -1.2), (1.1, -1.4), (0.4, -1.05)], 0.045)
        mb.add_part(fin, shell, S.rot_z(k * math.pi / 2 + math.pi / 4))
    return mb


def coin():
    """The doughnut, standing in the xy plane so its spin about y shows; icing on the +z face.

    About 4.2 across and 1.2 thick, 0.42 x 0.12 at the doughnut scale.
    """
    mb = MeshBuilder("Doughnut")
    dough_mat = Material("Dough", (0.9, 0.6, 0.3, 1.0), 8.0, (0.15, 0.12, 0.1),
                         (0, 0, 0), "mesh_dough.png")
    icing_mat = Material("Icing", (1.0, 0.55, 0.78, 1.0), 60.0, (0.9, 0.9, 0.9),
                         (0.1, 0.02, 0.05), "mesh_icing.png")
    R, r, thick = 1.5, 0.55, 0.07
    mb.add_part(S.torus(R, r, 48, 24, u_repeat=4.0), dough_mat)

    def outer_reach(theta):
        # Drips hang over the outer edge; the inner edge is left straight.
        drips = np.sin(5 * theta + 0.7) + 0.6 * np.sin(9 * theta + 2.1)
        return math.radians(8.0 + 14.0 * max(0.0, float(drips)))

    inner_reach = math.radians(12.0)
    nu, nv = 96, 16

    def phi_at(theta, v):
        return -outer_reach(theta) + (math.pi + inner_reach + outer_reach(theta)) * v

    def top(u, v):
        theta = 2 * math.pi * u
        p, n = S.torus_point(R, r + thick, theta, phi_at(theta, v))
        return p, n, (6.0 * u, v)

    mb.add_part(S.grid(top, nu, nv), icing_mat)
    for v_edge, sign in ((0.0, -1.0), (1.0, 1.0)):
        def wall(u, w, v_edge=v_edge, sign=sign):
            theta = 2 * math.pi * u
            phi = phi_at(theta, v_edge)
            p, _ = S.torus_point(R, r + thick * w, theta, phi)
            # Out of the icing along the tube: the direction of growing phi, signed.
            t = (-math.sin(phi) * math.cos(theta), -math.sin(phi) * math.sin(theta), math.cos(phi))
            return p, tuple(sign * c for c in t), (6.0 * u, v_edge)
        mb.add_part(S.grid(wall, nu, 1), icing_mat)
    return mb


def sphere():
    """Bomb, blast and goal share it: 1 across."""
    mb = MeshBuilder("Sphere")
    mat = Material("SphereSkin", (0.75, 0.75, 0.78, 1.0), 40.0, (0.8, 0.8, 0.8),
                   (0, 0, 0), "mesh_sphere.png")
    mb.add_part(S.sphere(0.5, 32, 16), mat)
    return mb


def door():
    """A door leaf on a hinge along the x axis through the origin.

    x runs 0..20 along the hinge (the door's height once a mount turns x upward),
    z runs 0..12 from the hinge to the free edge, y is the 1.2 thickness.
    At the door scale of 0.1 that is 2.0 high, 1.2 wide and 0.12 thick.
    """
    mb = MeshBuilder("Door")
    leaf = Material("DoorLeaf", (0.78, 0.8, 0.85, 1.0), 20.0, (0.5, 0.5, 0.5),
                    (0, 0, 0), "mesh_door.png")
    H, W, T = 20.0, 12.0, 0.6

    def uv(axis, sign, c):
        # The texture shows the door upright: u from hinge to free edge, v from the top down.
        return (c[2] / W, 1.0 - c[0] / H)

    mb.add_part(S.box((0.0, -T, 0.0), (H, T, W), uv), leaf)
    # Hinge barrel along the hinge line.
    barrel = S.lathe([(0.0, 0.3), (0.85, 0.3), (0.85, 0.3), (0.85, H - 0.3), (0.85, H - 0.3),
                      (0.0, H - 0.3)], 12)
    mb.add_part(barrel, DARK_STEEL, S.rot_z(-math.pi / 2))
    # Pull bars on both faces near the free edge.
    for sign in (-1, 1):
        lo = (8.0, sign * T, 10.0)
        hi = (12.0, sign * (T + 0.6), 10.8)
        mb.add_part(S.box(np.minimum(lo, hi), np.maximum(lo, hi)), DARK_STEEL)
    return mb


def cube():
    """A crate 1 on a side around the origin."""
    mb = MeshBuilder("Cube")
    mat = Material("Crate", (0.8, 0.82, 0.86, 1.0), 20.0, (0.4, 0.4, 0.4),
                   (0, 0, 0), "mesh_crate.png")
    mb.add_part(S.box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)), mat)
    return mb


MESHES = {
    "cylinder.X": cylinder,
    "spikyball.X": spikyball,
    "btarget.X": btarget,
    "GuardMesh.X": guard,
    "watcher.x": watcher,
    "coin.X": coin,
    "sphere.X": sphere,
    "door.X": door,
    "Cube.X": cube,
}


def main(argv=None):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out-meshes", default=os.path.join(root, "game", "meshes"))
    ap.add_argument("--out-textures", default=os.path.join(root, "game", "textures"))
    args = ap.parse_args(argv)
    os.makedirs(args.out_meshes, exist_ok=True)
    os.makedirs(args.out_textures, exist_ok=True)
    for name, fn in MESHES.items():
        mb = fn()
        write_x(mb, os.path.join(args.out_meshes, name))
        pos = np.concatenate(mb.pos)
        print("%-12s %5d vertices %5d triangles  min %s max %s" % (
            name, len(pos), len(mb.tris), np.round(pos.min(0), 2), np.round(pos.max(0), 2)))
    textures.make_all(args.out_textures)


if __name__ == "__main__":
    main()
