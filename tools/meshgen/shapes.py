"""Primitive parts for meshgen: each returns (positions, normals, uvs, triangles).

Normals are the outward ones; triangle order inside a part does not matter
because MeshBuilder turns every triangle to face its normals.
Angles around the y axis start at +z (the game's forward) and run toward +x.
"""

import math

import numpy as np


def grid(fn, nu, nv):
    """A (nu+1) x (nv+1) vertex sheet from fn(u, v) -> (pos, normal, uv), u and v in [0, 1].

    Seams get duplicated vertices so that texture coordinates can wrap.
    """
    P, N, UV = [], [], []
    for j in range(nv + 1):
        for i in range(nu + 1):
            p, n, t = fn(i / nu, j / nv)
            P.append(p)
            N.append(n)
            UV.append(t)
    tris = []
    w = nu + 1
    for j in range(nv):
        for i in range(nu):
            a, b, c, d = j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i
            tris += [(a, b, c), (a, c, d)]
    return np.array(P), np.array(N), np.array(UV), tris


def merge(*parts):
    P, N, UV, T = [], [], [], []
    base = 0
    for p, n, uv, tris in parts:
        P.append(np.asarray(p))
        N.append(np.asarray(n))
        UV.append(np.asarray(uv))
        T += [(a + base, b + base, c + base) for a, b, c in tris]
        base += len(p)
    return np.concatenate(P), np.concatenate(N), np.concatenate(UV), T


def lathe(profile, segments, a0=0.0, a1=2 * math.pi, u_repeat=1.0):
    """Surface of revolution about +y from (radius, y) points.

    The profile runs so that (dy, -dr) points out of the solid: up the outside,
    inward across a top, outward across a bottom. A point listed twice in a row
    is a crease: each copy takes the normal of its own side.
    """
    pts = [tuple(map(float, q)) for q in profile]
    nrm2 = []
    for k, (r, y) in enumerate(pts):
        acc = np.zeros(2)
        for a, b in ((k - 1, k), (k, k + 1)):
            if a < 0 or b >= len(pts):
                continue
            dr, dy = pts[b][0] - pts[a][0], pts[b][1] - pts[a][1]
            ln = math.hypot(dr, dy)
            if ln < 1e-12:
                continue  # the crease pair itself
            if (k > 0 and pts[k - 1] == pts[k] and a == k - 1) or \
               (k + 1 < len(pts) and pts[k + 1] == pts[k] and b == k + 1):
                continue
            acc += np.array([dy, -dr]) / ln
        nrm2.append(acc / max(np.linalg.norm(acc), 1e-12))
    lengths = [0.0]
    for k in range(1, len(pts)):
        lengths.append(lengths[-1] + math.hypot(pts[k][0] - pts[k - 1][0], pts[k][1] - pts[k - 1][1]))
    total = lengths[-1] or 1.0
    P, N, UV = [], [], []
    for k, (r, y) in enumerate(pts):
        for i in range(segments + 1):
            a = a0 + (a1 - a0) * i / segments
            s, c = math.sin(a), math.cos(a)
            P.append((r * s, y, r * c))
            N.append((nrm2[k][0] * s, nrm2[k][1], nrm2[k][0] * c))
            UV.append((u_repeat * i / segments, 1.0 - lengths[k] / total))
    tris = []
    w = segments + 1
    for k in range(len(pts) - 1):
        if pts[k] == pts[k + 1]:
            continue
        for i in range(segments):
            a, b, c, d = k * w + i, k * w + i + 1, (k + 1) * w + i + 1, (k + 1) * w + i
            tris += [(a, b, c), (a, c, d)]
    return np.array(P), np.array(N), np.array(UV), tris


def sphere(radius, nu=32, nv=16, u_repeat=1.0, v_repeat=1.0):
    def fn(u, v):
        lon, lat = 2 * math.pi * u, math.pi * v
        n = (math.sin(lat) * math.sin(lon), math.cos(lat), math.sin(lat) * math.cos(lon))
        return tuple(radius * c for c in n), n, (u * u_repeat, v * v_repeat)
    return grid(fn, nu, nv)


def torus_point(R, r, theta, phi):
    """Ring in the xy plane, tube angle phi = 0 on the outer equator, pi/2 toward +z."""
    n = (math.cos(phi) * math.cos(theta), math.cos(phi) * math.sin(theta), math.sin(phi))
    p = ((R + r * math.cos(phi)) * math.cos(theta), (R + r * math.cos(phi)) * math.sin(theta),
         r * math.sin(phi))
    return p, n


def torus(R, r, nu=48, nv=24, u_repeat=1.0, v_repeat=1.0):
    def fn(u, v):
        p, n = torus_point(R, r, 2 * math.pi * u, 2 * math.pi * v)
        return p, n, (u * u_repeat, v * v_repeat)
    return grid(fn, nu, nv)


def quad(p0, p1, p2, p3, normal, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
    P = np.array([p0, p1, p2, p3], dtype=float)
    N = np.tile(np.asarray(normal, dtype=float), (4, 1))
    return P, N, np.array(uvs, dtype=float), [(0, 1, 2), (0, 2, 3)]


def box(lo, hi, uv_fn=None):
    """Axis-aligned box with one flat quad per side.

    uv_fn(axis, sign, corner_pos) -> uv; default maps every side to the whole texture,
    upright when seen from outside with +y (or +z for the top and bottom) as up.
    """
    lo = np.asarray(lo, dtype=float)
    hi = np.asarray(hi, dtype=float)
    parts = []
    for axis in range(3):
        for sign in (-1, 1):
            n = np.zeros(3)
            n[axis] = sign
            # Two in-plane axes: "right" and "up" as seen from outside the side.
            up_axis = 1 if axis != 1 else 2
            up = np.zeros(3)
            up[up_axis] = 1
            right = np.cross(n, up)   # left-handed: right = up x view direction, and we look along -n
            corners = []
            for du, dv in ((-1, 1), (1, 1), (1, -1), (-1, -1)):
                c = (lo + hi) / 2 + n * (hi - lo) / 2
                c = c + right * du * (hi - lo) / 2 + up * dv * (hi - lo) / 2
                corners.append(c)
            if uv_fn is None:
                uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
            else:
                uvs = [uv_fn(axis, sign, c) for c in corners]
            parts.append(quad(*corners, n, uvs))
    return merge(*parts)


def prism(outline, half_thickness):
    """A flat plate: a convex outline in the yz plane, given in either order, thick along x."""
    pts = [np.array([0.0, y, z]) for y, z in outline]
    h = np.array([half_thickness, 0.0, 0.0])
    parts = []
    for sign in (-1, 1):
        P = np.array([p + sign * h for p in pts])
        N = np.tile((sign, 0.0, 0.0), (len(pts), 1))
        UV = np.array([(0.5 + z, 0.5 - y) for y, z in outline])
        parts.append((P, N, UV, [(0, k, k + 1) for k in range(1, len(pts) - 1)]))
    centre = sum(pts) / len(pts)
    for k in range(len(pts)):
        a, b = pts[k], pts[(k + 1) % len(pts)]
        edge = b - a
        n = np.cross(edge, (1.0, 0.0, 0.0))
        n /= np.linalg.norm(n)
        if np.dot(n, (a + b) / 2 - centre) < 0:
            n = -n
        parts.append(quad(a - h, b - h, b + h, a + h, n))
    return merge(*parts)


def cone(base_radius, height, segments=8, base_y=0.0):
    """Open cone along +y; its base is meant to sit inside another solid."""
    return lathe([(base_radius, base_y), (0.0, base_y + height)], segments)


def translate(v):
    m = np.eye(4)
    m[3, :3] = v
    return m


def scale(s):
    m = np.eye(4)
    m[0, 0], m[1, 1], m[2, 2] = (s, s, s) if np.isscalar(s) else s
    return m


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    m = np.eye(4)
    m[1, 1], m[1, 2], m[2, 1], m[2, 2] = c, s, -s, c
    return m


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    m = np.eye(4)
    m[0, 0], m[0, 2], m[2, 0], m[2, 2] = c, -s, s, c
    return m


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    m = np.eye(4)
    m[0, 0], m[0, 1], m[1, 0], m[1, 1] = c, s, -s, c
    return m


def align_y_to(d):
    """Rotation (row-vector 4x4) taking +y onto the unit direction d."""
    d = np.asarray(d, dtype=float)
    d = d / np.linalg.norm(d)
    helper = np.array([1.0, 0, 0]) if abs(d[0]) < 0.9 else np.array([0, 0, 1.0])
    x = np.cross(d, helper)
    x /= np.linalg.norm(x)
    z = np.cross(x, d)
    m = np.eye(4)
    m[0, :3], m[1, :3], m[2, :3] = x, d, z
    return m
