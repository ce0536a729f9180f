// The road through the levels with the real program: menu, Start, the three compiled levels
// (completed with the level-complete key), the win screen and back to the menu. The levels are
// those this build compiled into its own folder: the source tree holds none.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(LevelRoadE2E, StartPlaysTheThreeLevelsInTurnThenTheWinScreen) {
    e2e::ScratchFolder dir("road");
    e2e::GameLaunch launch;
    launch.args = {"--headless", "--fixed-dt=0.05", "--frames=220",
                   "--play-input=" + e2e::Script("level_road.txt").string(),
                   "--trace=" + (dir / "trace.txt").string()};
    e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream trace(e2e::ReadFile(dir / "trace.txt"));
    std::vector<std::string> events;
    for (std::string line; std::getline(trace, line);) {
        std::string what = line.substr(line.find(": ") + 2);
        if (what.rfind("level", 0) == 0 || what == "state Playing" || what == "state Win" ||
            what == "state Menu" || what == "state GameOver") {
            events.push_back(what);
        }
    }
    std::vector<std::string> expected{"state Menu",    "level loaded levels/new_level0.cmf",
                                      "state Playing", "level loaded levels/new_level1.cmf",
                                      "state Playing", "level loaded levels/new_level2.cmf",
                                      "state Playing", "state Win",
                                      "state Menu"};
    EXPECT_EQ(events, expected);

    // Started from the source tree's game/ folder, the game found them in its build's own.
    for (const char* name : {"new_level0.cmf", "new_level1.cmf", "new_level2.cmf"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(e2e::BuiltGameFolder() / "levels" / name)) << name;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(e2e::GameFolder() / "levels", ec)) {
        const std::string extension = entry.path().extension().string();
        EXPECT_TRUE(extension != ".cmf" && extension != ".lit" && extension != ".tmp")
            << entry.path() << ": a built level in the source tree";
    }
}

} // namespace
