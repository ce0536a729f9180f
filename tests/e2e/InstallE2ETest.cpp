// Installing as a packager or a player would: cmake --install into a fresh prefix, then the
// installed game and the installed csg started from a folder of their own, away from the checkout.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Installs this build into a fresh prefix, removed with the object.
class Installed {
  public:
    Installed() : prefix("install") {
        const fs::path log = prefix / "install.log";
        status = std::system((e2e::Quote(VELTRANE_CMAKE) + " --install " + e2e::Quote(VELTRANE_BUILD_DIR) +
                              " --prefix " + e2e::Quote(Root().string()) + " > " + e2e::Quote(log.string()) +
                              " 2>&1")
                                 .c_str());
        output = e2e::ReadFile(log);
    }
    fs::path Root() const { return prefix / "usr"; }
    int status = -1;
    std::string output;

  private:
    e2e::ScratchFolder prefix;
};

int PeakOfRecording(const std::string& bytes) {
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto sample = static_cast<std::int16_t>((static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                                                static_cast<std::uint8_t>(bytes[i]));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

TEST(InstallE2E, FilesLandInTheirPlaces) {
    Installed installed;
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path root = installed.Root();
    for (const char* file :
         {"bin/Veltrane", "bin/csg", "share/veltrane/game/levels/new_level0.cmf",
          "share/veltrane/game/levels/new_level2.cmf", "share/veltrane/game/FX/BasicLighting.fx",
          "share/veltrane/game/textures/Title.png", "share/veltrane/game/meshes/sphere.X",
          "share/veltrane/media/audio/city lights mix.mp3", "share/applications/veltrane.desktop",
          "share/icons/hicolor/256x256/apps/veltrane.png"}) {
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
    std::string entry = e2e::ReadFile(root / "share/applications/veltrane.desktop");
    EXPECT_NE(entry.find("Exec=" + (root / "bin/Veltrane").string() + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=veltrane\n"), std::string::npos) << entry;
}

TEST(InstallE2E, TheInstalledGameFindsItsDataAndSoundsFromAnyFolder) {
    Installed installed;
    ASSERT_EQ(installed.status, 0) << installed.output;
    e2e::ScratchFolder elsewhere("elsewhere");
    e2e::GameLaunch launch;
    launch.binary = installed.Root() / "bin/Veltrane";
    launch.workingFolder = elsewhere.Path();
    launch.screen = e2e::Screen::Offscreen;
    launch.environment = {{"SDL_AUDIODRIVER", "disk"},
                          {"SDL_DISKAUDIOFILE", (elsewhere / "mix.raw").string()}};
    launch.args = {"--fixed-dt=0.05", "--frames=200",
                   "--play-input=" + e2e::Script("level_road.txt").string(), "--trace=trace.txt"};
    e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("data folder was not found"), std::string::npos) << run.errors;
    std::string trace = e2e::ReadFile(elsewhere / "trace.txt");
    EXPECT_NE(trace.find("level loaded levels/new_level0.cmf"), std::string::npos) << trace;
    EXPECT_GT(PeakOfRecording(e2e::ReadFile(elsewhere / "mix.raw")), 4000)
        << "the music, read from the installed audio folder";
}

TEST(InstallE2E, TheInstalledCsgCompilesAMapInTheCurrentFolder) {
    Installed installed;
    ASSERT_EQ(installed.status, 0) << installed.output;
    e2e::ScratchFolder designer("designer");
    const fs::path maps = fs::path(VELTRANE_SOURCE_DIR) / "maps";
    fs::copy_file(maps / "new_level0.map", designer / "new_level0.map");
    fs::copy_file(maps / "veltrane.wad", designer / "veltrane.wad");
    e2e::GameLaunch launch;
    launch.binary = installed.Root() / "bin/csg";
    launch.workingFolder = designer.Path();
    launch.args = {"new_level0.map"};
    e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    std::string compiled = e2e::ReadFile(designer / "new_level0.cmf");
    EXPECT_FALSE(compiled.empty());
    EXPECT_EQ(compiled, e2e::ReadFile(e2e::GameFolder() / "levels/new_level0.cmf"))
        << "the same level the build compiled";
}

} // namespace
