// The driver: usage, output names and folders, exit statuses, no output left by a failure, and
// the real program's streams and status.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/wait.h>

namespace {

const std::string goodMap =
    "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n" + BoxBrush(0, 0, 0, 64, 64, 64) + "}\n";

// Paths are relative to the folder, and subfolders are listed as entries of their own. A set makes
// the comparison independent of the order in which the file system returns them.
std::set<std::string> Listing(const ScratchDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        names.insert(std::filesystem::relative(entry.path(), dir.Path()).string());
    }
    return names;
}

// Tries too few and too many arguments. A good map and archive lie ready, so the unchanged listing
// shows that the compiler did not go on to compile after printing the usage.
TEST(CsgCompiler, WrongArgumentCountPrintsUsageAndFails) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"level.map", "other.map"}}) {
        ScratchDir dir;
        dir.Write("level.map", goodMap);
        dir.Write("tex.wad", StandardWad());
        RunResult run = RunCompiler(dir.Path(), arguments);
        EXPECT_EQ(run.out, "csg in out\nin\t- MAP file\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Listing(dir), (std::set<std::string>{"level.map", "tex.wad"}));
    }
}

// Only a lone "--help" or "-h" asks for the usage; a path that merely ends in one is a map name.
TEST(CsgCompiler, HelpRequestPrintsUsageAndSucceeds) {
    const std::string usage = "csg in out\nin\t- MAP file\n";
    struct Case {
        std::string argument;
        std::string out;
        int status;
    } cases[] = {
        {"--help", usage, 0},
        {"-h", usage, 0},
        {"./--help", "Parsing --help...\nError parsing ./--help!\n", 1},
        {"x/-h", "Map name too short: x/-h!\n", 1},
    };
    // The base name decides for the two paths: "./--help" leaves "--help", long enough to be tried
    // as a map and then not found, while "x/-h" leaves "-h", which is under the three-character
    // minimum. The "Parsing" line shows the base name, but the error lines show the argument as
    // given.
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.Write("level.map", goodMap);
        dir.Write("tex.wad", StandardWad());
        RunResult run = RunCompiler(dir.Path(), {c.argument});
        EXPECT_EQ(run.out, c.out) << c.argument;
        EXPECT_EQ(run.status, c.status) << c.argument;
        EXPECT_EQ(Listing(dir), (std::set<std::string>{"level.map", "tex.wad"})) << c.argument;
    }
}

// The last three characters of the base name are replaced by "cmf", whatever they are: "level.map"
// becomes "level.cmf", and "outlet", which has no extension, becomes "outcmf". Both slashes
// separate folders, also mixed in one path.
TEST(CsgCompiler, OutputIsNamedAfterTheBaseNameAndLandsInTheCurrentFolder) {
    struct Case {
        std::string argument;
        std::string mapFile;
        std::string output;
    } cases[] = {
        {"level.map", "level.map", "level.cmf"},        {"outlet", "outlet", "outcmf"},
        {"maps/level.map", "level.map", "level.cmf"},   {"maps\\level.map", "level.map", "level.cmf"},
        {"C:\\games/maps\\e1.map", "e1.map", "e1.cmf"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // Written under its base name, directly in the scratch folder. The folders named in the
        // arguments do not exist, so a success shows that they were dropped before the map was
        // opened.
        dir.Write(c.mapFile, goodMap);
        dir.Write("tex.wad", StandardWad());
        RunResult run = RunCompiler(dir.Path(), {c.argument});
        EXPECT_EQ(run.status, 0) << c.argument << "\n" << run.out;
        EXPECT_EQ(run.out, "Parsing " + c.mapFile + "...\nEntities:\t1\nPolygons:\t6\nTextures:\t1\n")
            << c.argument;
        // An exact listing rather than a check for the output alone, so that any extra file left
        // beside the level fails the test too.
        EXPECT_EQ(Listing(dir), (std::set<std::string>{c.mapFile, "tex.wad", c.output})) << c.argument;
    }
}

// The reverse of the test above: map and archive exist only inside "maps", where the argument
// points, and must still not be found.
TEST(CsgCompiler, MapIsOpenedFromTheCurrentFolderNotTheArgumentsFolder) {
    ScratchDir dir;
    dir.Write("maps/level.map", goodMap);
    dir.Write("maps/tex.wad", StandardWad());
    for (const std::string argument : {"maps/level.map", "maps\\level.map"}) {
        RunResult run = RunCompiler(dir.Path(), {argument});
        EXPECT_EQ(run.out, "Parsing level.map...\nError parsing " + argument + "!\n");
        EXPECT_EQ(run.status, 1);
    }
    // Looks in both places, since a level could wrongly land beside the map as well as in the
    // current folder.
    EXPECT_FALSE(dir.Exists("level.cmf"));
    EXPECT_FALSE(dir.Exists("maps/level.cmf"));
    // A folder is no map, and says so on standard error.
    RunResult folder = RunCompiler(dir.Path(), {"maps"});
    EXPECT_EQ(folder.out, "Parsing maps...\nError parsing maps!\n");
    // The reason is taken from strerror rather than spelled out, because its wording depends on
    // the platform.
    EXPECT_EQ(folder.err, "maps: " + std::string(std::strerror(EISDIR)) + "\n");
    EXPECT_EQ(folder.status, 1);
}

// Accepted base names have 3 to 511 characters. The limits apply after the folder is cut off, so
// "maps/" has an empty name and "x\ab" has two characters. Names just inside the limits, "abc" and
// 511 letters, get one step further and fail as maps that cannot be opened.
TEST(CsgCompiler, BaseNameLengthLimits) {
    // One folder serves all the cases, because no case may create anything; the empty listing at
    // the end covers them all together.
    ScratchDir dir;
    struct Case {
        std::string argument;
        std::string out;
        int status;
    } cases[] = {
        {"ab", "Map name too short: ab!\n", 1},
        {"maps/", "Map name too short: maps/!\n", 1},
        {"x\\ab", "Map name too short: x\\ab!\n", 1},
        {std::string(512, 'a'), "Map name too long: " + std::string(512, 'a') + "!\n", 1},
        {"abc", "Parsing abc...\nError parsing abc!\n", 1},
        {std::string(511, 'a'),
         "Parsing " + std::string(511, 'a') + "...\nError parsing " + std::string(511, 'a') + "!\n", 1},
    };
    for (const Case& c : cases) {
        RunResult run = RunCompiler(dir.Path(), {c.argument});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_TRUE(Listing(dir).empty());
}

TEST(CsgCompiler, MissingWadPairFailsAndKeepsAnEarlierLevel) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    // The second entity does have a "wad" pair naming an archive that exists. The run must fail
    // all the same, since only the first entity's pair counts.
    dir.Write("level.map",
              "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"info\"\n\"wad\" \"tex.wad\"\n}\n");
    dir.Write("level.cmf", "earlier level");
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    // The statistics come before the archive line: a missing pair is noticed only after the map
    // has been read in full.
    EXPECT_EQ(run.out, "Parsing level.map...\nEntities:\t2\nPolygons:\t0\nTextures:\t0\n"
                       "Unable to find WAD files used in map!\n");
    EXPECT_EQ(run.status, 1);
    // The entities are there, so the archive line says it all.
    EXPECT_EQ(run.err, "");
    // Compares the content, not just the presence, so a level that was truncated or replaced
    // before the failure would be caught.
    EXPECT_EQ(dir.Read("level.cmf"), "earlier level");
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"level.map", "tex.wad", "level.cmf"}));
}

// A map without a single entity keeps its archive line on standard output and names the real
// cause on standard error. Comment lines alone make no entity either.
TEST(CsgCompiler, MapWithoutEntitiesSaysSoOnStandardError) {
    for (const std::string text : {"", "// nothing here yet\n// still nothing\n"}) {
        ScratchDir dir;
        dir.Write("tex.wad", StandardWad());
        dir.Write("empty.map", text);
        // The folder in the argument does not exist and is there to show which name gets printed:
        // both streams must give the base name "empty.map".
        RunResult run = RunCompiler(dir.Path(), {"maps/empty.map"});
        EXPECT_EQ(run.out, "Parsing empty.map...\nEntities:\t0\nPolygons:\t0\nTextures:\t0\n"
                           "Unable to find WAD files used in map!\n")
            << text;
        EXPECT_EQ(run.err, "empty.map: the map holds no entity\n") << text;
        EXPECT_EQ(run.status, 1) << text;
        EXPECT_EQ(Listing(dir), (std::set<std::string>{"empty.map", "tex.wad"})) << text;
    }
}

// Unlike a missing "wad" pair, a bad archive stops the run before the statistics, so standard
// output holds just the "Parsing" line and the reason. The cases also place the bad name both
// before and after a good one, and an empty piece after the last semicolon counts as a name.
TEST(CsgCompiler, WadErrorsPrintOneLineAndFail) {
    struct Case {
        const char* label;
        std::string wadValue;
        std::string line;
    } cases[] = {
        {"missing archive", "tex.wad;gone.wad", std::strerror(ENOENT)},
        {"empty name after a trailing semicolon", "tex.wad;", std::strerror(ENOENT)},
        {"empty archive", "empty.wad", std::strerror(EINVAL)},
        {"wrong identification", "wad2.wad;tex.wad", "Invalid WAD3 header id."},
        {"directory past the end", "cut.wad", "WAD3 file is malformed."},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.Write("tex.wad", StandardWad());
        dir.Write("empty.wad", "");
        // Swaps only the four identification bytes and keeps the rest of a good archive, so
        // nothing else can be the cause of the error.
        dir.Write("wad2.wad", "WAD2" + StandardWad().substr(4));
        std::string cut = StandardWad();
        // One missing byte is enough, because the directory then reaches past the end of the file.
        dir.Write("cut.wad", cut.substr(0, cut.size() - 1));
        dir.Write("level.cmf", "earlier level");
        dir.Write("level.map", "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + c.wadValue + "\"\n" +
                                   BoxBrush(0, 0, 0, 64, 64, 64) + "}\n");
        RunResult run = RunCompiler(dir.Path(), {"level.map"});
        EXPECT_EQ(run.out, "Parsing level.map...\n" + c.line + "\n") << c.label;
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_EQ(dir.Read("level.cmf"), "earlier level") << c.label;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. What follows the file name is left open.
        EXPECT_EQ(run.err.rfind("level.map:", 0), 0u) << c.label << ": " << run.err;
    }
}

TEST(CsgCompiler, UnwritableOutputFailsWithoutLeavingFiles) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    dir.Write("level.map", goodMap);
    std::filesystem::create_directory(dir.Path() / "level.cmf"); // rename onto a folder fails
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    EXPECT_EQ(run.status, 1);
    // The statistics are already out when writing fails, so the failure shows only in the status
    // and on standard error.
    EXPECT_EQ(run.out, "Parsing level.map...\nEntities:\t1\nPolygons:\t6\nTextures:\t1\n");
    EXPECT_EQ(run.err.rfind("level.cmf: cannot write: ", 0), 0u) << run.err;
    // The listing is recursive, so it would reveal a leftover temporary file beside the folder
    // "level.cmf" as well as inside it.
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"level.map", "tex.wad", "level.cmf"}));
}

TEST(CsgCompiler, UnorderablePolygonStopsWithStatus3) {
    // A seventh face through the cube's top edge leaves a polygon of two points, each listed
    // twice, whose corners cannot be put round the face.
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    std::string brush = BoxBrush(0, 0, 0, 64, 64, 64);
    // The brush text ends with a closing brace and a line break, so two characters before the end
    // is just inside the brush. The added plane is x + z = 128, which meets the cube only where x
    // and z are both 64: the edge from (64, 0, 64) to (64, 64, 64).
    brush.insert(brush.size() - 2,
                 "( 64 0 64 ) ( 0 0 128 ) ( 64 64 64 ) stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n");
    dir.Write("level.map", "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n" + brush + "}\n");
    dir.Write("level.cmf", "earlier level");
    RunResult run = RunCompiler(dir.Path(), {"level.map"});
    EXPECT_EQ(run.out, "Parsing level.map...\nError: Degenerate polygon!\n");
    // A status of its own, apart from the 1 that the other failures in these tests return.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(dir.Read("level.cmf"), "earlier level");
}

// The program itself: what reaches the real standard output and error, and the exit status.
TEST(CsgProgram, RealProgramStreamsAndStatus) {
    const std::string usage = "csg in out\nin\t- MAP file\n";
    // goodMap is a world alone, without a player or a goal; the world's "{" is on line 1.
    const std::string lacking =
        "level.map:1: warning: no player_spawn: the level has no player, and the game "
        "is over as soon as it starts\n"
        "level.map:1: warning: no level_end: the level has no goal, and nobody can "
        "complete it\n";
    struct Case {
        const char* label;
        std::string arguments;
        std::string map;
        int status;
        std::string out;
        std::string err;
        bool writesLevel;
    } cases[] = {
        {"success", "level.map", goodMap, 0,
         "Parsing level.map...\nEntities:\t1\nPolygons:\t6\nTextures:\t1\n", lacking, true},
        {"usage", "", goodMap, 1, usage, "", false},
        {"help", "--help", goodMap, 0, usage, "", false},
        {"short help", "-h", goodMap, 0, usage, "", false},
        // The map's last line (12) lacks its line break.
        {"parse failure", "level.map", goodMap.substr(0, goodMap.size() - 1), 1,
         "Parsing level.map...\nError reading entity!\nError parsing level.map!\n",
         "level.map:12: Error reading entity!\n", false},
        {"no entity", "level.map", "", 1,
         "Parsing level.map...\nEntities:\t0\nPolygons:\t0\nTextures:\t0\n"
         "Unable to find WAD files used in map!\n",
         "level.map: the map holds no entity\n", false},
        // An entity outside every brush leaks where it stands: warnings, and still a level. The
        // entity's "{" is on line 13, after the world's twelve.
        {"leak", "level.map", goodMap + "{\n\"classname\" \"target\"\n\"origin\" \"1000 -2000 3000\"\n}\n", 0,
         "Parsing level.map...\nEntities:\t2\nPolygons:\t6\nTextures:\t1\n",
         lacking +
             "level.map:13: warning: target at (1000 -2000 3000) lies outside the world's box, from (0 0 0) "
             "to "
             "(64 64 64)\n"
             "level.map: warning: leak: target at (1000 -2000 3000) can reach the outside near (1000 -2000 "
             "3000)\n",
         true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.Write("tex.wad", StandardWad());
        dir.Write("level.map", c.map);
        // The folder change happens in the shell that std::system starts, so the test's own
        // working directory stays as it is. The quotes keep a path with spaces in one piece, and
        // separate files for the two streams show which text went where.
        const std::string command = "cd '" + dir.Path().string() + "' && '" CSG_EXECUTABLE "' " +
                                    c.arguments + " >stdout.txt 2>stderr.txt";
        int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // when WIFEXITED holds; hence the ASSERT before it.
        ASSERT_TRUE(WIFEXITED(raw)) << c.label;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.label;
        EXPECT_EQ(dir.Read("stdout.txt"), c.out) << c.label;
        EXPECT_EQ(dir.Read("stderr.txt"), c.err) << c.label;
        // Checked in both directions: a failed run or a usage request must not leave a level
        // behind.
        EXPECT_EQ(dir.Exists("level.cmf"), c.writesLevel) << c.label;
    }
}

} // namespace
