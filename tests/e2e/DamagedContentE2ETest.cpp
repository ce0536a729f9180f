// A copy of the game whose data has lost files or holds damaged ones: the game plays on, draws
// what it can, and says once on standard error which file it could not use and why.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(DamagedContentE2E, TheGamePlaysOnAndNamesEachFileOnce) {
    // The program is copied beside the data, so that its search above its own folder finds no
    // intact game/ folder.
    e2e::ScratchFolder copy("damaged_content");
    fs::copy(e2e::GameFolder(), copy / "game", fs::copy_options::recursive);
    fs::copy(e2e::BuiltGameFolder() / "levels", copy / "game" / "levels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(copy / "media");
    fs::copy(fs::path(VELTRANE_SOURCE_DIR) / "media" / "audio", copy / "media" / "audio",
             fs::copy_options::recursive);
    fs::create_directories(copy / "bin");
    fs::copy_file(e2e::GameBinary(), copy / "bin" / "Veltrane");

    fs::remove(copy / "game" / "textures" / "floor_tiles.png"); // the first level's floor
    std::ofstream(copy / "game" / "meshes" / "coin.X") << "not a mesh\n";
    fs::remove(copy / "media" / "audio" / "Laser1.mp3");

    e2e::GameLaunch launch;
    launch.binary = copy / "bin" / "Veltrane";
    launch.workingFolder = copy / "game";
    launch.screen = e2e::Screen::Offscreen;
    launch.args = {"--fixed-dt=0.05", "--frames=90", "--play-input=" + e2e::Script("play_moves.txt").string(),
                   "--trace=" + (copy / "trace.txt").string()};
    e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(e2e::ReadFile(copy / "trace.txt").find("level loaded levels/new_level0.cmf"),
              std::string::npos);

    struct Said {
        const char* file;
        const char* why;
    };
    for (const Said& said :
         {Said{"textures/floor_tiles.png", "not found"},
          Said{"meshes/coin.X",
               "it cannot be read as a mesh (line 1: not a .X file: it does not start with \"xof \")"},
          Said{"media/audio/Laser1.mp3", "not found"}}) {
        const std::string line = std::string(said.file) + ": " + said.why + "; playing on without it\n";
        EXPECT_EQ(Occurrences(run.errors, line), 1) << said.file << " in:\n" << run.errors;
    }
    EXPECT_EQ(Occurrences(run.errors, "Veltrane: cannot use "), 3) << run.errors;
}

} // namespace
