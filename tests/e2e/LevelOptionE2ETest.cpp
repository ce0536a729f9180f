// A designer's own level with --level: the editor's starting room compiled by csg, played
// straight after the logo, its goal reached by walking the way the spawn faces, then the win
// screen and the menu; a missing or damaged file stops the program with a message naming it.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The csg this build made; empty when the build leaves csg out, whatever an earlier build of
// another configuration left in the folder.
fs::path CompilerBinary() {
#ifdef VELTRANE_CSG_PATH
    return VELTRANE_CSG_PATH;
#else
    return {};
#endif
}

TEST(LevelOptionE2E, TheStartingRoomPlaysAloneAndItsGoalLeadsToTheWinScreenAndTheMenu) {
    if (CompilerBinary().empty()) {
        GTEST_SKIP() << "csg is not part of this build (VELTRANE_CSG=OFF)";
    }
    e2e::ScratchFolder dir("level-option");
    // The room names the archive as an editor writes it; csg looks for it by its file name.
    fs::copy_file(fs::path(VELTRANE_SOURCE_DIR) / "editor/initial.map", dir / "room.map");
    fs::copy_file(fs::path(VELTRANE_SOURCE_DIR) / "maps/veltrane.wad", dir / "veltrane.wad");
    e2e::GameLaunch csg;
    csg.binary = CompilerBinary();
    csg.workingFolder = dir.Path();
    csg.args = {"room.map"};
    const e2e::GameRun compiled = e2e::Run(csg);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output << compiled.errors;

    // The spawn faces +x ("angle" 0) and the goal stands 5 units that way: holding W walks into it.
    {
        std::ofstream script(dir / "walk.txt");
        script << "frame 30: key down W\n";
    }
    e2e::GameLaunch launch;
    launch.args = {"--headless",
                   "--fixed-dt=0.05",
                   "--frames=200",
                   "--level=" + (dir / "room.cmf").string(),
                   "--play-input=" + (dir / "walk.txt").string(),
                   "--trace=" + (dir / "trace.txt").string()};
    const e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string trace = e2e::ReadFile(dir / "trace.txt");

    const std::size_t loaded = trace.find("level loaded " + (dir / "room.cmf").string());
    ASSERT_NE(loaded, std::string::npos) << "the trace names the file\n" << trace;
    EXPECT_EQ(trace.find("state Title"), std::string::npos) << "straight after the logo";
    EXPECT_EQ(trace.rfind("state Menu", loaded), std::string::npos) << "no menu before the level";
    const std::size_t complete = trace.find("state LevelComplete", loaded);
    ASSERT_NE(complete, std::string::npos) << trace;
    const std::size_t win = trace.find("state Win", complete);
    ASSERT_NE(win, std::string::npos) << "the only level: the win screen follows\n" << trace;
    EXPECT_NE(trace.find("state Menu", win), std::string::npos) << trace;
    EXPECT_EQ(trace.find("level loaded", loaded + 1), std::string::npos) << "no level of the game's after it";
}

TEST(LevelOptionE2E, AMissingOrDamagedFileIsNamedAndEndsTheProgramWithStatusOne) {
    e2e::ScratchFolder dir("level-option-bad");
    {
        std::ofstream damaged(dir / "damaged.cmf", std::ios::binary);
        damaged << "CMF0 this is not a level";
    }
    for (const std::string name : {"no-such-level.cmf", "damaged.cmf"}) {
        SCOPED_TRACE(name);
        e2e::GameLaunch launch;
        // A path relative to the folder the game is started from.
        launch.workingFolder = dir.Path();
        launch.args = {"--headless", "--frames=50", "--level=" + name};
        const e2e::GameRun run = e2e::Run(launch);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("Veltrane: " + name + ": cannot play this level: "), std::string::npos)
            << run.errors;
    }
}

} // namespace
