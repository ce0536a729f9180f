#!/usr/bin/python3
"""Veltrane menu control texture: game/textures/hud2.png, 512 x 256 RGBA.

Holds the four button states, the slider track and the slider thumb of the
menu dialogs, at the rectangles listed in tools/hud/ATLAS.md (the GUI code
reads the same numbers). Dark translucent glass panels with neon cyan/blue
edges; button centres stay plain because the game draws white text there.
Everything outside the six rectangles is fully transparent.

Run from anywhere:  /usr/bin/python3 tools/hud/make_hud.py [OUTFILE]
Needs: apt-get install python3-pil python3-numpy. Deterministic (no randomness).
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DEFAULT = os.path.normpath(os.path.join(HERE, "..", "..", "game", "textures", "hud2.png"))
AW, AH = 512, 256

# (left, top, right, bottom); right and bottom exclusive. Keep in step with ATLAS.md.
RECTS = {
    "button_normal": (0, 0, 256, 48),
    "button_hover": (256, 0, 512, 48),
    "button_pressed": (0, 48, 256, 96),
    "button_focus": (256, 48, 512, 96),
    "slider_track": (0, 96, 256, 128),
    "slider_thumb": (256, 96, 304, 144),
}


def hexc(s):
    s = s.lstrip("#")
    return np.array([int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], np.float32)


def cover(sdf):
    return np.clip(0.5 - sdf, 0.0, 1.0).astype(np.float32)


def sd_round_box(x, y, cx, cy, hw, hh, r):
    qx = np.abs(x - cx) - hw + r
    qy = np.abs(y - cy) - hh + r
    out = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2)
    return out + np.minimum(np.maximum(qx, qy), 0) - r


def sd_segment(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.sqrt((px - dx * h) ** 2 + (py - dy * h) ** 2)


def _box(a, r, axis):
    if r < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad), axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma):
    r = int(np.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) // 2)
    out = a.astype(np.float32)
    for axis in (0, 1):
        for _ in range(3):
            out = _box(out, r, axis)
    return out


class Layer:
    """A premultiplied RGBA canvas for one atlas cell."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        y, x = np.mgrid[0:h, 0:w].astype(np.float32)
        self.x, self.y = x + 0.5, y + 0.5
        self.rgb = np.zeros((h, w, 3), np.float32)
        self.a = np.zeros((h, w), np.float32)

    def paint(self, colour, alpha):
        """Source-over of a colour (3-vector or h x w x 3) with per-pixel alpha."""
        c = np.broadcast_to(np.asarray(colour, np.float32), (self.h, self.w, 3))
        self.rgb = c * alpha[..., None] + self.rgb * (1 - alpha[..., None])
        self.a = alpha + self.a * (1 - alpha)

    def add(self, colour, amount):
        """Additive light (a glow): raises colour and opacity together."""
        c = np.asarray(colour, np.float32)
        self.rgb = self.rgb + c * amount[..., None]
        self.a = np.clip(self.a + amount * 0.85, 0, 1)

    def vgrad(self, top, bottom, y0=0.0, y1=None):
        y1 = self.h if y1 is None else y1
        t = np.clip((self.y - y0) / (y1 - y0), 0, 1)[..., None]
        return np.asarray(top, np.float32) * (1 - t) + np.asarray(bottom, np.float32) * t

    def rgba(self):
        a = np.clip(self.a, 0, 1)
        rgb = np.where(a[..., None] > 1e-4, self.rgb / np.maximum(a[..., None], 1e-4), 0)
        return np.concatenate([np.clip(rgb, 0, 1), a[..., None]], axis=2)


# The look of each button state: fill gradient, fill opacity, edge colour and
# strength, outer glow, and the small marks at the two ends.
STYLES = {
    "button_normal": dict(top=hexc("142440"), bot=hexc("0a1324"), fill_a=0.74,
                          edge=hexc("2fb8ff"), edge_a=0.70, glow=0.16, cap=0.55, sheen=0.06),
    "button_hover": dict(top=hexc("1b3c6a"), bot=hexc("0e1f3e"), fill_a=0.84,
                         edge=hexc("5ff0ff"), edge_a=1.0, glow=0.45, cap=1.0, sheen=0.10),
    "button_pressed": dict(top=hexc("060c18"), bot=hexc("12284a"), fill_a=0.88,
                           edge=hexc("3a8bff"), edge_a=0.95, glow=0.28, cap=0.8, sheen=0.0,
                           pressed=True),
    "button_focus": dict(top=hexc("15294a"), bot=hexc("0b162c"), fill_a=0.78,
                         edge=hexc("b8f8ff"), edge_a=1.0, glow=0.32, cap=0.9, sheen=0.07,
                         focus=True),
}


def button(style):
    L = Layer(256, 48)
    x, y = L.x, L.y
    cx, cy, hw, hh, rad = 128.0, 24.0, 124.5, 20.5, 9.0
    sd = sd_round_box(x, y, cx, cy, hw, hh, rad)
    body = cover(sd)
    edge = cover(np.abs(sd + 0.8) - (1.1 if style.get("focus") else 0.75))
    # outer glow, kept inside the cell so neighbouring cells never bleed in
    g = blur(edge, 2.2) * (1 - body) * 2.2 * style["glow"]
    L.add(style["edge"], np.clip(g, 0, 1))
    # the glass body
    L.paint(L.vgrad(style["top"], style["bot"], 4, 44), body * style["fill_a"])
    if style.get("pressed"):
        # pushed in: a shadow under the top edge and light gathering at the bottom
        inner = np.clip(-sd, 0, 40)
        shadow = np.exp(-inner / 4.0) * body * np.clip((cy - y) / hh + 0.3, 0, 1)
        L.paint(hexc("000000"), shadow * 0.45)
        low = np.exp(-((y - 40.0) / 3.5) ** 2) * body * np.exp(-((x - cx) / 90.0) ** 2)
        L.add(style["edge"], low * 0.22)
    else:
        # a faint sheen on the upper half, like a pane of glass
        top_half = body * np.clip((cy - y) / hh, 0, 1) ** 1.5
        L.add(hexc("ffffff"), top_half * style["sheen"])
    # thin highlight just inside the top edge, brightest in the middle
    hl = cover(np.abs(y - 6.0) - 0.5) * body * np.exp(-((x - cx) / 70.0) ** 2)
    L.add(hexc("bfefff"), hl * (0.10 if style.get("pressed") else 0.22))
    # the neon edge
    L.paint(style["edge"], edge * style["edge_a"])
    # end caps: short vertical neon bars inside both ends (the focus chevrons take their place)
    for ex in (() if style.get("focus") else (8.0, 248.0)):
        capm = cover(sd_round_box(x, y, ex, cy, 1.25, 8.0, 1.25))
        L.paint(np.clip(style["edge"] * 0.7 + 0.35, 0, 1), capm * style["cap"])
        L.add(style["edge"], blur(capm, 2.0) * style["cap"] * 0.6)
    # corner ticks: a short diagonal cut near the top-left and bottom-right corners
    for ax, ay, bx, by in ((20.0, 8.0, 28.0, 8.0), (228.0, 40.0, 236.0, 40.0)):
        t = cover(sd_segment(x, y, ax, ay, bx, by) - 0.6)
        L.add(style["edge"], t * 0.5 * style["cap"])
    if style.get("focus"):
        # keyboard focus: chevrons pointing inwards at both ends
        for sx_, d in ((10.0, 1.0), (246.0, -1.0)):
            ch = np.minimum(sd_segment(x, y, sx_ - 3 * d, 18.0, sx_ + 3 * d, 24.0),
                            sd_segment(x, y, sx_ + 3 * d, 24.0, sx_ - 3 * d, 30.0)) - 1.0
            m = cover(ch)
            L.paint(hexc("e8fdff"), m)
            L.add(hexc("5ff0ff"), blur(m, 2.0) * 0.7)
    return L


def slider_track():
    L = Layer(256, 32)
    x, y = L.x, L.y
    sd = sd_round_box(x, y, 128.0, 16.0, 122.0, 4.5, 4.5)
    body = cover(sd)
    edge = cover(np.abs(sd + 0.7) - 0.7)
    L.add(hexc("2fb8ff"), np.clip(blur(edge, 2.0) * (1 - body) * 0.5, 0, 1))
    L.paint(L.vgrad(hexc("04080f"), hexc("0d1a30"), 11, 21), body * 0.88)
    # a faint lit filament along the groove
    fil = cover(np.abs(y - 16.0) - 0.5) * cover(np.abs(x - 128.0) - 116.0)
    L.add(hexc("2fb8ff"), fil * 0.35)
    L.paint(hexc("2fb8ff"), edge * 0.8)
    return L


def slider_thumb():
    L = Layer(48, 48)
    x, y = L.x, L.y
    d = np.sqrt((x - 24.0) ** 2 + (y - 24.0) ** 2)
    sd = d - 14.5
    body = cover(sd)
    ring = cover(np.abs(sd + 1.2) - 1.2)
    L.add(hexc("35d6ff"), np.clip(blur(ring, 3.0) * (1 - body) * 1.3, 0, 1))
    L.paint(L.vgrad(hexc("1d3a66"), hexc("08101f"), 10, 38), body * 0.95)
    # light from above on the knob
    shine = np.exp(-(((x - 24.0) / 9.0) ** 2 + ((y - 15.0) / 4.5) ** 2)) * body
    L.add(hexc("ffffff"), shine * 0.18)
    L.paint(hexc("5ff0ff"), ring)
    core = cover(d - 4.5)
    L.add(hexc("35d6ff"), blur(core, 2.5) * 0.9)
    L.paint(hexc("e8fdff"), core)
    return L


def bleed(rgba):
    """Gives fully transparent texels the colour of their nearest visible
    neighbours, so bilinear filtering at shape edges never pulls in black."""
    a = rgba[..., 3]
    rgb = rgba[..., :3]
    w = (a > 0.004).astype(np.float32)
    acc = rgb * w[..., None]
    out = rgb.copy()
    for s in (1.5, 4.0, 12.0):
        num = blur(acc, s)
        den = blur(w, s)[..., None]
        fill = np.where(den > 1e-5, num / np.maximum(den, 1e-5), 0)
        need = (w < 0.5)[..., None] & (out.sum(axis=2, keepdims=True) == 0)
        out = np.where(need, fill, out)
    return np.concatenate([out, a[..., None]], axis=2)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT_DEFAULT
    atlas = np.zeros((AH, AW, 4), np.float32)
    cells = {name: button(style) for name, style in STYLES.items()}
    cells["slider_track"] = slider_track()
    cells["slider_thumb"] = slider_thumb()
    for name, (l, t, r, b) in RECTS.items():
        L = cells[name]
        assert (L.w, L.h) == (r - l, b - t), name
        atlas[t:b, l:r] = bleed(L.rgba())
    img = (np.clip(atlas, 0, 1) * 255 + 0.5).astype(np.uint8)
    # outside the rectangles everything is transparent (colour too)
    keep = np.zeros((AH, AW), bool)
    for l, t, r, b in RECTS.values():
        keep[t:b, l:r] = True
    img[~keep] = 0
    os.makedirs(os.path.dirname(out), exist_ok=True)
    Image.fromarray(img, "RGBA").save(out, optimize=True)
    print("wrote", out)


if __name__ == "__main__":
    main()
