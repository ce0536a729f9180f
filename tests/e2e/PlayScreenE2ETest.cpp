// The play screen of the first level through the real OpenGL renderer: the HUD's panel in the
// lower left with the laser's icon and a full gauge, the reticle on the wall ahead, and after
// F1 the tutorial page of the place the level starts at.
#include "E2eRunner.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Rgba = const std::uint8_t*;

// Pixels of the rectangle [x0, x1) x [y0, y1) that pass the test.
int Count(const platform::Image& img, int x0, int y0, int x1, int y1, const std::function<bool(Rgba)>& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += test(&img.rgba[(std::size_t(y) * img.width + x) * 4]);
        }
    }
    return n;
}

bool Green(Rgba p) {
    return p[1] > 180 && p[0] < 110 && p[2] < 110;
}
bool YellowGreen(Rgba p) {
    return p[0] > 150 && p[1] > 180 && p[2] < 110;
}
bool OrangeRed(Rgba p) {
    return p[0] > 110 && p[1] < 60 && p[2] < 40;
}
bool Red(Rgba p) {
    return p[0] > 190 && p[1] < 90 && p[2] < 90;
}
// The reticle's half-transparent white over the dark blue wall panels.
bool PaleGrey(Rgba p) {
    return p[0] > 120 && p[1] > 120 && p[2] > 120 && p[2] - p[0] < 60;
}

class PlayScreenE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        run = std::make_unique<e2e::SharedRun>("play_screen", [](const std::filesystem::path& dir) {
            e2e::GameLaunch launch;
            launch.screen = e2e::Screen::Offscreen;
            launch.args = {"--fixed-dt=0.05",
                           "--seed=1",
                           "--frames=75",
                           "--play-input=" + e2e::Script("play_screen.txt").string(),
                           "--screenshot=64:" + (dir / "play.png").string(),
                           "--screenshot=74:" + (dir / "tutorial.png").string()};
            return launch;
        });
    }
    static void TearDownTestSuite() { run.reset(); }
    platform::Image Shot(const std::string& name) {
        EXPECT_EQ(run->Result().exitCode, 0) << run->Result().errors;
        platform::Image img = platform::LoadImage((run->Folder() / name).string());
        EXPECT_EQ(img.width, 1024);
        EXPECT_EQ(img.height, 768);
        return img;
    }
    static std::unique_ptr<e2e::SharedRun> run;
};
std::unique_ptr<e2e::SharedRun> PlayScreenE2E::run;

TEST_F(PlayScreenE2E, ThePanelShowsTheLaserAndAFullGaugeInTheLowerLeft) {
    const platform::Image img = Shot("play.png");
    ASSERT_EQ(img.width, 1024);
    EXPECT_GT(Count(img, 20, 610, 270, 760, OrangeRed), 5000) << "the panel's skin";
    EXPECT_GT(Count(img, 50, 650, 135, 740, YellowGreen), 400) << "the laser's icon in its socket";
    EXPECT_GT(Count(img, 249, 660, 259, 722, Green), 300) << "the gauge's tenth, tallest bar is lit";
    EXPECT_LT(Count(img, 300, 0, 1024, 600, Green), 100) << "the panel keeps to the lower left";
}

TEST_F(PlayScreenE2E, TheReticleLiesOnTheWallAhead) {
    const platform::Image img = Shot("play.png");
    ASSERT_EQ(img.width, 1024);
    const int centre = Count(img, 482, 354, 542, 414, PaleGrey);
    EXPECT_GT(centre, 40) << "the ring round the middle of the screen";
    EXPECT_LT(Count(img, 382, 254, 442, 314, PaleGrey), centre / 4) << "and not elsewhere on the wall";
}

TEST_F(PlayScreenE2E, F1ShowsTheTutorialPageOfTheStart) {
    const platform::Image before = Shot("play.png");
    const platform::Image after = Shot("tutorial.png");
    ASSERT_EQ(after.width, 1024);
    // The first level's turret waits, red, in front of the start: the page is what F1 adds.
    EXPECT_LT(Count(before, 30, 158, 34, 600, Red), 30) << "no page before F1";
    EXPECT_GT(Count(after, 0, 150, 1024, 600, Red) - Count(before, 0, 150, 1024, 600, Red), 8000)
        << "its red words and key pictures after";
    EXPECT_GT(Count(after, 30, 158, 34, 600, Red), 300) << "its frame's left edge at the page's place";
}

} // namespace
