#!/usr/bin/python3
"""Veltrane full-screen images: the studio logo, the title, game over and win.

Makes game/textures/QuorvLogo.png, Title.png, GameOver.png and Win.png, each
1024 x 768, fully opaque RGBA. Everything is drawn procedurally (numpy signed
distance shapes, gradients, Gaussian glows, a generated night-city skyline);
text is set in Debian's fonts-play and fonts-league-spartan, read from their
system paths (no font file is committed).

Run from anywhere:  /usr/bin/python3 tools/screens/make_screens.py [OUTDIR]
Needs: apt-get install python3-pil python3-numpy fonts-play fonts-league-spartan
Deterministic: every random choice comes from a fixed random state.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

W, H = 1024, 768
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DEFAULT = os.path.normpath(os.path.join(HERE, "..", "..", "game", "textures"))

FONT_PLAY_BOLD = "/usr/share/fonts/truetype/play/Play-Bold.ttf"
FONT_PLAY = "/usr/share/fonts/truetype/play/Play-Regular.ttf"
FONT_SPARTAN_BOLD = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf"
FONT_SPARTAN_LIGHT = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Light.otf"

# The main menu's four 250 x 42 buttons sit here on the title image.
MENU_X0, MENU_X1, MENU_Y0, MENU_Y1 = 387, 637, 470, 722


# ----------------------------------------------------------------- helpers
def hexc(s):
    s = s.lstrip("#")
    return np.array([int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], np.float32)


def grid():
    y, x = np.mgrid[0:H, 0:W].astype(np.float32)
    return x + 0.5, y + 0.5


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def cover(sdf):
    """Anti-aliased coverage of a signed distance field measured in pixels."""
    return np.clip(0.5 - sdf, 0.0, 1.0).astype(np.float32)


def vgradient(stops, h=H, w=W):
    """Vertical gradient; stops = [(y_fraction, colour), ...]."""
    ys = (np.arange(h, dtype=np.float32) + 0.5) / h
    pos = np.array([s[0] for s in stops], np.float32)
    cols = np.array([s[1] for s in stops], np.float32)
    col = np.stack([np.interp(ys, pos, cols[:, c]) for c in range(3)], axis=1)
    return np.broadcast_to(col[:, None, :], (h, w, 3)).copy()


def _box(a, r, axis, mode):
    if r < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode=mode)
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma, mode="constant"):
    """Gaussian blur (three box passes per axis) of a 2-D or H x W x C array."""
    if sigma <= 0:
        return a
    r = int(np.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) // 2)
    out = a.astype(np.float32)
    for axis in (0, 1):
        for _ in range(3):
            out = _box(out, r, axis, mode)
    return out


def glow(mask, colour, sigmas=((4, 0.9), (14, 0.7), (40, 0.45))):
    """Additive glow layer of a coverage mask in one colour."""
    acc = np.zeros(mask.shape, np.float32)
    for s, k in sigmas:
        acc += blur(mask, s) * k
    return acc[..., None] * np.asarray(colour, np.float32)


def over(dst, colour, alpha):
    """Alpha-composite colour (array or 3-vector) with coverage alpha onto dst."""
    a = alpha[..., None] if alpha.ndim == 2 else alpha
    dst *= 1.0 - a
    dst += a * colour
    return dst


def font(path, size):
    return ImageFont.truetype(path, size)


def text_mask(text, path, size, tracking=0.0, cx=W / 2, top=0.0, anchor_mid=False):
    """Coverage mask (H x W float) of one line of text, centred on cx.

    tracking is extra space between letters in pixels. top is the y of the cap
    top (font ascent line of 'H'), or the vertical centre of the caps when
    anchor_mid is set. Returns (mask, (x0, y0, x1, y1)) with the ink box.
    """
    f = font(path, size)
    widths = [f.getlength(ch) for ch in text]
    total = sum(widths) + tracking * (len(text) - 1)
    img = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(img)
    cap_top = f.getbbox("H")[1]
    cap_h = f.getbbox("H")[3] - cap_top
    y = top - cap_top - (cap_h / 2 if anchor_mid else 0)
    x = cx - total / 2
    for ch, wd in zip(text, widths):
        d.text((x, y), ch, font=f, fill=255)
        x += wd + tracking
    m = np.asarray(img, np.float32) / 255.0
    ys, xs = np.nonzero(m > 0.02)
    box = (xs.min(), ys.min(), xs.max() + 1, ys.max() + 1) if len(xs) else (0, 0, 0, 0)
    return m, box


def finish(img, rstate, grain=0.008):
    """Vignette-free finishing: light film grain against banding, to 8-bit RGBA."""
    rng = np.random.default_rng(rstate)
    n = rng.normal(0.0, grain, (H, W, 1)).astype(np.float32)
    img = np.clip(img + n, 0.0, 1.0)
    rgb = (img * 255.0 + 0.5).astype(np.uint8)
    a = np.full((H, W, 1), 255, np.uint8)
    return Image.fromarray(np.concatenate([rgb, a], axis=2), "RGBA")


def vignette(img, strength=0.55, power=2.2):
    x, y = grid()
    d = np.sqrt(((x - W / 2) / (W / 2)) ** 2 + ((y - H / 2) / (H / 2)) ** 2) / np.sqrt(2)
    v = 1.0 - strength * np.clip(d, 0, 1) ** power
    return img * v[..., None]


def sd_segment(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.sqrt((px - dx * h) ** 2 + (py - dy * h) ** 2)


def sd_round_box(x, y, cx, cy, hw, hh, r):
    qx = np.abs(x - cx) - hw + r
    qy = np.abs(y - cy) - hh + r
    out = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2)
    return out + np.minimum(np.maximum(qx, qy), 0) - r


def stars(img, rng, count, y_max, bright=1.0):
    for _ in range(count):
        sx = rng.uniform(0, W)
        sy = rng.uniform(0, y_max) ** 1.0
        b = rng.uniform(0.15, 0.9) ** 2 * bright * (1.0 - sy / y_max * 0.7)
        tint = np.array([0.8, 0.85, 1.0], np.float32) if rng.random() < 0.7 else np.array([1.0, 0.85, 0.8], np.float32)
        ix, iy = int(sx), int(sy)
        img[iy, ix] += tint * b
        if b > 0.35:  # a small cross for the brightest
            for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if 0 <= ix + ox < W and 0 <= iy + oy < H:
                    img[iy + oy, ix + ox] += tint * b * 0.35
    return img


# ----------------------------------------------------------------- skyline
class Skyline:
    """A night-city skyline in depth layers, drawn on a float RGB canvas."""

    def __init__(self, rstate):
        self.rng = np.random.default_rng(rstate)
        self.antenna_lights = []  # (x, y) of red warning lights

    def layer(self, img, base_y, height_at, wmin, wmax, body_top, body_bot, win_p,
              win_cols, win_gain, x_keep=None, antenna_p=0.0, spire_p=0.0, edge_light=None,
              step=(7, 9), win_size=(3, 4)):
        """Draws one row of buildings from x = -20 to W + 20 standing on base_y.

        height_at(x) gives the mean height for a building centred at x;
        x_keep(x0, x1) may reject a building. Returns the layer's coverage mask.
        """
        rng = self.rng
        ss = 2  # masks drawn at twice the size, then box-filtered: smooth edges
        body = Image.new("L", (W * ss, H * ss), 0)
        db = ImageDraw.Draw(body)
        win = np.zeros((H, W, 3), np.float32)
        tops = []
        x = -20
        while x < W + 20:
            bw = int(rng.integers(wmin, wmax + 1))
            x0, x1 = x, x + bw
            x += bw + int(rng.integers(0, 4))
            if x_keep is not None and not x_keep(x0, x1):
                continue
            h = height_at((x0 + x1) / 2) * rng.uniform(0.72, 1.12)
            top = int(base_y - h)
            db.rectangle([x0 * ss, top * ss, x1 * ss - 1, base_y * ss], fill=255)
            roof = top
            kind = rng.random()
            if kind < 0.35 and bw > 26:  # a set-back crown
                inset = int(bw * rng.uniform(0.15, 0.3))
                ch = int(rng.uniform(8, 26))
                db.rectangle([(x0 + inset) * ss, (top - ch) * ss, (x1 - inset) * ss - 1, top * ss], fill=255)
                roof = top - ch
                if rng.random() < 0.5 and bw > 40:
                    inset2 = inset + int(bw * 0.12)
                    ch2 = int(rng.uniform(6, 16))
                    db.rectangle([(x0 + inset2) * ss, (roof - ch2) * ss, (x1 - inset2) * ss - 1, roof * ss], fill=255)
                    roof -= ch2
            elif kind < 0.35 + spire_p:  # a spire
                sh = int(rng.uniform(20, 60))
                mid = (x0 + x1) / 2
                db.polygon([((x0 + bw * 0.2) * ss, top * ss), (mid * ss, (top - sh) * ss),
                            ((x1 - bw * 0.2) * ss, top * ss)], fill=255)
                roof = top - sh
            if rng.random() < antenna_p:
                ax = int(rng.uniform(x0 + 4, max(x0 + 5, x1 - 4)))
                ah = int(rng.uniform(14, 48))
                db.rectangle([ax * ss, (roof - ah) * ss, ax * ss + 1, roof * ss], fill=255)
                self.antenna_lights.append((ax + 0.5, roof - ah))
            tops.append((x0, x1, top))
            # windows, clipped to the main block
            sx, sy = step
            wx, wy = win_size
            col = win_cols[int(rng.integers(0, len(win_cols)))]
            p = win_p * rng.uniform(0.4, 1.3)
            banded = rng.random() < 0.18
            for yy in range(top + 6, base_y - 4, sy):
                if banded:
                    if rng.random() < p * 1.4:
                        xa, xb = max(x0 + 3, 0), min(x1 - 3, W)
                        if xb > xa and 0 <= yy < H - 2:
                            win[yy:yy + 2, xa:xb] += col * win_gain * rng.uniform(0.3, 0.8)
                    continue
                for xx in range(x0 + 3, x1 - wx - 1, sx):
                    if rng.random() < p and 0 <= xx < W - wx and 0 <= yy < H - wy:
                        win[yy:yy + wy, xx:xx + wx] += col * win_gain * rng.uniform(0.35, 1.0)
        m = np.asarray(body.resize((W, H), Image.BOX), np.float32) / 255.0
        shade = vgradient([(0.0, body_top), (1.0, body_bot)])
        # buildings are lit a little from the haze behind them: lighter edge near the top
        over(img, shade, m)
        img += win * m[..., None]
        if edge_light is not None:
            rim = np.clip(m - np.roll(m, 2, axis=0), 0, 1)
            img += rim[..., None] * edge_light
        self.tops = tops
        return m

    def lights(self, img, colour=hexc("ff3030")):
        """Red aircraft-warning lights on the antennas, with a soft halo."""
        m = np.zeros((H, W), np.float32)
        for ax, ay in self.antenna_lights:
            ix, iy = int(ax), int(ay)
            if 0 <= ix < W - 1 and 0 <= iy < H - 1:
                m[iy:iy + 2, ix:ix + 2] = 1.0
        img += m[..., None] * colour * 1.5
        img += glow(m, colour, ((2, 1.2), (6, 0.6)))
        return img


def neon_sign(img, text, cx, top, size, colour, vertical=True, box=True, power=1.0):
    """A neon sign: letters (stacked when vertical) in a thin tube frame, glowing."""
    f = font(FONT_PLAY_BOLD, size)
    tube = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(tube)
    if vertical:
        y = top
        boxes = []
        for ch in text:
            bb = f.getbbox(ch)
            w = bb[2] - bb[0]
            d.text((cx - w / 2 - bb[0], y - bb[1]), ch, font=f, fill=255)
            boxes.append((cx - w / 2, y, cx + w / 2, y + bb[3] - bb[1]))
            y += (bb[3] - bb[1]) + size * 0.28
        x0 = min(b[0] for b in boxes) - size * 0.35
        x1 = max(b[2] for b in boxes) + size * 0.35
        y0, y1 = top - size * 0.35, y - size * 0.28 + size * 0.35
    else:
        bb = d.textbbox((0, 0), text, font=f)
        w = bb[2] - bb[0]
        d.text((cx - w / 2 - bb[0], top - bb[1]), text, font=f, fill=255)
        x0, x1 = cx - w / 2 - size * 0.4, cx + w / 2 + size * 0.4
        y0, y1 = top - size * 0.35, top + (bb[3] - bb[1]) + size * 0.35
    m = np.asarray(tube, np.float32) / 255.0
    x, y = grid()
    # dark backing plate, then a frame tube
    plate = cover(sd_round_box(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 + 3, (y1 - y0) / 2 + 3, 4))
    over(img, hexc("07050c"), plate * 0.92)
    if box:
        frame = cover(np.abs(sd_round_box(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 5)) - 0.8)
        m = np.maximum(m, frame * 0.8)
    c = np.asarray(colour, np.float32)
    core = np.clip(c * 0.6 + 0.55, 0, 1)
    img += m[..., None] * core * power
    img += glow(m, c, ((2, 1.0), (7, 0.7), (22, 0.5))) * power
    return img


def city_night(rstate, sky, haze_col, calm_menu=False, moon=(600.0, 318.0, 34.0), beams=True,
               near_h=(360, 240), near_gap=(322, 702), signs=True, spire=True, traffic=True):
    """The shared night-city backdrop (title and win screens).

    moon is (x, y, radius) or None; near_h the (base, extra) height of the tall
    towers at both sides, near_gap the open middle between them.
    """
    rng = np.random.default_rng(rstate)
    x, y = grid()
    img = vgradient(sky)
    stars(img, rng, 420, 470)
    if moon:
        mx, my, mr = moon
        d = np.sqrt((x - mx) ** 2 + (y - my) ** 2)
        disc = cover(d - mr)
        shade = 0.78 + 0.22 * np.clip(((mx - x) * 0.6 + (my - y) * 0.8) / mr, -1, 1)
        # faint maria
        mar = np.zeros((H, W), np.float32)
        for _ in range(7):
            cx_, cy_ = mx + rng.uniform(-22, 22), my + rng.uniform(-22, 22)
            mar += cover(np.sqrt((x - cx_) ** 2 + (y - cy_) ** 2) - rng.uniform(4, 10)) * 0.1
        mcol = hexc("dfe6ff")[None, None, :] * (shade - np.clip(blur(mar, 2), 0, 0.25))[..., None]
        img += glow(disc, hexc("6a7bd8"), ((18, 0.35), (60, 0.25)))
        over(img, mcol, disc)
    if beams:  # two searchlight beams from the streets
        for bx, ang, col in ((250.0, -0.38, hexc("4fd8ff")), (790.0, 0.30, hexc("b46bff"))):
            dx, dy = np.sin(ang), -np.cos(ang)
            px, py = x - bx, y - 700.0
            along = px * dx + py * dy
            across = np.abs(px * dy - py * dx)
            width = 6 + along * 0.085
            beam = np.exp(-(across / np.maximum(width, 1)) ** 2) * (along > 0) * np.exp(-along / 620.0)
            img += beam[..., None] * col * 0.14
    sk = Skyline(rstate + 1)
    ctr = lambda px_: np.clip(abs(px_ - W / 2) / (W / 2), 0, 1)
    warm = hexc("ffc070")
    cool = hexc("8fe8ff")
    white = hexc("f2f0ff")
    pink = hexc("ff7ad9")
    if spire:  # a distant mega-tower in the haze, the city's landmark
        sp = np.zeros((H, W), np.float32)
        sp = np.maximum(sp, cover(sd_round_box(x, y, 470.0, 520.0, 16.0, 150.0, 2.0)))
        sp = np.maximum(sp, cover(sd_round_box(x, y, 470.0, 395.0, 9.0, 40.0, 2.0)))
        sp = np.maximum(sp, cover(sd_segment(x, y, 470.0, 350.0, 470.0, 300.0) - 1.2))
        sp = np.maximum(sp, cover(sd_round_box(x, y, 470.0, 455.0, 30.0, 5.0, 2.0)))
        over(img, vgradient([(0.0, hexc("3a2f6e")), (1.0, hexc("2c2358"))]), sp * 0.85)
        beacon = cover(np.sqrt((x - 470.0) ** 2 + (y - 300.0) ** 2) - 1.8)
        img += beacon[..., None] * hexc("ff5a5a")
        img += glow(beacon, hexc("ff3030"), ((3, 1.0), (10, 0.5)))
        for yy in range(420, 650, 14):
            strip = cover(np.abs(y - yy) - 0.6) * (np.abs(x - 470.0) < 12)
            img += strip[..., None] * hexc("8fe8ff") * 0.18
    # far layer: pale, hazy, lower in the middle so the menu area stays calm
    sk.layer(img, 640, lambda px_: 95 + 250 * ctr(px_) ** 1.3, 18, 46,
             hexc("2b2458"), hexc("2a2050"), 0.22, [cool, white, warm], 0.16,
             antenna_p=0.15, spire_p=0.05, step=(5, 7), win_size=(2, 3))
    # haze in front of the far layer
    hz = np.exp(-((y - 600.0) / 70.0) ** 2)
    img += hz[..., None] * haze_col * 0.55
    # mid layer
    sk.layer(img, 690, lambda px_: 70 + 330 * ctr(px_) ** 1.6, 26, 62,
             hexc("171233"), hexc("0e0b20"), 0.30, [warm, cool, white, pink], 0.30,
             antenna_p=0.3, spire_p=0.12, edge_light=hexc("3a2a70") * 0.6)
    hz2 = np.exp(-((y - 680.0) / 40.0) ** 2)
    img += hz2[..., None] * haze_col * 0.25
    # street level under the middle
    ground = vgradient([(0.0, hexc("0b0918")), (1.0, hexc("030207"))])
    gm = (y > 688).astype(np.float32)
    over(img, ground, gm)
    # faint reflections of the haze on the wet street
    refl = np.exp(-((y - 700.0) / 18.0) ** 2) * (y > 688)
    img += refl[..., None] * haze_col * 0.18
    # near layer: tall dark towers at both sides only
    keep = lambda a, b: b < near_gap[0] or a > near_gap[1]
    sk.layer(img, H + 4, lambda px_: near_h[0] + near_h[1] * ctr(px_) ** 0.8, 40, 86,
             hexc("0c0a18"), hexc("050409"), 0.36, [warm, cool, white], 0.55, x_keep=keep,
             antenna_p=0.45, edge_light=hexc("5b3bb0") * 0.9, step=(9, 11), win_size=(4, 5))
    sk.lights(img)
    # neon signs on the near towers
    near = sk.tops
    left = [t for t in near if t[1] < 330]
    right = [t for t in near if t[0] > 700]
    if signs and left:
        lt = max(left, key=lambda t: t[1])  # the tower nearest the middle on the left
        neon_sign(img, "HOTEL", lt[1] - 4, max(lt[2] + 30, 330), 22, hexc("ff3fb4"))
        lt2 = left[len(left) // 3]
        neon_sign(img, "BAR", (lt2[0] + lt2[1]) / 2, max(lt2[2] + 40, 380), 20, hexc("ffb13f"), vertical=False)
    if signs and right:
        rt = min(right, key=lambda t: t[0])
        neon_sign(img, "24H", rt[0] + 4, max(rt[2] + 30, 360), 20, hexc("35f2ff"))
        rt2 = right[len(right) * 2 // 3]
        neon_sign(img, "NOODLE", (rt2[0] + rt2[1]) / 2, max(rt2[2] + 26, 300), 15, hexc("7dff7a"), vertical=True)
    # flying traffic in the open sky between the towers: short light trails
    for hx_, hy_, ln, col in ((420.0, 384.0, 70.0, hexc("ff6a6a")), (640.0, 412.0, 90.0, hexc("ffffff")),
                              (565.0, 352.0, 50.0, hexc("7fe9ff"))) if traffic else ():
        trail = cover(sd_segment(x, y, hx_ - ln, hy_, hx_, hy_) - 0.6) * smoothstep(hx_ - ln, hx_, x)
        head = cover(np.sqrt((x - hx_) ** 2 + (y - hy_) ** 2) - 1.4)
        m = np.maximum(trail * 0.7, head)
        img += m[..., None] * col * 0.8
        img += glow(m, col, ((2, 0.6), (7, 0.3)))
    if calm_menu:
        # soften and darken behind the menu buttons: a depth-of-field blur and a shadow
        e = np.sqrt(((x - 512.0) / 210.0) ** 2 + ((y - 598.0) / 170.0) ** 2)
        k = 1.0 - smoothstep(0.55, 1.25, e)
        soft = blur(img, 3.0, mode="edge")
        img = img * (1 - k[..., None]) + soft * k[..., None]
        img *= (1.0 - 0.42 * k)[..., None]
    return img


# ----------------------------------------------------------------- title text
def title_word(img, text, path, size, tracking, top, grad, glow_col, outline_col=None, max_w=None):
    """A large title word: gradient fill, a bright chrome line, a coloured glow."""
    m, box = text_mask(text, path, size, tracking, top=top)
    if max_w is not None and box[2] - box[0] > max_w:
        size = int(size * max_w / (box[2] - box[0]))
        m, box = text_mask(text, path, size, tracking * max_w / (box[2] - box[0]), top=top)
    x0, y0, x1, y1 = box
    x, y = grid()
    t = np.clip((y - y0) / max(1, (y1 - y0)), 0, 1)
    pos = np.array([g[0] for g in grad], np.float32)
    cols = np.array([g[1] for g in grad], np.float32)
    fill = np.stack([np.interp(t, pos, cols[:, c]) for c in range(3)], axis=-1)
    img += glow(m, glow_col, ((3, 0.9), (12, 0.75), (36, 0.55), (90, 0.3)))
    if outline_col is not None:
        ring = np.clip(blur(m, 1.2) * 2.5, 0, 1)
        over(img, outline_col, ring)
    over(img, fill, m)
    return img, box


def rule(img, y0, x0, x1, colour, thick=1.6, power=1.0):
    """A thin glowing horizontal line that fades at both ends."""
    x, y = grid()
    fade = smoothstep(x0, x0 + (x1 - x0) * 0.3, x) * (1 - smoothstep(x1 - (x1 - x0) * 0.3, x1, x))
    m = cover(np.abs(y - y0) - thick / 2) * fade
    img += m[..., None] * (np.asarray(colour) * 0.5 + 0.5) * power
    img += glow(m, colour, ((3, 0.8), (10, 0.4)))
    return img


def plain_text(img, text, path, size, tracking, top, colour, glow_col=None, alpha=1.0, cx=W / 2):
    m, box = text_mask(text, path, size, tracking, cx=cx, top=top)
    if glow_col is not None:
        img += glow(m, glow_col, ((2, 0.6), (8, 0.35)))
    over(img, np.asarray(colour, np.float32), m * alpha)
    return img, box


# ----------------------------------------------------------------- screens
def make_logo():
    x, y = grid()
    img = vgradient([(0.0, hexc("04050a")), (1.0, hexc("020306"))])
    r = np.sqrt((x - W / 2) ** 2 + ((y - 310) * 1.15) ** 2)
    img += np.exp(-(r / 330.0) ** 2)[..., None] * hexc("10203a") * 0.9
    # a faint hex grid in the background
    gx = (x - W / 2) / 34.0
    gy = (y - 330) / 34.0
    hx = np.abs(((gx + gy * 0.5) % 1.0) - 0.5)
    hy = np.abs(((gy * 0.866) % 1.0) - 0.5)
    lines = np.maximum(cover((0.5 - hx) * 34 - 0.6), cover((0.5 - hy) * 34 - 0.6))
    img += (lines * np.exp(-(r / 300.0) ** 2))[..., None] * hexc("1b3a66") * 0.16

    # the mark: a Q as a broken neon ring with a diagonal tail and an inner core
    cx, cy, R = W / 2, 272.0, 108.0
    px, py = x - cx, y - cy
    d = np.sqrt(px * px + py * py)
    ang = np.arctan2(py, px)  # screen angle, y down
    ring_sdf = np.abs(d - R) - 9.0
    tail_a = np.array([cx + 38, cy + 38])
    tail_b = np.array([cx + 150, cy + 150])
    tail_sdf = sd_segment(x, y, *tail_a, *tail_b) - 10.0
    gap_sdf = sd_segment(x, y, *tail_a, *tail_b) - 26.0
    ring = cover(ring_sdf) * np.clip(gap_sdf - 0.5, 0, 1)
    # short cuts in the ring at the top-left give it a technical rhythm
    for a0 in (-2.35, -2.05):
        ring *= 1 - cover((np.abs(ang - a0) * d - 2.5))
    tail = cover(tail_sdf)
    inner = cover(np.abs(d - 62.0) - 2.2) * cover(-(np.abs(ang + 0.9) - 1.55))
    core = cover(d - 16.0)
    t = (np.sin(ang - 0.6) * 0.5 + 0.5)
    c_a, c_b = hexc("2ff3ff"), hexc("7a5cff")
    ring_col = c_a[None, None, :] * (1 - t[..., None]) + c_b[None, None, :] * t[..., None]
    mark = np.clip(ring + tail + inner * 0.9 + core, 0, 1)
    img += glow(mark, hexc("29b6ff"), ((4, 0.8), (16, 0.6), (50, 0.4), (120, 0.2)))
    over(img, ring_col, ring)
    over(img, hexc("ff4fb8") * 0.2 + hexc("7a5cff") * 0.8, tail)
    img += tail[..., None] * hexc("ffffff") * 0.25 * cover(sd_segment(x, y, *tail_a, *tail_b) - 3.0)[..., None]
    over(img, hexc("9fe9ff"), inner * 0.85)
    over(img, hexc("ffffff"), core)
    img += glow(core, hexc("7ff6ff"), ((6, 1.0), (20, 0.6)))
    # bright highlight along the ring's inner edge
    img += (cover(np.abs(d - (R - 4)) - 1.0) * ring)[..., None] * 0.35

    # the word
    img, box = title_word(img, "QUORV", FONT_SPARTAN_BOLD, 118, 34, 458,
                          [(0.0, hexc("ffffff")), (0.55, hexc("dbe8ff")), (1.0, hexc("8fb0e6"))],
                          hexc("1d6fff") * 0.55)
    rule(img, 600, W / 2 - 230, W / 2 + 230, hexc("35d0ff"), 1.4, 0.8)
    plain_text(img, "I N T E R A C T I V E", FONT_PLAY, 20, 4, 624, hexc("9fb6d9"), hexc("1f5fb0"))
    img = vignette(img, 0.6)
    return finish(img, 11)


def make_title():
    sky = [(0.0, hexc("03040c")), (0.30, hexc("0a0a22")), (0.58, hexc("24104a")),
           (0.80, hexc("4a1656")), (1.0, hexc("1a0820"))]
    img = city_night(2024, sky, hexc("b0309a"), calm_menu=True)
    x, y = grid()
    # a soft dark band behind the title for contrast
    band = np.exp(-((y - 150.0) / 95.0) ** 2) * np.exp(-((x - W / 2) / 520.0) ** 2)
    img *= (1 - 0.35 * band)[..., None]
    img, box = title_word(img, "VELTRANE", FONT_PLAY_BOLD, 150, 14, 92,
                          [(0.0, hexc("ffffff")), (0.42, hexc("c8f7ff")), (0.52, hexc("6fe3ff")),
                           (0.56, hexc("f4feff")), (1.0, hexc("2a7dff"))],
                          hexc("1fa8ff"), outline_col=hexc("061026"), max_w=840)
    rule(img, box[3] + 26, W / 2 - 300, W / 2 + 300, hexc("ff3fb4"), 1.6, 0.9)
    plain_text(img, "THE CITY NEVER SLEEPS", FONT_PLAY, 22, 9, box[3] + 44, hexc("ffd6f4"), hexc("ff3fb4"))
    # studio credit, small, bottom right
    plain_text(img, "QUORV", FONT_SPARTAN_BOLD, 15, 6, 742, hexc("8a93b8"), None, 0.85, cx=952)
    img = vignette(img, 0.45)
    return finish(img, 12)


def make_game_over():
    x, y = grid()
    img = vgradient([(0.0, hexc("050104")), (0.55, hexc("16030a")), (1.0, hexc("040103"))])
    r = np.sqrt(((x - W / 2) / 1.25) ** 2 + (y - 360.0) ** 2)
    img += np.exp(-(r / 300.0) ** 2)[..., None] * hexc("5a0614") * 0.9
    # ruined skyline silhouette against a red glow
    sk = Skyline(77)
    ctr = lambda px_: np.clip(abs(px_ - W / 2) / (W / 2), 0, 1)
    img += np.exp(-((y - 610.0) / 80.0) ** 2)[..., None] * hexc("7a0a1c") * 0.5
    sk.layer(img, 660, lambda px_: 120 + 170 * ctr(px_), 20, 52, hexc("1c060c"), hexc("12040a"),
             0.05, [hexc("ff5a3a")], 0.2, antenna_p=0.2, spire_p=0.1)
    sk.layer(img, H + 4, lambda px_: 140 + 200 * ctr(px_) ** 1.2, 36, 80, hexc("0a0206"), hexc("040103"),
             0.03, [hexc("ff7050")], 0.35)
    sk.lights(img, hexc("ff2a2a"))
    # drifting embers
    rng = np.random.default_rng(5)
    em = np.zeros((H, W), np.float32)
    for _ in range(160):
        ex, ey = rng.uniform(0, W), rng.uniform(300, H)
        em[int(ey), int(ex)] = rng.uniform(0.3, 1.0)
    img += em[..., None] * hexc("ff8a4a")
    img += glow(em, hexc("ff4a1a"), ((2, 0.9), (6, 0.4)))
    # the words, with a chromatic split and a glitch slice
    size, track, top = 138, 10, 246
    m, box = text_mask("GAME OVER", FONT_PLAY_BOLD, size, track, top=top)
    img += np.roll(m, -5, axis=1)[..., None] * hexc("00d8ff") * 0.35
    img, box = title_word(img, "GAME OVER", FONT_PLAY_BOLD, size, track, top,
                          [(0.0, hexc("ffe2d8")), (0.35, hexc("ff5a4a")), (0.7, hexc("e0142e")),
                           (1.0, hexc("7a0616"))], hexc("ff1a2e"), outline_col=hexc("140205"))
    # horizontal glitch slices: shift two thin bands of the text area sideways
    for yy, hh, sh in ((box[1] + 70, 5, 12),):
        band = img[yy:yy + hh, :, :].copy()
        img[yy:yy + hh, :, :] = np.roll(band, sh, axis=1)
    rule(img, box[3] + 30, W / 2 - 260, W / 2 + 260, hexc("ff2a40"), 1.6, 0.9)
    plain_text(img, "S I G N A L   L O S T", FONT_PLAY, 24, 3, box[3] + 52, hexc("ffc0c4"), hexc("ff2a40"))
    # scanlines
    img *= (1.0 - 0.16 * ((np.arange(H) % 3) == 0).astype(np.float32))[:, None, None]
    img = vignette(img, 0.65)
    return finish(img, 13)


def firework(img, rng, cx, cy, radius, colour, n=64):
    """A burst of short glowing streaks with a hot centre."""
    m = np.zeros((H, W), np.float32)
    x, y = grid()
    sub = (slice(max(0, int(cy - radius - 12)), min(H, int(cy + radius + 12))),
           slice(max(0, int(cx - radius - 12)), min(W, int(cx + radius + 12))))
    xs, ys = x[sub], y[sub]
    acc = np.zeros(xs.shape, np.float32)
    for i in range(n):
        a = 2 * np.pi * i / n + rng.uniform(-0.04, 0.04)
        r1 = radius * rng.uniform(0.55, 1.0)
        r0 = r1 * rng.uniform(0.55, 0.75)
        ax, ay = cx + np.cos(a) * r0, cy + np.sin(a) * r0
        bx, by = cx + np.cos(a) * r1, cy + np.sin(a) * r1
        seg = cover(sd_segment(xs, ys, ax, ay, bx, by) - 0.7)
        # brighter at the outer tip
        tip = np.exp(-(((xs - bx) ** 2 + (ys - by) ** 2) / (radius * 0.12) ** 2))
        acc = np.maximum(acc, seg * (0.45 + 0.55 * tip))
    m[sub] = acc
    c = np.asarray(colour, np.float32)
    img += m[..., None] * (c * 0.6 + 0.45)
    img += glow(m, c, ((3, 0.8), (12, 0.5), (40, 0.3)))
    return img


def doughnut(img, cx, cy, R, r, tilt, colour):
    """A glowing pickup ring (a torus seen at a tilt) with simple shading."""
    x, y = grid()
    px, py = (x - cx), (y - cy) / tilt
    d = np.sqrt(px * px + py * py)
    tube = np.abs(d - R) - r
    m = cover(tube * tilt)
    nz = np.clip(1 - (np.abs(d - R) / r) ** 2, 0, 1) ** 0.5
    light = 0.45 + 0.55 * nz * np.clip(0.6 - py / (R + r) * 0.6, 0, 1.2)
    c = np.asarray(colour, np.float32)
    img += glow(m, c, ((6, 0.6), (22, 0.35)))
    over(img, c[None, None, :] * light[..., None] + 0.25 * nz[..., None] ** 8, m)
    return img


def make_win():
    sky = [(0.0, hexc("02040c")), (0.35, hexc("071632")), (0.62, hexc("15305a")),
           (0.82, hexc("1f4a6a")), (1.0, hexc("07121c"))]
    img = city_night(31, sky, hexc("2aa7c8"), calm_menu=False, moon=None, beams=True,
                     near_h=(250, 150), near_gap=(250, 774), signs=False, spire=False, traffic=False)
    rng = np.random.default_rng(9)
    for cx, cy, rad, col in ((140, 130, 92, hexc("ff4fb8")), (880, 120, 100, hexc("35f2ff")),
                             (690, 70, 54, hexc("ffd34a")), (330, 62, 48, hexc("8a6bff")),
                             (960, 330, 44, hexc("7dff7a")), (64, 330, 40, hexc("ffd34a"))):
        firework(img, rng, cx, cy, rad, col)
    x, y = grid()
    band = np.exp(-((y - 330.0) / 150.0) ** 2) * np.exp(-((x - W / 2) / 480.0) ** 2)
    img *= (1 - 0.45 * band)[..., None]
    img, box = title_word(img, "YOU WIN", FONT_PLAY_BOLD, 150, 14, 206,
                          [(0.0, hexc("ffffff")), (0.4, hexc("fff2b8")), (0.52, hexc("ffd24a")),
                           (0.56, hexc("fffbe6")), (1.0, hexc("ff9a1a"))],
                          hexc("ffb020"), outline_col=hexc("1a0e02"))
    rule(img, box[3] + 30, W / 2 - 280, W / 2 + 280, hexc("35f2ff"), 1.6, 0.9)
    plain_text(img, "ALL LEVELS CLEARED", FONT_PLAY_BOLD, 30, 8, box[3] + 52, hexc("e8fdff"), hexc("1fc8ff"))
    plain_text(img, "The city lights are safe tonight", FONT_PLAY, 21, 2, box[3] + 104, hexc("9fc4e0"), None)
    # three doughnut pickups under the words
    for i, cx in enumerate((W / 2 - 90, W / 2, W / 2 + 90)):
        doughnut(img, cx, box[3] + 178, 22, 8, 0.55, hexc("ffb84a") if i != 1 else hexc("ff6fd0"))
    img = vignette(img, 0.5)
    return finish(img, 14)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT_DEFAULT
    os.makedirs(out, exist_ok=True)
    for name, fn in (("QuorvLogo.png", make_logo), ("Title.png", make_title),
                     ("GameOver.png", make_game_over), ("Win.png", make_win)):
        im = fn()
        assert im.size == (W, H) and im.mode == "RGBA"
        im.save(os.path.join(out, name), optimize=True)
        print("wrote", os.path.join(out, name))


if __name__ == "__main__":
    main()
