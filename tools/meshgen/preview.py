#!/usr/bin/python3
"""Renders preview sheets of the game's meshes as the game's .X reader loads them, to PNG.

Run from the repository root:  /usr/bin/python3 tools/meshgen/preview.py [OUT_DIR]
(default /tmp/mesh-previews). Needs g++ to build mesh_dump with the reader's sources.

Faces are culled the way the game culls them (counter-clockwise on screen is a
back face), so a mesh with turned faces shows holes here, not just odd light.
"""

import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


# The reader's sources, compiled into mesh_dump as the build does.
READER = [os.path.join(ROOT, "source", "platform", name)
          for name in ("XFileTokens.cpp", "XFileReader.cpp", "XFileFlatten.cpp")]


def dump_tool(build_dir="/tmp/meshgen-build"):
    """Path of mesh_dump: the build's own (MESH_DUMP), else built here once; None if impossible."""
    if os.environ.get("MESH_DUMP"):
        return os.environ["MESH_DUMP"]
    exe = os.path.join(build_dir, "mesh_dump")
    src = os.path.join(HERE, "mesh_dump.cpp")
    sources = [src] + READER
    headers = [os.path.join(ROOT, "source", "platform", name)
               for name in ("XFileTokens.h", "XFileReader.h", "XFileFlatten.h", "XFileScene.h")]
    if os.path.exists(exe) and all(os.path.getmtime(exe) >= os.path.getmtime(f) for f in sources + headers):
        return exe
    os.makedirs(build_dir, exist_ok=True)
    try:
        subprocess.run(["g++", "-std=c++20", "-O1", "-I", os.path.join(ROOT, "source"), "-o", exe] + sources,
                       check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return exe


def load_as_the_game(path, exe):
    out = subprocess.run([exe, path], check=True, capture_output=True, text=True).stdout
    materials, meshes = [], []
    cur = None
    for line in out.splitlines():
        w = line.split()
        if w[0] == "material":
            materials.append(dict(diffuse=[float(x) for x in w[2:6]],
                                  texture=None if w[6] == "-" else " ".join(w[6:])))
        elif w[0] == "mesh":
            cur = dict(material=int(w[1]), has_normals=w[4] == "1", has_uv=w[5] == "1",
                       v=[], f=[])
            meshes.append(cur)
        elif w[0] == "v":
            cur["v"].append([float(x) for x in w[1:]])
        elif w[0] == "f":
            cur["f"].append([int(x) for x in w[1:]])
    for m in meshes:
        m["v"] = np.array(m["v"]).reshape(-1, 8)
        m["f"] = np.array(m["f"], dtype=np.int64).reshape(-1, 3)
    return materials, meshes


def _look_at(eye, target):
    """Left-handed view basis: x right, y up, z into the screen."""
    f = np.asarray(target, float) - eye
    f /= np.linalg.norm(f)
    up = np.array([0.0, 1.0, 0.0])
    if abs(f @ up) > 0.99:
        up = np.array([0.0, 0.0, 1.0])
    r = np.cross(up, f)
    r /= np.linalg.norm(r)
    u = np.cross(f, r)
    return np.stack([r, u, f])


def render(materials, meshes, view_dir, size=256, tex_dir=None):
    allv = np.concatenate([m["v"][:, :3] for m in meshes])
    lo, hi = allv.min(0), allv.max(0)
    centre = (lo + hi) / 2
    radius = np.linalg.norm(hi - lo) / 2
    d = np.asarray(view_dir, float)
    d /= np.linalg.norm(d)
    eye = centre - d * radius * 3.0
    basis = _look_at(eye, centre)
    focal = size * 1.35
    colour = np.zeros((size, size, 3))
    colour[:] = (0.12, 0.13, 0.17)
    depth = np.full((size, size), np.inf)
    # Key light over the viewer's left shoulder, like a lamp behind the player.
    light = -basis[2] + 0.8 * basis[1] - 0.5 * basis[0]
    light /= np.linalg.norm(light)
    cache = {}
    for m in meshes:
        mat = materials[m["material"]]
        tex = None
        if mat["texture"] and tex_dir:
            if mat["texture"] not in cache:
                p = os.path.join(tex_dir, mat["texture"])
                cache[mat["texture"]] = (np.asarray(Image.open(p).convert("RGB"), float) / 255.0
                                         if os.path.exists(p) else None)
            tex = cache[mat["texture"]]
        diff = np.array(mat["diffuse"][:3])
        v = m["v"]
        cam = (v[:, :3] - eye) @ basis.T
        sx = size / 2 + focal * cam[:, 0] / cam[:, 2]
        sy = size / 2 - focal * cam[:, 1] / cam[:, 2]
        for a, b, c in m["f"]:
            x0, x1, x2 = sx[a], sx[b], sx[c]
            y0, y1, y2 = sy[a], sy[b], sy[c]
            # Pixel rows grow downward, so clockwise on screen has positive area here.
            area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
            if area <= 0:
                continue
            xmin, xmax = int(max(0, np.floor(min(x0, x1, x2)))), int(min(size - 1, np.ceil(max(x0, x1, x2))))
            ymin, ymax = int(max(0, np.floor(min(y0, y1, y2)))), int(min(size - 1, np.ceil(max(y0, y1, y2))))
            if xmin > xmax or ymin > ymax:
                continue
            yy, xx = np.mgrid[ymin:ymax + 1, xmin:xmax + 1] + 0.5
            w0 = ((x1 - xx) * (y2 - yy) - (x2 - xx) * (y1 - yy)) / area
            w1 = ((x2 - xx) * (y0 - yy) - (x0 - xx) * (y2 - yy)) / area
            w2 = 1 - w0 - w1
            inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
            if not inside.any():
                continue
            iz = np.array([1 / cam[a, 2], 1 / cam[b, 2], 1 / cam[c, 2]])
            pw = np.stack([w0 * iz[0], w1 * iz[1], w2 * iz[2]])
            zinv = pw.sum(0)
            z = 1 / zinv
            pw = pw / zinv
            sub = depth[ymin:ymax + 1, xmin:xmax + 1]
            win = inside & (z < sub)
            if not win.any():
                continue
            attrs = v[[a, b, c], 3:]
            nrm = np.tensordot(pw, attrs[:, :3], axes=(0, 0))
            nrm /= np.linalg.norm(nrm, axis=-1, keepdims=True) + 1e-12
            uv = np.tensordot(pw, attrs[:, 3:5], axes=(0, 0))
            lam = np.clip(nrm @ light, 0, 1)
            base = np.broadcast_to(diff, nrm.shape)
            if tex is not None:
                th, tw = tex.shape[:2]
                tu = (np.floor((uv[..., 0] % 1.0) * tw).astype(int)) % tw
                tv = (np.floor((uv[..., 1] % 1.0) * th).astype(int)) % th
                base = base * tex[tv, tu]
            half = light - basis[2]
            half /= np.linalg.norm(half)
            highlight = np.clip(nrm @ half, 0, 1) ** 24 * 0.35
            shade = base * (0.3 + 0.75 * lam[..., None]) + highlight[..., None]
            sub[win] = z[win]
            csub = colour[ymin:ymax + 1, xmin:xmax + 1]
            csub[win] = shade[win]
    return Image.fromarray((np.clip(colour, 0, 1) * 255).astype(np.uint8), "RGB")


VIEWS = [("front", (0.35, -0.3, -1.0)), ("back", (-0.4, -0.35, 1.0)),
         ("side", (-1.0, -0.15, 0.1)), ("top", (0.2, -1.0, 0.3))]


def sheet(path, exe, tex_dir, size=256):
    materials, meshes = load_as_the_game(path, exe)
    img = Image.new("RGB", (size * 2, size * 2 + 18), (20, 20, 26))
    for k, (label, d) in enumerate(VIEWS):
        # The view direction is where the camera looks; "front" looks at the +z side.
        tile = render(materials, meshes, d, size, tex_dir)
        img.paste(tile, ((k % 2) * size, 18 + (k // 2) * size))
        ImageDraw.Draw(img).text(((k % 2) * size + 4, 18 + (k // 2) * size + 4), label,
                                 fill=(230, 230, 230))
    ImageDraw.Draw(img).text((4, 3), os.path.basename(path), fill=(255, 255, 160))
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/mesh-previews"
    os.makedirs(out, exist_ok=True)
    exe = dump_tool()
    if exe is None:
        sys.exit("preview: cannot build mesh_dump (needs g++)")
    mesh_dir = os.path.join(ROOT, "game", "meshes")
    tex_dir = os.path.join(ROOT, "game", "textures")
    for name in sorted(os.listdir(mesh_dir)):
        if name.lower().endswith(".x"):
            sheet(os.path.join(mesh_dir, name), exe, tex_dir).save(
                os.path.join(out, os.path.splitext(name)[0] + ".png"))
            print(os.path.join(out, os.path.splitext(name)[0] + ".png"))


if __name__ == "__main__":
    main()
