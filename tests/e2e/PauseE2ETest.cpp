// A pause in the middle of the playthrough's first level changes nothing but the frame numbers:
// the same script with Escape at frame 400, the arrow wandering over the pause menu and Escape
// again 200 frames later, every later event moved by those 200 frames, leaves a trace whose
// play lines are the plain run's, shifted by 200 frames, and none during the pause.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int PauseFrame = 400, PausedFrames = 200, PlainFrames = 1000;

// The script with the pause put in: every event from the pause frame on comes later.
std::string WithPause(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    const std::regex event(R"(frame (\d+):(.*))");
    bool paused = false;
    auto pause = [&] {
        out << "frame " << PauseFrame << ": key down Escape\nframe " << PauseFrame + 1 << ": key up Escape\n";
        out << "frame " << PauseFrame + 50 << ": mouse move 300 300\n";
        out << "frame " << PauseFrame + 90 << ": mouse move 700 500\n";
        const int resume = PauseFrame + PausedFrames;
        out << "frame " << resume << ": key down Escape\nframe " << resume + 1 << ": key up Escape\n";
        paused = true;
    };
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, event)) {
            int frame = std::stoi(m[1]);
            if (frame >= PauseFrame) {
                if (!paused) {
                    pause();
                }
                frame += PausedFrames;
            }
            out << "frame " << frame << ":" << m[2].str() << "\n";
        } else {
            out << line << "\n";
        }
    }
    return out.str();
}

struct PlayLine {
    int frame;
    std::string rest; // "time T: player ..."
};

std::vector<PlayLine> PlayLines(const std::string& trace) {
    std::vector<PlayLine> lines;
    std::istringstream in(trace);
    const std::regex play(R"(frame (\d+) (time \S+: player .*))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, play)) {
            lines.push_back({std::stoi(m[1]), m[2]});
        }
    }
    return lines;
}

TEST(PauseE2E, APauseShiftsThePlaythroughByItsFramesAndChangesNothingElse) {
    const std::string script = e2e::ReadFile(e2e::RepositoryScript("playthrough.txt"));
    e2e::ScratchFolder dir("pause");
    { std::ofstream(dir / "paused.txt") << WithPause(script); }
    auto run = [&](const std::string& name, const fs::path& input, int frames) {
        e2e::GameLaunch launch;
        launch.args = e2e::ScriptOptions(script);
        launch.args.insert(launch.args.end(),
                           {"--headless", "--frames=" + std::to_string(frames),
                            "--play-input=" + input.string(), "--trace=" + (dir / (name + ".txt")).string()});
        const e2e::GameRun r = e2e::Run(launch);
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        return e2e::ReadFile(dir / (name + ".txt"));
    };
    const std::string plain = run("plain", e2e::RepositoryScript("playthrough.txt"), PlainFrames);
    const std::string paused = run("paused", dir / "paused.txt", PlainFrames + PausedFrames);

    EXPECT_NE(paused.find("frame " + std::to_string(PauseFrame) + " time 20.000: paused"), std::string::npos);
    EXPECT_NE(paused.find("frame " + std::to_string(PauseFrame + PausedFrames) + " time 20.000: resumed"),
              std::string::npos)
        << "the clock stood still in between";

    const std::vector<PlayLine> expected = PlayLines(plain);
    std::vector<PlayLine> shifted;
    for (PlayLine line : PlayLines(paused)) {
        ASSERT_FALSE(line.frame >= PauseFrame && line.frame < PauseFrame + PausedFrames)
            << "a play line while paused: frame " << line.frame;
        if (line.frame >= PauseFrame) {
            line.frame -= PausedFrames;
        }
        shifted.push_back(line);
    }
    ASSERT_GT(expected.size(), 90u);
    ASSERT_EQ(shifted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(shifted[i].frame, expected[i].frame);
        ASSERT_EQ(shifted[i].rest, expected[i].rest) << "frame " << expected[i].frame;
    }
}

} // namespace
