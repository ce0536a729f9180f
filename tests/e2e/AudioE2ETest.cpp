// The game's real audio path: SDL2_mixer decoding the music and mixing it, recorded with
// SDL's disk audio driver while the game runs offscreen.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    return peak;
}

TEST(AudioE2E, MusicPlaysFromTheMenuAndTheVolumeSliderSilencesIt) {
    e2e::ScratchFolder dir("audio");
    const std::string mix = (dir / "mix.raw").string();
    // The offscreen window paces the frames (about a hundred a second here) so that the mixer,
    // which writes in real time, has seconds to record.
    e2e::GameLaunch launch;
    launch.screen = e2e::Screen::Offscreen;
    launch.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", mix}};
    launch.args = {"--fixed-dt=0.05", "--frames=500",
                   "--play-input=" + e2e::Script("volume_to_zero.txt").string()};
    e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    std::string bytes = e2e::ReadFile(mix);
    // Signed 16-bit little-endian samples, left and right interleaved.
    std::vector<std::int16_t> pcm;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        pcm.push_back(static_cast<std::int16_t>((static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                                                static_cast<std::uint8_t>(bytes[i])));
    }
    const std::size_t perSecond = 44100 * 2; // stereo
    ASSERT_GT(pcm.size(), perSecond) << "the mixer recorded more than a second";
    EXPECT_GT(Peak(pcm, 0, pcm.size()), 4000) << "the music was heard";
    EXPECT_LT(Peak(pcm, pcm.size() - perSecond / 2, pcm.size()), 50) << "and silenced by the slider";
}

} // namespace

namespace {

// No audio device at all (a driver that does not exist, or a sound server that does not answer):
// the game plays on in silence.
TEST(AudioE2E, WithoutAnAudioDeviceTheGamePlaysSilently) {
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{"SDL_AUDIODRIVER", "nosuchdriver"}},
        {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:/nonexistent/pulse/native"}},
    };
    for (const auto& environment : cases) {
        e2e::ScratchFolder dir("silent");
        e2e::GameLaunch launch;
        launch.environment = environment;
        // Sound does not depend on the screen: no window, and the named driver is still tried.
        launch.args = {"--headless", "--fixed-dt=0.05", "--frames=70",
                       "--play-input=" + e2e::Script("level_road.txt").string(),
                       "--trace=" + (dir / "trace.txt").string()};
        e2e::GameRun run = e2e::Run(launch);
        EXPECT_EQ(run.exitCode, 0) << environment.back().second << "\n" << run.errors;
        EXPECT_NE(e2e::ReadFile(dir / "trace.txt").find("level loaded levels/new_level0.cmf"),
                  std::string::npos)
            << environment.back().second;
    }
}

} // namespace
