// The red turrets: their wall rays, their wait, chase and fire, and their wander with the timer
// all turrets share.
#include "EnemyLevel.h"
#include "ExpectVec.h"
#include "ProbeObject.h"
#include "behaviour/BehaviourBlock.h"

#include "behaviour/BehaviourPass.h"
#include "behaviour/Target.h"
#include "objects/LevelPolygon.h"
#include "objects/RedTarget.h"
#include "objects/WallProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::Vec3;
using testing_support::CmfBuilder;
using testing_support::EnemyLevel;

// A wall across the z axis at z, facing -z, 6 wide from x0 to x0 + 6 and 6 high about y 0.
objects::LevelPolygon WallZ(float z, float x0 = -3) {
    objects::LevelPolygon p;
    // The plane equation is zero on the wall: for z = 5, -5 + 5 = 0. Points with a smaller z give
    // positive values, which is the side the wall faces.
    p.plane = {0, 0, -1, z};
    p.vertices = {{x0, -3, z, 0, 0}, {x0, 3, z, 0, 1}, {x0 + 6, 3, z, 1, 1}, {x0 + 6, -3, z, 1, 0}};
    p.vertexCount = 4;
    return p;
}

// An object of bounding radius 2 and scale 0.1 per axis: an extent of 0.2.
struct Body : testing_support::ProbeObject {
    Body() : ProbeObject(0) {
        body.radius = 2;
        scale = {0.1f, 0.1f, 0.1f};
    }
};

using testing_support::ExpectVec;

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    bool hit;
    // Compared when a hit is expected; a miss leaves it empty.
    Vec3 point;
};

TEST(WallRays, RayToWallStopsOnEitherSideAndStandsOffByTheObjectsExtent) {
    const std::vector<objects::LevelPolygon> level{WallZ(5)};
    const Body body;
    const std::vector<RayCase> cases = {
        {"from the front", {0.5f, 0.5f, 0}, {0, 0, 1}, true, {0.5f, 0.5f, 5 - 0.01f - 0.2f}},
        {"from the back", {0.5f, 0.5f, 10}, {0, 0, -1}, true, {0.5f, 0.5f, 5 + 0.01f + 0.2f}},
        {"away from the wall", {0.5f, 0.5f, 0}, {0, 0, -1}, false, {}},
        {"past its edge", {9, 0.5f, 0}, {0, 0, 1}, false, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const objects::WallHit h = objects::RayToWall(level, c.origin, c.direction, body);
        EXPECT_EQ(h.hit, c.hit);
        if (c.hit) {
            ExpectVec(h.point, c.point);
        }
    }
}

// The result keeps the sideways offset of the probe that won, so x or y in the expected point
// tells which of the four it was. The first case uses a direction of length 2 to show that the
// stand-off does not grow with it. In the second, the nearer wall spans x from -6.1 to -0.1, so
// the probe at -0.2 meets it while those at 0 and 0.2 pass by.
TEST(WallRays, WallProbeTakesTheNearestOfFourAndTheFirstOnATie) {
    const Body body; // probes 0.2 to either side (x) and above and below (y) for a ray along z
    const float z = 5 - 0.01f - 0.2f;
    struct ProbeCase {
        const char* name;
        std::vector<objects::LevelPolygon> level;
        Vec3 direction;
        bool hit;
        Vec3 point;
    };
    const std::vector<ProbeCase> cases = {
        {"four equal hits: the +side probe", {WallZ(5)}, {0, 0, 2}, true, {0.2f, 0, z}},
        {"a nearer wall met by the -side probe alone",
         {WallZ(5), WallZ(3, -6.1f)},
         {0, 0, 1},
         true,
         {-0.2f, 0, 3 - 0.01f - 0.2f}},
        {"a vertical ray takes x as its side",
         {[] {
             objects::LevelPolygon ceiling;
             // A ceiling at y = 4 facing down: -4 + 4 = 0 on the plane. A ray going straight up
             // stops at 4 - 0.21 = 3.79.
             ceiling.plane = {0, -1, 0, 4};
             ceiling.vertices = {{-3, 4, -3, 0, 0}, {3, 4, -3, 0, 1}, {3, 4, 3, 1, 1}, {-3, 4, 3, 1, 0}};
             ceiling.vertexCount = 4;
             return ceiling;
         }()},
         {0, 1, 0},
         true,
         {0.2f, 4 - 0.01f - 0.2f, 0}},
        {"a zero direction meets nothing", {WallZ(5)}, {0, 0, 0}, false, {}},
        {"an open level: no hit", {}, {0, 0, 1}, false, {}},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const objects::WallHit h = objects::WallProbe(c.level, {0, 0, 0}, c.direction, body);
        EXPECT_EQ(h.hit, c.hit);
        if (c.hit) {
            ExpectVec(h.point, c.point);
        }
    }
}

// The origin is in map order, where the third number is the height: "0 0 1" places the turret at
// (0, 1, 0) in the world.
testing_support::CmfEntity Turret(const char* origin) {
    return CmfBuilder::Point("target", {{"origin", origin}});
}

// The cast is unchecked, so the object must have a machine on top of its block and that machine
// must be a Target.
behaviour::Target& MachineOf(objects::GameObject& turret) {
    return static_cast<behaviour::Target&>(*behaviour::BlockOf(turret).TopMachine());
}

class Turrets : public ::testing::Test {
  protected:
    EnemyLevel e;
};

// The turret starts 6 units from the player, out of its range of 4. It has to cover 2 units at
// 0.04 a frame, about 50 frames, before it may fire. The 120 frames watched after the first ten
// leave about 80 in range, some four seconds, enough for three shots.
TEST_F(Turrets, WaitTwoSecondsThenChaseAtOneUnitASecondAndFireOnceASecondWithinFour) {
    ASSERT_TRUE(e.Load({}, {Turret("0 0 1")}));
    objects::GameObject& player = e.AddPlayer({6, 1, 0});
    auto turrets = e.Enemies<objects::RedTarget>();
    ASSERT_EQ(turrets.size(), 1u);
    objects::GameObject& turret = *turrets[0];
    const Vec3 start = turret.position;
    ExpectVec(start, {0, 1, 0});
    behaviour::Target& m = MachineOf(turret);

    // Ends about one 0.05 s frame short of two seconds, so the checks for stillness do not run
    // into the change of state. The short loop that follows allows for the frame in which the
    // change falls.
    while (e.h.game().Clock()->Now() < 1.95f) {
        e.PlayFrames(1);
        ASSERT_EQ(turret.position, start) << "still while dormant";
        ASSERT_EQ(e.Shots(), 0) << "silent while dormant";
        ASSERT_EQ(m.state, behaviour::Target::TargetDormant);
    }
    for (int i = 0; i < 3 && m.state != behaviour::Target::TargetActive; ++i) {
        e.PlayFrames(1);
    }
    ASSERT_EQ(m.state, behaviour::Target::TargetActive);
    EXPECT_GE(e.h.game().Clock()->Now(), 2.0f);

    const float x0 = turret.position.x;
    e.PlayFrames(10);
    // A frame moves the turret by 0.04 s of travel while the clock gains 0.05 s, so ten frames
    // make 0.4 units and not 0.5.
    EXPECT_NEAR(turret.position.x - x0, 10 * 0.04f, 1e-4f)
        << "one unit per second of frame time, at the player";
    EXPECT_EQ(turret.position.y, 1);
    EXPECT_EQ(turret.position.z, 0);

    std::vector<double> fireTimes;
    for (int frame = 0; frame < 120; ++frame) {
        // Measured before the frame is played, because the turret moves during the frame and the
        // range has to hold for where it stood beforehand.
        const float distance = platform::Length(player.position - turret.position);
        const int before = e.Shots();
        e.PlayFrames(1);
        const int fired = e.Shots() - before;
        ASSERT_LE(fired, 1) << "never twice in a frame";
        if (fired) {
            EXPECT_LT(distance, 4.0f);
            fireTimes.push_back(e.h.framework().Time());
        } else if (distance >= 4.0f) {
            continue;
        }
    }
    ASSERT_GE(fireTimes.size(), 3u);
    for (std::size_t i = 1; i < fireTimes.size(); ++i) {
        // The second between shots is checked once a frame, so a shot can come up to one frame of
        // 0.05 s late but not early. The small margins absorb rounding.
        EXPECT_GE(fireTimes[i] - fireTimes[i - 1], 1.0 - 1e-9);
        EXPECT_LE(fireTimes[i] - fireTimes[i - 1], 1.05 + 1e-6);
    }
}

// Both cases put the player within range, so the wall is the one thing that can keep the turret
// silent.
TEST_F(Turrets, HoldFireAtAPlayerInRangeBehindAWall) {
    struct CoverCase {
        const char* name;
        std::vector<testing_support::CmfPolygon> walls;
        bool fires;
    };
    // The player stands 3 units away, within the range of 4; a wall 40 wide stands between.
    const std::vector<CoverCase> cases = {{"in the open", {}, true},
                                          {"behind a wall", {testing_support::WallX(1.5f, 1, 0, 20)}, false}};
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(e.Load(c.walls, {Turret("0 0 1")}));
        e.AddPlayer({3, 1, 0});
        behaviour::Target& m = MachineOf(*e.Enemies<objects::RedTarget>().at(0));
        // The shot count runs on from case to case, so each case compares against its own start.
        // It is read before the wait so that a shot in the very frame of activation counts too.
        const int before = e.Shots();
        // A hundred frames are five seconds, well beyond the two-second wait; the limit keeps a
        // turret that does not wake from hanging the test.
        for (int i = 0; i < 100 && m.state != behaviour::Target::TargetActive; ++i) {
            e.PlayFrames(1);
        }
        ASSERT_EQ(m.state, behaviour::Target::TargetActive);
        e.PlayFrames(40); // two seconds of play: two shots in the open
        if (c.fires) {
            EXPECT_GE(e.Shots() - before, 2);
        } else {
            EXPECT_EQ(e.Shots(), before);
        }
        e.h.world().RemoveAll();
    }
}

// The wait must run from the start of the level, not from the start of the program. After 30
// frames, 1.5 s, the turret is still dormant although the menus took longer than that; after 42
// frames, 2.1 s, it is active. The player is 2 units away, so distance does not explain the
// silence.
TEST_F(Turrets, ALevelStartedAfterTimeOutsidePlayStillGivesTwoSeconds) {
    ASSERT_TRUE(e.h.RunUntil(shell::GameState::Menu)); // two seconds of menus, no play frame
    ASSERT_TRUE(e.Load({}, {Turret("0 0 1")}));
    e.AddPlayer({2, 1, 0});
    behaviour::Target& m = MachineOf(*e.Enemies<objects::RedTarget>().at(0));
    e.PlayFrames(30);
    EXPECT_EQ(m.state, behaviour::Target::TargetDormant);
    EXPECT_EQ(e.Shots(), 0);
    e.PlayFrames(12);
    EXPECT_EQ(m.state, behaviour::Target::TargetActive);
}

TEST_F(Turrets, WithoutAPlayerOneTurretWandersEveryTwoAndAHalfSecondsAndNeverFires) {
    ASSERT_TRUE(e.Load({}, {Turret("0 0 1")}));
    objects::GameObject& turret = *e.Enemies<objects::RedTarget>().at(0);
    behaviour::Target& m = MachineOf(turret);
    // The timer is static and shared by all turrets, so it keeps its value from earlier tests
    // unless it is reset.
    behaviour::Target::wanderTimer = 0;
    // Far enough not to be reached: arriving re-plans, and each re-plan runs the timer too.
    m.destination = {40, 1, 0};
    // Puts the clock past the two-second wait, so the single pass below makes the turret active.
    e.SetClock(2.1f); // the level loaded a frame into the run
    behaviour::UpdateBehaviours(e.Frame(0.04f));
    ASSERT_EQ(m.state, behaviour::Target::TargetActive);
    ASSERT_FLOAT_EQ(e.h.framework().ElapsedTime(), 0.05f);

    // Every call adds the frame's 0.05 s; the turret calls twice a pass.
    std::vector<int> changes;
    Vec3 last = m.destination;
    // Two calls of 0.05 s add 0.1 to the timer in a pass, so 50 passes add 5 while 2.5 s of frames
    // go by. Changes are expected near passes 50, 100 and 150; the next would come near 200, after
    // the loop.
    for (int pass = 1; pass <= 160; ++pass) {
        behaviour::UpdateBehaviours(e.Frame(0.04f));
        // Exact comparison is enough, since a destination that is kept is not recomputed.
        if (!(m.destination == last)) {
            changes.push_back(pass);
            last = m.destination;
            for (float c : {last.x, last.y, last.z}) {
                EXPECT_GE(c, -50);
                EXPECT_LE(c, 49) << "an open level: the random point itself";
            }
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 50, 1);
    EXPECT_NEAR(changes[1] - changes[0], 50, 1);
    EXPECT_NEAR(changes[2] - changes[1], 50, 1);
    EXPECT_EQ(e.Shots(), 0);
}

TEST_F(Turrets, HeadForThePlayerOnlyWhenNoWallIsInTheWay) {
    struct SightCase {
        const char* name;
        float wallX; // a wall across the x axis; 0 for none
        bool inSight;
    };
    const std::vector<SightCase> cases = {
        {"no wall", 0, true}, {"a wall between", 3, false}, {"a wall beyond the player", 8, true}};
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testing_support::CmfPolygon> walls;
        if (c.wallX != 0) {
            walls.push_back(testing_support::WallX(c.wallX, 1, 0, 2));
        }
        ASSERT_TRUE(e.Load(walls, {Turret("0 0 1")}));
        objects::GameObject& player = e.AddPlayer({6, 1, 0});
        behaviour::Target& m = MachineOf(*e.Enemies<objects::RedTarget>().at(0));
        // A point that is not the player's position, so the result shows whether the turret chose
        // the player or kept its old goal.
        m.destination = {-7, 1, 0};
        // With the shared timer at zero no new random point is due, which makes the wandering
        // result predictable.
        behaviour::Target::wanderTimer = 0;
        EXPECT_EQ(m.PlayerInSight(e.Frame()), c.inSight);
        const Vec3 goal = m.ChooseDestination(e.Frame());
        if (c.inSight) {
            EXPECT_EQ(goal, player.position);
        } else {
            EXPECT_EQ(goal, (Vec3{-7, 1, 0})) << "wanders: the timer keeps the destination";
        }
        e.h.world().RemoveAll();
    }
}

} // namespace
