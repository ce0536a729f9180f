#!/usr/bin/env python3
"""The editor's files as TrenchBroom (2024.2 and later) reads and runs them.

EditorFiles: the game configuration (editor/GameConfig.cfg), the compile profile
(CompilationProfiles.cfg) and the launch profile (GameEngineProfiles.cfg) parse the way the
editor parses them: configuration version 9, profile version 1, only task types and keys it
knows, and in every ${...} only a variable the editor defines where it is used; every name in a
tool's or the launch's arguments is quoted.

RoundTrip: scripts/setup-editor puts them where the editor looks (in a scratch home), then the
compile profile runs task by task as the editor runs it, with the built csg and lightbake, on a
map whose name has a space, and the launch profile starts the built game on the level it left.
A compile that fails leaves no level for the launch. Needs CSG, LIGHTBAKE, VELTRANE and
BUILD_DIR; without them it reports itself skipped.

    python3 tests/csg/test_editor_config.py EditorFiles
    BUILD_DIR=build CSG=build/csg/csg LIGHTBAKE=build/lightbake/lightbake \
        VELTRANE=build/source/Veltrane python3 tests/csg/test_editor_config.py RoundTrip
"""

import fnmatch
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
EDITOR = os.path.join(SOURCE, "editor")
SETUP = os.path.join(SOURCE, "scripts", "setup-editor")
SKIPPED = 77

# The variables the editor defines: in every expression, the tools the game configuration
# declares (each the path set in the preferences) and these; in the work folder of a compile
# profile a few more, and in its tasks also the work folder itself and the processor count. A
# launch gets only the common ones.
COMMON = {"MAP_BASE_NAME", "GAME_DIR_PATH", "MODS"}
WORKDIR = COMMON | {"MAP_FULL_NAME", "MAP_DIR_PATH", "APP_DIR_PATH"}
TASKS = WORKDIR | {"CPU_COUNT", "WORK_DIR_PATH"}
LAUNCH = COMMON

# Task types every supported release reads (a newer type makes an older one refuse the file),
# with the keys each must have and those it may have, by type.
TASK_KEYS = {
    "export": ({"target": str}, {"enabled": bool, "stripTbProperties": bool}),
    "copy": ({"source": str, "target": str}, {"enabled": bool}),
    "rename": ({"source": str, "target": str}, {"enabled": bool}),
    "delete": ({"target": str}, {"enabled": bool}),
    "tool": ({"tool": str, "parameters": str}, {"enabled": bool, "treatNonZeroResultCodeAsError": bool}),
}
# What the setup fills in; nothing else in a profile is left for anyone to fill.
PLACEHOLDERS = ("@LEVELS_DIR@", "@GAME_PROGRAM@")


def read_config(path):
    """The file as the editor's expression reader takes it: JSON whose strings escape only a
    double quote and a backslash."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for escape in re.findall(r'\\(.)', text):
        if escape not in '"\\':
            raise ValueError("%s: the escape \\%s means nothing to the editor" % (path, escape))
    return json.loads(text)


def expressions(text):
    """The ${...} parts of a text, each up to its first closing brace."""
    found = []
    at = text.find("${")
    while at != -1:
        end = text.find("}", at)
        if end == -1:
            raise ValueError("unterminated expression in " + text)
        found.append(text[at + 2:end])
        at = text.find("${", end)
    return found


def interpolate(text, variables):
    """Replaces every ${NAME}; an expression that is not a variable defined here is an error."""
    for expression in expressions(text):
        if expression not in variables:
            raise KeyError("%r is not a variable the editor defines here (%s)" % (expression, text))
    return re.sub(r"\$\{([^}]*)\}", lambda m: variables[m.group(1)], text)


def split_arguments(text):
    """Splits a tool's or a launch's interpolated parameters into arguments as the editor does:
    at spaces outside double quotes; the quotes themselves are dropped; a backslash keeps the
    character after it from acting (and stays); an argument whose quote is never closed is
    dropped."""
    arguments = []
    current = None
    quoted = escaped = False
    for c in text:
        if escaped:
            current = (current or "") + c
            escaped = False
        elif c == "\\":
            current = (current or "") + c
            escaped = True
        elif c == '"':
            if quoted and current:
                arguments.append(current)
            current = None
            quoted = not quoted
        elif c == " " and not quoted:
            if current:
                arguments.append(current)
            current = None
        else:
            current = (current or "") + c
    if current and not quoted:
        arguments.append(current)
    return arguments


def check_keys(test, where, value, required, optional):
    test.assertIsInstance(value, dict, where)
    for key, kind in required.items():
        test.assertIn(key, value, "%s lacks %s" % (where, key))
        test.assertIsInstance(value[key], kind, "%s: %s" % (where, key))
    for key, kind in optional.items():
        if key in value:
            test.assertIsInstance(value[key], kind, "%s: %s" % (where, key))


def check_profiles(test, compilation, engines, tools):
    """Both profile files as the editor reads them, and every variable each place uses."""
    test.assertEqual(compilation["version"], 1)
    test.assertEqual(engines["version"], 1)
    test.assertTrue(compilation["profiles"])
    test.assertTrue(engines["profiles"])
    names = {name: "x" for name in TASKS | tools}
    for profile in compilation["profiles"]:
        check_keys(test, "compile profile", profile, {"name": str, "workdir": str, "tasks": list}, {})
        interpolate(profile["workdir"], {name: "x" for name in WORKDIR | tools})
        for task in profile["tasks"]:
            test.assertIn(task.get("type"), TASK_KEYS, task)
            required, optional = TASK_KEYS[task["type"]]
            check_keys(test, "%s task" % task["type"], task, required, optional)
            for key in required:
                interpolate(task[key], names)
            if task["type"] == "tool":
                test.assertIn(re.fullmatch(r"\$\{(\w+)\}", task["tool"]).group(1), tools)
                test.assertTrue(task.get("treatNonZeroResultCodeAsError"),
                                "a tool that fails stops the compile: " + task["tool"])
                check_quoted(test, task["parameters"], TASKS | tools)
    for profile in engines["profiles"]:
        check_keys(test, "launch profile", profile, {"name": str, "path": str, "parameters": str}, {"id": str})
        interpolate(profile["parameters"], {name: "x" for name in LAUNCH | tools})
        check_quoted(test, profile["parameters"], LAUNCH | tools)


def check_quoted(test, parameters, defined):
    """Names with spaces stay whole arguments: the same arguments come out, a space in every
    variable's value or not, and each value is found whole in one of them."""
    plain = split_arguments(interpolate(parameters, {name: "plain" for name in defined}))
    spaced = split_arguments(interpolate(parameters, {name: "my level" for name in defined}))
    test.assertEqual(len(plain), len(spaced), "unquoted name in " + parameters)
    if expressions(parameters):
        test.assertTrue(any("my level" in argument for argument in spaced), parameters)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


class EditorFiles(unittest.TestCase):
    def test_the_game_configuration_is_one_the_editor_reads(self):
        config = read_config(os.path.join(EDITOR, "GameConfig.cfg"))
        # 2024.2 and later read version 9 only; 2024.1 refuses it.
        self.assertEqual(config["version"], 9)
        self.assertEqual(config["name"], "Veltrane")
        formats = {f["format"]: f for f in config["fileformats"]}
        self.assertIn("Valve", formats)
        self.assertTrue(os.path.isfile(os.path.join(EDITOR, formats["Valve"]["initialmap"])))
        for definitions in config["entities"]["definitions"]:
            self.assertTrue(os.path.isfile(os.path.join(EDITOR, definitions)), definitions)
        self.assertEqual(config["materials"]["attribute"], "wad")
        self.assertTrue(os.path.isdir(os.path.join(SOURCE, config["filesystem"]["searchpath"])))
        # The game list shows the icon at 32 pixels, as it shows every game's.
        self.assertEqual(png_size(os.path.join(EDITOR, config["icon"])), (32, 32))
        self.assertEqual({tool["name"] for tool in config["compilationTools"]}, {"csg", "lightbake"})

    def test_the_profiles_parse_as_the_editor_reads_them(self):
        tools = {tool["name"] for tool in read_config(os.path.join(EDITOR, "GameConfig.cfg"))["compilationTools"]}
        compilation = read_config(os.path.join(EDITOR, "CompilationProfiles.cfg"))
        engines = read_config(os.path.join(EDITOR, "GameEngineProfiles.cfg"))
        check_profiles(self, compilation, engines, tools)

    def test_the_checks_catch_what_the_editor_would_refuse_or_run_wrongly(self):
        tools = {"csg"}
        good = {"version": 1, "profiles": [{"name": "x", "workdir": "${MAP_DIR_PATH}", "tasks": [
            {"type": "tool", "tool": "${csg}", "parameters": "\"${MAP_BASE_NAME}.map\"",
             "treatNonZeroResultCodeAsError": True}]}]}
        engines = {"version": 1, "profiles": [
            {"name": "g", "path": "/g", "parameters": "\"--level=${GAME_DIR_PATH}/${MAP_BASE_NAME}.cmf\""}]}
        check_profiles(self, good, engines, tools)
        for key, value in [("parameters", "${MAP_BASE_NAME}.map"), ("parameters", "\"${WORK_DIR}\""),
                           ("parameters", "\"${MODS[-1]}\""), ("treatNonZeroResultCodeAsError", False),
                           ("type", "launchEngine"), ("tool", "${qbsp}")]:
            broken = json.loads(json.dumps(good))
            broken["profiles"][0]["tasks"][0][key] = value
            with self.subTest(key=key, value=value), self.assertRaises((AssertionError, KeyError, AttributeError)):
                check_profiles(self, broken, engines, tools)
        # The launch knows no map folder and no work folder.
        for parameters in ["\"--level=${MAP_DIR_PATH}/x.cmf\"", "\"--level=${WORK_DIR_PATH}/x.cmf\""]:
            broken = json.loads(json.dumps(engines))
            broken["profiles"][0]["parameters"] = parameters
            with self.subTest(parameters=parameters), self.assertRaises(KeyError):
                check_profiles(self, good, broken, tools)

    def test_arguments_split_as_the_editor_splits_them(self):
        for text, arguments in [
            ('', []), ('  ', []), ('a b', ['a', 'b']), (' a   b ', ['a', 'b']),
            ('"my level.map"', ['my level.map']), ('-x "a b" c', ['-x', 'a b', 'c']),
            ('"--level=/a b/c d.cmf"', ['--level=/a b/c d.cmf']),
            ('--level="/a b"', ['/a b']),  # a quote starts a new argument: quote the whole one
            ('a "b c', ['a']), (r'a \" b', ['a', r'\"', 'b']),
        ]:
            with self.subTest(text=text):
                self.assertEqual(split_arguments(text), arguments)


def run_compile(profile, variables, exported_map):
    """Runs the compile profile's tasks in order as the editor does; stops at the first that
    fails. Returns the index of the failed task (None when all ran) and the tools' output."""
    workdir = interpolate(profile["workdir"], variables)
    variables = dict(variables, WORK_DIR_PATH=workdir, CPU_COUNT=str(os.cpu_count() or 1))
    output = ""

    def place(text):
        path = interpolate(text, variables)
        return path if os.path.isabs(path) else os.path.join(workdir, path)

    def matching(folder, pattern, recursive):
        if not os.path.isdir(folder):
            raise FileNotFoundError(folder + " is not a folder")
        found = []
        for top, dirs, files in os.walk(folder):
            found += [os.path.join(top, f) for f in files if fnmatch.fnmatchcase(f.lower(), pattern.lower())]
            if not recursive:
                break
        return found

    for index, task in enumerate(profile["tasks"]):
        if not task.get("enabled", True):
            continue
        kind = task["type"]
        try:
            if kind == "export":
                target = place(task["target"])
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copyfile(exported_map, target)
            elif kind == "copy":
                source = place(task["source"])
                files = matching(os.path.dirname(source), os.path.basename(source), False)
                target = place(task["target"])
                os.makedirs(target, exist_ok=True)
                for f in files:
                    shutil.copy(f, target)
            elif kind == "delete":
                target = place(task["target"])
                for f in matching(os.path.dirname(target), os.path.basename(target), True):
                    os.remove(f)
            elif kind == "rename":
                target = place(task["target"])
                os.makedirs(os.path.dirname(target), exist_ok=True)
                os.replace(place(task["source"]), target)
            elif kind == "tool":
                program = interpolate(task["tool"], variables)
                arguments = split_arguments(interpolate(task["parameters"], variables))
                done = subprocess.run([program] + arguments, cwd=workdir, capture_output=True, text=True)
                output += done.stdout + done.stderr
                if done.returncode < 0 or (done.returncode != 0 and task.get("treatNonZeroResultCodeAsError")):
                    return index, output
        except OSError as e:
            return index, output + str(e)
    return None, output


def launch(profile, variables, extra):
    """Starts the launch profile's program as the editor does (from the program's folder), with
    test-only options after the profile's own."""
    program = profile["path"]
    arguments = split_arguments(interpolate(profile["parameters"], variables)) + extra
    return subprocess.run([program] + arguments, cwd=os.path.dirname(program), capture_output=True, text=True)


def with_group(room):
    """The starting room with a pillar added in a group (beside the way from the spawn to the goal), as the editor saves it, and a dim light
    all over (the world's "_minlight") so that lightbake writes a light file."""
    room = room.replace('"message" "A new level"\n', '"message" "A new level"\n"_minlight" "40"\n', 1)
    pillar = (
        "// entity 1\n{\n\"classname\" \"func_group\"\n\"_tb_type\" \"_tb_group\"\n\"_tb_name\" \"Pillar\"\n"
        "\"_tb_id\" \"2\"\n// brush 0\n{\n"
        "( 320 192 0 ) ( 320 193 0 ) ( 320 192 1 ) wall_panel [ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "( 320 192 0 ) ( 320 192 1 ) ( 321 192 0 ) wall_panel [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "( 320 192 0 ) ( 321 192 0 ) ( 320 193 0 ) wall_panel [ -1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
        "( 384 256 384 ) ( 384 257 384 ) ( 385 256 384 ) wall_panel [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
        "( 384 256 384 ) ( 385 256 384 ) ( 384 256 385 ) wall_panel [ -1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "( 384 256 384 ) ( 384 256 385 ) ( 384 257 384 ) wall_panel [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "}\n}\n")
    at = room.index("// entity 1\n")
    return room[:at] + pillar + room[at:]


@unittest.skipUnless(all(os.environ.get(v) for v in ("CSG", "LIGHTBAKE", "VELTRANE", "BUILD_DIR")),
                     "the game, csg and lightbake are not all part of this build")
class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="veltrane-editor-")
        self.home = os.path.join(self.scratch, "home")
        os.makedirs(self.home)
        self.environment = dict(os.environ, HOME=self.home)
        self.environment.pop("XDG_DATA_HOME", None)
        self.config = os.path.join(self.home, ".TrenchBroom", "games", "Veltrane")
        self.levels = os.path.join(self.home, ".local", "share", "veltrane", "levels")
        self.preferences = os.path.join(self.home, ".TrenchBroom", "Preferences.json")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def setup_editor(self):
        return subprocess.run([sys.executable, SETUP, "--build=" + os.environ["BUILD_DIR"], "--no-build"],
                              env=self.environment, capture_output=True, text=True)

    def installed(self, name):
        return read_config(os.path.join(self.config, name))

    def variables(self, map_path):
        """What the editor defines for a compile of the map, the paths from its preferences."""
        with open(self.preferences, encoding="utf-8") as f:
            preferences = json.load(f)
        config = self.installed("GameConfig.cfg")
        variables = {
            "MAP_BASE_NAME": os.path.splitext(os.path.basename(map_path))[0],
            "MAP_FULL_NAME": os.path.basename(map_path),
            "MAP_DIR_PATH": os.path.dirname(map_path),
            "GAME_DIR_PATH": preferences["Games/Veltrane/Path"],
            "APP_DIR_PATH": "/opt/trenchbroom",
        }
        for tool in config["compilationTools"]:
            variables[tool["name"]] = preferences["Games/Veltrane/Tool Path/" + tool["name"]]
        return variables

    def save_map(self, text):
        folder = os.path.join(self.scratch, "my maps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "my level.map")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def compile_and_launch(self, map_path, variables):
        profile = self.installed("CompilationProfiles.cfg")["profiles"][0]
        failed, output = run_compile(profile, variables, map_path)
        engine = self.installed("GameEngineProfiles.cfg")["profiles"][0]
        trace = os.path.join(self.scratch, "trace.txt")
        played = launch(engine, {k: variables[k] for k in LAUNCH | {"csg", "lightbake"} if k in variables},
                        ["--headless", "--fixed-dt=0.05", "--frames=40", "--trace=" + trace])
        text = ""
        if os.path.exists(trace):
            with open(trace, encoding="utf-8") as f:
                text = f.read()
        return failed, output, played, text

    def test_setup_puts_the_configuration_where_the_editor_looks(self):
        os.makedirs(os.path.dirname(self.preferences))
        with open(self.preferences, "w") as f:
            json.dump({"Views/Map view layout": 1, "Games/Quake/Path": "/q"}, f)
        done = self.setup_editor()
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for name in ["GameConfig.cfg", "veltrane.fgd", "initial.map", "Icon.png"]:
            with open(os.path.join(EDITOR, name), "rb") as a, open(os.path.join(self.config, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        with open(self.preferences, encoding="utf-8") as f:
            preferences = json.load(f)
        self.assertEqual(preferences["Games/Veltrane/Path"], SOURCE)
        build = os.environ["BUILD_DIR"]
        self.assertEqual(os.path.realpath(preferences["Games/Veltrane/Tool Path/csg"]),
                         os.path.realpath(os.environ["CSG"]))
        self.assertEqual(os.path.realpath(preferences["Games/Veltrane/Tool Path/lightbake"]),
                         os.path.realpath(os.environ["LIGHTBAKE"]))
        self.assertTrue(preferences["Games/Veltrane/Tool Path/csg"].startswith(os.path.abspath(build)))
        self.assertEqual(preferences["Views/Map view layout"], 1, "the editor's other preferences stay")
        self.assertEqual(preferences["Games/Quake/Path"], "/q")
        self.assertTrue(os.path.isdir(self.levels))
        tools = {tool["name"] for tool in self.installed("GameConfig.cfg")["compilationTools"]}
        compilation = self.installed("CompilationProfiles.cfg")
        engines = self.installed("GameEngineProfiles.cfg")
        check_profiles(self, compilation, engines, tools)
        for name in ["CompilationProfiles.cfg", "GameEngineProfiles.cfg"]:
            with open(os.path.join(self.config, name), encoding="utf-8") as f:
                text = f.read()
            for placeholder in PLACEHOLDERS:
                self.assertNotIn(placeholder, text, name)
            self.assertIn(self.levels, text, name)
        self.assertEqual(os.path.realpath(engines["profiles"][0]["path"]), os.path.realpath(os.environ["VELTRANE"]))

    def test_setup_again_keeps_a_changed_profile_and_leaves_damaged_preferences_alone(self):
        self.assertEqual(self.setup_editor().returncode, 0)
        profiles = os.path.join(self.config, "CompilationProfiles.cfg")
        with open(profiles) as f:
            filled = f.read()
        changed = filled.replace("Veltrane level", "My own profile")
        with open(profiles, "w") as f:
            f.write(changed)
        done = self.setup_editor()
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(profiles) as f:
            self.assertEqual(f.read(), filled)
        with open(profiles + ".bak") as f:
            self.assertEqual(f.read(), changed)

        with open(self.preferences, "w") as f:
            f.write('{ "Games/Veltrane/Path": ')
        done = self.setup_editor()
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("Preferences.json", done.stdout)
        with open(self.preferences) as f:
            self.assertEqual(f.read(), '{ "Games/Veltrane/Path": ')

    def test_compile_and_launch_a_map_whose_name_has_a_space(self):
        self.assertEqual(self.setup_editor().returncode, 0)
        with open(os.path.join(self.config, "initial.map"), encoding="utf-8") as f:
            map_path = self.save_map(with_group(f.read()))
        failed, output, played, trace = self.compile_and_launch(map_path, self.variables(map_path))
        self.assertIsNone(failed, output)
        self.assertEqual(sorted(os.listdir(self.levels)), ["my level.cmf", "my level.lit"], output)
        # The group's pillar is in the world: csg printed no warning about its class or anything else.
        self.assertNotIn("warning", output)
        level = os.path.join(self.levels, "my level.cmf")
        self.assertEqual(played.returncode, 0, played.stderr)
        self.assertIn("level loaded " + level, trace)
        # Where the editor's Load Point File looks first: beside the map, one folder down.
        self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(map_path), "my level-csg", "my level.map")))

    def test_a_failing_compile_leaves_no_level_for_the_launch(self):
        self.assertEqual(self.setup_editor().returncode, 0)
        with open(os.path.join(self.config, "initial.map"), encoding="utf-8") as f:
            room = with_group(f.read())
        broken = room.replace("floor_metal", "no_such_texture", 1)
        for name, text, tools in [("csg fails", broken, {}), ("lightbake fails", room, {"lightbake": "/bin/false"})]:
            with self.subTest(name):
                map_path = self.save_map(room)
                failed, output, played, _ = self.compile_and_launch(map_path, self.variables(map_path))
                self.assertIsNone(failed, output)
                self.assertTrue(os.path.exists(os.path.join(self.levels, "my level.cmf")))
                self.save_map(text)
                failed, output, played, trace = self.compile_and_launch(map_path, dict(self.variables(map_path), **tools))
                profile = self.installed("CompilationProfiles.cfg")["profiles"][0]
                self.assertIsNotNone(failed, "the compile went on after its failed step")
                self.assertEqual(profile["tasks"][failed]["type"], "tool", output)
                self.assertEqual(os.listdir(self.levels), [], "no level of an earlier compile is left")
                self.assertEqual(played.returncode, 1, played.stderr)
                self.assertIn("cannot play this level", played.stderr)


if __name__ == "__main__":
    program = unittest.main(exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    # Every case skipped: ctest reports the test skipped, with the reason printed above.
    if result.testsRun and len(result.skipped) == result.testsRun:
        print("skipped: " + result.skipped[0][1])
        sys.exit(SKIPPED)
