// What the real game draws at the sizes players' screens give, under openbox on a private X
// server of each size: the window resized to the screen's size, then back and made full screen
// with F5. Each time the title picture stands whole and centred between black bands, the main
// menu's buttons on it where its layout puts them, and the options' panel in the middle. Without
// a window manager, which leaves the window as it is, the options' full-screen box keeps the
// picture whole when ticked and when unticked.
#include "E2eRunner.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Size {
    int width, height;
};

std::string Name(const Size& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

struct Pixel {
    int r, g, b;
};

Pixel At(const platform::Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool Black(Pixel p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}

// The part of the rectangle's pixels (every other one, both ways) that are pure black.
double BlackShare(const platform::Image& img, int x0, int y0, int x1, int y1) {
    int black = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); y += 2) {
        for (int x = std::max(0, x0); x < std::min(img.width, x1); x += 2) {
            black += Black(At(img, x, y));
            ++all;
        }
    }
    return all ? static_cast<double>(black) / all : 1.0;
}

// The menus' layout as a player sees it: a 1024 x 768 frame scaled to fit and centred.
struct Frame {
    double scale, left, top;
    explicit Frame(const Size& s)
        : scale(std::min(s.width / 1024.0, s.height / 768.0)), left((s.width - 1024 * scale) / 2),
          top((s.height - 768 * scale) / 2) {}
    int X(double designX) const { return static_cast<int>(std::lround(left + designX * scale)); }
    int Y(double designY) const { return static_cast<int>(std::lround(top + designY * scale)); }
};

// The title whole and centred between black bands, and the main menu's four buttons on it, each
// with its white caption in the middle of where the layout puts it.
void ExpectTitleAndMainMenu(const platform::Image& img, const Size& size) {
    ASSERT_EQ(img.width, size.width);
    ASSERT_EQ(img.height, size.height);
    const Frame f(size);
    const int x0 = f.X(0), x1 = f.X(1024), y0 = f.Y(0), y1 = f.Y(768);
    EXPECT_LT(BlackShare(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2), 0.01) << "the picture fills its rectangle";
    if (x0 > 4) {
        EXPECT_GT(BlackShare(img, 0, 0, x0 - 2, size.height), 0.99) << "black band on the left";
        EXPECT_GT(BlackShare(img, x1 + 2, 0, size.width, size.height), 0.99) << "black band on the right";
    }
    if (y0 > 4) {
        EXPECT_GT(BlackShare(img, 0, 0, size.width, y0 - 2), 0.99) << "black band above";
        EXPECT_GT(BlackShare(img, 0, y1 + 2, size.width, size.height), 0.99) << "black band below";
    }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("button " + std::to_string(k + 1));
        const int left = f.X(387), right = f.X(637), top = f.Y(470 + 70 * k), bottom = f.Y(512 + 70 * k);
        long sumX = 0, bright = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const Pixel p = At(img, x, y);
                if (p.r >= 200 && p.g >= 200 && p.b >= 200) {
                    sumX += x;
                    ++bright;
                }
            }
        }
        ASSERT_GT(bright, 20) << "a caption inside the button's place";
        EXPECT_NEAR(static_cast<double>(sumX) / bright, (left + right) / 2.0, 30 * f.scale)
            << "centred in it";
    }
}

// The panel's light edge, along the middle row and the middle column: as far from the window's
// left side as from its right, and from its top as from its bottom.
void ExpectPanelCentred(const platform::Image& img, const Size& size) {
    ASSERT_EQ(img.width, size.width);
    ASSERT_EQ(img.height, size.height);
    auto edge = [](Pixel p) { return p.b >= 150 && p.b > p.r + 60 && p.g >= 100; };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < size.width; ++x) {
        if (edge(At(img, x, size.height / 2))) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    for (int y = 0; y < size.height; ++y) {
        if (edge(At(img, size.width / 2, y))) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    EXPECT_NEAR(left + right, size.width - 1, 6) << left << " .. " << right;
    EXPECT_NEAR(top + bottom, size.height - 1, 6) << top << " .. " << bottom;
}

void WriteScript(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) {
        out << line << "\n";
    }
}

std::string Line(int frame, const std::string& what) {
    return "frame " + std::to_string(frame) + ": " + what;
}

std::string Move(int frame, int x, int y) {
    return Line(frame, "mouse move " + std::to_string(x) + " " + std::to_string(y));
}

class WindowSizesE2E : public ::testing::TestWithParam<Size> {};

TEST_P(WindowSizesE2E, ResizedToTheScreenAndMadeFullScreenTheMenusAreLaidOutForIt) {
    if (!e2e::CanRunPrivateXServer(true)) {
        GTEST_SKIP() << "needs xvfb-run and openbox";
    }
    const Size screen = GetParam();
    // The window starts smaller than the screen.
    const Size window = screen.width > 800 ? Size{800, 600} : Size{640, 480};
    e2e::ScratchFolder dir("window_sizes");
    const Frame f(screen);
    const std::string size = std::to_string(screen.width) + " " + std::to_string(screen.height);
    WriteScript(
        dir / "script.txt",
        {Line(50, "window size " + size), Move(52, screen.width / 2, screen.height / 2),
         Line(80, "window size " + std::to_string(window.width) + " " + std::to_string(window.height)),
         Line(100, "key down F5"), Line(101, "key up F5"), Move(102, screen.width / 2, screen.height / 2),
         // The options, clicked where the main menu shows them.
         Move(126, f.X(512), f.Y(631)), Line(127, "mouse down left"), Line(128, "mouse up left"),
         Move(129, f.X(30), f.Y(30))});
    e2e::GameLaunch launch;
    launch.screen = e2e::Screen::PrivateXServer;
    launch.screenWidth = screen.width;
    launch.screenHeight = screen.height;
    launch.windowManager = true;
    launch.args = {"--width=" + std::to_string(window.width),
                   "--height=" + std::to_string(window.height),
                   "--fixed-dt=0.05",
                   "--frames=142",
                   "--play-input=" + (dir / "script.txt").string(),
                   "--trace=" + (dir / "trace.txt").string(),
                   "--screenshot=75:" + (dir / "resized.png").string(),
                   "--screenshot=125:" + (dir / "fullscreen.png").string(),
                   "--screenshot=140:" + (dir / "options.png").string()};
    const e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string trace = e2e::ReadFile(dir / "trace.txt");
    EXPECT_NE(
        trace.find("back buffer " + std::to_string(screen.width) + " x " + std::to_string(screen.height)),
        std::string::npos)
        << trace;
    {
        SCOPED_TRACE("resized to " + Name(screen));
        ExpectTitleAndMainMenu(platform::LoadImage((dir / "resized.png").string()), screen);
    }
    {
        SCOPED_TRACE("full screen on " + Name(screen));
        ExpectTitleAndMainMenu(platform::LoadImage((dir / "fullscreen.png").string()), screen);
    }
    {
        SCOPED_TRACE("the options in full screen on " + Name(screen));
        ExpectPanelCentred(platform::LoadImage((dir / "options.png").string()), screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSizesE2E,
                         ::testing::Values(Size{800, 600}, Size{1024, 768}, Size{1280, 1024}, Size{1600, 900},
                                           Size{1920, 1080}, Size{2560, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// No window manager answers the full-screen request: the window keeps its size, and so does the
// picture drawn in it, box ticked or unticked.
TEST(WindowSizesWithoutWindowManagerE2E, TheFullScreenBoxKeepsThePictureWhole) {
    if (!e2e::CanRunPrivateXServer(false)) {
        GTEST_SKIP() << "needs xvfb-run";
    }
    e2e::ScratchFolder dir("no_window_manager");
    const Size window{1024, 768};
    // The options' button, then their full-screen box (at 1024 x 768 the frame is the window).
    WriteScript(dir / "script.txt",
                {Move(50, 512, 631), Line(51, "mouse down left"), Line(52, "mouse up left"),
                 Move(55, 183, 474), Line(56, "mouse down left"), Line(57, "mouse up left"),
                 Line(80, "mouse down left"), Line(81, "mouse up left")});
    e2e::GameLaunch launch;
    launch.screen = e2e::Screen::PrivateXServer;
    launch.screenWidth = 1280;
    launch.screenHeight = 1024;
    launch.args = {"--fixed-dt=0.05",
                   "--frames=100",
                   "--play-input=" + (dir / "script.txt").string(),
                   "--trace=" + (dir / "trace.txt").string(),
                   "--screenshot=75:" + (dir / "ticked.png").string(),
                   "--screenshot=99:" + (dir / "unticked.png").string()};
    const e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const char* shot : {"ticked", "unticked"}) {
        SCOPED_TRACE(shot);
        const platform::Image img = platform::LoadImage((dir / (std::string(shot) + ".png")).string());
        ASSERT_EQ(img.width, window.width);
        ASSERT_EQ(img.height, window.height);
        ExpectPanelCentred(img, window);
        EXPECT_LT(BlackShare(img, 0, 0, window.width, window.height), 0.05)
            << "the dimmed title fills the window";
    }
    EXPECT_EQ(e2e::ReadFile(dir / "trace.txt").find("back buffer 1280 x 1024"), std::string::npos)
        << "the window was never that size";
}

} // namespace
