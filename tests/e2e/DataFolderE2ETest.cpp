// The real program started away from its data: a copy of it in an empty folder says first that
// the game's data folder was not found and where it looked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(DataFolderE2E, StartedAwayFromItsDataTheGameSaysWhereItLooked) {
    // Right under /tmp, so that the folders searched above it are known: /tmp/game and /game.
    const fs::path dir = fs::path("/tmp") / ("veltrane_e2e_nodata_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A copy, because the program also searches above its own folder, which holds the data.
    fs::copy_file(VELTRANE_BINARY, dir / "Veltrane");
    std::string cmd = "cd '" + dir.string() + "' && ./Veltrane --headless --frames=2 2> stderr.txt";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "stderr.txt");
    std::string first;
    std::getline(in, first);
    fs::remove_all(dir);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the game cannot start without its data";
    const std::string d = dir.string();
    EXPECT_EQ(first, "Veltrane: the game's data folder was not found; looked in: " + d + ", " + d +
                         "/game, /tmp/game, /game");
}

} // namespace
