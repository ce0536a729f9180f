// The second level fights back: its turrets wait, chase and shoot the player, and a laser shot
// destroys one for 100 points and a doughnut. Read from the play lines of the trace.
#include "E2eRunner.h"
#include "TraceLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TurretFightE2E, ATurretWakesChasesAndHurtsThePlayerAndOneShotDestroysIt) {
    e2e::ScratchFolder dir("turret_fight");
    e2e::GameLaunch launch;
    launch.args = {"--headless",
                   "--fixed-dt=0.05",
                   "--seed=1",
                   "--frames=200",
                   "--play-input=" + e2e::Script("turret_fight.txt").string(),
                   "--trace=" + (dir / "trace.txt").string()};
    const e2e::GameRun run = e2e::Run(launch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string trace = e2e::ReadFile(dir / "trace.txt");
    ASSERT_NE(trace.find("state Playing"), std::string::npos) << trace;
    ASSERT_NE(trace.find("level loaded levels/new_level1.cmf"), std::string::npos) << trace;
    const std::vector<e2e::PlayLine> lines = e2e::PlayerLines(trace);
    ASSERT_FALSE(lines.empty()) << trace;

    bool hurtBeforeTheShot = false;
    for (const e2e::PlayLine& p : lines) {
        SCOPED_TRACE(p.frame);
        if (p.frame < 95) { // two seconds of play from frame 55
            EXPECT_EQ(p.health, 100) << "the turrets wait two seconds";
        }
        if (p.frame < 190) {
            EXPECT_EQ(p.enemies, 9) << "two turrets, a guard and six orbiters";
            EXPECT_EQ(p.score, 0);
            hurtBeforeTheShot = hurtBeforeTheShot || p.health < 100;
        } else {
            EXPECT_EQ(p.enemies, 8);
            EXPECT_EQ(p.score, 100);
            EXPECT_EQ(p.doughnuts, 1) << "the turret's doughnut, dropped on the player";
        }
    }
    EXPECT_TRUE(hurtBeforeTheShot) << trace;
    EXPECT_GE(lines.back().frame, 190);
}

} // namespace
