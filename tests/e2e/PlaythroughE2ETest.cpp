// The whole game played from the logo to the win screen and back to the menu by
// scripts/playthrough.txt, with the options its first line names: every level loads and is
// finished by reaching its goal (the level-complete key is never pressed), with enemies
// destroyed, a bomb thrown and gravity turned in each, doughnuts and points won, the player
// never dying, and standing where the script expects it on every frame it expects it.
#include "E2eRunner.h"
#include "TraceLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path playthroughScript = e2e::RepositoryScript("playthrough.txt");

// "# expect frame N at X Y Z": where the script's generator expects the player to stand on frame
// N, one the trace shows the player on (the script waits for such a frame before it moves on).
struct Expectation {
    int frame = 0;
    float x = 0, y = 0, z = 0;
};

std::vector<Expectation> Expectations(const std::string& script) {
    std::vector<Expectation> expectations;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        Expectation e;
        if (std::sscanf(line.c_str(), "# expect frame %d at %f %f %f", &e.frame, &e.x, &e.y, &e.z) == 4) {
            expectations.push_back(e);
        }
    }
    return expectations;
}

// One level as the trace tells it: from its load to the next state change out of play.
struct LevelRun {
    std::string file;
    std::vector<e2e::PlayLine> lines;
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
        for (const e2e::TraceLine& line : e2e::TraceLines(trace)) {
            const std::optional<e2e::PlayLine> p = e2e::ParsePlayLine(line);
            if (line.what.rfind("level loaded ", 0) == 0) {
                levels.push_back({line.what.substr(13), {}, false});
            } else if (line.what == "state EnterLevelComplete" && !levels.empty()) {
                levels.back().completed = true;
            } else if (p && p->hasPlayer && !levels.empty()) {
                levels.back().lines.push_back(*p);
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
        for (const e2e::PlayLine& p : level.lines) {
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

// Every place the script expects, on its frame: across the floor within a third of a unit, and
// in height within 0.15 (a standing player's centre rides up to a tenth above where it stood at
// the spawn; a fall through a floor, a jump not landed or a crouch not risen from is far more).
TEST_F(PlaythroughE2E, ThePlayerStandsWhereTheScriptExpectsItOnEveryFrameItExpectsIt) {
    const std::vector<Expectation> expectations = Expectations(script);
    ASSERT_GT(expectations.size(), 50u) << "the script's expected places";
    const std::vector<e2e::PlayLine> lines = e2e::PlayerLines(trace);
    for (const Expectation& e : expectations) {
        const std::optional<e2e::PlayLine> seen = e2e::PlayLineAt(lines, e.frame);
        if (!seen) {
            ADD_FAILURE() << "the trace shows no player on frame " << e.frame
                          << ", where the script expects it";
            continue;
        }
        const std::string where = "frame " + std::to_string(e.frame) + ": expected at (" +
                                  std::to_string(e.x) + ", " + std::to_string(e.y) + ", " +
                                  std::to_string(e.z) + "), the player is at (" + std::to_string(seen->x) +
                                  ", " + std::to_string(seen->y) + ", " + std::to_string(seen->z) + ")";
        EXPECT_LE(std::hypot(seen->x - e.x, seen->z - e.z), 0.3f) << where;
        EXPECT_NEAR(seen->y, e.y, 0.15f) << where;
    }
}

TEST_F(PlaythroughE2E, ThePlayerNeverDiesAndEndsWithPointsAndDoughnuts) {
    ASSERT_EQ(levels.size(), 3u) << trace;
    EXPECT_EQ(trace.find("GameOver"), std::string::npos);
    for (const LevelRun& level : levels) {
        for (const e2e::PlayLine& p : level.lines) {
            EXPECT_GT(p.health, 0) << level.file << " frame " << p.frame;
        }
    }
    const e2e::PlayLine& last = levels.back().lines.back();
    EXPECT_GT(last.score, 0);
    EXPECT_GT(last.doughnuts, 0);
}

} // namespace
