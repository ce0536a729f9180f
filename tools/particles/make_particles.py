#!/usr/bin/python3
"""Veltrane particle images: game/textures/particle.bmp and game/textures/reticle.png.

particle.bmp  64 x 64, 24-bit: a soft round glow, a small hot core in a wide halo
              that reaches black exactly at the circle's edge. The game adds it onto
              the frame, so black adds nothing and the square quad never shows.
              Puffs, the gravity beam's cloud and laser dots use it.
reticle.png   32 x 32 RGBA: the sparks of a laser hit, a four-pointed star with
              shorter diagonal rays round a bright core; white, shaped by alpha.

Both are white or grey: every particle is tinted by its manager's colour.

Run from anywhere:  /usr/bin/python3 tools/particles/make_particles.py [OUTDIR]
  OUTDIR defaults to game/textures; --preview FILE also writes both images
  enlarged, tinted orange and green, on the dark blue of the levels.
Needs: apt-get install python3-pil python3-numpy. Deterministic (no randomness).
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DEFAULT = os.path.normpath(os.path.join(HERE, "..", "..", "game", "textures"))


def centred_grid(size):
    """Pixel centres in -1..1 across the image, y down."""
    c = (np.arange(size, dtype=np.float64) + 0.5) / size * 2.0 - 1.0
    return np.meshgrid(c, c)


def glow(size=64):
    x, y = centred_grid(size)
    r = np.sqrt(x * x + y * y)
    # The halo's slope is zero at the edge, so no ring shows where it meets black.
    halo = np.clip(1.0 - r * r, 0.0, 1.0) ** 3
    core = np.exp(-(r / 0.18) ** 2)
    value = np.clip(0.55 * halo + 0.6 * core, 0.0, 1.0)
    value[r >= 1.0] = 0.0
    grey = np.round(value * 255.0).astype(np.uint8)
    return Image.fromarray(np.dstack([grey, grey, grey]), "RGB")


def star(size=32):
    x, y = centred_grid(size)
    r = np.sqrt(x * x + y * y)
    fade = np.clip(1.0 - r, 0.0, 1.0)

    def ray(across, along_fade, width):
        return np.exp(-(across / width) ** 2) * along_fade

    main = np.maximum(ray(y, fade, 0.07), ray(x, fade, 0.07))
    d1, d2 = (x - y) / np.sqrt(2.0), (x + y) / np.sqrt(2.0)
    short = np.clip(1.0 - r / 0.6, 0.0, 1.0)
    diagonal = 0.6 * np.maximum(ray(d1, short, 0.06), ray(d2, short, 0.06))
    core = np.exp(-(r / 0.16) ** 2)
    alpha = np.clip(np.maximum(np.maximum(main, diagonal), core), 0.0, 1.0)
    alpha[r >= 1.0] = 0.0
    a = np.round(alpha * 255.0).astype(np.uint8)
    white = np.full_like(a, 255)
    return Image.fromarray(np.dstack([white, white, white, a]), "RGBA")


def preview(particle, spark, path):
    """Both images as the game draws them: tinted, added onto the levels' dark blue."""
    scale = 6
    back = np.zeros((64 * scale, 2 * 64 * scale, 3), np.float64)
    back[:] = (0, 64, 128)
    tints = [((255, 128, 0), particle.convert("RGBA")), ((50, 255, 50), spark)]
    for i, (tint, img) in enumerate(tints):
        big = img.resize((64 * scale, 64 * scale), Image.BILINEAR)
        px = np.asarray(big, np.float64) / 255.0
        add = px[..., :3] * np.array(tint) * px[..., 3:4]
        back[:, i * 64 * scale:(i + 1) * 64 * scale] += add
    Image.fromarray(np.clip(back, 0, 255).astype(np.uint8), "RGB").save(path)


def main(argv):
    out = OUT_DEFAULT
    preview_path = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--preview":
            preview_path = args.pop(0)
        else:
            out = a
    os.makedirs(out, exist_ok=True)
    particle, spark = glow(), star()
    particle.save(os.path.join(out, "particle.bmp"))
    spark.save(os.path.join(out, "reticle.png"), optimize=True)
    if preview_path:
        preview(particle, spark, preview_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
