// The whole game played from the logo to the win screen and back to the menu by
// scripts/playthrough.txt, with the options its first line names: every level loads and is
// finished by reaching its goal (the level-complete key is never pressed), with enemies
// destroyed, a bomb thrown and gravity turned in each, doughnuts and points won, the player
// never dying, and standing where the script expects it wherever the trace shows.
#include "E2eRunner.h"
#include "TraceLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path playthroughScript = e2e::RepositoryScript("playthrough.txt");

// "# expect frame N at X Z": where the script's generator expects the player to stand from frame
// N on, until the script's next move (`until`, the frame of the next key or button that moves
// the player).
struct Expectation {
    int frame = 0;
    float x = 0, z = 0;
    int until = 0;
};

bool MovesThePlayer(const std::string& action) {
    for (const char* move :
         {"key down W", "key down A", "key down S", "key down D", "key down Space", "mouse down right"}) {
        if (action == move) {
            return true;
        }
    }
    return false;
}

std::vector<Expectation> Expectations(const std::string& script) {
    std::vector<Expectation> expectations;
    std::vector<int> moves;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        Expectation e;
        int frame = 0, used = 0;
        if (std::sscanf(line.c_str(), "# expect frame %d at %f %f", &e.frame, &e.x, &e.z) == 3) {
            expectations.push_back(e);
        } else if (std::sscanf(line.c_str(), "frame %d: %n", &frame, &used) == 1 && used > 0) {
            const std::string action = line.substr(used, line.find("  #") - used);
            if (MovesThePlayer(action)) {
                moves.push_back(frame);
            }
        }
    }
    for (Expectation& e : expectations) {
        const auto next = std::lower_bound(moves.begin(), moves.end(), e.frame);
        e.until = next == moves.end() ? std::numeric_limits<int>::max() : *next;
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

// The trace shows the player every tenth frame, so a place is checked where the player stands
// still over such a frame: at the expected frame or later, before its next move and before the
// next level loads. Of the script's 55 places, 21 are shown so today.
TEST_F(PlaythroughE2E, ThePlayerStandsWithinAThirdOfAUnitOfEveryExpectedPlaceTheTraceShows) {
    const std::vector<Expectation> expectations = Expectations(script);
    ASSERT_GT(expectations.size(), 40u) << "the script's expected places";
    std::vector<int> loads;
    std::vector<e2e::PlayLine> lines;
    for (const e2e::TraceLine& line : e2e::TraceLines(trace)) {
        if (line.what.rfind("level loaded ", 0) == 0) {
            loads.push_back(line.frame);
        } else if (const std::optional<e2e::PlayLine> p = e2e::ParsePlayLine(line); p && p->hasPlayer) {
            lines.push_back(*p);
        }
    }
    std::size_t checked = 0;
    for (const Expectation& e : expectations) {
        const auto load = std::upper_bound(loads.begin(), loads.end(), e.frame);
        const int until = std::min(e.until, load == loads.end() ? e.until : *load);
        const auto seen = std::find_if(lines.begin(), lines.end(), [&](const e2e::PlayLine& p) {
            return p.frame >= e.frame && p.frame < until;
        });
        if (seen == lines.end()) {
            continue;
        }
        ++checked;
        EXPECT_LE(std::hypot(seen->x - e.x, seen->z - e.z), 0.3f)
            << "expected from frame " << e.frame << " at (" << e.x << ", " << e.z << "); frame "
            << seen->frame << " has the player at (" << seen->x << ", " << seen->z << ")";
    }
    EXPECT_GE(checked, 15u) << "places the trace shows, of " << expectations.size();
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
