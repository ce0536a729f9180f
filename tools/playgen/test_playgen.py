"""The committed input scripts are exactly what their generators write: a route or a rule changed
in the generator without the script written again (or a script edited by hand) fails here."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
GENERATED = (("make_playthrough.py", "playthrough.txt"), ("make_gameover.py", "gameover.txt"))


def first_difference(written, committed):
    """The first line at which the two texts part, for the failure's message."""
    a, b = written.decode(errors="replace").split("\n"), committed.decode(errors="replace").split("\n")
    for number, (x, y) in enumerate(zip(a, b), 1):
        if x != y:
            return f"line {number}: the generator writes {x!r}, the committed script has {y!r}"
    return f"the generator writes {len(a)} lines, the committed script has {len(b)}"


class CommittedScripts(unittest.TestCase):
    def test_each_committed_script_is_byte_for_byte_what_its_generator_writes(self):
        for generator, name in GENERATED:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                out = os.path.join(work, name)
                subprocess.run([sys.executable, os.path.join(HERE, generator), out], check=True,
                               stdout=subprocess.DEVNULL)
                with open(out, "rb") as f:
                    written = f.read()
                with open(os.path.join(SCRIPTS, name), "rb") as f:
                    committed = f.read()
                self.assertTrue(written == committed,
                                f"scripts/{name} is not what tools/playgen/{generator} writes: "
                                f"{first_difference(written, committed)}; run the generator again")


if __name__ == "__main__":
    unittest.main()
