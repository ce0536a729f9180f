"""Textures for the meshes, written as game/textures/mesh_*.png.

The game multiplies a mesh texture by its material's diffuse colour, so most of
these are light detail maps (seams, plates, speckle) that leave the hue to the
material; only the sprinkles and hazard markings carry their own colours.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter


def _noise(rng, size, cells, octaves=3):
    """Tileable smooth noise in [0, 1]: random lattices wrapped and upsampled."""
    acc = np.zeros((size, size))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        n = cells * (2 ** o)
        g = rng.random((n, n))
        tiled = np.tile(g, (3, 3))
        img = Image.fromarray((tiled * 255).astype(np.uint8), "L")
        img = img.resize((size * 3, size * 3), Image.BICUBIC)
        a = np.asarray(img, dtype=np.float64)[size:2 * size, size:2 * size] / 255.0
        acc += amp * a
        total += amp
        amp *= 0.5
    return acc / total


def _rgb(arr):
    return Image.fromarray(np.clip(arr * 255.0 + 0.5, 0, 255).astype(np.uint8), "RGB")


def _base(rng, size, level, var, tint=(1.0, 1.0, 1.0), cells=8):
    n = _noise(rng, size, cells)
    v = level + var * (n - 0.5)
    return np.stack([v * tint[0], v * tint[1], v * tint[2]], axis=-1)


def _seams(img, lines, dark=(0.35, 0.35, 0.38), light=(1.0, 1.0, 1.0), width=2):
    """Panel seams: a dark groove with a lit edge below/right of it, so plates read as raised."""
    arr = img
    size = arr.shape[0]
    mask_d = Image.new("L", (size, size), 0)
    mask_l = Image.new("L", (size, size), 0)
    dd, dl = ImageDraw.Draw(mask_d), ImageDraw.Draw(mask_l)
    for (x0, y0, x1, y1) in lines:
        dd.line((x0, y0, x1, y1), fill=255, width=width)
        dl.line((x0 + width, y0 + width, x1 + width, y1 + width), fill=110, width=1)
    md = np.asarray(mask_d, dtype=np.float64)[..., None] / 255.0
    ml = np.asarray(mask_l, dtype=np.float64)[..., None] / 255.0
    arr = arr * (1 - md) + np.asarray(dark) * md
    arr = arr * (1 - ml) + np.asarray(light) * ml
    return arr


def _dots(arr, centres, radius, colour, ring=None):
    size = arr.shape[0]
    yy, xx = np.mgrid[0:size, 0:size]
    for cx, cy in centres:
        d = np.hypot(xx - cx, yy - cy)
        m = np.clip(radius + 0.5 - d, 0, 1)[..., None]
        arr = arr * (1 - m) + np.asarray(colour) * m
        if ring is not None:
            mr = np.clip(1.0 - abs(d - radius - 1.0), 0, 1)[..., None] * 0.6
            arr = arr * (1 - mr) + np.asarray(ring) * mr
    return arr


def _hazard(arr, x0, y0, x1, y1, period=16, c0=(0.95, 0.78, 0.1), c1=(0.08, 0.08, 0.08)):
    yy, xx = np.mgrid[0:arr.shape[0], 0:arr.shape[1]]
    inside = (xx >= x0) & (xx < x1) & (yy >= y0) & (yy < y1)
    stripe = ((xx + yy) // (period // 2)) % 2 == 0
    col = np.where(stripe[..., None], np.asarray(c0), np.asarray(c1))
    return np.where(inside[..., None], col, arr)


def panel(rng, size=256):
    arr = _base(rng, size, 0.86, 0.12)
    lines = []
    step = size // 4
    for k in range(0, size, step):
        lines.append((0, k, size, k))
        lines.append((k, 0, k, size))
    arr = _seams(arr, lines)
    rivets = [(x + 6, y + 6) for x in range(0, size, step) for y in range(0, size, step)]
    rivets += [(x + step - 7, y + 6) for x in range(0, size, step) for y in range(0, size, step)]
    return _rgb(_dots(arr, rivets, 1.6, (0.55, 0.55, 0.58), ring=(1, 1, 1)))


def spiky(rng, size=256):
    # Staggered armour plates, like a riveted shell; the red comes from the material.
    arr = _base(rng, size, 0.9, 0.14, cells=6)
    rows = 6
    h = size / rows
    lines = []
    for r in range(rows):
        y = round(r * h)
        lines.append((0, y, size, y))
        off = (r % 2) * size / 8
        for c in range(4):
            x = round(off + c * size / 4) % size
            lines.append((x, y, x, round(y + h)))
    arr = _seams(arr, lines, dark=(0.25, 0.2, 0.2))
    vents = []
    for r in range(rows):
        for c in range(4):
            if rng.random() < 0.35:
                x = (r % 2) * size / 8 + c * size / 4 + size / 8
                vents.append((x % size, r * h + h / 2))
    yy, xx = np.mgrid[0:size, 0:size]
    for vx, vy in vents:
        for k in range(-2, 3):
            m = ((abs(xx - vx - k * 5) < 0.8) & (abs(yy - vy) < 6))[..., None]
            arr = np.where(m, np.asarray((0.45, 0.38, 0.38)), arr)
    return _rgb(arr)


def btarget(rng, size=256):
    arr = _base(rng, size, 0.88, 0.1, tint=(0.95, 0.98, 1.0))
    lines = []
    for k in range(0, size, size // 8):
        lines.append((0, k, size, k))
    for k in range(0, size, size // 6):
        lines.append((k, 0, k, size))
    arr = _seams(arr, lines, dark=(0.25, 0.3, 0.4))
    lights = [(x + size // 12, size // 16) for x in range(0, size, size // 6)]
    lights += [(x + size // 12, size // 2 + size // 16) for x in range(0, size, size // 6)]
    return _rgb(_dots(arr, lights, 3.0, (0.85, 1.0, 1.0), ring=(0.2, 0.3, 0.45)))


def guard(rng, size=256):
    arr = _base(rng, size, 0.88, 0.12, tint=(0.96, 0.98, 1.0))
    lines = [(0, y, size, y) for y in (0, 40, 104, 168, 216)]
    lines += [(x, 40, x, 216) for x in range(0, size, 64)]
    arr = _seams(arr, lines, dark=(0.22, 0.25, 0.35))
    # Chevrons down the plates give the armour a direction.
    img = _rgb(arr)
    d = ImageDraw.Draw(img)
    for x in range(32, size, 64):
        for y in (60, 124):
            d.line((x - 14, y, x, y + 14, x + 14, y), fill=(70, 80, 105), width=3)
    return img


def watcher(rng, size=256):
    arr = _base(rng, size, 0.8, 0.1)
    lines = []
    for k in range(0, size, size // 16):
        lines.append((0, k, size, k))
    for k in range(0, size, size // 8):
        lines.append((k, 0, k, size))
    return _rgb(_seams(arr, lines, dark=(0.5, 0.5, 0.52), width=1))


def dough(rng, size=256):
    n = _noise(rng, size, 6, octaves=4)
    v = 0.86 + 0.16 * (n - 0.5)
    arr = np.stack([v, v * 0.93, v * 0.82], axis=-1)
    speck = rng.random((size, size)) < 0.012
    arr[speck] *= 0.8
    # A paler band where the dough met the fryer oil's surface; tube angle runs down the texture.
    yy = np.arange(size)[:, None] / size
    band = np.exp(-((yy - 0.5) / 0.05) ** 2)[..., None]
    arr = arr * (1 - 0.25 * band) + np.asarray((1.0, 0.97, 0.85)) * 0.25 * band
    return _rgb(np.clip(arr, 0, 1))


SPRINKLE_COLOURS = [(0.25, 0.55, 1.0), (0.35, 0.95, 0.45), (1.0, 0.95, 0.3),
                    (0.25, 0.9, 0.95), (0.9, 0.3, 0.9), (1.0, 1.0, 1.0)]


def icing(rng, size=256):
    n = _noise(rng, size, 4)
    v = 0.94 + 0.08 * (n - 0.5)
    arr = np.stack([v, v * 0.97, v * 0.98], axis=-1)
    img = _rgb(np.clip(arr, 0, 1))
    big = Image.new("RGB", (size * 3, size), (0, 0, 0))
    mask = Image.new("L", (size * 3, size), 0)
    d, dm = ImageDraw.Draw(big), ImageDraw.Draw(mask)
    count = 34
    for _ in range(count):
        cx, cy = rng.random() * size, 24 + rng.random() * (size - 48)
        a = rng.random() * math.pi
        ln = 16 + rng.random() * 8
        col = SPRINKLE_COLOURS[int(rng.integers(len(SPRINKLE_COLOURS)))]
        dx, dy = math.cos(a) * ln / 2, math.sin(a) * ln / 2
        for shift in (0, size, 2 * size):  # drawn three times so the strip wraps in u
            x = cx + shift
            d.line((x - dx, cy - dy, x + dx, cy + dy), fill=tuple(int(c * 255) for c in col), width=6)
            dm.line((x - dx, cy - dy, x + dx, cy + dy), fill=255, width=6)
    big = big.crop((size, 0, 2 * size, size))
    mask = mask.crop((size, 0, 2 * size, size))
    img.paste(big, (0, 0), mask)
    return img


def sphere(rng, size=256):
    arr = _base(rng, size, 0.82, 0.1)
    lines = [(0, y, size, y) for y in (size // 4, 3 * size // 4)]
    lines += [(x, size // 4, x, 3 * size // 4) for x in range(0, size, size // 8)]
    arr = _seams(arr, lines, dark=(0.3, 0.3, 0.33))
    yy = np.arange(size)[:, None, None] / size
    band = (np.abs(yy - 0.5) < 0.02).astype(float)
    arr = arr * (1 - band) + np.asarray((1.0, 0.85, 0.5)) * band
    return _rgb(arr)


def door(rng, size=256):
    # u runs from the hinge edge to the free edge, v from the top of the door down.
    arr = _base(rng, size, 0.85, 0.1)
    b = 10
    lines = [(b, b, size - b, b), (size - b, b, size - b, size - b),
             (size - b, size - b, b, size - b), (b, size - b, b, b),
             (b, 90, size - b, 90), (b, 200, size - b, 200), (size // 2, 90, size // 2, 200)]
    arr = _seams(arr, lines, dark=(0.3, 0.3, 0.33), width=3)
    yy, xx = np.mgrid[0:size, 0:size]
    window = (xx > 40) & (xx < size - 40) & (yy > 34) & (yy < 66)
    glass = np.stack([0.35 + 0.0 * xx, 0.8 + 0.15 * (yy - 34) / 32, 0.95 + 0.0 * xx], axis=-1)
    arr = np.where(window[..., None], glass, arr)
    frame = ((xx > 37) & (xx < size - 37) & (yy > 31) & (yy < 69)) & ~window
    arr = np.where(frame[..., None], np.asarray((0.25, 0.25, 0.28)), arr)
    arr = _hazard(arr, b + 3, 214, size - b - 3, size - b - 3, period=20)
    return _rgb(arr)


def crate(rng, size=256):
    arr = _base(rng, size, 0.78, 0.12, tint=(0.92, 0.95, 1.0))
    f = 22
    yy, xx = np.mgrid[0:size, 0:size]
    border = (xx < f) | (xx >= size - f) | (yy < f) | (yy >= size - f)
    arr = np.where(border[..., None], arr * 0.62, arr)
    # Diagonal braces across the inner panel.
    dist1 = np.abs(xx - yy) / math.sqrt(2)
    dist2 = np.abs(xx + yy - size) / math.sqrt(2)
    brace = ((dist1 < 9) | (dist2 < 9)) & ~border
    arr = np.where(brace[..., None], arr * 0.7, arr)
    edge = (((np.abs(dist1 - 9) < 1) | (np.abs(dist2 - 9) < 1)) & ~border)
    arr = np.where(edge[..., None], arr * 0.6, arr)
    lines = [(f, f, size - f, f), (size - f, f, size - f, size - f),
             (size - f, size - f, f, size - f), (f, size - f, f, f)]
    arr = _seams(arr, lines, dark=(0.2, 0.2, 0.22), width=2)
    bolts = [(11, 11), (size - 12, 11), (11, size - 12), (size - 12, size - 12),
             (size // 2, 11), (size // 2, size - 12), (11, size // 2), (size - 12, size // 2)]
    arr = _dots(arr, bolts, 3.5, (0.55, 0.56, 0.6), ring=(0.2, 0.2, 0.22))
    arr = _hazard(arr, f + 6, f + 6, f + 46, f + 18, period=12)
    return _rgb(arr)


def glow(rng, size=64):
    yy, xx = np.mgrid[0:size, 0:size] / (size - 1)
    v = 0.9 + 0.1 * np.cos((yy * 8) * 2 * math.pi) * 0.5
    arr = np.stack([v, v, v], axis=-1)
    return _rgb(np.clip(arr, 0, 1))


TEXTURES = {
    "mesh_panel.png": panel,
    "mesh_spiky.png": spiky,
    "mesh_btarget.png": btarget,
    "mesh_guard.png": guard,
    "mesh_watcher.png": watcher,
    "mesh_dough.png": dough,
    "mesh_icing.png": icing,
    "mesh_sphere.png": sphere,
    "mesh_door.png": door,
    "mesh_crate.png": crate,
    "mesh_glow.png": glow,
}


def make_all(out_dir):
    import os
    written = []
    for k, (name, fn) in enumerate(sorted(TEXTURES.items())):
        rng = np.random.default_rng(1000 + k)
        img = fn(rng)
        path = os.path.join(out_dir, name)
        img.save(path, optimize=True)
        written.append(path)
    return written
