// The player's own rules: turning, walking, jumping, crouching, the gravity beam's turn, the
// motion step and weapon choice. Expected values are worked out by hand in the comments.
#include "BoxCorners.h"
#include "ExpectVec.h"
#include "LevelPolygons.h"
#include "ObjectWorld.h"
#include "PlayEvents.h"

#include "objects/LevelPolygon.h"
#include "objects/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using objects::Player;
using objects::PlayerControls;
using objects::PlayerView;
using platform::Vec3;

using testing_support::ExpectVec;

// One frame of the player's own rules with the controls, in a frame of the given step; answers
// what the frame caused.
objects::PlayFrame Control(Player& p, const PlayerControls& c, const PlayerView& view, float dt) {
    objects::PlayFrame frame;
    frame.dt = dt;
    p.Control(frame, c, view);
    return frame;
}

// A player whose view has settled (upBlend 1), as it is a second into a level.
struct Settled : Player {
    Settled() : Player(0) { body.upBlend = 1; }
};

TEST(Player, TheMouseDoesNotTurnThePlayerInTheFirstSecond) {
    Player p(0);
    PlayerControls c;
    c.mouseDx = 100;
    Control(p, c, {}, 0.1f);
    ExpectVec(p.body.forward, {0, 0, 1});
    EXPECT_FLOAT_EQ(p.body.upBlend, 0.1f);
    for (int i = 0; i < 9; ++i) {
        Control(p, c, {}, 0.1f);
    }
    EXPECT_FLOAT_EQ(p.body.upBlend, 1.0f);
    // Now it turns: 10 counts x 0.1 s x 0.6 = 0.6 rad about up.
    c.mouseDx = 10;
    Control(p, c, {}, 0.1f);
    ExpectVec(p.body.forward, {0.564642f, 0, 0.825336f});
    ExpectVec(p.body.right, {0.825336f, 0, -0.564642f});
}

TEST(Player, WalksDiagonallyAtThreeAlongEachAxisAndStopsAtOnce) {
    Settled p;
    p.body.velocity = {0, -2, 0};
    PlayerControls c;
    c.forward = c.right = true;
    Control(p, c, {}, 0.02f);
    // 3 along forward (0, 0, 1) and 3 along right (1, 0, 0); the fall along up is kept.
    ExpectVec(p.body.velocity, {3, -2, 3});
    ExpectVec(p.moveVelocity, {3, -2, 3});
    EXPECT_NEAR(std::hypot(p.body.velocity.x, p.body.velocity.z), 4.24264f, 1e-4f);
    Control(p, {}, {}, 0.02f);
    ExpectVec(p.body.velocity, {0, -2, 0});
    // Standing still leaves the last movement.
    ExpectVec(p.moveVelocity, {3, -2, 3});
}

TEST(Player, OppositeKeysGiveTheFirstOfEachPair) {
    Settled p;
    PlayerControls c;
    c.left = c.right = c.forward = c.back = true;
    Control(p, c, {}, 0.02f);
    // A wins over D, W over S.
    ExpectVec(p.body.velocity, {-3, 0, 3});
}

TEST(Player, JumpsOnlyFromTheGround) {
    Settled p;
    PlayerControls c;
    c.jump = true;
    Control(p, c, {}, 0.02f);
    // In the air Space does nothing.
    ExpectVec(p.body.velocity, {0, 0, 0});
    p.body.onGround = true;
    Control(p, c, {}, 0.02f);
    ExpectVec(p.body.velocity, {0, 7.5f, 0});
    EXPECT_FALSE(p.body.onGround) << "the motion step's contact sets it again";
}

TEST(Player, CrouchesWhileLeftShiftIsHeld) {
    Settled p;
    PlayerControls c;
    c.crouchPressed = true;
    Control(p, c, {}, 0.02f);
    EXPECT_EQ(p.scale, (Vec3{1, 1, 1}));
    Control(p, {}, {}, 0.02f);
    EXPECT_EQ(p.scale, (Vec3{1, 1, 1}));
    c = {};
    c.crouchReleased = true;
    Control(p, c, {}, 0.02f);
    EXPECT_EQ(p.scale, (Vec3{1, 1.6f, 1}));
}

TEST(Player, KOrNoHealthLeftRemovesThePlayer) {
    Settled p;
    PlayerControls c;
    c.killPressed = true;
    Control(p, c, {}, 0.02f);
    EXPECT_TRUE(p.dead);
    EXPECT_EQ(p.health, 0);
    Settled q;
    q.health = -3;
    Control(q, {}, {}, 0.02f);
    EXPECT_TRUE(q.dead);
    EXPECT_EQ(q.health, 0);
}

TEST(Player, TheF1KeyIsReportedForTheTutorialPages) {
    Settled p;
    PlayerControls c;
    using objects::PlayEventKind;
    EXPECT_TRUE(testing_support::EventsOf(Control(p, c, {}, 0.02f), PlayEventKind::Tutorial).empty());
    c.tutorialPressed = true;
    EXPECT_EQ(testing_support::EventsOf(Control(p, c, {}, 0.02f), PlayEventKind::Tutorial).size(), 1u);
}

struct TurnCase {
    const char* what;
    Vec3 normal;
    int orientationMode;
    bool turns;
    Vec3 newUp;
};

class GravityTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(GravityTurn, WallsTurnGravityFloorsAndEmptySpaceDoNot) {
    const TurnCase& tc = GetParam();
    Settled p;
    PlayerView view;
    view.aim = {0, 0, 1};
    view.orientationMode = tc.orientationMode;
    p.TurnGravity(tc.normal, view);
    if (tc.turns) {
        ExpectVec(p.body.up, tc.newUp);
        EXPECT_EQ(p.body.upBlend, 0) << tc.what;
        ExpectVec(p.body.previousUp, {0, 1, 0});
        ExpectVec(p.body.previousForward, {0, 0, 1});
        // forward = right x new up, with right (1, 0, 0); a new up along right leaves the old
        // forward (0, 0, 1) where it lies across it.
        const Vec3 across = platform::Cross({1, 0, 0}, tc.newUp);
        ExpectVec(p.body.forward, platform::Length(across) > 0 ? across : Vec3{0, 0, 1});
    } else {
        ExpectVec(p.body.up, {0, 1, 0});
        EXPECT_EQ(p.body.upBlend, 1) << tc.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Player, GravityTurn,
    ::testing::Values(TurnCase{"a wall", {-1, 0, 0}, 0, true, {-1, 0, 0}},
                      // |n.up| = 0.89 is inside the limit.
                      TurnCase{"a steep slope", {0, 0.89f, -0.455961f}, 0, true, {0, 0.89f, -0.455961f}},
                      // |n.up| = 0.9 is a floor: the limit is strict.
                      TurnCase{"a slope at the limit", {0, 0.9f, -0.43589f}, 0, false, {}},
                      TurnCase{"the floor", {0, 1, 0}, 0, false, {}},
                      TurnCase{"the ceiling", {0, -1, 0}, 0, false, {}},
                      TurnCase{"empty space", {0, 0, 0}, 0, false, {}},
                      // Mode 1: gravity pulls along the aim (0, 0, 1).
                      TurnCase{"a wall in mode 1", {-1, 0, 0}, 1, true, {0, 0, -1}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Player, ATurnHalfWayStartsFromTheUpTheCameraShows) {
    Settled p;
    p.body.up = {1, 0, 0};
    p.body.previousUp = {0, 1, 0};
    p.body.upBlend = 0.25f;
    p.TurnGravity({0, 0, -1}, {});
    // 0.25 x (1, 0, 0) + 0.75 x (0, 1, 0), not normalised.
    ExpectVec(p.body.previousUp, {0.25f, 0.75f, 0});
    ExpectVec(p.body.up, {0, 0, -1});
}

TEST(Player, BombsWithinFourUnitsTurnWithThePlayer) {
    testing_support::ObjectWorld h;
    objects::ObjectList& bombs = *h.world().Objects(objects::KindBomb);
    auto* nearBomb = h.world().CreateObject("Bomb", objects::KindBomb);
    auto* farBomb = h.world().CreateObject("Bomb", objects::KindBomb);
    ASSERT_TRUE(nearBomb && farBomb);
    nearBomb->position = {3.9f, 0, 0};
    farBomb->position = {0, 0, 4.0f};
    Settled p;
    PlayerView view;
    view.bombs = &bombs;
    p.TurnGravity({-1, 0, 0}, view);
    ExpectVec(nearBomb->body.up, {-1, 0, 0});
    ExpectVec(farBomb->body.up, {0, 1, 0});
}

using testing_support::TestFloor;

TEST(Player, MotionStepFallsUnderGravityWithNothingBelow) {
    objects::ObjectList players;
    players.push_back(std::make_unique<Player>(0));
    Player& p = static_cast<Player&>(*players[0]);
    p.position = {0, 10, 0};
    Player::MotionStep({}, players, 0.5f);
    // a = -9.8: v = -4.9, then p += v x 0.5.
    ExpectVec(p.body.velocity, {0, -4.9f, 0});
    ExpectVec(p.position, {0, 7.55f, 0});
    Player::MotionStep({}, players, 0);
    ExpectVec(p.position, {0, 7.55f, 0});
}

TEST(Player, LandingAtTenCostsTenHealth) {
    objects::ObjectList players;
    players.push_back(std::make_unique<Player>(0));
    Player& p = static_cast<Player&>(*players[0]);
    // A unit box (the player's mesh is not loaded here) standing just above the floor.
    p.body.box.corners = testing_support::BoxCorners({0.5f, 0.5f, 0.5f});
    p.scale = {1, 1, 1};
    p.position = {0, 0.55f, 0};
    p.body.velocity = {0, -10, 0};
    const std::vector<objects::LevelPolygon> level{TestFloor()};
    Player::MotionStep(level, players, 0.02f);
    EXPECT_EQ(p.health, 90);
    EXPECT_TRUE(p.body.onGround);
    EXPECT_NEAR(p.body.velocity.y, 0, 1e-4f) << "gravity cancelled by the floor";
}

TEST(Player, SelectNextWeaponCyclesLaserAndBomb) {
    Player p(0);
    EXPECT_EQ(p.CurrentWeaponName(), "Laser");
    p.SelectNextWeapon();
    EXPECT_EQ(p.CurrentWeaponName(), "Bomb");
    p.SelectNextWeapon();
    EXPECT_EQ(p.CurrentWeaponName(), "Laser");
}

} // namespace
