// The real program started away from its data: a copy of it in an empty folder says first that
// the game's data folder was not found and where it looked.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(DataFolderE2E, StartedAwayFromItsDataTheGameSaysWhereItLooked) {
    // Right under /tmp, so that the folders searched above it are known: /tmp/game and /game.
    e2e::ScratchFolder dir("nodata", "/tmp");
    // A copy, because the program also searches above its own folder, which holds the data.
    fs::copy_file(e2e::GameBinary(), dir / "Veltrane");
    e2e::GameLaunch launch;
    launch.binary = dir / "Veltrane";
    launch.workingFolder = dir.Path();
    launch.args = {"--headless", "--frames=2"};
    e2e::GameRun run = e2e::Run(launch);
    const std::string first = run.errors.substr(0, run.errors.find('\n'));

    EXPECT_GT(run.exitCode, 0) << "the game cannot start without its data, and exits saying so";
    const std::string d = dir.Path().string();
    // An installation's share/veltrane beside the program's folder is searched too.
    EXPECT_EQ(first, "Veltrane: the game's data folder was not found; looked in: " + d +
                         ", /tmp/share/veltrane, " + d +
                         "/game, /tmp/game, /game, /tmp/share/veltrane/game, /tmp/share/game");
}

} // namespace
