#!/usr/bin/python3
"""Veltrane play-screen images: the HUD panel, its weapon icons and health gauge, the aim
reticle, and the tutorial pages with the hint that points to them.

Makes in game/textures/: H_skin.png, H_Laser.png, H_Bomb.png, health01.png .. health10.png,
Reticle2.png, tutorial00.png, tutorial01.png, tutorial02.png.

The game multiplies every HUD image by a fixed colour (panel orange-red, icons yellow-green,
gauge green, pages red, hint yellow), so the images are drawn in white and greys: white
becomes the full colour, black stays black. Shapes are drawn four times larger and reduced,
for smooth edges. Transparent texels carry the colour of their neighbours, so filtering
leaves no dark fringes.

Placement the images are drawn for (pixels, top-left corners, 1024 x 768 screen):
  panel and icons at (20, H - 300); gauge 40 to the left of them; pages at
  (W / 2 - 512, H / 2 - 240); hint at (W - 280, H - 75). The reticle is a square decal.

Run from anywhere:  /usr/bin/python3 tools/playhud/make_play_hud.py [OUTDIR]
Needs: apt-get install python3-pil python3-numpy fonts-dejavu-core. Deterministic.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DEFAULT = os.path.normpath(os.path.join(HERE, "..", "..", "game", "textures"))
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CONDENSED = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
S = 4  # supersampling factor

# Panel layout in panel pixels (the skin's and the icons' own coordinates).
PANEL_W, PANEL_H = 256, 288
GAUGE_SHIFT = 40  # the gauge is drawn this much left of the panel
SOCKET = (72, 224, 50)  # centre x, centre y, radius of the weapon socket
WELL = (138, 176, 246, 266)  # the gauge's recess


class Canvas:
    """Premultiplied float layers at S times the output size; coordinates in output pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rgb = np.zeros((h * S, w * S, 3), np.float32)
        self.a = np.zeros((h * S, w * S), np.float32)

    def _mask(self, draw_fn):
        img = Image.new("L", (self.w * S, self.h * S), 0)
        draw_fn(ImageDraw.Draw(img))
        return np.asarray(img, np.float32) / 255.0

    def paint(self, draw_fn, grey, alpha=1.0):
        m = self._mask(draw_fn) * alpha
        self.rgb *= (1.0 - m)[..., None]
        self.rgb += (m * grey)[..., None]
        self.a = self.a * (1.0 - m) + m

    def rrect(self, box, radius, grey, alpha=1.0, width=0):
        b = [v * S for v in box]

        def fn(d):
            if width:
                d.rounded_rectangle(b, radius * S, outline=255, width=int(width * S))
            else:
                d.rounded_rectangle(b, radius * S, fill=255)

        self.paint(fn, grey, alpha)

    def circle(self, cx, cy, r, grey, alpha=1.0, width=0):
        b = [(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S]

        def fn(d):
            if width:
                d.ellipse(b, outline=255, width=int(width * S))
            else:
                d.ellipse(b, fill=255)

        self.paint(fn, grey, alpha)

    def polygon(self, points, grey, alpha=1.0):
        self.paint(lambda d: d.polygon([(x * S, y * S) for x, y in points], fill=255), grey, alpha)

    def line(self, points, width, grey, alpha=1.0):
        pts = [(x * S, y * S) for x, y in points]
        self.paint(lambda d: d.line(pts, fill=255, width=int(width * S), joint="curve"), grey, alpha)

    def text(self, xy, s, size, grey=1.0, alpha=1.0, anchor="la", path=FONT_BOLD, shadow=True):
        f = ImageFont.truetype(path, size * S)
        x, y = xy[0] * S, xy[1] * S
        if shadow:
            # A dark edge keeps the letters apart from a bright background.
            self.paint(lambda d: d.text((x, y), s, font=f, fill=255, anchor=anchor,
                                        stroke_width=int(2.5 * S), stroke_fill=255), 0.0, 0.8 * alpha)
        self.paint(lambda d: d.text((x, y), s, font=f, fill=255, anchor=anchor), grey, alpha)

    def text_width(self, s, size, path=FONT_BOLD):
        return ImageFont.truetype(path, size).getlength(s)

    def save(self, path):
        h, w = self.h, self.w
        rgb = self.rgb.reshape(h, S, w, S, 3).mean(axis=(1, 3))
        a = self.a.reshape(h, S, w, S).mean(axis=(1, 3))
        colour = np.where(a[..., None] > 1e-4, rgb / np.maximum(a, 1e-4)[..., None], 0.0)
        # Spread the colour of the drawn texels into the transparent ones.
        filled = a > 1e-4
        spread_c, spread_n = colour * filled[..., None], filled.astype(np.float32)
        for _ in range(12):
            spread_c = _neighbours(spread_c)
            spread_n = _neighbours(spread_n)
            done = spread_n > 0
            if done.all():
                break
        fallback = np.where(spread_n[..., None] > 0, spread_c / np.maximum(spread_n, 1e-6)[..., None], 1.0)
        colour = np.where(filled[..., None], colour, fallback)
        out = np.concatenate([np.clip(colour, 0, 1), np.clip(a, 0, 1)[..., None]], axis=2)
        img = Image.fromarray((out * 255.0 + 0.5).astype(np.uint8), "RGBA")
        img.save(path, optimize=True)


def _neighbours(x):
    p = np.pad(x, [(1, 1), (1, 1)] + [(0, 0)] * (x.ndim - 2), mode="edge")
    return (p[:-2, 1:-1] + p[2:, 1:-1] + p[1:-1, :-2] + p[1:-1, 2:] + p[1:-1, 1:-1]) / 5.0


# ------------------------------------------------------------------------ panel
def skin():
    c = Canvas(PANEL_W, PANEL_H)
    # The body: a bevelled plate, light in the middle so the orange-red reads as lit metal.
    c.rrect((6, 150, 250, 282), 18, 0.0, 0.55)
    c.rrect((8, 152, 248, 280), 16, 0.62, 0.8)
    c.rrect((8, 152, 248, 280), 16, 1.0, 1.0, width=3)
    c.rrect((14, 158, 242, 274), 12, 0.85, 0.5, width=1.5)
    # The weapon socket: dark, so the icon drawn into it stands out.
    cx, cy, r = SOCKET
    c.circle(cx, cy, r + 4, 1.0)
    c.circle(cx, cy, r, 0.08, 0.92)
    c.circle(cx, cy, r - 5, 0.45, 0.7, width=1.5)
    # The gauge's recess.
    x0, y0, x1, y1 = WELL
    c.rrect((x0 - 2, y0 - 2, x1 + 2, y1 + 2), 8, 1.0)
    c.rrect((x0, y0, x1, y1), 7, 0.08, 0.92)
    c.text((x0 + 2, 157), "HEALTH", 13, 1.0, path=FONT_CONDENSED)
    # Rivets in the corners.
    for x, y in ((20, 266), (232, 266)):
        c.circle(x, y, 3, 1.0, 0.9)
    return c


def icon_frame(label):
    c = Canvas(PANEL_W, PANEL_H)
    c.text((SOCKET[0], 157), label, 13, 1.0, anchor="ma", path=FONT_CONDENSED)
    return c


def laser_icon():
    c = icon_frame("LASER")
    cx, cy, _ = SOCKET
    # An emitter at the lower left firing a beam to the upper right, a flare where it lands.
    ax, ay = cx - 26, cy + 26
    bx, by = cx + 24, cy - 24
    c.line([(ax, ay), (bx, by)], 12, 0.0, 0.7)
    c.line([(ax, ay), (bx, by)], 7, 1.0)
    body = [(ax - 16, ay + 4), (ax - 4, ay - 16), (ax + 8, ay - 6), (ax - 6, ay + 14)]
    c.polygon(body, 0.0, 0.8)
    c.polygon([(x * 0.85 + ax * 0.15, y * 0.85 + ay * 0.15) for x, y in body], 1.0)
    for k in range(4):
        ang = k * math.pi / 2 + math.pi / 4
        tip = (bx + 18 * math.cos(ang), by + 18 * math.sin(ang))
        side = (bx + 4 * math.cos(ang + math.pi / 2), by + 4 * math.sin(ang + math.pi / 2))
        side2 = (bx + 4 * math.cos(ang - math.pi / 2), by + 4 * math.sin(ang - math.pi / 2))
        c.polygon([side, tip, side2], 1.0)
    c.circle(bx, by, 7, 1.0)
    return c


def bomb_icon():
    c = icon_frame("BOMB")
    cx, cy, _ = SOCKET
    bx, by = cx - 4, cy + 6
    c.circle(bx, by, 29, 0.0, 0.8)
    c.circle(bx, by, 26, 0.92)
    c.circle(bx - 9, by - 9, 8, 1.0, 0.9)  # highlight
    # The cap and the fuse with its spark.
    c.polygon([(bx + 14, by - 24), (bx + 24, by - 34), (bx + 32, by - 26), (bx + 22, by - 16)], 1.0)
    fuse = [(bx + 28, by - 30), (bx + 32, by - 38), (bx + 38, by - 40), (bx + 42, by - 36)]
    c.line(fuse, 4, 1.0)
    sx, sy = bx + 43, by - 37
    for k in range(6):
        ang = k * math.pi / 3
        c.line([(sx, sy), (sx + 9 * math.cos(ang), sy + 9 * math.sin(ang))], 2.5, 1.0)
    return c


def gauge(level):
    """Ten rising bars, the first `level` lit; drawn GAUGE_SHIFT to the left of the panel."""
    c = Canvas(PANEL_W + GAUGE_SHIFT, PANEL_H)
    x0, y0, x1, y1 = (v + GAUGE_SHIFT if i % 2 == 0 else v for i, v in enumerate(WELL))
    bottom = y1 - 8
    step = (x1 - x0 - 12) / 10.0
    for i in range(10):
        left = x0 + 6 + i * step
        top = bottom - (18 + i * 6)
        box = (left + 1, top, left + step - 2, bottom)
        if i < level:
            c.rrect(box, 2, 1.0)
            c.rrect((box[0], box[1], box[2], box[1] + 3), 1, 1.0)
        else:
            c.rrect(box, 2, 0.55, 0.55, width=1.2)
    c.text((x1 - 2, 157), "%d%%" % (level * 10), 13, 1.0, anchor="ra", path=FONT_CONDENSED)
    return c


# ---------------------------------------------------------------------- reticle
def reticle():
    """A ring broken in three places round a dot; the breaks show the spin."""
    n = 128
    c = Canvas(n, n)
    m = n / 2
    for outline, width, grey, alpha in ((True, 14, 0.0, 0.75), (False, 8, 1.0, 1.0)):
        for k in range(3):
            start = k * 120 + 20
            box = [(m - 44) * S, (m - 44) * S, (m + 44) * S, (m + 44) * S]
            c.paint(lambda d, s=start, w=width: d.arc(box, s, s + 80, fill=255, width=int(w * S)), grey, alpha)
        for k in range(3):
            # A tooth pointing in from the middle of each arc.
            ang = math.radians(k * 120 + 60)
            p0 = (m + 26 * math.cos(ang), m + 26 * math.sin(ang))
            p1 = (m + 44 * math.cos(ang), m + 44 * math.sin(ang))
            c.line([p0, p1], width - 2, grey, alpha)
    c.circle(m, m, 8, 0.0, 0.75)
    c.circle(m, m, 5, 1.0)
    return c


# --------------------------------------------------------------------- tutorial
def keycap(c, x, y, w, label, h=54, size=26):
    c.rrect((x - 2, y - 2, x + w + 2, y + h + 2), 10, 0.0, 0.8)
    c.rrect((x, y, x + w, y + h), 9, 0.25, 0.95)
    c.rrect((x, y, x + w, y + h), 9, 1.0, 1.0, width=3)
    c.rrect((x + 5, y + 4, x + w - 5, y + h - 9), 6, 0.6, 0.6, width=1.5)
    c.text((x + w / 2, y + h / 2 - 2), label, size, 1.0, anchor="mm", shadow=False)


def mouse(c, x, y, lit=None):
    """A mouse seen from above, 64 x 96; lit is "left", "right" or None."""
    w, h = 64, 96
    c.rrect((x - 2, y - 2, x + w + 2, y + h + 2), 32, 0.0, 0.8)
    c.rrect((x, y, x + w, y + h), 30, 0.25, 0.95)
    if lit == "left":
        c.paint(lambda d: d.pieslice([x * S, y * S, (x + w) * S, (y + 64) * S], 180, 270, fill=255), 1.0)
    if lit == "right":
        c.paint(lambda d: d.pieslice([x * S, y * S, (x + w) * S, (y + 64) * S], 270, 360, fill=255), 1.0)
    c.rrect((x, y, x + w, y + h), 30, 1.0, 1.0, width=3)
    c.line([(x, y + 32), (x + w, y + 32)], 3, 1.0)
    c.line([(x + w / 2, y), (x + w / 2, y + 32)], 3, 1.0)
    if lit is None:
        # Arrows: it moves.
        for dx, dy in ((-1, 0), (1, 0), (0, 1)):
            tx, ty = x + w / 2 + dx * 50, y + 60 + dy * 52
            c.polygon([(tx + dx * 10 + dy * 0, ty + dy * 10), (tx - dy * 8 - dx * 2, ty + dx * 8 - dy * 2),
                       (tx + dy * 8 - dx * 2, ty - dx * 8 - dy * 2)], 1.0)


def page(title, number, rows):
    c = Canvas(1024, 480)
    c.rrect((30, 14, 994, 466), 24, 0.0, 0.66)
    c.rrect((30, 14, 994, 466), 24, 1.0, 1.0, width=3)
    c.text((62, 34), title, 38, 1.0)
    c.text((962, 44), "%d / 2" % number, 26, 0.8, anchor="ra")
    c.line([(62, 88), (962, 88)], 2, 1.0, 0.8)
    for draw_keys, lines, (x, y) in rows:
        tx = draw_keys(c, x, y)
        for i, s in enumerate(lines):
            c.text((tx + 18, y + 12 + i * 36), s, 29 if i == 0 else 22, 1.0 if i == 0 else 0.85,
                   path=FONT_CONDENSED)
    keycap(c, 62, 396, 66, "F1", 48, 24)
    c.text((150, 420), "shows or hides these pages", 26, 0.9, anchor="lm")
    return c


def tutorial_pages():
    def wasd(c, x, y):
        keycap(c, x + 58, y - 8, 52, "W", 48, 24)
        for i, k in enumerate("ASD"):
            keycap(c, x + i * 58, y + 46, 52, k, 48, 24)
        return x + 3 * 58
    def look(c, x, y):
        mouse(c, x + 40, y - 6)
        return x + 134
    def space(c, x, y):
        keycap(c, x, y + 14, 170, "SPACE", 54, 22)
        return x + 170
    def shift(c, x, y):
        keycap(c, x, y + 14, 130, "SHIFT", 54, 22)
        return x + 130
    first = page("MOVING", 1, [
        (wasd, ["Walk and strafe", "on the floor under you"], (62, 112)),
        (look, ["Look around", "turn, look up and down"], (530, 112)),
        (space, ["Jump", "hold to keep jumping"], (62, 250)),
        (shift, ["Crouch", "left Shift, while held"], (530, 250)),
    ])

    def fire(c, x, y):
        mouse(c, x, y - 6, "left")
        return x + 64
    def switch(c, x, y):
        keycap(c, x, y + 14, 52, "Q", 54, 24)
        keycap(c, x + 64, y + 14, 52, "E", 54, 24)
        return x + 116
    def beam(c, x, y):
        mouse(c, x, y - 6, "right")
        return x + 64
    second = page("WEAPONS", 2, [
        (fire, ["Fire: left button", "laser shot, or throw a bomb"], (62, 112)),
        (switch, ["Switch weapon", "laser or bombs"], (530, 112)),
        (beam, ["Gravity beam: right button",
                "aim at a wall and it becomes your floor"], (62, 256)),
    ])
    return first, second


def hint():
    c = Canvas(272, 64)
    c.rrect((2, 2, 270, 62), 14, 0.0, 0.7)
    c.rrect((2, 2, 270, 62), 14, 1.0, 1.0, width=2.5)
    c.text((16, 32), "Press", 22, 1.0, anchor="lm", path=FONT_CONDENSED)
    keycap(c, 88, 10, 54, "F1", 42, 20)
    c.text((154, 32), "for help", 22, 1.0, anchor="lm", path=FONT_CONDENSED)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT_DEFAULT
    os.makedirs(out, exist_ok=True)
    skin().save(os.path.join(out, "H_skin.png"))
    laser_icon().save(os.path.join(out, "H_Laser.png"))
    bomb_icon().save(os.path.join(out, "H_Bomb.png"))
    for level in range(1, 11):
        gauge(level).save(os.path.join(out, "health%02d.png" % level))
    reticle().save(os.path.join(out, "Reticle2.png"))
    first, second = tutorial_pages()
    first.save(os.path.join(out, "tutorial01.png"))
    second.save(os.path.join(out, "tutorial02.png"))
    hint().save(os.path.join(out, "tutorial00.png"))


if __name__ == "__main__":
    main()
