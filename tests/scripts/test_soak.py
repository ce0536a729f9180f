"""scripts/soak's own judgement, on made-up memory samples and a stand-in for the game: the
memory is judged by the trend of each copy's peak, and the game it starts reads no player's
settings."""

import os
import stat
import tempfile
import types
import unittest
from pathlib import Path

SOAK = Path(__file__).resolve().parent.parent.parent / "scripts" / "soak"


def load_soak():
    """scripts/soak as a module (its file has no .py ending for an import to find)."""
    module = types.ModuleType("soak")
    module.__file__ = str(SOAK)
    exec(compile(SOAK.read_text(), str(SOAK), "exec"), module.__dict__)
    return module


soak = load_soak()

FIRST = 100  # the frame of a copy's first input
PERIOD = 1000  # frames a copy


def samples(copies):
    """Samples every 20 frames of copies given as (lowest MB, peak MB): each copy climbs from its
    lowest point to its peak halfway and falls back."""
    out = []
    for k, (low, peak) in enumerate(copies):
        for step in range(0, PERIOD, 20):
            rise = 1 - abs(step - PERIOD / 2) / (PERIOD / 2)
            out.append((FIRST + k * PERIOD + step, int((low + (peak - low) * rise) * 1024)))
    return out


class MemoryVerdict(unittest.TestCase):
    def verdict(self, copies):
        ranges = soak.copy_memory(samples(copies), FIRST, PERIOD, len(copies))
        return soak.memory_verdict(ranges)

    def test_cases(self):
        cases = [
            {"what": "peaks that hold while the lowest points rise (the OpenGL soak of 30 minutes)",
             "copies": [(160, 190)] + [(169 + 8 * k / 6, 186.4 + (0.9 if k % 2 else 0)) for k in range(7)],
             "passes": True},
            {"what": "peaks that rise 1.5 % a copy while the lowest points hold",
             "copies": [(160, 190)] + [(170, 186 * (1 + 0.015 * k)) for k in range(7)], "passes": False},
            {"what": "a first copy far above the rest is the warm-up, not judged",
             "copies": [(160, 250)] + [(170, 186)] * 4, "passes": True},
            {"what": "one jump between two copies is part of the trend",
             "copies": [(160, 190)] + [(170, 186)] * 3 + [(170, 205)] * 3, "passes": False},
            {"what": "a single copy after the first is too few to judge",
             "copies": [(160, 190), (170, 186)], "passes": False},
        ]
        for c in cases:
            with self.subTest(c["what"]):
                passed, lines = self.verdict(c["copies"])
                self.assertEqual(passed, c["passes"], "\n".join(lines))

    def test_a_copy_that_is_not_whole_is_not_judged(self):
        copies = [(160, 190), (170, 186), (170, 186), (170, 400)]
        ranges = soak.copy_memory(samples(copies), FIRST, PERIOD, 3)
        self.assertEqual([k for k, _, _ in ranges], [1, 2, 3])
        self.assertTrue(soak.memory_verdict(ranges)[0])


class Settings(unittest.TestCase):
    def test_the_game_gets_settings_and_a_configuration_folder_of_the_soaks_own(self):
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            seen = work / "seen.txt"
            game = work / "game"
            game.write_text("#!/usr/bin/env python3\nimport os, sys\n"
                            f"open({str(seen)!r}, 'w').write(os.environ.get('XDG_CONFIG_HOME', '') + '\\n'"
                            " + '\\n'.join(sys.argv[1:]))\n")
            game.chmod(game.stat().st_mode | stat.S_IXUSR)
            previous = os.environ.get("XDG_CONFIG_HOME")
            os.environ["XDG_CONFIG_HOME"] = str(work / "the-players-own")
            try:
                status, _ = soak.run_game(game, ["--frames=1"], work / "trace.txt", False)
            finally:
                if previous is None:
                    del os.environ["XDG_CONFIG_HOME"]
                else:
                    os.environ["XDG_CONFIG_HOME"] = previous
            self.assertEqual(status, 0)
            config, *args = seen.read_text().splitlines()
            self.assertEqual(Path(config).parent, work)
            self.assertNotEqual(Path(config), work / "the-players-own", "the player's configuration folder")
            self.assertIn(f"--settings={work / 'settings.ini'}", args)


if __name__ == "__main__":
    unittest.main()
