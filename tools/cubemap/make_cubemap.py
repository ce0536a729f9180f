#!/usr/bin/python3
"""Veltrane reflection map: a night city around the viewer, as a 128 x 128 DDS cube map.

Writes game/textures/cube_map.dds: A8R8G8B8, six faces in the order +x, -x, +y, -y, +z, -z,
each with its full mip chain. The doughnuts and crates reflect it.

Every texel is the colour of the direction through it, so neighbouring faces meet without
seams: a dark blue-violet sky with stars overhead, a skyline of lit windows (warm and cyan)
around the horizon on the four side faces, a haze of city light above it, dark ground below.

Run from anywhere:  /usr/bin/python3 tools/cubemap/make_cubemap.py [--preview PNG]
  --preview PNG also writes the faces unfolded as a cross, for looking at.
Needs: apt-get install python3-numpy (python3-pil for --preview)
Deterministic: windows, buildings and stars come from integer hashes, not from a clock.
"""
import os
import struct
import sys

import numpy as np

EDGE = 128
SUPER = 3  # samples per texel along each axis
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "game", "textures", "cube_map.dds")


def face_directions(face, n):
    """Unit directions through an n x n grid of a face, in the Direct3D (and OpenGL) cube
    layout: u to the right, v downwards, the first row at the top."""
    c = (np.arange(n) + 0.5) / n * 2.0 - 1.0
    sc, tc = np.meshgrid(c, c)  # sc varies along a row, tc down the rows
    one = np.ones_like(sc)
    x, y, z = {
        0: (one, -tc, -sc),
        1: (-one, -tc, sc),
        2: (sc, one, tc),
        3: (sc, -one, -tc),
        4: (sc, -tc, one),
        5: (-sc, -tc, -one),
    }[face]
    d = np.stack([x, y, z], axis=-1)
    return d / np.linalg.norm(d, axis=-1, keepdims=True)


def _mix(h):
    """splitmix64's finaliser: every input bit reaches every output bit."""
    h = (h ^ (h >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    h = (h ^ (h >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    return h ^ (h >> np.uint64(31))


def hash01(*ints):
    """A repeatable value in [0, 1) for integer cell coordinates."""
    with np.errstate(over="ignore"):
        h = np.uint64(0x243F6A8885A308D3)
        for v in ints:
            v = np.asarray(v).astype(np.int64).astype(np.uint64)
            h = _mix(h ^ v)
    return (h >> np.uint64(40)).astype(np.float64) / float(1 << 24)


def star_field(count=120):
    """Star directions above about 20 degrees, with brightness and a slight colour cast."""
    stars = []
    for k in range(count):
        u, v, b, t = (float(hash01(np.array([k]), np.array([j]))[0]) for j in range(4))
        elev = np.arcsin(0.34 + 0.66 * u)  # uniform in area over the upper cap
        az = v * 2.0 * np.pi
        d = np.array([np.cos(elev) * np.sin(az), np.sin(elev), np.cos(elev) * np.cos(az)])
        tint = np.array([0.85, 0.9, 1.0]) if t < 0.7 else np.array([1.0, 0.9, 0.75])
        stars.append((d, 0.35 + 0.65 * b * b, tint))
    return stars


STARS = star_field()


def environment(d):
    """Colour (linear 0..1 RGB) seen along unit directions d[..., 3]."""
    x, y, z = d[..., 0], d[..., 1], d[..., 2]
    elev = np.arcsin(np.clip(y, -1.0, 1.0))
    az = np.arctan2(x, z)  # -pi..pi, wraps seamlessly through the integer cells below
    turn = (az + np.pi) / (2.0 * np.pi)

    # Sky: violet at the horizon to deep blue overhead, with a glow of city light low down
    # whose colour drifts between warm and cyan around the horizon.
    t = np.clip(elev / (np.pi / 2), 0.0, 1.0) ** 0.6
    horizon = np.array([0.17, 0.09, 0.27])
    zenith = np.array([0.015, 0.025, 0.10])
    sky = horizon * (1 - t)[..., None] + zenith * t[..., None]
    mix = (0.5 + 0.5 * np.sin(3.0 * az + 0.7))[..., None]
    glow_colour = np.array([0.55, 0.30, 0.12]) * (1 - mix) + np.array([0.10, 0.38, 0.50]) * mix
    glow = np.exp(-np.maximum(elev, 0.0) / 0.10)[..., None] * glow_colour * 0.55
    colour = sky + glow

    # Stars: small Gaussian dots, fading out towards the horizon haze.
    fade = np.clip((elev - 0.25) / 0.3, 0.0, 1.0)
    for sd, bright, tint in STARS:
        cosang = np.clip(d @ sd, -1.0, 1.0)
        ang2 = 2.0 * (1.0 - cosang)
        dot = bright * np.exp(-ang2 / (2 * 0.0065 ** 2)) * fade
        colour += dot[..., None] * tint

    # Skyline: buildings of random height in 150 slices of the horizon; the city starts a
    # little below the horizon, as seen from a raised viewpoint.
    slices = 150
    b = np.floor(turn * slices).astype(np.int64) % slices
    tall = hash01(b, 7)
    top = 0.05 + 0.22 * tall ** 1.8 + 0.12 * (hash01(b, 8) > 0.9)
    base = -0.12
    inside = (elev < top) & (elev > base)
    facade = np.array([0.025, 0.022, 0.04]) + 0.02 * hash01(b, 9)[..., None]

    # Windows: cells of about two texels on a grid tied to the horizon; some are lit.
    cols = 512
    col_f = turn * cols
    row_f = (elev - base) / 0.022
    ci = np.floor(col_f).astype(np.int64) % cols
    ri = np.floor(row_f).astype(np.int64)
    fx = col_f - np.floor(col_f)
    fy = row_f - np.floor(row_f)
    pane = (fx > 0.2) & (fx < 0.8) & (fy > 0.25) & (fy < 0.8)
    lit = hash01(ci, ri, b) < 0.4
    cyan = hash01(ci, ri, 3) < 0.3
    level = 0.9 + 0.6 * hash01(ci, ri, 5)  # above 1 survives the averaging of the samples
    warm_c = np.array([1.0, 0.70, 0.32])
    cyan_c = np.array([0.30, 0.90, 1.0])
    window = np.where(cyan[..., None], cyan_c, warm_c) * level[..., None]
    building = np.where((pane & lit)[..., None], window, facade)
    # Lit windows thin out near the roof line and vanish well below the horizon.
    near_top = np.clip((top - elev) / 0.015, 0.0, 1.0)[..., None]
    building = facade + (building - facade) * near_top
    colour = np.where(inside[..., None], building, colour)

    # Ground: dark asphalt, a touch lighter towards the city.
    g = np.clip(-(elev - base) / 0.6, 0.0, 1.0)[..., None]
    ground = np.array([0.045, 0.04, 0.05]) * (1 - g) + np.array([0.012, 0.012, 0.018]) * g
    colour = np.where((elev <= base)[..., None], ground, colour)
    return np.clip(colour, 0.0, 1.0)


def render_face(face):
    n = EDGE * SUPER
    c = environment(face_directions(face, n))
    c = c.reshape(EDGE, SUPER, EDGE, SUPER, 3).mean(axis=(1, 3))
    return c


def mip_chain(rgb):
    levels = [rgb]
    while levels[-1].shape[0] > 1:
        a = levels[-1]
        h = a.shape[0] // 2
        levels.append(a.reshape(h, 2, h, 2, 3).mean(axis=(1, 3)))
    return levels


def bgra_bytes(rgb):
    v = np.clip(np.round(rgb * 255.0), 0, 255).astype(np.uint8)
    out = np.empty(v.shape[:2] + (4,), np.uint8)
    out[..., 0] = v[..., 2]
    out[..., 1] = v[..., 1]
    out[..., 2] = v[..., 0]
    out[..., 3] = 255
    return out.tobytes()


def dds_header(edge, levels):
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000  # caps, height, width, pitch, format, mips
    header = struct.pack("<4s7I", b"DDS ", 124, flags, edge, edge, edge * 4, 0, levels)
    header += b"\0" * 44
    header += struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<5I", 0x1000 | 0x8 | 0x400000, 0x200 | 0xFC00, 0, 0, 0)
    assert len(header) == 128
    return header


def main(argv):
    preview = None
    if len(argv) == 3 and argv[1] == "--preview":
        preview = argv[2]
    elif len(argv) != 1:
        sys.stderr.write("usage: make_cubemap.py [--preview PNG]\n")
        return 2
    faces = [render_face(f) for f in range(6)]
    chains = [mip_chain(f) for f in faces]
    data = bytearray(dds_header(EDGE, len(chains[0])))
    for chain in chains:
        for level in chain:
            data += bgra_bytes(level)
    with open(OUT, "wb") as f:
        f.write(data)
    print(f"wrote {OUT} ({len(data)} bytes, {len(chains[0])} levels)")
    if preview:
        from PIL import Image

        # The usual cross: +y above +z, -x +z +x -z across, -y below.
        sheet = np.zeros((EDGE * 3, EDGE * 4, 3))
        places = {2: (0, 1), 1: (1, 0), 4: (1, 1), 0: (1, 2), 5: (1, 3), 3: (2, 1)}
        for face, (r, c) in places.items():
            sheet[r * EDGE:(r + 1) * EDGE, c * EDGE:(c + 1) * EDGE] = faces[face]
        Image.fromarray((sheet * 255).astype(np.uint8)).save(preview)
        print(f"wrote {preview}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
