// The rules of the object kinds: damage, bombs and blasts, doughnuts, the goal, the spinning
// targets and the doors, on objects made through the factory in a World of the test's own with
// the shipped meshes; what an update causes for the game around it is read from the World's
// play frame.
#include "ObjectWorld.h"
#include "PlayEvents.h"

#include "DataMod/ObjectFactories.h"
#include "behaviour/SatelliteMember.h"
#include "objects/Blast.h"
#include "objects/BlueTarget.h"
#include "objects/Bomb.h"
#include "objects/Coin.h"
#include "objects/DoorObj.h"
#include "objects/RedTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

using namespace objects;
using platform::Matrix;
using platform::Vec3;
namespace fs = std::filesystem;

namespace {

// Places objects through a world's factory, acts on them with direct damage or single updates, and
// reads the outcome from three places: the objects themselves, the world's lists by kind, and the
// play frame that collects sounds, points, doughnuts and goals. Each test builds its scene with
// Make, drives it with Step or TakeDamage, then checks. Nothing here sweeps dead objects or
// empties the frame, so a dead object can be updated again and events add up over a test. The
// order in which players are made matters, because the pickup test depends on which one comes
// first. Parameterised suites derive from this fixture to run tables of cases.
class ObjectRules : public ::testing::Test {
  protected:
    // Throws instead of returning null, so a class name the factory can't make ends the test with
    // that name in the message. The reference form of dynamic_cast throws too, when the object
    // made is not a T. The position is set after creation, so the factory never sees it.
    template <typename T = objects::GameObject>
    T& Make(const char* className, ObjectKind kind, Vec3 position = {}) {
        objects::GameObject* o = w.world().CreateObject(className, kind);
        if (!o) {
            throw std::runtime_error(std::string("could not create ") + className);
        }
        o->position = position;
        return dynamic_cast<T&>(*o);
    }
    // Hands out the world's own list, not a copy, so a call after an update sees what that update
    // added. The list is const, but the objects it points to can still be changed through it.
    const ObjectList& List(ObjectKind kind) { return *w.world().Objects(kind); }

    // One update of the object in the frame, at the time and with the step given.
    void Step(objects::GameObject& o, double time, float dt) {
        // Both clocks are set because the kinds use different ones: fuses, blasts and doughnuts
        // advance by dt, while the spinning targets take their angle from time.
        w.frame.time = time;
        w.frame.dt = dt;
        o.Update(w.frame);
    }

    // What the updates caused.
    objects::PlayFrame& Frame() { return w.frame; }
    // These three read totals for the whole test, not for the last step: two rewards of 100 read
    // as 200, and a sound played once is still listed after later updates.
    std::vector<int> Played() { return testing_support::Sounds(Frame()); }
    int Score() { return testing_support::Points(Frame()); }
    int Doughnuts() { return testing_support::Doughnuts(Frame()); }

    // GoogleTest constructs a new fixture for each test and each table row, so the lists and the
    // frame start afresh every time.
    testing_support::ObjectWorld w;
};

// A 3 x 3 rotation as the upper left of a 4 x 4 matrix.
Matrix Rotation(const float (&rows)[3][3]) {
    // Starting from identity fills the fourth row and column, which ExpectMatrixNear compares
    // along with the rotation.
    Matrix m = Matrix::Identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m.m[r][c] = rows[r][c];
        }
    }
    return m;
}

// An absolute tolerance fits here because entries of a rotation lie between -1 and 1. The tables
// give seven decimals, well inside 1e-6.
void ExpectMatrixNear(const Matrix& got, const Matrix& want) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-6f) << "row " << r << " column " << c;
        }
    }
}

// Damage ------------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    const char* className;
    int satellitesLeft; // -1: the object belongs to no satellite group
    // Taken off the health in one call, unless the kind or its shield ignores it.
    float amount;
    // Also decides the expected reward: 100 points and one doughnut, or neither.
    bool destroyed;
    // Can be negative, since health is not clamped at zero: 1 - 3 leaves -2.
    float healthAfter;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures, where it
// would otherwise dump the struct's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// ObjectRules already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Damage : public ObjectRules, public ::testing::WithParamInterface<DamageCase> {};

// Only a positive count raises the shield, so 0 and -1 both leave the object open to damage. The
// frame passed to TakeDamage receives the points, while the doughnut goes straight into the
// world's coin list.
TEST_P(Damage, DestroysOrSparesAsTheKindDecides) {
    const DamageCase& c = GetParam();
    objects::GameObject& o = Make(c.className, KindEnemy, {1, 2, 3});
    // The behaviours keep the flag in step with the orbiters left (the satellite tests).
    o.shielded = c.satellitesLeft > 0;
    o.TakeDamage(w.frame, c.amount);
    EXPECT_EQ(o.dead, c.destroyed);
    EXPECT_FLOAT_EQ(o.health, c.healthAfter);
    EXPECT_EQ(Score(), c.destroyed ? 100 : 0);
    // Has to be an ASSERT: with an empty list the test must stop before element 0 is read below.
    ASSERT_EQ(List(KindCoin).size(), c.destroyed ? 1u : 0u);
    if (c.destroyed) {
        EXPECT_EQ(List(KindCoin)[0]->position, (Vec3{1, 2, 3})) << "the doughnut is left where it was";
    }
}

// The expected health shows what each kind starts with: 10 for the box, 1 for guards, targets and
// the watcher, 100 for the player (100 - 1 = 99). Reaching exactly zero counts as destroyed, as 1
// - 1 = 0 does for the guard without satellites. The box keeps its 10 even against 1000.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Damage,
    ::testing::Values(DamageCase{"BoxIgnoresAnyAmount", "Box", -1, 1000.0f, false, 10.0f},
                      DamageCase{"BoxIgnoresItsWholeHealth", "Box", -1, 10.0f, false, 10.0f},
                      DamageCase{"GuardWithSatellitesIgnoresDamage", "Guard", 3, 5.0f, false, 1.0f},
                      DamageCase{"GuardWithoutSatellitesIsDestroyed", "Guard", 0, 1.0f, true, 0.0f},
                      DamageCase{"GuardOutsideAnyGroupIsDestroyed", "Guard", -1, 1.0f, true, 0.0f},
                      DamageCase{"TargetHalfDamaged", "RedTarget", -1, 0.5f, false, 0.5f},
                      DamageCase{"TargetDestroyedAtExactlyZero", "RedTarget", -1, 1.0f, true, 0.0f},
                      DamageCase{"OrbiterDestroyedBelowZero", "BlueTarget", -1, 3.0f, true, -2.0f},
                      DamageCase{"WatcherDestroyed", "WatcherObj", -1, 1.0f, true, 0.0f},
                      DamageCase{"PlayerTakesALaserHit", "Player", -1, 1.0f, false, 99.0f}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The first hit takes health from 1 to -1 and pays out. The second finds the object already dead
// but still in the world, and pays again: 2 x 100 points and two doughnuts. Only removal ends
// this, so callers that hurt dead objects multiply the reward.
TEST_F(ObjectRules, DamageBeyondDestructionRepeatsTheRewardUntilRemoval) {
    objects::GameObject& o = Make("RedTarget", KindEnemy);
    o.TakeDamage(w.frame, 2.0f);
    o.TakeDamage(w.frame, 0.1f);
    EXPECT_EQ(Score(), 200);
    EXPECT_EQ(List(KindCoin).size(), 2u);
}

// Bombs and blasts ---------------------------------------------------------------------------

TEST_F(ObjectRules, BombTouchingTwoEnemiesMakesOneBlastAndKeepsItsFuse) {
    auto& bomb = Make<objects::Bomb>("Bomb", KindBomb, {5, 0, 0});
    Make("RedTarget", KindEnemy, {5, 0, 0});
    Make("RedTarget", KindEnemy, {5.01f, 0, 0});
    // Far out of reach, so the single blast comes from the two overlapping targets alone.
    Make("RedTarget", KindEnemy, {50, 0, 0});
    Step(bomb, 0, 0.04f);
    ASSERT_EQ(List(KindBlast).size(), 1u);
    EXPECT_EQ(List(KindBlast)[0]->position, (Vec3{5, 0, 0}));
    EXPECT_TRUE(bomb.dead);
    // The fuse is still at its full second although a step of 0.04 has passed: an update that ends
    // in contact does not burn it.
    EXPECT_FLOAT_EQ(bomb.fuse, 1.0f);
    EXPECT_TRUE(Played().empty()) << "no explosion sound on contact";
}

TEST_F(ObjectRules, BombWhoseFuseRunsOutExplodesOnceWithItsSound) {
    auto& bomb = Make<objects::Bomb>("Bomb", KindBomb, {0, 1, 0});
    Make("RedTarget", KindEnemy, {20, 0, 0});
    // The fuse starts at 1, so 0.6 leaves about 0.4 and the bomb waits; the next step of 0.4 uses
    // that up. The target at 20 is too far away to set it off by contact.
    Step(bomb, 0, 0.6f);
    EXPECT_TRUE(List(KindBlast).empty());
    EXPECT_FALSE(bomb.dead);
    Step(bomb, 0, 0.4f);
    ASSERT_EQ(List(KindBlast).size(), 1u);
    EXPECT_EQ(List(KindBlast)[0]->position, (Vec3{0, 1, 0}));
    EXPECT_TRUE(bomb.dead);
    EXPECT_EQ(Played(), std::vector<int>{SoundExplosion});
    // The dead bomb is updated once more, as can happen before a sweep. It must not add a second
    // blast or sound.
    Step(bomb, 0, 0.04f);
    EXPECT_EQ(List(KindBlast).size(), 1u) << "gone off, waiting for the sweep";
    EXPECT_EQ(Played(), std::vector<int>{SoundExplosion});
}

TEST_F(ObjectRules, BlastDestroysAWeakEnemyOnItsFirstUpdateAndEndsAfterAQuarterSecond) {
    auto& blast = Make<objects::Blast>("Blast", KindBlast, {0, 0, 0});
    objects::GameObject& inside = Make("RedTarget", KindEnemy, {1.5f, 0, 0});
    objects::GameObject& outside = Make("RedTarget", KindEnemy, {40, 0, 0});
    // Two steps of 0.125 make exactly 0.25 in binary floating point, so the blast's end does not
    // hang on rounding. The first step must hurt the enemy without ending the blast; the second
    // does both.
    Step(blast, 0, 0.125f);
    EXPECT_TRUE(inside.dead);
    EXPECT_FALSE(outside.dead);
    EXPECT_FLOAT_EQ(outside.health, 1.0f);
    EXPECT_EQ(Score(), 100);
    ASSERT_EQ(List(KindCoin).size(), 1u);
    EXPECT_EQ(List(KindCoin)[0]->position, (Vec3{1.5f, 0, 0}));
    EXPECT_FALSE(blast.dead);
    Step(blast, 0, 0.125f);
    EXPECT_TRUE(blast.dead);
    EXPECT_EQ(Score(), 200) << "an enemy inside a blast is hurt on every update";
}

// Doughnuts and the goal ------------------------------------------------------------------------

TEST_F(ObjectRules, DoughnutSpinsOneTurnASecond) {
    auto& coin = Make<objects::Coin>("Coin", KindCoin);
    Step(coin, 0, 0.25f);
    // One turn a second is 2 pi x 0.25 = 1.5707964 radians for this step.
    EXPECT_NEAR(coin.angle, 1.5707964f, 1e-6f);
    // A quarter turn about y: x goes to -z, z to x.
    Matrix quarter = Matrix::Identity();
    // Vectors are rows here, so each matrix row is where that axis lands: row 0 is (0, 0, -1), the
    // image of x.
    quarter.m[0][0] = 0, quarter.m[0][2] = -1;
    quarter.m[2][0] = 1, quarter.m[2][2] = 0;
    ExpectMatrixNear(coin.rotation, quarter);
    for (int i = 0; i < 3; ++i) {
        Step(coin, 0, 0.25f);
    }
    EXPECT_NEAR(coin.angle, 0.0f, 1e-5f) << "a full turn wraps round";
    EXPECT_FALSE(coin.dead) << "no player, no pickup";
}

// One contact at the very edge of reach. The kind selects which outcome is checked, a pickup or a
// reached goal.
struct TouchCase {
    const char* name;
    const char* className;
    ObjectKind kind;
    bool beyond; // one float step beyond the sum of the radii
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

class Touching : public ObjectRules, public ::testing::WithParamInterface<TouchCase> {};

// The contact distance is computed from the loaded meshes, each radius scaled by its object's x
// scale, so the test keeps working if a model changes size. Touching includes equality: at exactly
// r it counts, and at the next float above r it does not.
TEST_P(Touching, CountsWhenTheSpheresJustTouch) {
    const TouchCase& c = GetParam();
    objects::GameObject& player = Make("Player", KindPlayer);
    objects::GameObject& other = Make(c.className, c.kind);
    const float r = player.scale.x * player.body.radius + other.scale.x * other.body.radius;
    // A zero sum would empty the test of meaning: the objects would coincide, and nextafter(0, 0)
    // returns 0, so the "beyond" case would not be beyond at all.
    ASSERT_GT(r, 0.0f);
    other.position = {c.beyond ? std::nextafter(r, 2 * r) : r, 0, 0};
    const int doughnuts = Doughnuts();
    // A step of zero seconds still tests for contact, so touching does not depend on time passing.
    Step(other, 0, 0.0f);
    if (c.kind == KindCoin) {
        EXPECT_EQ(other.dead, !c.beyond);
        EXPECT_EQ(Doughnuts(), doughnuts + (c.beyond ? 0 : 1));
        EXPECT_EQ(Played(), c.beyond ? std::vector<int>{} : std::vector<int>{SoundCoin});
    } else {
        // Unlike a doughnut, the goal survives being touched and can report again on the next
        // update.
        EXPECT_EQ(testing_support::GoalsReached(Frame()), c.beyond ? 0 : 1);
        EXPECT_FALSE(other.dead);
    }
}

INSTANTIATE_TEST_SUITE_P(Pickups, Touching,
                         ::testing::Values(TouchCase{"DoughnutJustTouched", "Coin", KindCoin, false},
                                           TouchCase{"DoughnutJustMissed", "Coin", KindCoin, true},
                                           TouchCase{"GoalJustTouched", "Goal", KindGoal, false},
                                           TouchCase{"GoalJustMissed", "Goal", KindGoal, true}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) {
                             return std::string(info.param.name);
                         });

// The doughnut lies right on the second player, while the first one made is 100 away. Only the
// first entry in the player list is looked at, so making them in the other order would turn the
// result round.
TEST_F(ObjectRules, OnlyTheFirstPlayerCollectsDoughnuts) {
    Make("Player", KindPlayer, {100, 0, 0});
    Make("Player", KindPlayer, {0, 0, 0});
    objects::GameObject& coin = Make("Coin", KindCoin, {0, 0, 0});
    Step(coin, 0, 0.04f);
    EXPECT_FALSE(coin.dead);
    EXPECT_EQ(Doughnuts(), 0);
}

// Reaching the goal is not latched: two touching updates report it twice, and the count stays at 2
// once the player has moved away. Whoever reads the frame must cope with repeats.
TEST_F(ObjectRules, GoalCompletesTheLevelOnEveryUpdateWhileTouched) {
    Make("Player", KindPlayer, {0, 0, 0});
    objects::GameObject& goal = Make("Goal", KindGoal, {0.1f, 0, 0});
    for (int i = 0; i < 2; ++i) {
        Step(goal, 0, 0.04f);
        EXPECT_EQ(testing_support::GoalsReached(Frame()), i + 1) << "update " << i;
    }
    List(KindPlayer)[0]->position = {50, 0, 0};
    Step(goal, 0, 0.04f);
    EXPECT_EQ(testing_support::GoalsReached(Frame()), 2);
}

// Spinning targets -----------------------------------------------------------------------------

TEST_F(ObjectRules, TargetSpinModeOneAtTimeThreeTurnsThreeRadiansAboutY) {
    // The angle is the frame's time taken as radians, so time 3 gives cos 3 = -0.98999 and sin 3 =
    // 0.14112, whatever dt is. Both target classes must agree on it.
    Matrix expected = Matrix::Identity();
    expected.m[0][0] = std::cos(3.0f);
    expected.m[0][2] = -std::sin(3.0f);
    expected.m[2][0] = std::sin(3.0f);
    expected.m[2][2] = std::cos(3.0f);
    auto& red = Make<objects::RedTarget>("RedTarget", KindEnemy);
    red.spinMode = 1;
    Step(red, 3.0, 0.04f);
    ExpectMatrixNear(red.rotation, expected);
    auto& blue = Make<objects::BlueTarget>("BlueTarget", KindEnemy);
    blue.spinMode = 1;
    Step(blue, 3.0, 0.04f);
    ExpectMatrixNear(blue.rotation, expected);
}

TEST_F(ObjectRules, TargetSpinModesComposeTheirAxesInOrder) {
    // At an eighth of a turn, with k = cos = sin = 0.7071068, each mode gives another matrix;
    // a product taken in the other order would too.
    const float k = 0.7071068f;
    // Indexed by spin mode. As an example, row 1 of Rx Ry is k times Ry's row 1 plus k times its
    // row 2: k(0, 1, 0) + k(k, 0, k) = (0.5, k, 0.5). Multiplied the other way round, that row
    // would be (0, k, k).
    const float expected[7][3][3] = {
        {{1, 0, 0}, {0, k, k}, {0, -k, k}},                                                   // Rx
        {{k, 0, -k}, {0, 1, 0}, {k, 0, k}},                                                   // Ry
        {{k, k, 0}, {-k, k, 0}, {0, 0, 1}},                                                   // Rz
        {{k, 0, -k}, {0.5f, k, 0.5f}, {0.5f, -k, 0.5f}},                                      // Rx Ry
        {{k, k, 0}, {-0.5f, 0.5f, k}, {0.5f, -0.5f, k}},                                      // Rx Rz
        {{0.5f, 0.5f, -k}, {-k, k, 0}, {0.5f, 0.5f, k}},                                      // Ry Rz
        {{0.5f, 0.5f, -k}, {-0.1464466f, 0.8535534f, 0.5f}, {0.8535534f, -0.1464466f, 0.5f}}, // Rx Ry Rz
    };
    auto& target = Make<objects::RedTarget>("RedTarget", KindEnemy);
    for (int mode = 0; mode < 7; ++mode) {
        SCOPED_TRACE("spin mode " + std::to_string(mode));
        // One target serves all seven modes because an update builds the rotation anew from the
        // time. If it turned the previous rotation further, every mode after the first would fail.
        target.spinMode = mode;
        Step(target, 0.7853982, 0.04f);
        ExpectMatrixNear(target.rotation, Rotation(expected[mode]));
    }
}

// The mode is drawn when a target is made, so 200 are created to see every value. With even odds,
// the chance of missing one of seven is about 7 x (6/7)^200, far below one in a billion.
TEST_F(ObjectRules, TargetsDrawEverySpinModeAndNoOther) {
    std::set<int> modes;
    for (int i = 0; i < 200; ++i) {
        auto& target = Make<objects::RedTarget>("RedTarget", KindEnemy);
        modes.insert(target.spinMode);
        // Removed only after its mode has been copied out; the reference to the target must not be
        // used past this point.
        w.world().RemoveAt(KindEnemy, 0);
    }
    EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Doors ----------------------------------------------------------------------------------------

struct DoorCase {
    const char* name;
    float playerDistance; // < 0: no player at all
    bool opensDoors;
    bool reversed;
    // In degrees. A closed door stands at -90 and swings to 0, or to -180 when reversed.
    float startAngle;
    int frames;
    float angleAfter;
};

void PrintTo(const DoorCase& c, std::ostream* os) {
    *os << c.name;
}

class SwingingDoor : public ObjectRules, public ::testing::WithParamInterface<DoorCase> {};

// The angle lives in the door's record, not in the door, so that is what is checked. Exact
// comparison works because multiples of 0.5 in this range have exact float values.
TEST_P(SwingingDoor, SwingsHalfADegreeAFrame) {
    const DoorCase& c = GetParam();
    auto& door = Make<objects::DoorObj>("DoorObj", KindEnemy, {4, 0, 4});
    auto record = std::make_unique<objects::DoorRecord>();
    record->reversed = c.reversed;
    record->angle = c.startAngle;
    // Ownership moves to the door on the next line, so this plain pointer is kept to read the
    // angle afterwards. It stays valid as long as the door keeps its record.
    objects::DoorRecord* r = record.get();
    door.kindRecord = std::move(record);
    if (c.playerDistance >= 0) {
        // The player stands straight along z from the door, so playerDistance is the real distance
        // between them.
        Make("Player", KindPlayer, {4, 0, 4 + c.playerDistance}).opensDoors = c.opensDoors;
    }
    for (int i = 0; i < c.frames; ++i) {
        Step(door, 0, 0.04f);
    }
    EXPECT_EQ(r->angle, c.angleAfter);
}

// 180 frames x 0.5 is exactly the 90 degrees from -90 to 0. Runs of 200 or 400 frames would
// overshoot and so prove the stop at either end. The reach excludes its limit: 1.9 opens the door,
// 2.0 does not.
INSTANTIATE_TEST_SUITE_P(
    Doors, SwingingDoor,
    ::testing::Values(DoorCase{"OpensWithThePlayerAt1_9", 1.9f, true, false, -90, 180, 0},
                      DoorCase{"StaysOpen", 1.9f, true, false, -90, 400, 0},
                      DoorCase{"StaysClosedWithThePlayerAt2_0", 2.0f, true, false, -90, 180, -90},
                      DoorCase{"StaysClosedForAPlayerThatOpensNoDoors", 1.0f, false, false, -90, 180, -90},
                      DoorCase{"ReversedOpensTowardMinus180", 1.9f, true, true, -90, 200, -180},
                      DoorCase{"ClosesWhenThePlayerLeaves", 5.0f, true, false, 0, 200, -90},
                      DoorCase{"ReversedCloses", 5.0f, true, true, -180, 200, -90},
                      DoorCase{"ClosesWithNoPlayer", -1.0f, true, false, -45, 200, -90}),
    [](const ::testing::TestParamInfo<DoorCase>& info) { return std::string(info.param.name); });

struct DoorPoseCase {
    const char* name;
    int hinge;
    int mount;
    // Set directly in the record, so a pose can be tested without swinging the door there first.
    float angle;
    Vec3 hingeCorner; // where the model's corner (20, 0.6, 0) lands
    Vec3 freeCorner;  // and the corner (20, 0.6, 12) across from it
};

void PrintTo(const DoorPoseCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorPose : public ObjectRules, public ::testing::WithParamInterface<DoorPoseCase> {};

// The door model is a slab 20 long along x (the hinge), 1.2 thick along y and 12 wide along z,
// drawn at a tenth of its size; the door here stands at (4, 0, 4).
TEST_P(DoorPose, PutsTheModelsCornersWhereTheMountAndTheSwingTurnThem) {
    const DoorPoseCase& c = GetParam();
    auto& door = Make<objects::DoorObj>("DoorObj", KindEnemy, {4, 0, 4});
    auto record = std::make_unique<objects::DoorRecord>();
    record->hinge = c.hinge;
    record->mount = c.mount;
    record->angle = c.angle;
    door.kindRecord = std::move(record);
    Step(door, 0, 0.04f); // turned by the angle it had before this frame's step
    // The world matrix adds the tenth scale and the door's place to the rotation from the update,
    // so the expected corners are in world units.
    const Matrix world = door.WorldMatrix();
    const Vec3 hinge = platform::TransformCoord({20, 0.6f, 0}, world);
    const Vec3 free = platform::TransformCoord({20, 0.6f, 12}, world);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR((&hinge.x)[axis], (&c.hingeCorner.x)[axis], 1e-5f) << "hinge corner, axis " << axis;
        EXPECT_NEAR((&free.x)[axis], (&c.freeCorner.x)[axis], 1e-5f) << "free corner, axis " << axis;
    }
}

// The unknown mount shows the plain placement: (20, 0.6, 0) / 10 + (4, 0, 4) = (6, 0.06, 4).
// Closed on mount 0, the length runs along -z (4 - 2 = 2), the thickness along -x (4 - 0.06 =
// 3.94) and the width up y to 1.2. The other hinge flips the thickness and width, giving 4.06 and
// -1.2.
INSTANTIATE_TEST_SUITE_P(
    Doors, DoorPose,
    ::testing::Values(
        // Closed, mount 0: the hinge runs along -z on the floor and the door stands 1.2 high.
        DoorPoseCase{"ClosedMount0", 0, 0, -90, {3.94f, 0, 2}, {3.94f, 1.2f, 2}},
        // Open: the free edge has swung about the hinge down to the side; the hinge stays.
        DoorPoseCase{"OpenMount0", 0, 0, 0, {4, 0.06f, 2}, {5.2f, 0.06f, 2}},
        DoorPoseCase{"ClosedOtherHinge", 1, 0, -90, {4.06f, 0, 2}, {4.06f, -1.2f, 2}},
        DoorPoseCase{"ClosedMount1", 0, 1, -90, {4, 2, 3.94f}, {2.8f, 2, 3.94f}},
        DoorPoseCase{"ClosedMount2", 0, 2, -90, {3.94f, 2, 4}, {3.94f, 2, 5.2f}},
        // Any other mount leaves the model as it is, only scaled and moved.
        DoorPoseCase{"ClosedUnknownMount", 0, 7, -90, {6, 0.06f, 4}, {6, 0.06f, 5.2f}}),
    [](const ::testing::TestParamInfo<DoorPoseCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectRules, DoorsMoveByTheFrameWhateverTheFrameTime) {
    // The expected values come from the frame count alone: -90 + 10 x 0.5 = -85, and 3 - 100 x
    // 0.001 = 2.9. Two hundred frames would pass 0, so that swing ends at its stop.
    const struct {
        int mode;
        float dt;
        int frames;
        float after; // a swinging door's angle, a sliding door's z
    } cases[] = {
        {0, 0.01f, 10, -85},   {0, 0.025f, 30, -75},   {0, 0.01f, 200, 0},
        {1, 0.01f, 10, 2.99f}, {1, 0.025f, 100, 2.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", dt " + std::to_string(c.dt) + ", " +
                     std::to_string(c.frames) + " frames");
        // Clears the previous case's door and player, so the player made below is again the first
        // in its list.
        w.world().RemoveAll();
        auto& door = Make<objects::DoorObj>("DoorObj", KindEnemy, {0, 0, 3});
        auto record = std::make_unique<objects::DoorRecord>();
        record->mode = c.mode;
        record->restPosition = {0, 0, 3};
        objects::DoorRecord* r = record.get();
        door.kindRecord = std::move(record);
        Make("Player", KindPlayer, {1, 0, 3}).opensDoors = true;
        for (int i = 0; i < c.frames; ++i) {
            Step(door, 0, c.dt);
        }
        EXPECT_NEAR(c.mode == 0 ? r->angle : door.position.z, c.after, 1e-4f) << "a frame moves 0.5 or 0.001";
    }
}

// A thousand frames of 0.001 would carry the door a whole unit, so ending near 0.5 shows that it
// stops by itself. The hinge chooses the direction: 0 slides toward -z, 1 toward +z.
TEST_F(ObjectRules, SlidingDoorsTravelHalfAUnitAlongZAndBack) {
    for (int hinge : {0, 1}) {
        SCOPED_TRACE("hinge " + std::to_string(hinge));
        w.world().RemoveAll();
        auto& door = Make<objects::DoorObj>("DoorObj", KindEnemy, {0, 0, 3});
        auto record = std::make_unique<objects::DoorRecord>();
        record->mode = 1;
        record->hinge = hinge;
        record->restPosition = {0, 0, 3};
        door.kindRecord = std::move(record);
        objects::GameObject& player = Make("Player", KindPlayer, {1, 0, 3});
        player.opensDoors = true;
        const float away = hinge == 0 ? -1.0f : 1.0f; // the direction the door opens in
        for (int i = 0; i < 1000; ++i) {
            Step(door, 0, 0.04f);
        }
        const float opened = (door.position.z - 3) * away;
        // The door comes to rest a little past its limit instead of being set back onto it, hence
        // a narrow band beyond 0.5 here and one just below 0 after closing.
        EXPECT_GT(opened, 0.5f);
        EXPECT_LT(opened, 0.503f);
        player.position = {10, 0, 3};
        for (int i = 0; i < 1000; ++i) {
            Step(door, 0, 0.04f);
        }
        const float closed = (door.position.z - 3) * away;
        EXPECT_LT(closed, 0.0f);
        EXPECT_GT(closed, -0.003f);
    }
}

// The player is one unit away and opens doors, so a door with a record would start moving. Without
// one, the update must leave both rotation and position as they were.
TEST_F(ObjectRules, ADoorWithoutItsRecordStaysPut) {
    Make("Player", KindPlayer, {0, 0, 0}).opensDoors = true;
    auto& door = Make<objects::DoorObj>("DoorObj", KindEnemy, {0, 0, 1});
    Step(door, 0, 0.04f);
    EXPECT_EQ(door.rotation, Matrix::Identity());
    EXPECT_EQ(door.position, (Vec3{0, 0, 1}));
}

} // namespace
