// Installing as a packager or a player would: cmake --install into a fresh prefix, then the
// installed game and the installed csg started from a folder of their own, away from the checkout.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#ifdef VELTRANE_LIGHTBAKE_BUILT
    for (const char* file :
         {"bin/lightbake", "share/veltrane/game/levels/new_level0.lit",
          "share/veltrane/game/levels/new_level1.lit", "share/veltrane/game/levels/new_level2.lit"}) {
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
#endif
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
    EXPECT_EQ(compiled, e2e::ReadFile(e2e::BuiltGameFolder() / "levels/new_level0.cmf"))
        << "the same level the build compiled";
}

// A level designer's part of the install: the WAD tool beside csg, and under share/veltrane the
// textures' archive the maps name, the entity definitions and the editor's configuration. The
// installed csg compiles the installed starting map with the installed archive and warns of
// nothing; the installed wadgen packs a texture of one's own that csg then uses.
TEST(InstallE2E, TheDesignersFilesLandAndMakeALevel) {
    Installed installed;
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path root = installed.Root();
    const fs::path share = root / "share/veltrane";
    for (const char* file :
         {"bin/csg", "bin/wadgen", "bin/lightbake", "bin/veltrane-setup-editor",
          "share/veltrane/maps/veltrane.wad", "share/veltrane/editor/veltrane.fgd",
          "share/veltrane/editor/GameConfig.cfg", "share/veltrane/editor/CompilationProfiles.cfg",
          "share/veltrane/editor/GameEngineProfiles.cfg", "share/veltrane/editor/Icon.png",
          "share/veltrane/editor/initial.map"}) {
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
    EXPECT_EQ(e2e::ReadFile(share / "maps/veltrane.wad"),
              e2e::ReadFile(fs::path(VELTRANE_SOURCE_DIR) / "maps/veltrane.wad"));

    // The starting map names maps/veltrane.wad, as an editor writes it relative to its game path;
    // csg takes the archive by its file name from the folder it compiles in.
    e2e::ScratchFolder designer("designer");
    const std::string room = e2e::ReadFile(share / "editor/initial.map");
    ASSERT_NE(room.find("\"wad\" \"maps/veltrane.wad\""), std::string::npos) << room;
    fs::copy_file(share / "editor/initial.map", designer / "room.map");
    fs::copy_file(share / "maps/veltrane.wad", designer / "veltrane.wad");
    e2e::GameLaunch csg;
    csg.binary = root / "bin/csg";
    csg.workingFolder = designer.Path();
    csg.args = {"room.map"};
    e2e::GameRun compiled = e2e::Run(csg);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output << compiled.errors;
    EXPECT_EQ(compiled.errors, "") << "no warning for the starting map";
    EXPECT_FALSE(e2e::ReadFile(designer / "room.cmf").empty());

    // A texture of one's own: a copy of an installed level texture under a new name.
    fs::copy_file(share / "game/textures/crate.png", designer / "rust.png");
    e2e::GameLaunch wadgen;
    wadgen.binary = root / "bin/wadgen";
    wadgen.workingFolder = designer.Path();
    wadgen.args = {"mine.wad", "rust.png"};
    e2e::GameRun packed = e2e::Run(wadgen);
    ASSERT_EQ(packed.exitCode, 0) << packed.errors;
    std::string rusty = room;
    rusty.replace(rusty.find("maps/veltrane.wad"), std::string("maps/veltrane.wad").size(), "mine.wad");
    for (const std::string texture : {"floor_metal", "ceiling_grid", "wall_panel"}) {
        for (std::size_t at = rusty.find(texture); at != std::string::npos; at = rusty.find(texture, at)) {
            rusty.replace(at, texture.size(), "rust");
        }
    }
    { std::ofstream(designer / "rusty.map") << rusty; }
    csg.args = {"rusty.map"};
    e2e::GameRun rustyRun = e2e::Run(csg);
    ASSERT_EQ(rustyRun.exitCode, 0) << rustyRun.output << rustyRun.errors;
    EXPECT_NE(rustyRun.output.find("Textures:\t1\n"), std::string::npos) << rustyRun.output;
    EXPECT_FALSE(e2e::ReadFile(designer / "rusty.cmf").empty());
}

// The installed editor setup points TrenchBroom at the install, whatever folder it is run from:
// the game path at share/veltrane, the tools and the launched game at bin/, compiled levels in the
// user's data folder, never under the prefix.
TEST(InstallE2E, TheInstalledEditorSetupPointsTheEditorAtTheInstall) {
    Installed installed;
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path root = installed.Root();
    e2e::ScratchFolder home("home");
    e2e::GameLaunch setup;
    setup.binary = root / "bin/veltrane-setup-editor";
    setup.workingFolder = home.Path();
    setup.environment = {{"HOME", home.Path().string()}, {"XDG_DATA_HOME", (home / "data").string()}};
    const e2e::GameRun run = e2e::Run(setup);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    const fs::path config = home / ".TrenchBroom/games/Veltrane";
    for (const char* file : {"GameConfig.cfg", "veltrane.fgd", "initial.map", "Icon.png"}) {
        EXPECT_EQ(e2e::ReadFile(config / file), e2e::ReadFile(root / "share/veltrane/editor" / file)) << file;
    }
    const std::string preferences = e2e::ReadFile(home / ".TrenchBroom/Preferences.json");
    const std::string levels = (home / "data/veltrane/levels").string();
    EXPECT_NE(preferences.find("\"Games/Veltrane/Path\": \"" + (root / "share/veltrane").string() + "\""),
              std::string::npos)
        << preferences;
    for (const std::string tool : {"csg", "lightbake"}) {
        EXPECT_NE(preferences.find("\"Games/Veltrane/Tool Path/" + tool + "\": \"" +
                                   (root / "bin" / tool).string() + "\""),
                  std::string::npos)
            << preferences;
    }
    const std::string compile = e2e::ReadFile(config / "CompilationProfiles.cfg");
    EXPECT_NE(compile.find(levels + "/${MAP_BASE_NAME}.cmf"), std::string::npos) << compile;
    EXPECT_EQ(compile.find(root.string()), std::string::npos) << "nothing is written under the prefix";
    const std::string launch = e2e::ReadFile(config / "GameEngineProfiles.cfg");
    EXPECT_NE(launch.find("\"path\": \"" + (root / "bin/Veltrane").string() + "\""), std::string::npos)
        << launch;
    EXPECT_NE(launch.find("--level=" + levels + "/${MAP_BASE_NAME}.cmf"), std::string::npos) << launch;
    EXPECT_TRUE(fs::is_directory(levels));
}

} // namespace
