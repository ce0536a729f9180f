"""Mesh building and the text DirectX .X writer and reader used by meshgen.

The game reads these files with its own .X reader, which keeps the file's
left-handed positions, uv and winding as written, so everything here
is authored directly in the game's space: +y up, front faces clockwise seen from
outside, v = 0 at the top row of a texture.
"""

import re
from dataclasses import dataclass

import numpy as np


@dataclass
class Material:
    name: str
    diffuse: tuple            # r, g, b, a
    power: float = 16.0
    specular: tuple = (0.3, 0.3, 0.3)
    emissive: tuple = (0.0, 0.0, 0.0)
    texture: str = ""         # file name only; the game looks it up in textures/


class MeshBuilder:
    """Collects indexed triangles from parts.

    Parts hand in vertex normals and triangles in any order; each triangle is
    turned so that its geometric normal agrees with its corner normals. That
    keeps the clockwise-from-outside rule in one place instead of in every
    primitive, and a transform that mirrors a part cannot flip its faces.
    """

    def __init__(self, name):
        self.name = name
        self.materials = []
        self._mat_index = {}
        self.pos = []
        self.nrm = []
        self.uv = []
        self.tris = []
        self.face_mat = []

    def material(self, mat):
        if mat.name not in self._mat_index:
            self._mat_index[mat.name] = len(self.materials)
            self.materials.append(mat)
        return self._mat_index[mat.name]

    def add_part(self, part, mat, xform=None):
        p, n, uv, tris = part
        p = np.asarray(p, dtype=np.float64)
        n = np.asarray(n, dtype=np.float64)
        if xform is not None:
            m = np.asarray(xform, dtype=np.float64)
            lin, off = m[:3, :3], m[3, :3]
            p = p @ lin + off
            # Row vectors: normals go through the inverse transpose of the linear part.
            n = n @ np.linalg.inv(lin).T
        n = n / np.linalg.norm(n, axis=1, keepdims=True)
        mi = self.material(mat)
        base = sum(len(a) for a in self.pos)
        self.pos.append(p)
        self.nrm.append(n)
        self.uv.append(np.asarray(uv, dtype=np.float64))
        for a, b, c in tris:
            g = np.cross(p[b] - p[a], p[c] - p[a])
            area = np.linalg.norm(g)
            if area < 1e-9:
                continue  # collapsed corners at poles and tips
            if np.dot(g, n[a] + n[b] + n[c]) < 0.0:
                b, c = c, b
            self.tris.append((base + a, base + b, base + c))
            self.face_mat.append(mi)

    def arrays(self):
        return (np.concatenate(self.pos), np.concatenate(self.nrm),
                np.concatenate(self.uv), np.array(self.tris, dtype=np.int64),
                np.array(self.face_mat, dtype=np.int64))


def _f(x):
    s = "%.6f" % x
    return "0.000000" if s == "-0.000000" else s


def _list(items, last=";"):
    return ",\n".join("  " + it for it in items) + last + "\n"


def write_x(builder, path):
    pos, nrm, uv, tris, fmat = builder.arrays()
    used = sorted(set(fmat.tolist()))
    if used != list(range(len(builder.materials))):
        raise ValueError("%s: a material has no faces" % builder.name)
    out = ["xof 0303txt 0032\n\n"]
    out.append("Mesh %s {\n" % builder.name)
    out.append(" %d;\n" % len(pos))
    out.append(_list(["%s;%s;%s;" % tuple(_f(c) for c in v) for v in pos], ";"))
    out.append(" %d;\n" % len(tris))
    out.append(_list(["3;%d,%d,%d;" % tuple(t) for t in tris], ";"))
    out.append("\n MeshNormals {\n")
    out.append("  %d;\n" % len(nrm))
    out.append(_list(["%s;%s;%s;" % tuple(_f(c) for c in v) for v in nrm], ";"))
    out.append("  %d;\n" % len(tris))
    out.append(_list(["3;%d,%d,%d;" % tuple(t) for t in tris], ";"))
    out.append(" }\n\n MeshTextureCoords {\n")
    out.append("  %d;\n" % len(uv))
    out.append(_list(["%s;%s;" % (_f(a), _f(b)) for a, b in uv], ";"))
    out.append(" }\n\n MeshMaterialList {\n")
    out.append("  %d;\n" % len(builder.materials))
    out.append("  %d;\n" % len(fmat))
    out.append(_list(["%d" % m for m in fmat], ";"))
    for m in builder.materials:
        out.append("\n  Material %s {\n" % m.name)
        out.append("   %s;%s;%s;%s;;\n" % tuple(_f(c) for c in m.diffuse))
        out.append("   %s;\n" % _f(m.power))
        out.append("   %s;%s;%s;;\n" % tuple(_f(c) for c in m.specular))
        out.append("   %s;%s;%s;;\n" % tuple(_f(c) for c in m.emissive))
        if m.texture:
            out.append('   TextureFilename {\n    "%s";\n   }\n' % m.texture)
        out.append("  }\n")
    out.append(" }\n}\n")
    with open(path, "w", newline="\n") as fh:
        fh.write("".join(out))


# ---------------------------------------------------------------------------
# Reader for the subset write_x produces; the tests use it to check files
# without trusting the writer's in-memory state.

_TOKEN = re.compile(r'"[^"]*"|[{}]|[;,]|[^\s;,{}"]+')


def read_x(path):
    with open(path) as fh:
        text = fh.read()
    if not text.startswith("xof 0303txt 0032"):
        raise ValueError("not a text .X file: %s" % path)
    toks = _TOKEN.findall(text[16:])
    i = 0

    def expect(t):
        nonlocal i
        if toks[i] != t:
            raise ValueError("expected %r at token %d, got %r" % (t, i, toks[i]))
        i += 1

    def num():
        nonlocal i
        v = float(toks[i])
        i += 1
        if toks[i] in ",;":
            i += 1
        return v

    def skip_sep():
        nonlocal i
        while toks[i] in ",;":
            i += 1

    def vectors(k):
        count = int(num())
        rows = []
        for _ in range(count):
            rows.append([num() for _ in range(k)])
            skip_sep()
        return np.array(rows)

    def faces():
        count = int(num())
        rows = []
        for _ in range(count):
            n = int(num())
            rows.append([int(num()) for _ in range(n)])
            skip_sep()
        return rows

    expect("Mesh")
    name = toks[i]
    i += 1
    expect("{")
    mesh = {"name": name}
    mesh["positions"] = vectors(3)
    mesh["faces"] = faces()
    mesh["materials"] = []
    while toks[i] != "}":
        block = toks[i]
        i += 1
        expect("{")
        if block == "MeshNormals":
            mesh["normals"] = vectors(3)
            mesh["normal_faces"] = faces()
        elif block == "MeshTextureCoords":
            mesh["uv"] = vectors(2)
        elif block == "MeshMaterialList":
            nmat = int(num())
            nidx = int(num())
            mesh["face_materials"] = [int(num()) for _ in range(nidx)]
            skip_sep()
            for _ in range(nmat):
                expect("Material")
                mname = toks[i]
                i += 1
                expect("{")
                diffuse = [num() for _ in range(4)]
                skip_sep()
                power = num()
                specular = [num() for _ in range(3)]
                skip_sep()
                emissive = [num() for _ in range(3)]
                skip_sep()
                texture = ""
                if toks[i] == "TextureFilename":
                    i += 1
                    expect("{")
                    texture = toks[i].strip('"')
                    i += 1
                    skip_sep()
                    expect("}")
                expect("}")
                mesh["materials"].append(dict(name=mname, diffuse=diffuse, power=power,
                                              specular=specular, emissive=emissive,
                                              texture=texture))
        else:
            raise ValueError("unexpected block %s" % block)
        expect("}")
    return mesh
