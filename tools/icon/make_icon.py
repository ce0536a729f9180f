#!/usr/bin/python3
"""Veltrane's application icon: media/desktop/veltrane.png, 256 x 256 RGBA.

A dark rounded tile with the game's green laser glow drawn as a "V" and the orange ring of a
doughnut behind it, so that the icon reads at 48 pixels in a launcher as well as at 256.

Run from anywhere:  /usr/bin/python3 tools/icon/make_icon.py [OUTFILE]
Needs: apt-get install python3-pil python3-numpy
Deterministic: no random choice is made.
"""
import os
import sys

import numpy as np
from PIL import Image

S = 256
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DEFAULT = os.path.normpath(os.path.join(HERE, "..", "..", "media", "desktop", "veltrane.png"))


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


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT_DEFAULT
    os.makedirs(os.path.dirname(out), exist_ok=True)
    make().save(out, optimize=True)
    print(out)


if __name__ == "__main__":
    main()
