// The road through the levels with the real program: menu, Start, the three compiled levels
// (completed with the level-complete key), the win screen and back to the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

TEST(LevelRoadE2E, StartPlaysTheThreeLevelsInTurnThenTheWinScreen) {
    fs::path dir = fs::temp_directory_path() / ("veltrane_e2e_road_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = "cd '" + std::string(VELTRANE_GAME_DIR) + "' && '" + VELTRANE_BINARY +
                      "' --headless --fixed-dt=0.05 --frames=220 --play-input=" + VELTRANE_SCRIPTS +
                      "/level_road.txt --trace=" + (dir / "trace.txt").string() + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(dir / "trace.txt");
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        std::string what = line.substr(line.find(": ") + 2);
        if (what.rfind("level", 0) == 0 || what == "state Playing" || what == "state Win" ||
            what == "state Menu" || what == "state GameOver") {
            events.push_back(what);
        }
    }
    std::vector<std::string> expected{"state Menu",    "level loaded levels\\new_level0.cmf",
                                      "state Playing", "level loaded levels\\new_level1.cmf",
                                      "state Playing", "level loaded levels\\new_level2.cmf",
                                      "state Playing", "state Win",
                                      "state Menu"};
    EXPECT_EQ(events, expected);
    fs::remove_all(dir);
}

} // namespace
