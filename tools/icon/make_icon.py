#!/usr/bin/python3
"""Veltrane's application icon: media/desktop/veltrane.png, 256 x 256 RGBA, and the same picture
smaller for the level editor's list of games: editor/Icon.png, 32 x 32.

A dark rounded tile with the game's green laser glow drawn as a "V" and the orange ring of a
doughnut behind it, so that the icon reads at 48 pixels in a launcher as well as at 256.

Run from anywhere:  /usr/bin/python3 tools/icon/make_icon.py [--size N] [OUTFILE]
(without arguments it writes both files; with --size it writes one file of N x N pixels, the
256-pixel picture averaged down, to OUTFILE or beside the application icon)
Needs: apt-get install python3-pil python3-numpy
Deterministic: no random choice is made.
"""
import argparse
import os

import numpy as np
from PIL import Image

S = 256
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DEFAULT = os.path.join(ROOT, "media", "desktop", "veltrane.png")
EDITOR_ICON = (os.path.join(ROOT, "editor", "Icon.png"), 32)


def coverage(sdf):
    """Anti-aliased inside (1) to outside (0) of a signed distance in pixels."""
    return np.clip(0.5 - sdf, 0.0, 1.0)


def blur(a, sigma):
    """A separable Gaussian blur with zero outside the image."""
    r = int(3 * sigma)
    k = np.exp(-0.5 * (np.arange(-r, r + 1) / sigma) ** 2)
    k /= k.sum()
    a = np.apply_along_axis(lambda v: np.convolve(v, k, mode="same"), 0, a)
    return np.apply_along_axis(lambda v: np.convolve(v, k, mode="same"), 1, a)


def segment(x, y, ax, ay, bx, by):
    """Distance from each pixel to the segment a-b."""
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - t * dx, py - t * dy)


def make():
    y, x = np.mgrid[0:S, 0:S].astype(np.float32) + 0.5
    # The tile: a rounded square with a night-blue gradient.
    half, corner = S / 2 - 8, 44.0
    qx, qy = np.abs(x - S / 2) - (half - corner), np.abs(y - S / 2) - (half - corner)
    tile_sdf = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - corner
    tile = coverage(tile_sdf)
    top, bottom = np.array([0.10, 0.12, 0.24]), np.array([0.02, 0.03, 0.08])
    t = (y / S)[..., None]
    rgb = top * (1 - t) + bottom * t

    # The doughnut: an orange ring behind the letter.
    ring = np.abs(np.hypot(x - S / 2, y - 150) - 62) - 15
    ring_cover = coverage(ring)
    shade = 0.75 + 0.25 * np.clip((150 - y) / 62, -1, 1)[..., None]
    rgb = rgb * (1 - ring_cover[..., None]) + (np.array([0.95, 0.55, 0.16]) * shade) * ring_cover[..., None]

    # The "V": two strokes of laser green with a wide glow.
    v = np.minimum(segment(x, y, 70, 58, 128, 200), segment(x, y, 186, 58, 128, 200)) - 13
    core = coverage(v)
    glow = blur(coverage(v - 6), 10.0)
    green = np.array([0.25, 1.0, 0.35])
    rgb = rgb + green * glow[..., None] * 0.9
    rgb = rgb * (1 - core[..., None]) + np.array([0.80, 1.0, 0.82]) * core[..., None]

    rgba = np.dstack([np.clip(rgb, 0, 1), tile])
    return Image.fromarray((rgba * 255 + 0.5).astype(np.uint8), "RGBA")


def smaller(image, size):
    """The picture at size x size: each pixel the average of the pixels it covers, weighted by
    their opacity so that the transparent corners do not darken the tile's edge."""
    if S % size != 0:
        raise SystemExit("the size must divide %d" % S)
    return image.convert("RGBa").reduce(S // size).convert("RGBA")


def save(image, out):
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    image.save(out, optimize=True)
    print(out)


def main():
    parser = argparse.ArgumentParser(description="Writes Veltrane's icon.")
    parser.add_argument("--size", type=int, default=S, help="pixels a side (a divisor of %d)" % S)
    parser.add_argument("out", nargs="?", help="the file to write")
    arguments = parser.parse_args()
    image = make()
    if arguments.out is None and arguments.size == S:
        save(image, OUT_DEFAULT)
        save(smaller(image, EDITOR_ICON[1]), EDITOR_ICON[0])
        return
    image = image if arguments.size == S else smaller(image, arguments.size)
    save(image, arguments.out or os.path.join(os.path.dirname(OUT_DEFAULT), "veltrane-%d.png" % arguments.size))


if __name__ == "__main__":
    main()
