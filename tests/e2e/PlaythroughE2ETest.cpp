// The whole game played from the logo to the win screen and back to the menu by
// scripts/playthrough.txt, with the options its first line names: every level loads and is
// finished by reaching its goal (the level-complete key is never pressed), with enemies
// destroyed, a bomb thrown and gravity turned in each, doughnuts and points won, and the
// player never dying.
#include "E2eRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path playthroughScript = e2e::RepositoryScript("playthrough.txt");

struct PlaythroughLine {
    int frame = 0;
    float upX = 0, upY = 0, upZ = 0;
    int health = 0, score = 0, doughnuts = 0, enemies = 0, bombs = 0;
};

// One level as the trace tells it: from its load to the next state change out of play.
struct LevelRun {
    std::string file;
    std::vector<PlaythroughLine> lines;
    bool completed = false;
};

class PlaythroughE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        script = e2e::ReadFile(playthroughScript);
        run = std::make_unique<e2e::SharedRun>("playthrough", [](const fs::path& dir) {
            e2e::GameLaunch launch;
            launch.args = e2e::ScriptOptions(script);
            launch.args.insert(launch.args.end(),
                               {"--headless", "--frames=" + std::to_string(e2e::ScriptFrames(script)),
                                "--play-input=" + playthroughScript.string(),
                                "--trace=" + (dir / "trace.txt").string()});
            return launch;
        });
        trace = e2e::ReadFile(run->Folder() / "trace.txt");
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            PlaythroughLine p;
            double time = 0;
            float x = 0, y = 0, z = 0;
            if (line.find("level loaded ") != std::string::npos) {
                levels.push_back({line.substr(line.find("level loaded ") + 13), {}, false});
            } else if (line.find("state EnterLevelComplete") != std::string::npos && !levels.empty()) {
                levels.back().completed = true;
            } else if (std::sscanf(line.c_str(),
                                   "frame %d time %lf: player %f %f %f up %f %f %f health %d score %d "
                                   "doughnuts %d enemies %d bombs %d",
                                   &p.frame, &time, &x, &y, &z, &p.upX, &p.upY, &p.upZ, &p.health, &p.score,
                                   &p.doughnuts, &p.enemies, &p.bombs) == 13 &&
                       !levels.empty()) {
                levels.back().lines.push_back(p);
            }
        }
    }
    static void TearDownTestSuite() { run.reset(); }

    void SetUp() override { ASSERT_EQ(run->Result().exitCode, 0) << run->Result().errors; }

    static std::string script, trace;
    static std::unique_ptr<e2e::SharedRun> run;
    static std::vector<LevelRun> levels;
};

std::string PlaythroughE2E::script, PlaythroughE2E::trace;
std::unique_ptr<e2e::SharedRun> PlaythroughE2E::run;
std::vector<LevelRun> PlaythroughE2E::levels;

TEST_F(PlaythroughE2E, TheScriptNamesItsOptionsAndNeverTakesAShortCut) {
    EXPECT_EQ(e2e::ScriptOptions(script), (std::vector<std::string>{"--fixed-dt=0.05", "--seed=1"}));
    EXPECT_GT(e2e::ScriptFrames(script), 1000);
    // L completes a level, P puts the player back at its start, Left Control spawns a watcher,
    // the key left of 1 opens the console.
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("key down ");
        if (line.rfind("frame ", 0) != 0 || at == std::string::npos) {
            continue;
        }
        std::istringstream words(line.substr(at + 9));
        std::string key;
        words >> key;
        for (const char* forbidden : {"L", "P", "LeftControl", "Grave"}) {
            EXPECT_NE(key, forbidden) << line;
        }
    }
}

TEST_F(PlaythroughE2E, EveryLevelLoadsAndIsFinishedInTurn) {
    ASSERT_EQ(levels.size(), 3u) << trace;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i].file, "levels/new_level" + std::to_string(i) + ".cmf");
        EXPECT_TRUE(levels[i].completed) << levels[i].file;
        EXPECT_GT(levels[i].lines.size(), 50u) << levels[i].file << " was played, not skipped";
    }
    const std::size_t win = trace.find("state Win");
    ASSERT_NE(win, std::string::npos) << trace;
    EXPECT_NE(trace.find("state Menu", win), std::string::npos) << "back to the menu after the win screen";
}

TEST_F(PlaythroughE2E, EachLevelIsFoughtWithLaserAndBombAndLeftAlongAWall) {
    ASSERT_EQ(levels.size(), 3u) << trace;
    for (const LevelRun& level : levels) {
        SCOPED_TRACE(level.file);
        ASSERT_FALSE(level.lines.empty());
        bool bombed = false, turned = false;
        int enemiesBefore = level.lines.front().enemies;
        for (const PlaythroughLine& p : level.lines) {
            // A bomb in flight, or a guard and its six orbiters gone at once: only a blast
            // reaches a guard (a laser meets its tiny sphere almost never, and one enemy a shot).
            bombed = bombed || p.bombs > 0 || enemiesBefore - p.enemies >= 7;
            turned = turned || p.upY != 1.0f;
            enemiesBefore = p.enemies;
        }
        EXPECT_TRUE(bombed) << "a bomb thrown";
        EXPECT_TRUE(turned) << "gravity turned by the beam";
        EXPECT_LT(level.lines.back().enemies, level.lines.front().enemies) << "enemies destroyed";
        EXPECT_NE(level.lines.back().upY, 1.0f) << "the goal reached off the floor";
        EXPECT_GT(level.lines.back().doughnuts, level.lines.front().doughnuts) << "doughnuts collected";
    }
}

TEST_F(PlaythroughE2E, ThePlayerNeverDiesAndEndsWithPointsAndDoughnuts) {
    ASSERT_EQ(levels.size(), 3u) << trace;
    EXPECT_EQ(trace.find("GameOver"), std::string::npos);
    for (const LevelRun& level : levels) {
        for (const PlaythroughLine& p : level.lines) {
            EXPECT_GT(p.health, 0) << level.file << " frame " << p.frame;
        }
    }
    const PlaythroughLine& last = levels.back().lines.back();
    EXPECT_GT(last.score, 0);
    EXPECT_GT(last.doughnuts, 0);
}

} // namespace
