// The ray and contact queries on hand-made polygons and objects; every expected value is
// worked out by hand in the comments.
#include "BoxCorners.h"
#include "ExpectVec.h"
#include "LevelPolygons.h"

#include "objects/Collision.h"
#include "objects/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using objects::LevelPolygon;
using platform::Vec3;

using testing_support::ExpectVec;

using testing_support::PolygonOf;
using testing_support::TestFloor;

// A ball of a given radius, or a unit box about the position for the contact pass.
class Thing : public objects::GameObject {
  public:
    Thing(Vec3 at, float radius) : GameObject(0) {
        position = at;
        body.radius = radius;
        body.box.min = {-0.5f, -0.5f, -0.5f};
        body.box.max = {0.5f, 0.5f, 0.5f};
        body.box.corners = testing_support::BoxCorners({0.5f, 0.5f, 0.5f});
        health = 100;
        body.mass = 100;
    }
    void Update(objects::PlayFrame&) override {}
};

struct SphereCase {
    const char* what;
    Vec3 origin, direction, centre;
    float radius;
    bool hit;
    float t;
};

class RaySphereCases : public ::testing::TestWithParam<SphereCase> {};

TEST_P(RaySphereCases, HitAndDistance) {
    const SphereCase& c = GetParam();
    float t = -99;
    EXPECT_EQ(objects::RaySphere(c.origin, c.direction, c.centre, c.radius, &t), c.hit) << c.what;
    if (c.hit) {
        EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
    } else {
        EXPECT_EQ(t, -99) << c.what << ": a miss stores nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Collision, RaySphereCases,
                         ::testing::Values(
                             // 5 to the centre, less the radius 1.
                             SphereCase{"ahead", {0, 0, -5}, {0, 0, 1}, {0, 0, 0}, 1, true, 4},
                             // t counts lengths of the direction: 4 units are two lengths of 2.
                             SphereCase{"long direction", {0, 0, -5}, {0, 0, 2}, {0, 0, 0}, 1, true, 2},
                             // From the centre the near root is -2: the far one, 2, is the answer.
                             SphereCase{"from inside", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 2, true, 2},
                             // The line meets the sphere, but only behind the origin.
                             SphereCase{"behind", {0, 0, 5}, {0, 0, 1}, {0, 0, 0}, 1, false, 0},
                             // Passing 2 above a sphere of radius 1.
                             SphereCase{"beside", {0, 2, -5}, {0, 0, 1}, {0, 0, 0}, 1, false, 0}),
                         [](const auto& info) { return std::to_string(info.index); });

struct TriangleCase {
    const char* what;
    Vec3 origin;
    const float* maxT;
    bool hit;
    float t; // always stored
};

const float two = 2.0f;

class RayTriangleCases : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(RayTriangleCases, HitAndStoredDistance) {
    // The triangle (0,0,0), (1,0,0), (0,1,0) in the plane z = 0; the ray goes along +z.
    const TriangleCase& c = GetParam();
    float t = -99;
    const bool hit =
        objects::RayTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, nullptr, c.origin, {0, 0, 1}, c.maxT, &t);
    EXPECT_EQ(hit, c.hit) << c.what;
    EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Collision, RayTriangleCases,
    ::testing::Values(TriangleCase{"inside, half a unit ahead", {0.25f, 0.25f, -0.5f}, nullptr, true, 0.5f},
                      TriangleCase{
                          "beyond the default limit of 1", {0.25f, 0.25f, -1.5f}, nullptr, false, 1.5f},
                      TriangleCase{"within a given limit of 2", {0.25f, 0.25f, -1.5f}, &two, true, 1.5f},
                      TriangleCase{"exactly at the limit", {0.25f, 0.25f, -2}, &two, true, 2},
                      TriangleCase{"starting on the plane", {0.25f, 0.25f, 0}, nullptr, true, 0},
                      TriangleCase{"behind the origin", {0.25f, 0.25f, 0.5f}, nullptr, false, -0.5f},
                      // u = 0: the edge from the first corner to the third.
                      TriangleCase{"on the edge a-c", {0, 0.5f, -0.5f}, nullptr, false, 0.5f},
                      // v = 0: the edge from the first corner to the second.
                      TriangleCase{"on the edge a-b", {0.5f, 0, -0.5f}, nullptr, false, 0.5f},
                      // u + v = 1 is inside.
                      TriangleCase{"on the edge b-c", {0.5f, 0.5f, -0.5f}, nullptr, true, 0.5f},
                      TriangleCase{"outside", {0.75f, 0.75f, -0.5f}, nullptr, false, 0.5f}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Collision, RayTriangleUsesTheGivenNormalOfAnyLength) {
    const Vec3 normal{0, 0, -7};
    float t = 0;
    EXPECT_TRUE(objects::RayTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &normal, {0.25f, 0.25f, -0.5f},
                                     {0, 0, 1}, nullptr, &t));
    EXPECT_FLOAT_EQ(t, 0.5f);
}

// A slope through the origin: 0.8 y - 0.6 z = 0, facing up and back.
LevelPolygon Slope() {
    return PolygonOf({{-1, -0.75f, -1}, {1, -0.75f, -1}, {1, 0.75f, 1}, {-1, 0.75f, 1}}, {0, 0.8f, -0.6f}, 0);
}

TEST(Collision, RayLevelNormalIsTheNearestPolygonEnteredFromItsFront) {
    // Listed far floor last: the slope, 1 below the origin, is nearer than the floor at -2.
    const std::vector<LevelPolygon> level{Slope(), TestFloor(-2)};
    // Off the fan's diagonal x = z, where the strict edge test would let the ray through.
    ExpectVec(objects::RayLevelNormal(level, {0.3f, 1, 0.1f}, {0, -1, 0}), {0, 0.8f, -0.6f});
    const std::vector<LevelPolygon> reversed{TestFloor(-2), Slope()};
    ExpectVec(objects::RayLevelNormal(reversed, {0.3f, 1, 0.1f}, {0, -5, 0}), {0, 0.8f, -0.6f});
}

TEST(Collision, RayLevelNormalSkipsBacksAndFarPolygons) {
    const std::vector<LevelPolygon> floor{TestFloor()};
    ExpectVec(objects::RayLevelNormal(floor, {0, -1, 0}, {0, 1, 0}), {0, 0, 0});
    ExpectVec(objects::RayLevelNormal(floor, {0, 150, 0}, {0, -1, 0}), {0, 0, 0});
    ExpectVec(objects::RayLevelNormal(floor, {0, 99, 0}, {0, -1, 0}), {0, 1, 0});
    // The stored normal need not be unit length.
    std::vector<LevelPolygon> long_normal{TestFloor()};
    long_normal[0].plane = {0, 4, 0, 0};
    ExpectVec(objects::RayLevelNormal(long_normal, {0, 1, 0}, {0, -1, 0}), {0, 1, 0});
    ExpectVec(objects::RayLevelNormal({}, {0, 1, 0}, {0, -1, 0}), {0, 0, 0});
}

TEST(Collision, BeamEndsJustOnTheSideItCameFrom) {
    const std::vector<LevelPolygon> floor{TestFloor()};
    // From above with a direction of length 2: the floor is met at t = 0.5, at the origin.
    ExpectVec(objects::BeamEndPoint(floor, {0, -2, 0}, {0, 1, 0}), {0, 0.01f, 0});
    // From below the back is met just the same; the point lies below.
    ExpectVec(objects::BeamEndPoint(floor, {0, 1, 0}, {0.5f, -1, 0.5f}), {0.5f, -0.01f, 0.5f});
    // The nearest of two floors, whatever their order.
    const std::vector<LevelPolygon> two_floors{TestFloor(-3), TestFloor(-1)};
    ExpectVec(objects::BeamEndPoint(two_floors, {0, -1, 0}, {0, 1, 0}), {0, -0.99f, 0});
}

TEST(Collision, BeamThatMeetsNothingEndsAMillionDirectionsAway) {
    const std::vector<LevelPolygon> floor{TestFloor()};
    // Along the floor, away from it, and through an empty level.
    ExpectVec(objects::BeamEndPoint(floor, {1, 0, 0}, {0, 1, 0}), {1000000, 1, 0}, 1);
    ExpectVec(objects::BeamEndPoint(floor, {0, 1, 0}, {0, 1, 0}), {0, 1000001, 0}, 1);
    ExpectVec(objects::BeamEndPoint({}, {0, 0, 2}, {1, 2, 3}), {1, 2, 2000003}, 1);
}

TEST(Collision, PickFindsTheNearestCandidateOrBombBehindAnything) {
    objects::ObjectList enemies, bombs;
    enemies.push_back(std::make_unique<Thing>(Vec3{0, 0, 10}, 1));
    enemies.push_back(std::make_unique<Thing>(Vec3{0, 0, 5}, 1));
    enemies.push_back(std::make_unique<Thing>(Vec3{3, 0, 2}, 1)); // off the line
    float t = -1;
    EXPECT_EQ(objects::PickObject(enemies, bombs, nullptr, {0, 0, 1}, {0, 0, 0}, &t), enemies[1].get());
    EXPECT_FLOAT_EQ(t, 4);
    // The skipped object is passed over; the next one along is hit.
    EXPECT_EQ(objects::PickObject(enemies, bombs, enemies[1].get(), {0, 0, 1}, {0, 0, 0}, &t),
              enemies[0].get());
    EXPECT_FLOAT_EQ(t, 9);
    // A bomb nearer than every candidate wins, even when it is the skipped object.
    bombs.push_back(std::make_unique<Thing>(Vec3{0, 0, 3}, 0.5f));
    EXPECT_EQ(objects::PickObject(enemies, bombs, bombs[0].get(), {0, 0, 1}, {0, 0, 0}, &t), bombs[0].get());
    EXPECT_FLOAT_EQ(t, 2.5f);
    EXPECT_EQ(objects::PickObject(enemies, bombs, nullptr, {0, 0, -1}, {0, 0, 0}, &t), nullptr);
    // scale.x widens the sphere: a radius of 1 scaled by 4 reaches the line from x = 3, first
    // at 8 - sqrt(16 - 9) = 5.35425.
    objects::ObjectList wide;
    wide.push_back(std::make_unique<Thing>(Vec3{3, 0, 8}, 1));
    EXPECT_EQ(objects::PickObject(wide, {}, nullptr, {0, 0, 1}, {0, 0, 0}, &t), nullptr);
    wide[0]->scale = {4, 1, 1};
    EXPECT_EQ(objects::PickObject(wide, {}, nullptr, {0, 0, 1}, {0, 0, 0}, &t), wide[0].get());
    EXPECT_NEAR(t, 5.35425f, 1e-4f);
}

// The contact pass on a unit box whose bottom sits `height` above (negative: into) the floor.
struct Contact {
    Thing player;
    explicit Contact(float height) : player(Vec3{0, 0.5f + height, 0}, 1) {
        player.body.force = {0, -9.8f * 100, 0};
    }
};

TEST(Collision, ContactHoldsAPlayerStandingWithinTheSkin) {
    Contact c(0.1f);
    const std::vector<LevelPolygon> level{TestFloor()};
    objects::LevelContactPass(level, c.player);
    ExpectVec(c.player.body.force, {0, 0, 0}, 1e-3f);
    EXPECT_TRUE(c.player.body.onGround);
    ExpectVec(c.player.position, {0, 0.6f, 0});
    EXPECT_EQ(c.player.health, 100);
}

TEST(Collision, ContactLeavesAPlayerAboveTheSkinAlone) {
    Contact c(0.2f);
    const std::vector<LevelPolygon> level{TestFloor()};
    objects::LevelContactPass(level, c.player);
    ExpectVec(c.player.body.force, {0, -980, 0}, 1e-3f);
    EXPECT_FALSE(c.player.body.onGround);
}

TEST(Collision, ContactPushesABoxThatSankInOutByItsDepthLessTheMargin) {
    // Bottom 0.4 into the floor, shifted by the skin 0.13: the edge meets the floor 0.53 up
    // from its lower end, and the box rises by 0.53 - 0.075 = 0.455.
    Contact c(-0.4f);
    const std::vector<LevelPolygon> level{TestFloor()};
    objects::LevelContactPass(level, c.player);
    ExpectVec(c.player.position, {0, 0.1f + 0.455f, 0});
    EXPECT_TRUE(c.player.body.onGround);
}

struct LandingCase {
    const char* what;
    Vec3 velocity;
    Vec3 normal; // of the surface landed on
    float health;
};

class Landing : public ::testing::TestWithParam<LandingCase> {};

TEST_P(Landing, HurtsOnlyOnASurfaceFacingUpAndFasterThanNine) {
    const LandingCase& lc = GetParam();
    Contact c(0.05f);
    c.player.body.velocity = lc.velocity;
    const Vec3& n = lc.normal;
    // A big square through the origin in the surface's plane.
    const Vec3 a = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 s = platform::Normalize(platform::Cross(n, a)) * 20,
               t = platform::Normalize(platform::Cross(n, s)) * 20;
    const Vec3 shift{0.31f, 0, 0.17f}; // keeps the fan's diagonal off the box's corners
    const std::vector<LevelPolygon> level{
        PolygonOf({shift - s - t, shift - s + t, shift + s + t, shift + s - t}, n, -platform::Dot(n, shift))};
    objects::LevelContactPass(level, c.player);
    EXPECT_FLOAT_EQ(c.player.health, lc.health) << lc.what;
    EXPECT_NEAR(platform::Dot(c.player.body.velocity, n), 0, 1e-4f)
        << lc.what << ": no speed into the surface";
}

INSTANTIATE_TEST_SUITE_P(Collision, Landing,
                         ::testing::Values(
                             // floor((12 - 9) x 10) = 30.
                             LandingCase{"straight down at 12", {0, -12, 0}, {0, 1, 0}, 70},
                             // The whole speed counts: |(5, -12, 0)| = 13, floor(4 x 10) = 40.
                             LandingCase{"down at 12 and sideways at 5", {5, -12, 0}, {0, 1, 0}, 60},
                             LandingCase{"down at 9", {0, -9, 0}, {0, 1, 0}, 100},
                             // A slope's normal is not exactly up: no damage at any speed.
                             LandingCase{"onto a slope at 12", {0, -12, 0}, {0, 0.8f, 0.6f}, 100}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Collision, ContactSkipsARunOfPolygonsWithTheNormalJustTouched) {
    Contact c(0.1f);
    // A wall the box does not touch breaks the run; the third floor counts again. Each counted
    // floor adds 980 up: -980 + 980 (first) + 0 (second, skipped) + 980 (fourth).
    const LevelPolygon wall = PolygonOf({{9, 0, -1}, {9, 2, -1}, {9, 2, 1}, {9, 0, 1}}, {-1, 0, 0}, 9);
    const std::vector<LevelPolygon> level{TestFloor(), TestFloor(), wall, TestFloor()};
    objects::LevelContactPass(level, c.player);
    ExpectVec(c.player.body.force, {0, 980, 0}, 1e-2f);
}

TEST(Collision, ContactOnAnEmptyLevelChangesNothing) {
    Contact c(-0.4f);
    c.player.body.velocity = {0, -20, 0};
    objects::LevelContactPass({}, c.player);
    ExpectVec(c.player.position, {0, 0.1f, 0});
    ExpectVec(c.player.body.velocity, {0, -20, 0});
    EXPECT_EQ(c.player.health, 100);
    EXPECT_FALSE(c.player.body.onGround);
}

} // namespace
