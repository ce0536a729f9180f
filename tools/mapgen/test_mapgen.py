"""Checks of the committed levels in maps/: they are what mapgen writes today, and every face
shows its texture upright and unmirrored to a player looking at it from the open side."""

import os
import re
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MAPS = os.path.normpath(os.path.join(HERE, "..", "..", "maps"))
sys.path.insert(0, HERE)

import make_maps  # noqa: E402

FACE = re.compile(r"\(\s*(\S+) (\S+) (\S+)\s*\)\s*\(\s*(\S+) (\S+) (\S+)\s*\)\s*\(\s*(\S+) (\S+) (\S+)\s*\)"
                  r"\s*(\S+)\s*\[\s*(\S+) (\S+) (\S+) \S+\s*\]\s*\[\s*(\S+) (\S+) (\S+) \S+\s*\]")


def faces_of(path):
    """(outward normal, U axis, V axis, texture) of every brush face, in world axes."""
    with open(path) as f:
        for line in f:
            m = FACE.match(line.strip())
            if not m:
                continue
            v = [float(x) for x in m.groups()[:9]]
            p0, p1, p2 = v[0:3], v[3:6], v[6:9]
            n = make_maps.cross(make_maps.sub(p0, p1), make_maps.sub(p2, p1))
            u = [float(x) for x in m.groups()[10:13]]
            w = [float(x) for x in m.groups()[13:16]]
            # Map (x, y, z) is world (x, z, y).
            yield make_maps.to_map(n), make_maps.to_map(u), make_maps.to_map(w), m.group(10)


class CommittedLevels(unittest.TestCase):
    def test_the_maps_are_what_mapgen_writes(self):
        for index, make in enumerate(make_maps.LEVELS):
            with open(os.path.join(MAPS, "new_level%d.map" % index)) as f:
                self.assertEqual(f.read(), make(), "run tools/mapgen/make_maps.py: level %d" % index)

    def test_every_face_shows_its_texture_upright_and_unmirrored(self):
        for index in range(3):
            path = os.path.join(MAPS, "new_level%d.map" % index)
            count = 0
            for n, u, v, texture in faces_of(path):
                count += 1
                where = "level %d face %s %s" % (index, n, texture)
                # In the left-handed world a viewer outside the face sees U to the right and V
                # down exactly when U x V points out of the face.
                self.assertGreater(make_maps.dot(make_maps.cross(u, v), n), 0, where)
                self.assertEqual(make_maps.dot(u, n), 0, where)
                self.assertEqual(make_maps.dot(v, n), 0, where)
                if n[1] == 0:
                    self.assertLess(v[1], 0, "a wall's texture stands upright: " + where)
            self.assertGreater(count, 100)

    def test_the_check_tells_a_mirrored_face(self):
        # The old crate's +z face: U along +x seen from +z runs to the viewer's left.
        mirrored = "( 64 64 0 ) ( 0 64 64 ) ( 0 64 0 ) crate [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1"
        with tempfile.NamedTemporaryFile("w", suffix=".map", delete=False) as f:
            f.write(mirrored + "\n")
        try:
            (n, u, v, _), = list(faces_of(f.name))
        finally:
            os.unlink(f.name)
        self.assertGreater(n[2], 0)
        self.assertLess(make_maps.dot(make_maps.cross(u, v), n), 0)


if __name__ == "__main__":
    unittest.main()
