#!/usr/bin/python3
"""Checks the committed meshes and textures and the builder that makes them.

Run from the repository root:
    /usr/bin/python3 -m unittest discover -s tools/meshgen -p 'test_*.py'
The cases of the game's reader use the program named by MESH_DUMP (the build sets
it), else build tools/meshgen/mesh_dump.cpp with the reader's sources themselves,
and are skipped only where that cannot be built.
"""

import filecmp
import os
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import make_meshes  # noqa: E402
import shapes as S  # noqa: E402
import textures  # noqa: E402
from preview import dump_tool, load_as_the_game  # noqa: E402
from xfile import Material, MeshBuilder, read_x, write_x  # noqa: E402

MESH_DIR = os.path.join(ROOT, "game", "meshes")
TEX_DIR = os.path.join(ROOT, "game", "textures")

# (file, scale the game draws it at, expected world extent ranges along x, y, z)
WORLD_SIZES = [
    ("cylinder.X", (1, 1.6, 1), ((0.9, 1.1), (1.5, 1.7), (0.9, 1.1))),   # the player
    ("spikyball.X", 0.01, ((0.6, 1.1),) * 3),                             # red turret
    ("btarget.X", 0.003, ((0.15, 0.35),) * 3),                            # orbiting drone
    ("GuardMesh.X", 0.3, ((0.5, 0.9), (0.8, 1.2), (0.3, 0.7))),
    ("watcher.x", 0.1, ((0.15, 0.4),) * 3),
    ("coin.X", 0.1, ((0.3, 0.5), (0.3, 0.5), (0.08, 0.2))),               # doughnut on edge
    ("sphere.X", 0.2, ((0.15, 0.3),) * 3),                                # bomb
    ("sphere.X", 3.0, ((2.0, 4.0),) * 3),                                 # goal
    ("door.X", 0.1, ((1.8, 2.2), (0.05, 0.3), (1.0, 1.4))),               # height along x
    ("Cube.X", 1.0, ((1.0, 1.0),) * 3),
]


def triangles(mesh):
    return np.array([f for f in mesh["faces"] if len(f) == 3])


def face_normals(pos, tris):
    return np.cross(pos[tris[:, 1]] - pos[tris[:, 0]], pos[tris[:, 2]] - pos[tris[:, 0]])


def signed_volume(pos, tris):
    a, b, c = pos[tris[:, 0]], pos[tris[:, 1]], pos[tris[:, 2]]
    return float(np.einsum("ij,ij->i", a, np.cross(b, c)).sum() / 6.0)


class BuilderTest(unittest.TestCase):
    MAT = Material("M", (1, 1, 1, 1))

    def test_triangle_turned_to_face_its_normals(self):
        # A triangle in the z = 0 plane with normals toward -z, handed in both orders.
        p = [(0, 1, 0), (1, 0, 0), (-1, 0, 0)]
        n = [(0, 0, -1)] * 3
        for order in [(0, 1, 2), (0, 2, 1)]:
            mb = MeshBuilder("T")
            mb.add_part((p, n, [(0, 0)] * 3, [order]), self.MAT)
            pos, _, _, tris, _ = mb.arrays()
            g = face_normals(pos, tris)[0]
            self.assertLess(g[2], 0, "order %s" % (order,))

    def test_mirrored_and_stretched_parts_stay_outward(self):
        cases = [("identity", np.eye(4)), ("mirror x", S.scale((-1, 1, 1))),
                 ("squash", S.scale((2.0, 0.25, 1.0))), ("turned", S.rot_x(0.7) @ S.rot_y(2.0))]
        for label, m in cases:
            with self.subTest(label):
                mb = MeshBuilder("B")
                mb.add_part(S.sphere(1.0, 12, 6), self.MAT, m)
                pos, nrm, _, tris, _ = mb.arrays()
                self.assertGreater(signed_volume(pos, tris), 0)
                centroid = pos[tris].mean(axis=1)
                self.assertTrue((np.einsum("ij,ij->i", nrm[tris[:, 0]], centroid) > 0).all())

    def test_writer_refuses_unused_material(self):
        mb = MeshBuilder("U")
        mb.material(Material("Unused", (1, 1, 1, 1)))
        mb.add_part(S.box((0, 0, 0), (1, 1, 1)), self.MAT)
        with tempfile.TemporaryDirectory() as d:
            with self.assertRaises(ValueError):
                write_x(mb, os.path.join(d, "u.X"))

    def test_reader_rejects_other_formats(self):
        with tempfile.NamedTemporaryFile("w", suffix=".X", delete=False) as fh:
            fh.write("xof 0303bin 0032\n")
        try:
            with self.assertRaises(ValueError):
                read_x(fh.name)
        finally:
            os.unlink(fh.name)


class CommittedMeshTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.meshes = {name: read_x(os.path.join(MESH_DIR, name)) for name in make_meshes.MESHES}

    def test_blocks_agree_in_counts(self):
        for name, m in self.meshes.items():
            with self.subTest(name):
                nv, nf = len(m["positions"]), len(m["faces"])
                self.assertEqual(len(m["normals"]), nv)
                self.assertEqual(len(m["uv"]), nv)
                self.assertEqual(m["normal_faces"], m["faces"])
                self.assertEqual(len(m["face_materials"]), nf)
                self.assertEqual(set(m["face_materials"]), set(range(len(m["materials"]))))
                self.assertLess(triangles(m).max(), nv)
                np.testing.assert_allclose(np.linalg.norm(m["normals"], axis=1), 1.0, atol=1e-4)

    def test_faces_clockwise_from_outside(self):
        # Front faces must agree with the outward normals at all three corners,
        # and each mesh as a whole must enclose positive volume.
        for name, m in self.meshes.items():
            with self.subTest(name):
                pos, tris, nrm = m["positions"], triangles(m), m["normals"]
                g = face_normals(pos, tris)
                g /= np.linalg.norm(g, axis=1, keepdims=True)
                for k in range(3):
                    agree = np.einsum("ij,ij->i", g, nrm[tris[:, k]])
                    self.assertGreater(agree.min(), 0.2, "corner %d" % k)
                self.assertGreater(signed_volume(pos, tris), 0)

    def test_sizes_in_the_world(self):
        for name, scale, ranges in WORLD_SIZES:
            with self.subTest(name, scale=scale):
                pos = self.meshes[name]["positions"]
                ext = (pos.max(0) - pos.min(0)) * np.asarray(scale, dtype=float)
                for axis, (lo, hi) in enumerate(ranges):
                    self.assertTrue(lo - 1e-6 <= ext[axis] <= hi + 1e-6,
                                    "axis %d extent %.3f not in [%g, %g]" % (axis, ext[axis], lo, hi))

    def test_door_hangs_on_the_x_axis(self):
        pos = self.meshes["door.X"]["positions"]
        # The leaf runs from the hinge line (y = z = 0) toward +z; only the hinge barrel is behind it.
        self.assertAlmostEqual(pos[:, 0].min(), 0.0, places=5)
        self.assertGreaterEqual(pos[:, 2].min(), -1.0)
        self.assertAlmostEqual(pos[:, 1].max(), -pos[:, 1].min(), places=5)

    def test_faces_looking_forward(self):
        # Guard and watcher wear their glowing parts on the +z side.
        for name, glow in (("GuardMesh.X", "GlowCyan"), ("watcher.x", "WatcherLens")):
            with self.subTest(name):
                m = self.meshes[name]
                idx = [i for i, mm in enumerate(m["materials"]) if mm["name"] == glow][0]
                tris = triangles(m)[np.array(m["face_materials"]) == idx]
                self.assertGreater(m["positions"][tris].reshape(-1, 3)[:, 2].max(),
                                   0.9 * m["positions"][:, 2].max())

    def test_textures_are_ours_and_present(self):
        for name, m in self.meshes.items():
            for mat in m["materials"]:
                with self.subTest(name, material=mat["name"]):
                    tex = mat["texture"]
                    self.assertTrue(tex.startswith("mesh_") and tex.endswith(".png"), tex)
                    self.assertNotIn("/", tex)
                    self.assertNotIn("\\", tex)
                    self.assertTrue(os.path.exists(os.path.join(TEX_DIR, tex)), tex)
                    self.assertEqual(mat["diffuse"][3], 1.0)


class GameReaderTest(unittest.TestCase):
    """The files as the game's loader sees them."""

    @classmethod
    def setUpClass(cls):
        cls.exe = dump_tool()
        if os.environ.get("MESH_DUMP") and not os.path.exists(cls.exe):
            raise AssertionError("MESH_DUMP names a missing program: %s" % cls.exe)
        if cls.exe is None:
            raise unittest.SkipTest("mesh_dump cannot be built here")

    def test_loads_as_written(self):
        for name in make_meshes.MESHES:
            with self.subTest(name):
                path = os.path.join(MESH_DIR, name)
                ours = read_x(path)
                materials, meshes = load_as_the_game(path, self.exe)
                self.assertEqual(len(materials), len(ours["materials"]))
                self.assertEqual(sorted(m["material"] for m in meshes),
                                 list(range(len(ours["materials"]))))
                self.assertEqual(sum(len(m["f"]) for m in meshes), len(ours["faces"]))
                for m in meshes:
                    self.assertTrue(m["has_normals"] and m["has_uv"])
                allv = np.concatenate([m["v"] for m in meshes])
                # Same bounds and uv range as written: nothing mirrored or flipped on the way.
                np.testing.assert_allclose(allv[:, :3].min(0), ours["positions"].min(0), atol=1e-5)
                np.testing.assert_allclose(allv[:, :3].max(0), ours["positions"].max(0), atol=1e-5)
                np.testing.assert_allclose(allv[:, 6:8].min(0), ours["uv"].min(0), atol=1e-5)
                for m in meshes:
                    v, f = m["v"], m["f"]
                    g = face_normals(v[:, :3], f)
                    g /= np.linalg.norm(g, axis=1, keepdims=True)
                    self.assertGreater(np.einsum("ij,ij->i", g, v[f[:, 0], 3:6]).min(), 0.2)
                for mat, om in zip(materials, ours["materials"]):
                    self.assertEqual(mat["texture"], om["texture"])


class RegenerationTest(unittest.TestCase):
    def test_generator_reproduces_committed_files(self):
        with tempfile.TemporaryDirectory() as d:
            md, td = os.path.join(d, "m"), os.path.join(d, "t")
            make_meshes.main(["--out-meshes", md, "--out-textures", td])
            for name in make_meshes.MESHES:
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(md, name),
                                                os.path.join(MESH_DIR, name), shallow=False))
            for name in textures.TEXTURES:
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(td, name),
                                                os.path.join(TEX_DIR, name), shallow=False))


if __name__ == "__main__":
    unittest.main()
