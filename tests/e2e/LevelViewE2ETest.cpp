// The first level seen through the real OpenGL renderer: textured walls and floor fill the
// screen under the score line.
#include "E2eRunner.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Plays the road script into the first level, captures the last of its 65 frames and judges the
// picture by statistics instead of a reference image. One pass over all pixels gathers the
// clear-colour count and the luminance sums, a second counts near-white pixels where the score
// stands.
TEST(LevelViewE2E, TheFirstLevelFillsTheScreen) {
    e2e::ScratchFolder dir("view");
    const std::string shot = (dir / "level.png").string();
    e2e::GameLaunch launch;
    launch.screen = e2e::Screen::Offscreen;
    launch.args = {"--fixed-dt=0.05", "--frames=65", "--play-input=" + e2e::Script("level_road.txt").string(),
                   "--screenshot=65:" + shot};
    e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    platform::Image img = platform::LoadImage(shot);
    ASSERT_EQ(img.width, 1024);
    std::size_t clear = 0, bright = 0, pixels = std::size_t(img.width) * img.height;
    double sum = 0, sumSq = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &img.rgba[i * 4];
        // A pixel counts as clear colour when each channel is within 2 of (0, 64, 128).
        clear += std::abs(p[0] - 0) <= 2 && std::abs(p[1] - 64) <= 2 && std::abs(p[2] - 128) <= 2;
        double lum = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        sum += lum;
        sumSq += lum * lum;
    }
    // The score line stands 20 pixels in from the top left corner.
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 140; ++x) {
            const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    }
    // Deviation is the root of the mean square less the squared mean. Half the pixels at 40 and
    // half at 80 give 4000 - 3600 = 400, so 20, which would pass the limit of 15.
    double mean = sum / pixels, deviation = std::sqrt(sumSq / pixels - mean * mean);
    EXPECT_LT(clear, pixels / 100) << "walls and floor cover the clear colour";
    EXPECT_GT(mean, 40.0) << "lit, not black";
    EXPECT_GT(deviation, 15.0) << "textured, not one flat colour";
    EXPECT_GT(bright, 100u) << "the \"Score: 0\" line";
}

} // namespace
