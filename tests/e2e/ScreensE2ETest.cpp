// The real Veltrane program with the OpenGL backend (a window under X, or SDL's offscreen
// driver without a display), run on the virtual clock.
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string stderrText;
};

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("veltrane_e2e_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the game from its game/ folder with the given arguments.
RunResult RunGame(const std::string& args, const fs::path& scratch) {
    fs::path err = scratch / "stderr.txt";
    std::string cmd = "cd '" + std::string(VELTRANE_GAME_DIR) + "' && '" + std::string(VELTRANE_BINARY) +
                      "' " + args + " > '" + (scratch / "stdout.txt").string() + "' 2> '" + err.string() +
                      "'";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.stderrText = s.str();
    return r;
}

double CompareWith(const fs::path& shot, const std::string& textureName) {
    platform::Image a = platform::LoadImage(shot.string());
    platform::Image b = platform::LoadImage(std::string(VELTRANE_GAME_DIR) + "/textures/" + textureName);
    EXPECT_FALSE(a.Empty()) << shot;
    EXPECT_FALSE(b.Empty()) << textureName;
    return platform::MeanAbsoluteDifference(a, b);
}

TEST(ScreensE2E, LogoAndTitleShowTheirImages) {
    fs::path dir = Scratch("screens");
    fs::path logo = dir / "logo.png", title = dir / "title.png", menu = dir / "menu.png";
    RunResult r = RunGame("--fixed-dt=0.1 --frames=25 --screenshot=5:" + logo.string() +
                              " --screenshot=15:" + title.string() + " --screenshot=25:" + menu.string() +
                              " --trace=" + (dir / "trace.txt").string(),
                          dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_LT(CompareWith(logo, "QuorvLogo.png"), 2.0);
    EXPECT_LT(CompareWith(title, "Title.png"), 2.0);
    // The logo and the title differ, so matching one is not matching anything.
    EXPECT_GT(CompareWith(logo, "Title.png"), 10.0);

    std::ifstream trace(dir / "trace.txt");
    std::string line, states;
    while (std::getline(trace, line)) {
        if (auto p = line.find(": state "); p != std::string::npos) {
            states += line.substr(p + 8) + " ";
        }
    }
    EXPECT_EQ(states, "Logo EnterTitle Title EnterMenu Menu ");
    fs::remove_all(dir);
}

TEST(ScreensE2E, UnknownOptionIsRefusedWithExitCode2) {
    fs::path dir = Scratch("options");
    RunResult r = RunGame("--headless --frobnicate", dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("--frobnicate"), std::string::npos);
    EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
    fs::remove_all(dir);
}

TEST(ScreensE2E, HeadlessRunEndsAfterItsFrames) {
    fs::path dir = Scratch("headless");
    RunResult r = RunGame("--headless --fixed-dt=0.05 --frames=60 --trace=" + (dir / "t.txt").string(), dir);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    std::ifstream trace(dir / "t.txt");
    std::stringstream s;
    s << trace.rdbuf();
    EXPECT_NE(s.str().find("frame 41 time 2.050: state EnterMenu"), std::string::npos) << s.str();
    fs::remove_all(dir);
}

} // namespace
