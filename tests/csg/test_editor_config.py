#!/usr/bin/env python3
"""The editor's game configuration (editor/GameConfig.cfg, CompilationProfiles.cfg) as TrenchBroom
reads it: both parse, the files they name are there, and the compile profile, run task by task the
way the editor runs it, compiles a level with csg and leaves it where `--level` plays it.

    CSG=build/csg/csg python3 tests/csg/test_editor_config.py
"""

import glob
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
EDITOR = os.path.join(SOURCE, "editor")


def load(name):
    with open(os.path.join(EDITOR, name), encoding="utf-8") as f:
        return json.load(f)


def expand(text, variables):
    """The ${NAME} variables of the editor's expressions; any other is an error."""
    def value(match):
        if match.group(1) not in variables:
            raise KeyError("unknown variable " + match.group(1))
        return variables[match.group(1)]
    return re.sub(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}", value, text)


def run_profile(profile, variables, exported_map):
    """Runs the tasks in order; returns the standard error of the tools."""
    workdir = expand(profile["workdir"], variables)
    variables = dict(variables, WORK_DIR_PATH=workdir)
    errors = ""
    for task in profile["tasks"]:
        kind = task["type"]
        if kind == "export":
            target = expand(task["target"], variables)
            shutil.copyfile(exported_map, target)
        elif kind == "copy":
            sources = glob.glob(expand(task["source"], variables))
            if not sources:
                raise FileNotFoundError("nothing to copy: " + task["source"])
            target = expand(task["target"], variables)
            os.makedirs(target, exist_ok=True)
            for source in sources:
                shutil.copy(source, target)
        elif kind == "tool":
            command = [expand(task["tool"], variables)] + expand(task["parameters"], variables).split()
            done = subprocess.run(command, cwd=workdir, capture_output=True, text=True)
            if done.returncode != 0:
                raise RuntimeError("%s failed (%d): %s%s" % (command, done.returncode, done.stdout, done.stderr))
            errors += done.stderr
        else:
            raise ValueError("unknown task type " + kind)
    return errors


class EditorConfig(unittest.TestCase):
    def test_the_game_configuration_names_what_is_there(self):
        config = load("GameConfig.cfg")
        self.assertEqual(config["version"], 9)
        formats = {f["format"]: f for f in config["fileformats"]}
        self.assertIn("Valve", formats)
        self.assertTrue(os.path.isfile(os.path.join(EDITOR, formats["Valve"]["initialmap"])))
        for definitions in config["entities"]["definitions"]:
            self.assertTrue(os.path.isfile(os.path.join(EDITOR, definitions)), definitions)
        self.assertEqual(config["materials"]["attribute"], "wad")
        self.assertTrue(os.path.isdir(os.path.join(SOURCE, config["filesystem"]["searchpath"])))

    def test_profiles_use_only_the_tools_the_configuration_declares(self):
        tools = {tool["name"] for tool in load("GameConfig.cfg")["compilationTools"]}
        profiles = load("CompilationProfiles.cfg")["profiles"]
        self.assertTrue(profiles)
        for profile in profiles:
            for task in profile["tasks"]:
                if task["type"] == "tool":
                    self.assertIn(re.fullmatch(r"\$\{(\w+)\}", task["tool"]).group(1), tools)

    def test_the_profile_compiles_the_level_into_the_games_levels(self):
        csg = os.environ.get("CSG")
        if not csg:
            self.skipTest("CSG names no compiler")
        profile = load("CompilationProfiles.cfg")["profiles"][0]
        with tempfile.TemporaryDirectory() as scratch:
            # A game folder laid out as the checkout and the install are, and a map saved elsewhere.
            game = os.path.join(scratch, "veltrane")
            os.makedirs(os.path.join(game, "maps"))
            shutil.copy(os.path.join(SOURCE, "maps", "veltrane.wad"), os.path.join(game, "maps"))
            mine = os.path.join(scratch, "my maps")
            os.makedirs(mine)
            variables = {"MAP_DIR_PATH": mine, "MAP_BASE_NAME": "room", "MAP_FULL_NAME": "room.map",
                         "GAME_DIR_PATH": game, "csg": os.path.abspath(csg)}
            errors = run_profile(profile, variables, os.path.join(EDITOR, "initial.map"))
            self.assertEqual(errors, "", "the starting map compiles without a warning")
            level = os.path.join(game, "game", "levels", "room.cmf")
            self.assertTrue(os.path.isfile(level))
            with open(level, "rb") as f:
                self.assertEqual(f.read(4), b"CMF\x04")


if __name__ == "__main__":
    unittest.main()
