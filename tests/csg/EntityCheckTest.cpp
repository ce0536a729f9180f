// The warnings about entities the game will not make what the map seems to mean: each at the line
// of the entity it is about, once; none for a complete level, for the shipped maps or for the
// editor's starting map; and the level is still written.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A room from (0 0 0) to (512 512 256) with walls 16 thick: the world's box runs from
// (-16 -16 -16) to (528 528 272).
const std::string room = BoxBrush(-16, -16, -16, 528, 528, 0) + BoxBrush(-16, -16, 256, 528, 528, 272) +
                         BoxBrush(-16, -16, 0, 0, 528, 256) + BoxBrush(512, -16, 0, 528, 528, 256) +
                         BoxBrush(0, -16, 0, 512, 0, 256) + BoxBrush(0, 512, 0, 512, 528, 256);

// A point entity of four lines. The class name is the first pair, as the game takes the value of
// that pair for the class, and the origin is on the third line, which the CR LF case below counts
// on.
std::string Placed(const std::string& className, const std::string& origin) {
    return "{\n\"classname\" \"" + className + "\"\n\"origin\" \"" + origin + "\"\n}\n";
}

const std::string spawn = Placed("player_spawn", "128 128 104");
const std::string goal = Placed("level_end", "384 384 64");

// The "}" ends the world entity after its brushes, so `entities` begins on a line of its own.
std::string Map(const std::string& entities) {
    return worldStart + room + "}\n" + entities;
}

// The line on which `entity` begins in `map`.
int LineOf(const std::string& map, const std::string& entity) {
    const std::size_t at = map.find(entity);
    EXPECT_NE(at, std::string::npos) << entity;
    return 1 + static_cast<int>(std::count(map.begin(), map.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The whole line as standard error shows it, newline included, so that expected warnings can be
// joined and compared as one text.
std::string Warning(int line, const std::string& text) {
    return "level.map:" + std::to_string(line) + ": warning: " + text + "\n";
}

// As an editor saves it: a comment line before each entity and CR LF line ends.
std::string AsEditorSaves(const std::string& map) {
    std::string text;
    int entity = 0;
    std::size_t start = 0;
    while (start < map.size()) {
        std::size_t end = map.find('\n', start);
        if (end == std::string::npos) {
            end = map.size();
        }
        const std::string line = map.substr(start, end - start);
        // Entities open with a "{" that a "\"" line follows; brushes with one that a "(" line does.
        if (line == "{" && end + 1 < map.size() && map[end + 1] == '"') {
            // Counts from 0 in map order. This added line and those before it move the entity
            // down, so line numbers must be looked up in the returned text.
            text += "// entity " + std::to_string(entity++) + "\r\n";
        }
        text += line + "\r\n";
        start = end + 1;
    }
    return text;
}

// Goes on the end of both warnings about an unknown class, hence the leading space. A change to
// the classes the compiler lists has to be made here too.
const std::string knownClasses = " (it knows coin, info_null, level_end, light, player_spawn, target, watcher, worldspawn)";
const std::string noSpawn =
    "no player_spawn: the level has no player, and the game is over as soon as it starts";
const std::string noGoal = "no level_end: the level has no goal, and nobody can complete it";

TEST(CsgEntityCheck, EachWarningOnceAtItsEntitysLineAndTheLevelIsStillWritten) {
    const std::string secondSpawn = Placed("player_spawn", "256 256 104");
    const std::string turret = Placed("turret", "256 256 64");
    // The floor brush reaches from z -16 to 0, so -8 is inside it.
    const std::string buried = Placed("coin", "256 256 -8");
    // x 1000 is past the box's 528.
    const std::string beyond = Placed("target", "1000 256 64");
    // The origin comes first here, so "64 64 64" is what is taken for the class.
    const std::string classLast = "{\n\"origin\" \"64 64 64\"\n\"classname\" \"coin\"\n}\n";

    struct Case {
        const char* label;
        std::string map;
        std::string err;
    };
    std::vector<Case> cases;
    cases.push_back({"a complete level", Map(spawn + goal), ""});
    cases.push_back({"no player_spawn", Map(goal), Warning(1, noSpawn)});
    cases.push_back({"no level_end", Map(spawn), Warning(1, noGoal)});
    const std::string twoSpawns = Map(spawn + goal + secondSpawn);
    cases.push_back({"two player_spawns", twoSpawns,
                     Warning(LineOf(twoSpawns, secondSpawn),
                             "another player_spawn: the game plays from the first one, at line " +
                                 std::to_string(LineOf(twoSpawns, spawn)) +
                                 "; this one makes a second player the camera does not follow")});
    // The "\r" before each newline keeps the text of Placed() from being found whole. The search
    // is for the origin's value, on the entity's third line; two lines up is its "{", not the
    // comment line before it.
    const std::string editorSaved = AsEditorSaves(twoSpawns);
    cases.push_back({"two player_spawns as an editor saves them, comment lines and CR LF", editorSaved,
                     Warning(LineOf(editorSaved, "\"256 256 104\"") - 2,
                             "another player_spawn: the game plays from the first one, at line " +
                                 std::to_string(LineOf(editorSaved, "\"128 128 104\"") - 2) +
                                 "; this one makes a second player the camera does not follow")});
    const std::string unknown = Map(spawn + turret + goal);
    cases.push_back(
        {"a class the game does not know", unknown,
         Warning(LineOf(unknown, turret),
                 "the game knows no class \"turret\" and makes nothing of this entity" + knownClasses)});
    const std::string firstPair = Map(spawn + goal + classLast);
    cases.push_back({"a class name that is not the first pair", firstPair,
                     Warning(LineOf(firstPair, classLast),
                             "the game knows no class \"64 64 64\" (the value of the entity's first pair, "
                             "\"origin\", which it takes for the class) and makes nothing of this entity" +
                                 knownClasses)});
    const std::string inFloor = Map(spawn + buried + goal);
    cases.push_back({"an entity inside a brush", inFloor,
                     Warning(LineOf(inFloor, buried), "coin at (256 256 -8) lies inside a world brush")});
    // Beyond the box it also leaks, where it stands.
    const std::string outside = Map(spawn + goal + beyond);
    // Two warnings, in this order. The leak names the map without a line number, so it is written
    // out here instead of coming from Warning().
    cases.push_back({"an entity outside the world's box", outside,
                     Warning(LineOf(outside, beyond), "target at (1000 256 64) lies outside the world's box, "
                                                      "from (-16 -16 -16) to (528 528 272)") +
                         "level.map: warning: leak: target at (1000 256 64) can reach the outside near (1000 "
                         "256 64)\n"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new directory for each case, so a level.cmf left by an earlier one can't pass for this
        // one's.
        ScratchDir dir;
        RunResult run = CompileLevel(dir, c.map);
        EXPECT_EQ(run.status, 0) << run.out;
        // The exact comparison also fails on a warning given twice or on one not expected.
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(dir.Read("level.cmf").empty());
    }
}

// What a designer starts from and what the game ships compile without a word on standard error.
TEST(CsgEntityCheck, ShippedMapsAndTheEditorsStartingMapWarnNothing) {
    namespace fs = std::filesystem;
    const fs::path source = VELTRANE_SOURCE_DIR;
    std::vector<fs::path> maps = {source / "editor/initial.map"};
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "maps")) {
        if (entry.path().extension() == ".map") {
            maps.push_back(entry.path());
        }
    }
    // One starting map and three levels; without this a folder of no maps would pass with little
    // checked.
    ASSERT_GE(maps.size(), 4u) << "the editor's starting map and the three levels at least";
    for (const fs::path& map : maps) {
        SCOPED_TRACE(map.string());
        ScratchDir dir;
        // The compiler runs on a scratch copy, away from the source tree. The starting map lies in
        // another folder than the wad, so the wad is copied beside it too.
        fs::copy_file(map, dir.Path() / map.filename());
        fs::copy_file(source / "maps/veltrane.wad", dir.Path() / "veltrane.wad");
        RunResult run = RunCompiler(dir.Path(), {map.filename().string()});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
