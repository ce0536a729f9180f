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

// Mean of the three channels over a rectangle.
double Mean(const platform::Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Pixel p = At(img, x, y);
            sum += p.r + p.g + p.b;
        }
    }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

// The menus' panel: (12, 18, 48) at an alpha of 200 over what is behind it.
Pixel OnPanel(Pixel behind) {
    auto mix = [](int panel, int under) { return (panel * 200 + under * 55 + 127) / 255; };
    return {mix(12, behind.r), mix(18, behind.g), mix(48, behind.b)};
}

TEST_F(MenusE2E, CreditsAreTextOnAPanelOverTheDimmedTitle) {
    platform::Image credits = Shot("credits");
    platform::Image title = platform::LoadImage((e2e::GameFolder() / "textures" / "Title.png").string());
    ASSERT_FALSE(credits.Empty());
    ASSERT_FALSE(title.Empty());
    // Left and right of the panel the title's buildings, at about two fifths of their light.
    for (int x0 : {0, 960}) {
        const double ratio = Mean(credits, x0, 0, x0 + 64, 768) / Mean(title, x0, 0, x0 + 64, 768);
        EXPECT_GT(ratio, 0.3) << "x " << x0;
        EXPECT_LT(ratio, 0.5) << "x " << x0;
    }
    const Pixel inside = At(credits, 100, 650);
    EXPECT_GT(inside.b, inside.r + 20) << "the panel is dark blue";
    EXPECT_LT(inside.b, 80);
    EXPECT_GT(BrightPixels(credits, 112, 38, 912, 80), 100) << "the \"Credits\" heading";
    EXPECT_GT(BrightPixels(credits, 112, 140, 912, 182), 300) << "the first names line";
}

TEST_F(MenusE2E, OptionsShowTheVolumeAtItsStartingValue) {
    platform::Image options = Shot("options");
    ASSERT_FALSE(options.Empty());
    EXPECT_GT(BrightPixels(options, 162, 193, 412, 235), 80) << "the \"Volume\" label";
    // The thumb of 80 sits at 162 + 21 + 0.8 * 208 = 349; nothing bright at the far left.
    EXPECT_GT(BrightPixels(options, 335, 233, 365, 259, 150), 10);
    EXPECT_EQ(BrightPixels(options, 170, 233, 200, 259, 150), 0);
}

TEST_F(MenusE2E, TheConsoleShowsWhatWasTypedAfterItsPrompt) {
    platform::Image options = Shot("options"), console = Shot("console"), after = Shot("after");
    ASSERT_FALSE(options.Empty());
    ASSERT_FALSE(console.Empty());
    ASSERT_FALSE(after.Empty());
    // The panel over the dimmed title, left of the options' own panel, lets it show through.
    EXPECT_TRUE(Near(At(after, 200, 60), OnPanel(At(options, 200, 60)), 3));
    // Typing: the prompt, then "FPS". The panel is still sliding down, its input line's letters
    // between y 125 and 160.
    EXPECT_GT(BrightPixels(console, 26, 125, 45, 160), 5) << "the prompt";
    EXPECT_GT(BrightPixels(console, 50, 125, 110, 160), 20) << "\"FPS\" after it";
    // After Enter the input line holds the prompt and the caret right after it, and "FPS" has
    // moved up into the history, drawn paler.
    EXPECT_EQ(BrightPixels(after, 75, 125, 110, 180), 0) << "the input line is empty after Enter";
    EXPECT_GT(BrightPixels(after, 26, 140, 45, 170), 5) << "the prompt stays";
    EXPECT_GT(BrightPixels(after, 26, 100, 75, 132, 160), 20) << "\"FPS\" moved into the history";
}

} // namespace
