// The real Veltrane under an X server (Xvfb when there is no display of our own), driven by
// a hand-written input script through logo, title, menus, options and the console.
#include "E2eRunner.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(const platform::Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Pixels in the rectangle whose three channels are all at least `level`.
int BrightPixels(const platform::Image& img, int x0, int y0, int x1, int y1, int level = 200) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Pixel p = At(img, x, y);
            n += p.r >= level && p.g >= level && p.b >= level;
        }
    }
    return n;
}

double RegionDifference(const platform::Image& a, const platform::Image& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Pixel p = At(a, x, y), q = At(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

bool Near(Pixel p, Pixel q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

// The walk is played once for the whole suite; each test reads its part of the trace and the
// screenshots.
class MenusE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        walk = std::make_unique<e2e::SharedRun>("menus", [](const fs::path& dir) {
            e2e::GameLaunch launch;
            launch.screen = e2e::Screen::XServer;
            launch.args = {"--fixed-dt=0.05", "--frames=140",
                           "--play-input=" + e2e::Script("menu_walk.txt").string(),
                           "--trace=" + (dir / "trace.txt").string()};
            for (auto [frame, name] : {std::pair{50, "menu"},
                                       {65, "credits"},
                                       {88, "options"},
                                       {125, "console"},
                                       {140, "after"}}) {
                launch.args.push_back("--screenshot=" + std::to_string(frame) + ":" +
                                      (dir / (std::string(name) + ".png")).string());
            }
            return launch;
        });
    }
    static void TearDownTestSuite() { walk.reset(); }

    static platform::Image Shot(const std::string& name) {
        return platform::LoadImage((walk->Folder() / (name + ".png")).string());
    }
    static std::string Trace() { return e2e::ReadFile(walk->Folder() / "trace.txt"); }

    static inline std::unique_ptr<e2e::SharedRun> walk;
};

TEST_F(MenusE2E, TheWalkReachesEveryDialogAndTheConsole) {
    ASSERT_EQ(walk->Result().exitCode, 0) << walk->Result().errors;
    std::string trace = Trace();
    std::vector<std::string> events;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": screenshot") == std::string::npos) {
            events.push_back(line.substr(line.find(": ") + 2));
        }
    }
    std::vector<std::string> expected{"state Logo", "state EnterTitle", "state Title", "state EnterMenu",
                                      "state Menu", "dialog 2",         "dialog 0",    "dialog 3",
                                      "volume 50",  "volume 30",        "console FPS"};
    EXPECT_EQ(events, expected) << trace;
}

TEST_F(MenusE2E, MainMenuButtonsStandOverTheTitle) {
    platform::Image menu = Shot("menu");
    platform::Image title = platform::LoadImage((e2e::GameFolder() / "textures" / "Title.png").string());
    ASSERT_FALSE(menu.Empty());
    ASSERT_FALSE(title.Empty());
    EXPECT_LT(RegionDifference(menu, title, 0, 0, 1024, 400), 3.0) << "the title above the buttons";
    for (int y : {470, 540, 610, 680}) {
        EXPECT_GT(RegionDifference(menu, title, 387, y, 637, y + 42), 10.0) << "a button at y " << y;
        EXPECT_GT(BrightPixels(menu, 387, y, 637, y + 42, 180), 150) << "its label at y " << y;
    }
}

TEST_F(MenusE2E, CreditsAreTextOnTheClearColour) {
    platform::Image credits = Shot("credits");
    ASSERT_FALSE(credits.Empty());
    EXPECT_TRUE(Near(At(credits, 10, 10), {0, 64, 128}, 2));
    EXPECT_GT(BrightPixels(credits, 112, 70, 912, 112), 100) << "the \"Credits\" heading";
    EXPECT_GT(BrightPixels(credits, 112, 172, 912, 214), 300) << "the first names line";
}

TEST_F(MenusE2E, OptionsShowTheVolumeAtItsStartingValue) {
    platform::Image options = Shot("options");
    ASSERT_FALSE(options.Empty());
    EXPECT_GT(BrightPixels(options, 387, 210, 637, 252), 80) << "the \"Volume\" label";
    // The thumb of 80 sits at 387 + 21 + 0.8 * 208 = 574; nothing bright at the far left.
    EXPECT_GT(BrightPixels(options, 560, 250, 590, 276, 150), 10);
    EXPECT_EQ(BrightPixels(options, 395, 250, 425, 276, 150), 0);
}

TEST_F(MenusE2E, TheConsoleShowsWhatWasTyped) {
    platform::Image console = Shot("console");
    ASSERT_FALSE(console.Empty());
    // Half-transparent blue over the clear colour.
    EXPECT_TRUE(Near(At(console, 400, 30), {64, 96, 191}, 6));
    EXPECT_GT(BrightPixels(console, 200, 80, 280, 100), 20) << "\"FPS\" on the input line";
    platform::Image after = Shot("after");
    ASSERT_FALSE(after.Empty());
    EXPECT_EQ(BrightPixels(after, 200, 80, 280, 100), 0) << "the input line is empty after Enter";
    EXPECT_GT(BrightPixels(after, 200, 60, 280, 80), 20) << "\"FPS\" moved into the history";
}

} // namespace
