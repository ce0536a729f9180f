// The game's real audio path: SDL2_mixer decoding the music and mixing it, recorded with
// SDL's disk audio driver while the game runs offscreen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    return peak;
}

TEST(AudioE2E, MusicPlaysFromTheMenuAndTheVolumeSliderSilencesIt) {
    fs::path dir = fs::temp_directory_path() / ("veltrane_e2e_audio_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path mix = dir / "mix.raw";
    // The offscreen window paces the frames (about a hundred a second here) so that the mixer,
    // which writes in real time, has seconds to record.
    std::string cmd = "cd '" + std::string(VELTRANE_GAME_DIR) +
                      "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk " + "SDL_DISKAUDIOFILE='" +
                      mix.string() + "' '" + VELTRANE_BINARY +
                      "' --fixed-dt=0.05 --frames=500 --play-input=" + VELTRANE_SCRIPTS +
                      "/volume_to_zero.txt > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream in(mix, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    fs::remove_all(dir);
}

} // namespace
