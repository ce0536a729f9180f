// The settings file as the program meets it: --settings names it, a damaged line is said on
// standard error and the game plays on with the good lines in effect, and without the option the
// file is looked for under XDG_CONFIG_HOME. The volume is heard: the mix SDL's disk driver
// records of the menu's music, against a run at full volume.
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

struct Heard {
    e2e::GameRun run;
    // The loudest sample of the music's first quarter of a second, 0 when nothing was heard.
    int peak = 0;
};

// Runs the game without a window into the menu, with the settings the launch gives, for enough
// frames (a few seconds here) that the mixer, which writes in real time, records the music's
// first quarter of a second and more.
Heard RunAndListen(const fs::path& dir, e2e::GameLaunch launch) {
    const std::string mix = (dir / "mix.raw").string();
    fs::remove(mix);
    launch.args.push_back("--headless");
    launch.environment.push_back({"SDL_AUDIODRIVER", "disk"});
    launch.environment.push_back({"SDL_DISKAUDIOFILE", mix});
    launch.args.insert(launch.args.end(), {"--fixed-dt=0.05", "--frames=10000"});
    Heard heard{e2e::Run(launch)};
    const std::string bytes = e2e::ReadFile(mix);
    // Signed 16-bit little-endian samples, left and right interleaved, 44,100 pairs a second.
    std::vector<int> pcm;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        pcm.push_back(static_cast<std::int16_t>((static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                                                static_cast<std::uint8_t>(bytes[i])));
    }
    const auto start = std::find_if(pcm.begin(), pcm.end(), [](int s) { return std::abs(s) > 8; });
    const std::size_t quarterSecond = 44100 / 2;
    if (start != pcm.end() && static_cast<std::size_t>(pcm.end() - start) > quarterSecond) {
        for (auto s = start; s != start + static_cast<std::ptrdiff_t>(quarterSecond); ++s) {
            heard.peak = std::max(heard.peak, std::abs(*s));
        }
    }
    return heard;
}

TEST(SettingsE2E, ADamagedLineIsReportedAndTheGoodOneTakesEffect) {
    e2e::ScratchFolder dir("settings");
    fs::create_directories(dir / "config/veltrane");
    { std::ofstream(dir / "full.ini") << "volume = 100\n"; }
    const Heard full = RunAndListen(dir.Path(), {.args = {"--settings=" + (dir / "full.ini").string()}});
    ASSERT_EQ(full.run.exitCode, 0) << full.run.errors;
    ASSERT_GT(full.peak, 4000) << "the music at full volume was heard";

    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "--settings" : "XDG_CONFIG_HOME");
        const fs::path file = named ? dir / "mine.ini" : dir / "config/veltrane/settings.ini";
        { std::ofstream(file) << "volume = 30\nvolume = loud\n"; }
        e2e::GameLaunch launch;
        if (named) {
            launch.args.push_back("--settings=" + file.string());
        } else {
            launch.environment = {{"XDG_CONFIG_HOME", (dir / "config").string()}};
        }
        const Heard heard = RunAndListen(dir.Path(), launch);
        EXPECT_EQ(heard.run.exitCode, 0) << heard.run.errors;
        EXPECT_NE(heard.run.errors.find(file.string() + ":2: volume must be a whole number from 0 to 100"),
                  std::string::npos)
            << heard.run.errors;
        EXPECT_NEAR(static_cast<double>(heard.peak) / full.peak, 0.3, 0.05)
            << "the music at volume 30 peaks at " << heard.peak << ", at volume 100 at " << full.peak;
        fs::remove(file);
    }
}

} // namespace
