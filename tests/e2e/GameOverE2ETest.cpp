// Dying on purpose with scripts/gameover.txt, played with the options its first line names: in
// the tutorial's long corridor the player jumps and, at the top, turns gravity toward the far
// end; the fall of more than thirty units along the corridor kills on landing, the game-over
// screen follows and then the menu.
#include "E2eRunner.h"
#include "TraceLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(GameOverE2E, AFallTheLengthOfTheCorridorKillsAndTheMenuFollowsTheGameOverScreen) {
    const fs::path scriptPath = e2e::RepositoryScript("gameover.txt");
    const std::string script = e2e::ReadFile(scriptPath);
    ASSERT_EQ(e2e::ScriptOptions(script), (std::vector<std::string>{"--fixed-dt=0.05", "--seed=1"}));
    e2e::ScratchFolder dir("gameover");
    e2e::GameLaunch launch;
    launch.args = e2e::ScriptOptions(script);
    launch.args.insert(launch.args.end(),
                       {"--headless", "--frames=" + std::to_string(e2e::ScriptFrames(script)),
                        "--play-input=" + scriptPath.string(), "--trace=" + (dir / "trace.txt").string()});
    const e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string trace = e2e::ReadFile(dir / "trace.txt");

    const std::size_t loaded = trace.find("level loaded levels/new_level0.cmf");
    const std::size_t over = trace.find("state GameOver");
    ASSERT_NE(loaded, std::string::npos) << trace;
    ASSERT_NE(over, std::string::npos) << trace;
    EXPECT_LT(loaded, over);
    EXPECT_NE(trace.find("state Menu", over), std::string::npos) << "the menu after the game-over screen";
    EXPECT_EQ(trace.find("LevelComplete"), std::string::npos);

    // The play lines up to the end: whole health all the way, gravity along +x at the last,
    // the player far down the corridor, and no line after the fall.
    float lastX = 0, upX = 0, firstFallingX = 0;
    int lines = 0;
    for (const e2e::PlayLine& p : e2e::PlayerLines(trace.substr(0, over))) {
        ++lines;
        EXPECT_EQ(p.health, 100) << "frame " << p.frame;
        if (p.upX == 1.0f && upX != 1.0f) {
            firstFallingX = p.x;
        }
        lastX = p.x, upX = p.upX;
    }
    ASSERT_GT(lines, 10);
    EXPECT_EQ(upX, 1.0f) << "gravity toward the corridor's far end (its wall faces +x)";
    EXPECT_LT(lastX, firstFallingX - 20.0f) << "fell far along the corridor";
}

} // namespace
