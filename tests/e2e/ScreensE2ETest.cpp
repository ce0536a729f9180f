// The real Veltrane program with the OpenGL backend (a window under X, or SDL's offscreen
// driver without a display), run on the virtual clock.
#include "E2eRunner.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the program and checks what it shows, which states it passes through and how it exits. One
// windowed run supplies both the screenshots, compared with the shipped textures by mean absolute
// difference, and the trace from which the order of states is read. Two headless runs cover a
// refused option and a run of fixed length.
double CompareWith(const fs::path& shot, const std::string& textureName) {
    platform::Image a = platform::LoadImage(shot.string());
    platform::Image b = platform::LoadImage((e2e::GameFolder() / "textures" / textureName).string());
    EXPECT_FALSE(a.Empty()) << shot;
    EXPECT_FALSE(b.Empty()) << textureName;
    return platform::MeanAbsoluteDifference(a, b);
}

TEST(ScreensE2E, LogoAndTitleShowTheirImages) {
    e2e::ScratchFolder dir("screens");
    const fs::path logo = dir / "logo.png", title = dir / "title.png", menu = dir / "menu.png";
    e2e::GameLaunch launch;
    // A frame's time is its number times the step, so these shots fall at 0.5, 1.5 and 2.5
    // seconds.
    launch.args = {"--fixed-dt=0.1",
                   "--frames=25",
                   "--screenshot=5:" + logo.string(),
                   "--screenshot=15:" + title.string(),
                   "--screenshot=25:" + menu.string(),
                   "--trace=" + (dir / "trace.txt").string()};
    e2e::GameRun r = e2e::Run(launch);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_LT(CompareWith(logo, "QuorvLogo.png"), 2.0);
    EXPECT_LT(CompareWith(title, "Title.png"), 2.0);
    // The logo and the title differ, so matching one is not matching anything.
    EXPECT_GT(CompareWith(logo, "Title.png"), 10.0);

    std::istringstream trace(e2e::ReadFile(dir / "trace.txt"));
    std::string line, states;
    while (std::getline(trace, line)) {
        // The searched text is 8 characters long, so "frame 41 time 2.050: state EnterMenu" adds
        // "EnterMenu " to the list; the space after each name is why the expected string ends in
        // one.
        if (auto p = line.find(": state "); p != std::string::npos) {
            states += line.substr(p + 8) + " ";
        }
    }
    EXPECT_EQ(states, "Logo EnterTitle Title EnterMenu Menu ");
}

TEST(ScreensE2E, UnknownOptionIsRefusedWithExitCode2) {
    e2e::GameLaunch launch;
    launch.args = {"--headless", "--frobnicate"};
    e2e::GameRun r = e2e::Run(launch);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.errors.find("--frobnicate"), std::string::npos);
    // A single newline means the refusal is one line and nothing else was printed to the error
    // output.
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
}

TEST(ScreensE2E, HeadlessRunEndsAfterItsFrames) {
    e2e::ScratchFolder dir("headless");
    e2e::GameLaunch launch;
    launch.args = {"--headless", "--fixed-dt=0.05", "--frames=60", "--trace=" + (dir / "t.txt").string()};
    e2e::GameRun r = e2e::Run(launch);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    std::string trace = e2e::ReadFile(dir / "t.txt");
    // 41 steps of 0.05 make 2.050, so the time follows the frame count, and 60 frames reach past
    // it.
    EXPECT_NE(trace.find("frame 41 time 2.050: state EnterMenu"), std::string::npos) << trace;
}

} // namespace
