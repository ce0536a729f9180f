// The rigid-body step of the bombs on hand-made bodies and polygons; expected numbers are
// worked out by hand in the comments (mass 10, inverse mass 0.1, inverse inertia 1.2).
#include "BoxCorners.h"
#include "ExpectVec.h"
#include "LevelPolygons.h"

#include "objects/GameObject.h"
#include "objects/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using objects::LevelPolygon;
using objects::PhysicsWorld;
using objects::RigidState;
using platform::Vec3;

using testing_support::ExpectVec;

// A box of half-size h about the position, with the default body of every object.
class Block : public objects::GameObject {
  public:
    Block(Vec3 at, float h) : GameObject(0) {
        position = at;
        auto& box = body.box;
        box.min = {-h, -h, -h};
        box.max = {h, h, h};
        box.corners = testing_support::BoxCorners({h, h, h});
        box.axes = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        box.halfExtents = {h, h, h};
    }
    void Update(objects::PlayFrame&) override {}
    RigidState& State(int index) { return body.states[index]; }
};

using testing_support::TestFloor;

struct Bodies {
    objects::ObjectList list;
    Block& Add(Vec3 at, float h) {
        list.push_back(std::make_unique<Block>(at, h));
        return static_cast<Block&>(*list.back());
    }
};

TEST(PhysicsWorld, ZeroStepOnlyTakesThePlacements) {
    PhysicsWorld world;
    Bodies b;
    Block& block = b.Add({1, 2, 3}, 0.5f);
    block.rotation = platform::MatrixRotationY(1);
    block.State(0).velocity = {5, 0, 0};
    world.Step({}, b.list, 0);
    EXPECT_EQ(block.State(0).position, (Vec3{1, 2, 3}));
    EXPECT_EQ(block.State(0).orientation, platform::MatrixRotationY(1));
    EXPECT_EQ(block.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(world.SourceIndex(), 0);
    EXPECT_EQ(world.TargetIndex(), 1);
}

TEST(PhysicsWorld, FreeFlightFallsAlongUpWithDampingAndSwapsTheStates) {
    PhysicsWorld world;
    Bodies b;
    Block& block = b.Add({0, 10, 0}, 0.5f);
    block.State(0).velocity = {1, 0, 0};
    // Position moves with the old velocity: (0.5, 10, 0). Velocity gains 0.5 x 0.1 x force, the
    // force 10 x (0, -9.8, 0) - 0.04 x (1, 0, 0): (1 - 0.002, -4.9, 0).
    world.Step({}, b.list, 0.5f);
    ExpectVec(block.position, {0.5f, 10, 0});
    ExpectVec(block.State(1).velocity, {0.998f, -4.9f, 0});
    EXPECT_EQ(world.SourceIndex(), 1);
    EXPECT_EQ(world.TargetIndex(), 0);
    // The next step starts from state 1: position += 0.5 x (0.998, -4.9, 0); velocity y
    // -4.9 - 0.5 x (9.8 + 0.004 x -4.9) = -9.7902.
    world.Step({}, b.list, 0.5f);
    ExpectVec(block.position, {0.999f, 7.55f, 0});
    ExpectVec(block.State(0).velocity, {0.998f - 0.5f * 0.004f * 0.998f, -9.7902f, 0});
}

TEST(PhysicsWorld, ABombWhoseUpTurnedFallsAlongTheNewUp) {
    PhysicsWorld world;
    Bodies b;
    Block& block = b.Add({0, 0, 0}, 0.5f);
    block.body.up = {1, 0, 0};
    world.Step({}, b.list, 0.5f);
    ExpectVec(block.State(1).velocity, {-4.9f, 0, 0});
}

TEST(PhysicsWorld, WorldBoxFollowsScaleAndOrientation) {
    Block block({1, 0, 0}, 0.5f);
    block.scale = {2, 2, 2};
    RigidState& t = block.State(1);
    t.position = {1, 0, 0};
    // A quarter turn about y takes a row vector (x, y, z) to (z, y, -x): mesh x goes to -z.
    t.orientation = platform::MatrixRotationY(platform::Pi / 2);
    PhysicsWorld::UpdateWorldBox(block, t);
    // Corner 4 is (+h, -h, -h): scaled (1, -1, -1), turned (-1, -1, -1), moved (0, -1, -1).
    ExpectVec(t.worldBox.corners[4], {0, -1, -1});
    ExpectVec(t.worldBox.axes[0], {0, 0, -1});
    ExpectVec(t.worldBox.halfExtents, {1, 1, 1});
}

TEST(PhysicsWorld, ACornerRestingOnAPolygonWithoutSpeedIsNoContact) {
    Block block({0, 0.5f, 0}, 0.5f);
    RigidState& t = block.State(1);
    t.position = block.position;
    t.orientation = platform::Matrix::Identity();
    PhysicsWorld::UpdateWorldBox(block, t);
    Vec3 corner;
    EXPECT_FALSE(PhysicsWorld::CornerTest(t, TestFloor(), corner));
    t.velocity = {0, -0.01f, 0};
    ASSERT_TRUE(PhysicsWorld::CornerTest(t, TestFloor(), corner));
    EXPECT_EQ(corner.y, 0) << "a bottom corner";
    // Moving away from the floor is no contact either.
    t.velocity = {0, 1, 0};
    EXPECT_FALSE(PhysicsWorld::CornerTest(t, TestFloor(), corner));
}

TEST(PhysicsWorld, ImpulseAlongTheLeverArmReversesTheNormalSpeedByRestitution) {
    Block block({0, 1, 0}, 0.5f);
    RigidState& t = block.State(1);
    t.position = {0, 1, 0};
    t.velocity = {0, -2, 0};
    t.inverseWorldInertia = block.body.inverseInertia;
    // r = (0, -1, 0) is along n: r x n = 0, j = 1.3 x 2 / 0.1 = 26, v.y = -2 + 2.6.
    PhysicsWorld::Resolve(block, t, {0, 1, 0}, {0, 0, 0});
    ExpectVec(t.velocity, {0, 0.6f, 0});
    ExpectVec(t.angularVelocity, {0, 0, 0});
}

TEST(PhysicsWorld, ImpulseAcrossTheLeverArmIsSmallerAndStartsASpin) {
    Block block({0, 1, 0}, 0.5f);
    RigidState& t = block.State(1);
    t.position = {0, 1, 0};
    t.velocity = {0, -2, 0};
    t.inverseWorldInertia = block.body.inverseInertia;
    // r = (1, -1, 0); r x n = (0, 0, 1); w = (0, 0, 1.2); k = w x r = (1.2, 1.2, 0); n.k = 1.2;
    // j = 1.3 x 2 / (1.2 + 0.1) = 2; v.y = -2 + 0.2; L = r x (0, 2, 0) = (0, 0, 2); spin 2.4.
    PhysicsWorld::Resolve(block, t, {0, 1, 0}, {1, 0, 0});
    ExpectVec(t.velocity, {0, -1.8f, 0});
    ExpectVec(t.angularMomentum, {0, 0, 2});
    ExpectVec(t.angularVelocity, {0, 0, 2.4f});
}

TEST(PhysicsWorld, ADroppedBombBouncesOffTheFloorAndNeverFallsThrough) {
    PhysicsWorld world;
    Bodies b;
    Block& block = b.Add({0, 1.5f, 0}, 0.5f);
    const std::vector<LevelPolygon> level{TestFloor()};
    float lowest = 10, highestAfterBounce = 0;
    bool bounced = false;
    for (int frame = 0; frame < 240; ++frame) {
        world.Step(level, b.list, 1.0f / 60);
        lowest = std::min(lowest, block.position.y);
        const float vy = block.body.states[world.SourceIndex()].velocity.y;
        bounced = bounced || vy > 0;
        if (bounced) {
            highestAfterBounce = std::max(highestAfterBounce, block.position.y);
        }
    }
    EXPECT_TRUE(bounced);
    // One frame at the impact speed of about 4.4 sinks a corner by less than 0.08.
    EXPECT_GT(lowest, 0.4f);
    // A drop of 1.0 onto the floor comes back up at most 0.3 squared of it, 0.09, above where the
    // box rests (its centre 0.5 up); the contacts answered one corner after another lose a little
    // more (0.038 here).
    EXPECT_GT(highestAfterBounce, 0.5f + 0.01f) << "it rose again";
    EXPECT_LT(highestAfterBounce, 0.5f + 0.09f) << "restitution 0.3 keeps 0.09 of the drop's height";
}

// Boxes of half-size 0.3 side by side, their bottoms 0.03 into the floor after the step and
// still sinking: each needs its bottom corners answered.
int BodiesLeftSinking(int count) {
    PhysicsWorld world;
    Bodies b;
    for (int i = 0; i < count; ++i) {
        Block& block =
            b.Add({static_cast<float>(i % 10) - 4.6f, 0.28f, static_cast<float>(i / 10) - 4.6f}, 0.3f);
        block.State(0).velocity = {0, -1, 0};
    }
    const std::vector<LevelPolygon> level{TestFloor()};
    world.Step(level, b.list, 0.01f);
    int sinking = 0;
    for (auto& o : b.list) {
        const RigidState& t = o->body.states[world.SourceIndex()];
        for (const Vec3& corner : t.worldBox.corners) {
            const Vec3 vp = t.velocity + platform::Cross(t.angularVelocity, corner - t.position);
            if (corner.y < 0 && vp.y < 0) {
                ++sinking;
                break;
            }
        }
    }
    // A body left sinking is a contact the step found and did not answer. (After its hundredth
    // impulse the step does not look again, so with every contact answered by exactly a hundred
    // the state still tells of the last one found.)
    if (sinking > 0) {
        EXPECT_EQ(world.ContactState(), 1);
    }
    return sinking;
}

// Each box needs five impulses (its four bottom corners, the first answered again), so the
// hundred a step holds answer twenty boxes, and the twenty-first is the first left sinking.
TEST(PhysicsWorld, AtMostAHundredContactsAreAnsweredInAStep) {
    EXPECT_EQ(BodiesLeftSinking(20), 0) << "twenty bodies are all answered";
    EXPECT_EQ(BodiesLeftSinking(21), 1) << "the twenty-first is left out";
}

TEST(PhysicsWorld, ABodyOfClassTwoIsSimulatedButKeepsItsPlacement) {
    PhysicsWorld world;
    Bodies b;
    Block& block = b.Add({0, 5, 0}, 0.5f);
    block.collisionClass = 2;
    world.Step({}, b.list, 0.5f);
    EXPECT_EQ(block.position, (Vec3{0, 5, 0}));
    ExpectVec(block.State(1).velocity, {0, -4.9f, 0});
}

} // namespace

namespace {

struct BombThrow {
    Vec3 direction;
    float speed;
};

class FastBomb : public ::testing::TestWithParam<BombThrow> {};

// However fast a bomb flies at a wall thinner than its step, it bounces off and stays in the
// room: its centre never passes a surface.
TEST_P(FastBomb, StaysInTheRoom) {
    const auto level = testing_support::ClosedRoom({-8, 0, -8}, {8, 4, 8}, 0.25f);
    PhysicsWorld world;
    Bodies b;
    Block& bomb = b.Add({0, 2, 0}, 0.1f);
    const Vec3 v = GetParam().speed * platform::Normalize(GetParam().direction);
    bomb.State(0).velocity = bomb.State(1).velocity = v;
    for (int frame = 0; frame < 50; ++frame) {
        world.Step(level, b.list, 0.04f);
        const Vec3& p = bomb.position;
        ASSERT_TRUE(p.x > -8 && p.x < 8 && p.y > 0 && p.y < 4 && p.z > -8 && p.z < 8)
            << "frame " << frame << " at " << p.x << " " << p.y << " " << p.z;
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsWorld, FastBomb,
                         ::testing::Values(BombThrow{{1, 0, 0}, 10}, BombThrow{{1, 0, 0}, 40},
                                           BombThrow{{0, 0, -1}, 100}, BombThrow{{0, 1, 0}, 40},
                                           BombThrow{{0, -1, 0}, 100}, BombThrow{{-1, 0.2f, 0.7f}, 250}));

} // namespace
