#!/usr/bin/python3
"""Veltrane level surfaces: ten seamless 128 x 128 wall, floor and prop textures.

Writes maps/textures/<name>.png (the sources wadgen packs into the levels' WAD)
and identical copies to game/textures/<name>.png (what the game loads):
floor_metal, floor_tiles, wall_panel, wall_concrete, wall_neon, ceiling_grid,
trim_hazard, crate, wall_grav, floor_goal.

Every texture tiles seamlessly: noise is made periodic in the frequency
domain, shapes use wrapped distances and blurs wrap around the edges. Each
surface is built as colour + height; the height is lit from the upper left.

Run from anywhere:  /usr/bin/python3 tools/textures/make_textures.py [--preview DIR]
  --preview DIR also writes <name>_3x3.png tilings and a contact sheet there.
Needs: apt-get install python3-pil python3-numpy fonts-play
Deterministic: one fixed random state per texture.
"""
import os
import shutil
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

S = 128
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT_PLAY_BOLD = "/usr/share/fonts/truetype/play/Play-Bold.ttf"

_y, _x = np.mgrid[0:S, 0:S].astype(np.float32)
X, Y = _x + 0.5, _y + 0.5


def hexc(s):
    s = s.lstrip("#")
    return np.array([int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], np.float32)


def wrap(d):
    """Signed distance along one axis on the torus of the tile."""
    return (d + S / 2) % S - S / 2


def cover(sdf, soft=1.0):
    return np.clip(0.5 - sdf / soft, 0.0, 1.0).astype(np.float32)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def sd_box(cx, cy, hw, hh, r=0.0):
    qx = np.abs(wrap(X - cx)) - hw + r
    qy = np.abs(wrap(Y - cy)) - hh + r
    out = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2)
    return out + np.minimum(np.maximum(qx, qy), 0) - r


def sd_circle(cx, cy, r):
    return np.sqrt(wrap(X - cx) ** 2 + wrap(Y - cy) ** 2) - r


def sd_capsule(cx, cy, half_len, angle, r):
    px, py = wrap(X - cx), wrap(Y - cy)
    c, s = np.cos(angle), np.sin(angle)
    u = px * c + py * s
    v = -px * s + py * c
    u = u - np.clip(u, -half_len, half_len)
    return np.sqrt(u * u + v * v) - r


def noise(rng, scale, aniso=(1.0, 1.0)):
    """Periodic band-limited noise, zero mean, unit deviation; scale ~ feature size in px."""
    w = rng.standard_normal((S, S))
    fy = np.fft.fftfreq(S)[:, None] * aniso[1]
    fx = np.fft.fftfreq(S)[None, :] * aniso[0]
    f = np.sqrt(fx * fx + fy * fy)
    g = np.exp(-(f * scale) ** 2 * 4.0)
    n = np.real(np.fft.ifft2(np.fft.fft2(w) * g))
    n -= n.mean()
    return (n / (n.std() + 1e-9)).astype(np.float32)


def fbm(rng, scales=(48, 24, 12, 6, 3), gain=0.55):
    out = np.zeros((S, S), np.float32)
    amp, tot = 1.0, 0.0
    for sc in scales:
        out += noise(rng, sc) * amp
        tot += amp
        amp *= gain
    return out / tot


def blur(a, sigma):
    """Periodic Gaussian blur (the tile wraps)."""
    f = np.fft.fftfreq(S)
    g = np.exp(-2 * (np.pi * sigma) ** 2 * (f[:, None] ** 2 + f[None, :] ** 2))
    if a.ndim == 3:
        return np.stack([blur(a[..., c], sigma) for c in range(a.shape[2])], axis=2)
    return np.real(np.fft.ifft2(np.fft.fft2(a) * g)).astype(np.float32)


def blur_y(a, sigma):
    f = np.fft.fftfreq(S)
    g = np.exp(-2 * (np.pi * sigma) ** 2 * f[:, None] ** 2)
    return np.real(np.fft.ifft2(np.fft.fft2(a) * g)).astype(np.float32)


def mix(a, b, t):
    t = np.asarray(t, np.float32)
    if t.ndim == 2:
        t = t[..., None]
    return a * (1 - t) + b * t


def lit(albedo, height, bump=2.5, ambient=0.5, diffuse=0.62, shine=0.0, gloss=24.0, emissive=None,
        cavity=0.35):
    """Shades colour by the height field with a light from the upper left."""
    hx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * bump
    hy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * bump
    n = np.stack([-hx, -hy, np.ones_like(hx)], axis=2)
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    L = np.array([-0.45, -0.6, 0.66], np.float32)
    L /= np.linalg.norm(L)
    ndl = np.clip((n * L).sum(axis=2), 0, 1)
    # cavities (lower than their surroundings) catch dirt and less light
    cav = np.clip((blur(height, 2.5) - height) * 4.0, 0, 1)
    shade = ambient + diffuse * ndl
    out = albedo * shade[..., None] * (1 - cavity * cav)[..., None]
    if shine > 0:
        Hh = L + np.array([0, 0, 1], np.float32)
        Hh /= np.linalg.norm(Hh)
        sp = np.clip((n * Hh).sum(axis=2), 0, 1) ** gloss
        out = out + (sp * shine)[..., None]
    if emissive is not None:
        out = out + emissive
    return out


def stamp_text(text, size, cx, cy, angle=0.0):
    """Coverage of text centred at (cx, cy), drawn at 4x and reduced for smooth edges."""
    k = 4
    img = Image.new("L", (S * k, S * k), 0)
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype(FONT_PLAY_BOLD, size * k)
    d.text((cx * k, cy * k), text, font=f, fill=255, anchor="mm")
    if angle:
        img = img.rotate(angle, resample=Image.BICUBIC, center=(cx * k, cy * k))
    return np.asarray(img.resize((S, S), Image.BOX), np.float32) / 255.0


# ------------------------------------------------------------------ textures
def floor_metal(rng):
    """Diamond tread plate, brushed steel with grime in the low spots."""
    brushed = noise(rng, 1.5, aniso=(0.08, 1.0))  # long streaks along x
    mottle = fbm(rng, (40, 20, 10))
    base = hexc("6c737c")[None, None, :] * (1 + 0.05 * brushed[..., None] + 0.07 * mottle[..., None])
    h = np.zeros((S, S), np.float32)
    step = 16
    for j in range(S // step):
        for i in range(S // step):
            ang = np.pi / 4 if (i + j) % 2 == 0 else -np.pi / 4
            sd = sd_capsule(i * step + step / 2, j * step + step / 2, 4.2, ang, 2.1)
            h = np.maximum(h, np.clip(-sd / 1.8 + 0.5, 0, 1))
    dirt = np.clip(fbm(rng, (24, 12, 6)) * 0.8 + 0.1, 0, 1)
    rust = hexc("4a3a2c")
    albedo = mix(base, rust, dirt * 0.35 * (1 - h))
    # scuffs: the raised diamonds are polished brighter where boots hit them
    albedo = albedo * (1 + 0.18 * h)[..., None]
    return lit(albedo, h, bump=2.2, shine=0.28, gloss=18, cavity=0.25)


def floor_tiles(rng):
    """Composite floor tiles, 4 x 4 per texture, with anti-slip dots and dark grout."""
    h = np.zeros((S, S), np.float32)
    albedo = np.zeros((S, S, 3), np.float32)
    grout = hexc("121419")
    tones = [hexc("3d4553"), hexc("444c5a"), hexc("384050"), hexc("414a59")]
    fine = noise(rng, 1.2) * 0.03 + fbm(rng, (32, 16, 8)) * 0.05
    for j in range(4):
        for i in range(4):
            cx, cy = i * 32 + 16, j * 32 + 16
            sd = sd_box(cx, cy, 14.5, 14.5, 2.5)
            m = cover(sd)
            tone = tones[int(rng.integers(0, len(tones)))] * rng.uniform(0.95, 1.05)
            albedo += m[..., None] * tone
            h = np.maximum(h, np.clip(-sd / 2.0, 0, 1) * m)
            # four small raised studs near the middle of every tile
            for ox, oy in ((-5, -5), (5, -5), (-5, 5), (5, 5)):
                st = cover(sd_circle(cx + ox, cy + oy, 1.6))
                h = np.maximum(h, 1.0 + st * 0.4 * m)
                albedo += (st * m)[..., None] * 0.03
    tile = cover(np.minimum.reduce([sd_box(i * 32 + 16, j * 32 + 16, 14.5, 14.5, 2.5)
                                    for j in range(4) for i in range(4)]))
    albedo = albedo + (1 - tile)[..., None] * grout
    albedo = albedo * (1 + fine)[..., None]
    # a few light scratches
    scratch = np.zeros((S, S), np.float32)
    for _ in range(7):
        cx, cy = rng.uniform(0, S, 2)
        scratch = np.maximum(scratch, cover(sd_capsule(cx, cy, rng.uniform(4, 12), rng.uniform(0, np.pi), 0.35)) * 0.6)
    albedo = albedo + (scratch * tile)[..., None] * 0.08
    grime = np.clip(fbm(rng, (30, 15)) * 0.6, 0, 1)
    albedo = albedo * (1 - 0.18 * grime)[..., None]
    return lit(albedo, h, bump=2.0, shine=0.12, gloss=30)


def wall_panel(rng):
    """Two bolted sci-fi wall panels side by side: a recessed plate and a vent."""
    metal = hexc("4d5a6b")
    dark = hexc("37414f")
    mottle = fbm(rng, (32, 16, 8, 4)) * 0.05
    h = np.full((S, S), 1.0, np.float32)
    albedo = np.broadcast_to(metal, (S, S, 3)).copy()
    em = np.zeros((S, S, 3), np.float32)
    # seams between panels (vertical at x 0 and 64, horizontal at y 0)
    seam = np.minimum.reduce([np.abs(wrap(X - 0)), np.abs(wrap(X - 64)), np.abs(wrap(Y - 0))]) - 1.0
    seam_m = cover(seam)
    h -= seam_m * 1.0
    # the raised outer plates with their bevels
    plates = np.minimum(sd_box(32, 64, 29.5, 61.5, 3), sd_box(96, 64, 29.5, 61.5, 3))
    h = np.minimum(h, 0.6 + np.clip(-plates / 2.0, 0, 0.4))
    for px in (32, 96):
        # the recessed inner window
        inner = sd_box(px, 46, 20.5, 32.5, 2)
        rec = cover(inner)
        h -= rec * 0.35 * np.clip(-inner / 1.5, 0, 1)
        albedo = mix(albedo, dark, rec * 0.8)
        # horizontal ribs on the inner plate
        for ry in (30, 46, 62):
            rib = cover(sd_box(px, ry, 14, 1.2, 1.0))
            h += rib * 0.15
        # vent slots at the bottom
        for vy in (90, 97, 104, 111):
            slot = sd_box(px, vy, 18, 1.6, 1.5)
            sm = cover(slot)
            h -= sm * 0.5
            albedo = mix(albedo, hexc("0b0e13"), sm)
        # rivets at the corners of each plate
        for ox, oy in ((-24, -56), (24, -56), (-24, 56), (24, 56)):
            rv = sd_circle(px + ox, 64 + oy, 2.0)
            h += np.clip(-rv / 1.2, 0, 1) * 0.3
            albedo = mix(albedo, hexc("8a96a6"), cover(rv) * 0.5)
    # a yellow warning stripe label on the left panel, a status light on the right
    lab = cover(sd_box(32, 82, 12, 2.2, 0.5))
    stripes = ((X + Y) % 6 < 3).astype(np.float32)
    albedo = mix(albedo, mix(hexc("1a1a1a"), hexc("d8a21c"), stripes), lab)
    led = cover(sd_circle(116, 82, 1.6))
    em += led[..., None] * hexc("35e0ff") * 1.2 + blur(led, 2.0)[..., None] * hexc("35e0ff") * 1.2
    albedo = albedo * (1 + mottle)[..., None]
    streak = np.clip(blur_y(noise(rng, 1.5, aniso=(1.0, 0.1)), 1.0) * 0.5, -1, 1)
    albedo = albedo * (1 - 0.06 * streak)[..., None]
    return lit(albedo, h, bump=3.0, shine=0.18, gloss=20, emissive=em)


def wall_concrete(rng):
    """Cast concrete with form-tie holes, aggregate and rain streaks."""
    base = hexc("75777b")
    n = fbm(rng, (64, 32, 16, 8, 4, 2), gain=0.6)
    albedo = base[None, None, :] * (1 + 0.10 * n[..., None])
    # aggregate: small dark and light specks
    speck = noise(rng, 0.6)
    albedo = albedo * (1 + 0.06 * np.clip(speck, -2.5, 2.5)[..., None] * (np.abs(speck) > 1.6)[..., None])
    pits = (noise(rng, 0.7) > 2.3).astype(np.float32)
    h = n * 0.25 - pits * 0.5
    albedo = albedo * (1 - 0.25 * pits)[..., None]
    # the form joint (a horizontal pour line) and tie holes on a 64 px grid
    joint = cover(np.abs(wrap(Y - 0)) - 0.7)
    h -= joint * 0.4
    stain = np.zeros((S, S), np.float32)
    for cx in (32, 96):
        for cy in (32, 96):
            hole = sd_circle(cx, cy, 3.0)
            hm = cover(hole)
            h -= hm * 1.2 + np.clip(1 - np.abs(hole) / 2.0, 0, 1) * 0.2
            albedo = mix(albedo, hexc("2a2b2e"), hm)
            # rust-tinted run-off below each hole
            run = cover(sd_box(cx, cy + 16, 1.5 + rng.uniform(0, 1.5), 15, 1.5))
            stain = np.maximum(stain, run * smoothstep(cy + 32, cy, Y + 0.0 * X))
    stain = blur(stain, 1.5)
    rainstreak = np.clip(blur_y(noise(rng, 2.0, aniso=(1.0, 0.06)), 2.0), 0, None) * 0.5
    albedo = mix(albedo, hexc("4b4033"), np.clip(stain * 0.55, 0, 1))
    albedo = albedo * (1 - 0.10 * rainstreak)[..., None]
    # a cool tint: the city is lit by blue night light
    albedo = albedo * np.array([0.96, 0.98, 1.04], np.float32)
    return lit(albedo, h, bump=2.5, shine=0.0, cavity=0.4)


def wall_neon(rng):
    """A dark wall panel with a cyan neon tube across it and a thin magenta line."""
    base = hexc("1c2230")
    mottle = fbm(rng, (32, 16, 8)) * 0.06
    albedo = base[None, None, :] * (1 + mottle[..., None])
    h = np.full((S, S), 1.0, np.float32)
    seams = np.minimum(np.abs(wrap(X - 0)), np.abs(wrap(Y - 0))) - 0.8
    h -= cover(seams) * 0.8
    # a channel for the tube
    chan = sd_box(64, 64, 70, 7, 0)  # wider than the tile: runs through the edges
    h -= cover(chan) * 0.4
    albedo = mix(albedo, hexc("0c0f16"), cover(chan) * 0.8)
    em = np.zeros((S, S, 3), np.float32)
    cyan, magenta = hexc("2ff0ff"), hexc("ff3fb4")
    tube = np.exp(-((Y - 64.0) / 2.2) ** 2)
    core = np.exp(-((Y - 64.0) / 0.9) ** 2)
    # brackets hold the tube every 32 px; they shade it a little
    brackets = np.zeros((S, S), np.float32)
    for bx in (16, 48, 80, 112):
        brackets = np.maximum(brackets, cover(sd_box(bx, 64, 2.0, 5.0, 0.8)))
    tube_m = tube * (1 - 0.75 * brackets)
    em += tube_m[..., None] * cyan * 1.1 + (core * (1 - brackets))[..., None] * 0.9
    glow = np.exp(-np.abs(Y - 64.0) / 14.0) * 0.35 + np.exp(-np.abs(Y - 64.0) / 5.0) * 0.35
    em += glow[..., None] * cyan * (1 - 0.3 * brackets)[..., None]
    albedo = mix(albedo, hexc("59606e"), brackets)
    h += brackets * 0.5
    # thin magenta accent line with soft light
    line = np.exp(-((Y - 108.0) / 0.8) ** 2)
    em += line[..., None] * magenta * 0.9 + np.exp(-np.abs(Y - 108.0) / 5.0)[..., None] * magenta * 0.12
    # bolts along the upper rail
    for bx in (8, 40, 72, 104):
        b = sd_circle(bx, 20, 1.6)
        h += np.clip(-b / 1.0, 0, 1) * 0.3
    return lit(albedo, h, bump=2.5, ambient=0.55, shine=0.15, gloss=20, emissive=em)


def ceiling_grid(rng):
    """Suspended ceiling: a metal T-bar grid, perforated tiles and one light panel."""
    tile_col = hexc("6f757d")
    bar_col = hexc("a9aeb5")
    n = fbm(rng, (32, 16, 8)) * 0.05
    h = np.full((S, S), 0.0, np.float32)
    bars = np.minimum(np.abs(wrap(X - 0)), np.abs(wrap(Y - 0)))
    bars = np.minimum(bars, np.minimum(np.abs(wrap(X - 64)), np.abs(wrap(Y - 64))))
    bar_m = cover(bars - 2.2)
    h += bar_m * 1.0 + np.clip(1 - bars / 2.2, 0, 1) * 0.3
    albedo = mix(np.broadcast_to(tile_col, (S, S, 3)), bar_col, bar_m)
    # the light panel fills the upper-left cell
    cell = cover(sd_box(32, 32, 29.5, 29.5, 0))
    # perforation holes on a 4 px grid inside the other tiles
    hx = ((X % 4) - 2.0)
    hy = ((Y % 4) - 2.0)
    holes = cover(np.sqrt(hx * hx + hy * hy) - 0.75) * (1 - cover(bars - 5.0)) * (1 - cell)
    albedo = albedo * (1 - 0.35 * holes)[..., None]
    h -= holes * 0.15
    em = np.zeros((S, S, 3), np.float32)
    light = hexc("e6f6ff")
    diff = 0.75 + 0.25 * np.cos((X - 32) / 29.5 * np.pi / 2) * np.cos((Y - 32) / 29.5 * np.pi / 2)
    # an egg-crate diffuser: a fine grid of thin darker lines
    pitch = 59.0 / 8

    def grid_line(u):
        m = (u + 29.5) % pitch
        return cover(np.minimum(m, pitch - m) - 0.5)

    louver = 1 - 0.5 * np.maximum(grid_line(wrap(X - 32)), grid_line(wrap(Y - 32)))
    albedo = mix(albedo, light * 0.7, cell)
    em += (cell * diff * louver)[..., None] * light * 0.38
    h += cell * (1 - louver) * 0.3
    # light spilling onto the neighbouring bars
    spill = blur(cell, 4.0) * (1 - cell)
    em += spill[..., None] * hexc("bfe8ff") * 0.25
    albedo = albedo * (1 + n * (1 - cell))[..., None]
    return lit(albedo, h, bump=2.0, ambient=0.55, shine=0.05, emissive=em)


def trim_hazard(rng):
    """Worn yellow and black hazard stripes on steel."""
    s = (X + Y) % 32.0
    d = np.minimum(np.abs(s - 16.0), np.minimum(s, 32.0 - s)) / np.sqrt(2)
    # anti-aliased stripe edges
    edge = np.clip(0.5 + d, 0, 1)
    yellow_m = np.where(s < 16, edge, 1 - edge).astype(np.float32)
    yellow, black = hexc("e2b21c"), hexc("17181a")
    albedo = mix(np.broadcast_to(black, (S, S, 3)), yellow, yellow_m)
    # paint wear: bare steel shows through where the paint is chipped
    wear = fbm(rng, (10, 5, 2.5, 1.2), gain=0.7)
    chips = smoothstep(1.3, 1.6, wear + 0.5 * (1 - np.clip(d / 3.0, 0, 1)))
    steel = hexc("8b8f94") * (1 + 0.08 * noise(rng, 1.0))[..., None]
    albedo = mix(albedo, steel, chips)
    dirt = np.clip(fbm(rng, (32, 16)) * 0.7, 0, 1)
    albedo = albedo * (1 - 0.25 * dirt)[..., None] * (1 + 0.04 * noise(rng, 1.5)[..., None])
    h = -chips * 0.4 + wear * 0.05
    return lit(albedo, h, bump=2.0, shine=0.12, gloss=16)


def crate(rng):
    """One face of a cargo crate: a steel frame with orange corners and a stencilled panel."""
    gun = hexc("3e4550")
    orange = hexc("d8641c")
    n = fbm(rng, (24, 12, 6, 3)) * 0.06
    h = np.full((S, S), 0.0, np.float32)
    out_sd = -sd_box(64, 64, 52, 52, 3)  # positive on the frame around the inner panel
    panel = cover(-out_sd)
    h += np.clip(out_sd / 2.5 + 0.5, 0, 1) * 0.8
    albedo = mix(np.broadcast_to(gun * 1.08, (S, S, 3)), gun * 0.82, panel)
    # the outer bevel of the face (the tile edge) so neighbouring crates read apart
    outer = np.minimum(np.abs(wrap(X - 0)), np.abs(wrap(Y - 0)))
    h -= cover(outer - 1.2) * 0.6
    # orange corner guards on the frame (the wrapped distance puts one on each corner)
    corner = cover(np.maximum(np.abs(wrap(X)), np.abs(wrap(Y))) - 24.0) * (1 - panel)
    albedo = mix(albedo, orange, corner)
    h += corner * 0.15
    # horizontal ribs on the panel
    for ry in (30, 98):
        rib = cover(sd_box(64, ry, 46, 2.5, 2))
        h += rib * 0.5
        albedo = mix(albedo, gun * 1.05, rib)
    # bolts in the frame
    for bx in (20, 64, 108):
        for by in (6, 122):
            b = sd_circle(bx, by, 1.6)
            h += np.clip(-b, 0, 1) * 0.4
    for by in (64,):
        for bx in (6, 122):
            b = sd_circle(bx, by, 1.6)
            h += np.clip(-b, 0, 1) * 0.4
    # stencilled marking, worn
    txt = stamp_text("VLT-07", 22, 64, 58)
    small = stamp_text("CARGO  2.4 T", 9, 64, 78)
    wear = 1 - 0.45 * smoothstep(0.5, 1.2, fbm(rng, (6, 3, 1.5)))
    paint = np.clip(txt + small * 0.9, 0, 1) * wear
    albedo = mix(albedo, hexc("d9dde0"), paint * 0.85)
    # a small barcode strip
    bar = cover(sd_box(64, 88, 16, 3, 0)) * ((np.floor(X * 0.9 + np.floor(X / 5) * 3) % 3) < 1.5)
    albedo = mix(albedo, hexc("101214"), bar * 0.8)
    albedo = albedo * (1 + n)[..., None]
    grime = np.clip(fbm(rng, (40, 20)) * 0.6, 0, 1)
    albedo = albedo * (1 - 0.2 * grime)[..., None]
    return lit(albedo, h, bump=3.0, shine=0.15, gloss=20)


def wall_grav(rng):
    """A wall the gravity beam is meant for: violet plating with a glowing arrow pointing up
    the wall and the word GRAV under it, so a mirrored or upside-down face shows at once."""
    base = hexc("2a1a44")
    albedo = base[None, None, :] * (1 + fbm(rng, (32, 16, 8))[..., None] * 0.07)
    h = np.full((S, S), 1.0, np.float32)
    seams = np.minimum(np.abs(wrap(X - 0)), np.abs(wrap(Y - 0))) - 0.8
    h -= cover(seams) * 0.8
    violet, white = hexc("c070ff"), hexc("f4e8ff")
    # An arrow up the wall: a triangular head (apex at the top) on a shaft.
    hx = np.abs(X - 64.0)
    head = np.maximum(np.maximum(hx - (Y - 14.0) * 0.875, 14.0 - Y), Y - 46.0)
    arrow = np.maximum(cover(head), cover(sd_box(64, 68, 8, 22, 1)))
    em = arrow[..., None] * violet * 0.9 + blur(arrow, 3.0)[..., None] * violet * 0.35
    albedo = mix(albedo, white * 0.6, arrow)
    h += arrow * 0.3
    word = stamp_text("GRAV", 20, 64, 106)
    em += word[..., None] * white * 0.55
    albedo = mix(albedo, white * 0.7, word)
    return lit(albedo, h, bump=2.5, ambient=0.55, shine=0.12, gloss=20, emissive=em)


def floor_goal(rng):
    """The pad under a level's goal: green light panels in a dark frame, a ring in the middle."""
    frame = hexc("1a2420")
    albedo = frame[None, None, :] * (1 + fbm(rng, (24, 12))[..., None] * 0.06)
    h = np.full((S, S), 0.0, np.float32)
    green, pale = hexc("3cff6e"), hexc("d8ffe0")
    cells = cover(sd_box(32, 32, 26, 26, 4)) + cover(sd_box(96, 32, 26, 26, 4)) \
        + cover(sd_box(32, 96, 26, 26, 4)) + cover(sd_box(96, 96, 26, 26, 4))
    cells = np.clip(cells, 0, 1)
    h += cells * 0.4
    ring = np.exp(-((np.sqrt((X - 64.0) ** 2 + (Y - 64.0) ** 2) - 40.0) / 2.5) ** 2)
    em = cells[..., None] * green * 0.55 + ring[..., None] * pale * 0.8
    albedo = mix(albedo, green * 0.5, cells)
    return lit(albedo, h, bump=2.0, ambient=0.55, shine=0.1, gloss=16, emissive=em)


def lamp(glow_hex):
    """A lamp panel for a light fixture: a frosted diffuser glowing in one colour inside a thin
    steel frame. lightbake makes every face whose texture name starts with "light" shine with
    the texture's average colour, so the frame is kept narrow: the average stays the glow's."""

    def make(rng):
        glow = hexc(glow_hex)
        frame = hexc("3a3e44") * (1 + fbm(rng, (16, 8))[..., None] * 0.08)
        panel = cover(sd_box(64, 64, 58, 58, 6))
        # brightest in the middle, as a tube behind frosted glass looks
        r = np.sqrt(((X - 64) / 58) ** 2 + ((Y - 64) / 58) ** 2)
        falloff = 0.8 + 0.2 * np.clip(1 - r, 0, 1)
        core = mix(glow, np.ones(3, np.float32), 0.35)
        albedo = mix(frame, core * falloff[..., None], panel)
        h = (1 - panel) * 0.6
        return lit(albedo, h, bump=1.5, ambient=0.8, diffuse=0.25, cavity=0.0)

    return make


TEXTURES = [
    ("floor_metal", floor_metal, 101),
    ("floor_tiles", floor_tiles, 102),
    ("wall_panel", wall_panel, 103),
    ("wall_concrete", wall_concrete, 104),
    ("wall_neon", wall_neon, 105),
    ("ceiling_grid", ceiling_grid, 106),
    ("trim_hazard", trim_hazard, 107),
    ("crate", crate, 108),
    ("wall_grav", wall_grav, 109),
    ("floor_goal", floor_goal, 110),
    # lamp panels, one per colour of light the levels use
    ("light_white", lamp("e8f0ff"), 111),
    ("light_amber", lamp("ffa040"), 112),
    ("light_cyan", lamp("40d8ff"), 113),
    ("light_green", lamp("50ff78"), 114),
    ("light_red", lamp("ff4030"), 115),
    ("light_violet", lamp("b070ff"), 116),
]


def to_image(rgb):
    return Image.fromarray((np.clip(rgb, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB")


def main():
    preview = None
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview = sys.argv[2]
        os.makedirs(preview, exist_ok=True)
    maps_dir = os.path.join(ROOT, "maps", "textures")
    game_dir = os.path.join(ROOT, "game", "textures")
    os.makedirs(maps_dir, exist_ok=True)
    os.makedirs(game_dir, exist_ok=True)
    sheet = Image.new("RGB", (4 * (3 * S + 8), 2 * (3 * S + 8)), (20, 20, 24))
    for k, (name, fn, state) in enumerate(TEXTURES):
        assert len(name) <= 15 and name == name.lower()
        img = to_image(fn(np.random.default_rng(state)))
        src = os.path.join(maps_dir, name + ".png")
        img.save(src, optimize=True)
        shutil.copyfile(src, os.path.join(game_dir, name + ".png"))
        print("wrote", src, "and", os.path.join(game_dir, name + ".png"))
        if preview:
            tiled = Image.new("RGB", (3 * S, 3 * S))
            for j in range(3):
                for i in range(3):
                    tiled.paste(img, (i * S, j * S))
            tiled.save(os.path.join(preview, name + "_3x3.png"))
            sheet.paste(tiled, ((k % 4) * (3 * S + 8) + 4, (k // 4) * (3 * S + 8) + 4))
    if preview:
        sheet.save(os.path.join(preview, "sheet.png"))


if __name__ == "__main__":
    main()
