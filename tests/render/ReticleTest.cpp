// The aim reticle: where the line of sight meets the level, an enemy or a bomb, which way the
// square faces there, and how the part draws and spins in a World with a level.
#include "CmfBuilder.h"
#include "DataMod/Level.h"
#include "ExpectVec.h"
#include "LevelPolygons.h"
#include "ProbeObject.h"
#include "ScratchFolder.h"

#include "objects/LevelPolygon.h"
#include "objects/World.h"
#include "platform/NullDevice.h"
#include "render/Reticle.h"
#include "render/ReticlePlacement.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using objects::LevelPolygon;
using objects::ObjectList;
using platform::Vec3;

using testing_support::ExpectVec;
using testing_support::PolygonOf;

// A 10 x 10 wall across z = at, its stored normal facing -z (towards an eye at the origin).
LevelPolygon WallAt(float at) {
    return PolygonOf({{-5, -5, at}, {-5, 5, at}, {5, 5, at}, {5, -5, at}}, {0, 0, -1}, at);
}

// A sphere of radius scale.x x body radius 1 (the scale tells the radius apart from the body's).
std::unique_ptr<objects::GameObject> Ball(Vec3 at, float radius) {
    auto o = std::make_unique<testing_support::ProbeObject>(0);
    o->position = at;
    o->body.radius = 0.5f;
    o->scale = {2 * radius, 1, 1};
    return o;
}

const ObjectList none;

TEST(ReticlePlacement, AWallTenUnitsAheadTakesTheSquareJustInFrontOfIt) {
    const std::vector<LevelPolygon> level{WallAt(10)};
    const render::ReticlePlacement p = render::PlaceReticle(level, none, none, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(p.hit);
    EXPECT_FLOAT_EQ(p.distance, 10);
    ExpectVec(p.position, {0, 0, 9.99f});
    ExpectVec(p.normal, {0, 0, -1});
}

TEST(ReticlePlacement, TheNearerOfTwoWallsWinsWhateverTheirOrder) {
    for (const auto& level : {std::vector<LevelPolygon>{WallAt(10), WallAt(4)},
                              std::vector<LevelPolygon>{WallAt(4), WallAt(10)}}) {
        const render::ReticlePlacement p = render::PlaceReticle(level, none, none, {0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(p.hit);
        EXPECT_FLOAT_EQ(p.distance, 4);
    }
}

TEST(ReticlePlacement, ARayAlongAPlaneOrNearlySoNeverHitsIt) {
    // The floor-like polygon x = 0, reaching from z = 5 to 15; rays with slope k in x per unit
    // of z start k x 10 to its left, so each crosses the plane at z = 10, inside the polygon.
    const std::vector<LevelPolygon> level{
        PolygonOf({{0, -5, 5}, {0, 5, 5}, {0, 5, 15}, {0, -5, 15}}, {1, 0, 0}, 0)};
    const struct {
        float slope;
        bool hit;
    } cases[] = {{0, false}, {0.0009f, false}, {-0.0009f, false}, {0.0011f, true}, {-0.0011f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("slope " + std::to_string(c.slope));
        const Vec3 eye{-c.slope * 10, 0, 0};
        const render::ReticlePlacement p = render::PlaceReticle(level, none, none, eye, {c.slope, 0, 1});
        EXPECT_EQ(p.hit, c.hit);
    }
}

TEST(ReticlePlacement, TheSharedEdgeOfTwoFanTrianglesIsHitAndTheSquareFacesTheViewer) {
    // Stored with its normal away from the eye: the square is turned to face it all the same.
    const std::vector<LevelPolygon> level{
        PolygonOf({{-1, -1, 5}, {-1, 1, 5}, {1, 1, 5}, {1, -1, 5}}, {0, 0, 1}, -5)};
    const struct {
        Vec3 aim;
        bool hit;
    } cases[] = {
        {{0, 0, 1}, true},        // on the diagonal from the first corner
        {{0.1f, 0.1f, 1}, true},  // further along it
        {{0.19f, 0.2f, 1}, true}, // in the first triangle
        {{0.2f, 0.19f, 1}, true}, // in the second
        {{0.21f, 0, 1}, false},   // beyond the right edge
        {{0, -0.21f, 1}, false},  // below the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("aim " + std::to_string(c.aim.x) + " " + std::to_string(c.aim.y));
        const render::ReticlePlacement p = render::PlaceReticle(level, none, none, {0, 0, 0}, c.aim);
        ASSERT_EQ(p.hit, c.hit);
        if (c.hit) {
            ExpectVec(p.normal, {0, 0, -1});
            EXPECT_FLOAT_EQ(p.position.z, 4.99f);
        }
    }
}

TEST(ReticlePlacement, EnemiesAndBombsInFrontOfAWallTakeTheSquare) {
    const std::vector<LevelPolygon> level{WallAt(10)};
    ObjectList enemies, bombs;
    enemies.push_back(Ball({0, 0, 6}, 1));
    const render::ReticlePlacement onEnemy = render::PlaceReticle(level, enemies, none, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(onEnemy.hit);
    EXPECT_FLOAT_EQ(onEnemy.distance, 5) << "the near side of a sphere of radius scale.x x body radius";
    ExpectVec(onEnemy.position, {0, 0, 4.99f});
    ExpectVec(onEnemy.normal, {0, 0, -1});

    bombs.push_back(Ball({0, 0, 3}, 0.5f));
    const render::ReticlePlacement onBomb = render::PlaceReticle(level, enemies, bombs, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(onBomb.hit);
    EXPECT_FLOAT_EQ(onBomb.distance, 2.5f) << "the bomb is nearer than the enemy";

    // Off to the side the sphere's surface faces sideways too.
    enemies.front()->position = {0.6f, 0, 6};
    const render::ReticlePlacement grazing = render::PlaceReticle(level, enemies, none, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(grazing.hit);
    ExpectVec(grazing.normal, {-0.6f, 0, -0.8f});
}

TEST(ReticlePlacement, ABombThatHoldsTheEyeOrLiesBehindItIsNotHit) {
    const std::vector<LevelPolygon> level{WallAt(10)};
    for (const Vec3& at : {Vec3{0, 0, 0.5f}, Vec3{0, 0, -3}}) {
        ObjectList bombs;
        bombs.push_back(Ball(at, 1));
        const render::ReticlePlacement p = render::PlaceReticle(level, none, bombs, {0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(p.hit);
        EXPECT_FLOAT_EQ(p.distance, 10) << "the wall, not the far side of the bomb";
    }
}

TEST(ReticlePlacement, TheSquareTurnsToFaceOutOfTheSurface) {
    const struct {
        Vec3 normal;
        Vec3 front;  // where the square's front (0, 0, -1) ends up
        Vec3 corner; // where its corner (0.1, 0.1, 0) goes, unspun, about the position
    } cases[] = {
        {{0, 0, -1}, {0, 0, -1}, {0.1f, 0.1f, 0}},        // unrotated
        {{0, 0, 1}, {0, 0, 1}, {-0.1f, 0.1f, 0}},         // a half turn about y
        {{0.3f, 0, 0.954f}, {0, 0, 1}, {-0.1f, 0.1f, 0}}, // near (0, 0, 1): the same half turn
        {{1, 0, 0}, {1, 0, 0}, {0, 0.1f, 0.1f}},          // quarter turns
        {{0, 1, 0}, {0, 1, 0}, {0.1f, 0, 0.1f}},
    };
    const Vec3 at{3, 4, 5};
    for (const auto& c : cases) {
        SCOPED_TRACE("normal " + std::to_string(c.normal.x) + " " + std::to_string(c.normal.y) + " " +
                     std::to_string(c.normal.z));
        render::ReticlePlacement p;
        p.hit = true;
        p.position = at;
        p.normal = platform::Normalize(c.normal);
        const platform::Matrix m = render::ReticleMatrix(p, 0);
        ExpectVec(platform::TransformCoord({0, 0, 0}, m), at);
        ExpectVec(platform::TransformNormal({0, 0, -1}, m), c.front);
        ExpectVec(platform::TransformCoord({0.1f, 0.1f, 0}, m) - at, c.corner);
    }
}

TEST(ReticlePlacement, TheSpinTurnsTheSquareAboutItsOwnCentre) {
    render::ReticlePlacement p;
    p.hit = true;
    p.position = {1, 2, 3};
    p.normal = {0, 0, -1};
    const platform::Matrix m = render::ReticleMatrix(p, platform::Pi / 2);
    ExpectVec(platform::TransformCoord({0, 0, 0}, m), {1, 2, 3});
    ExpectVec(platform::TransformCoord({0.1f, 0, 0}, m), {1, 2.1f, 3});
}

// The part in a World whose level is one wall 10 units ahead of the camera.
class ReticleInAWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::CmfBuilder b;
        testing_support::CmfPolygon wall;
        wall.plane = {0, 0, -1, 10};
        // In map units (x, z, y) x 128: the world's (x, y, z) = (map x, map z, map y) / 128.
        for (auto [x, y] : {std::pair{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}) {
            wall.vertices.push_back({x * 128.0f, 10 * 128.0f, y * 128.0f, 0, 0});
        }
        b.entities = {testing_support::CmfBuilder::World({wall})};
        b.Write(folder / "wall.cmf");
        level = std::make_unique<datamod::Level>((folder / "wall.cmf").string(), &device,
                                                 datamod::TextureLoader{});
        world.get().SetGeometry(level->WorldPolygons());
        ASSERT_EQ(world.get().Geometry().size(), 1u);
        textures.SetDevice(&device);
        ASSERT_EQ(reticle.Create(device), platform::Result::Ok);
        reticle.Reset(device, device.BackBuffer());
        camera.eye = {0, 0, 0};
        camera.aim = {0, 0, 1};
    }
    void TearDown() override {
        reticle.Destroy();
        world.get().RemoveAll();
        world.get().SetGeometry({});
        level.reset();
    }
    // The squares drawn by one Render.
    std::vector<platform::DrawRecord> Draw() {
        device.ForgetDraws();
        reticle.Render(device, 0, 0);
        return device.Draws();
    }

    testing_support::ScratchFolder folder;
    platform::ScopedCurrent<objects::World> world;
    platform::NullDevice device{{1024, 768}};
    std::unique_ptr<datamod::Level> level;
    render::TextureCache textures;
    render::Camera camera;
    render::Reticle reticle{textures, camera};
};

TEST_F(ReticleInAWorld, DrawsOverTheSceneAndSpinsByHalfTheDistanceFromTheNextFrame) {
    reticle.Spin(0.1f);
    EXPECT_EQ(reticle.Angle(), 0) << "no hit drawn yet: no spin";
    const auto draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, platform::PrimitiveType::TriangleFan);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].stride, 24u);
    EXPECT_EQ(device.GetRenderState(platform::RenderState::ZEnable), 1u) << "depth test back on after";
    ExpectVec(platform::TransformCoord({0, 0, 0}, device.GetTransform(platform::TransformType::World)),
              {0, 0, 9.99f});
    EXPECT_FLOAT_EQ(reticle.SpinRate(), 5);
    reticle.Spin(0.1f);
    EXPECT_FLOAT_EQ(reticle.Angle(), 0.5f);
    // The angle wraps at a full turn.
    reticle.Spin(1.2f);
    EXPECT_NEAR(reticle.Angle(), 6.5f - 6.2831855f, 1e-5f);
}

TEST_F(ReticleInAWorld, LookingAtNothingDrawsNothingAndKeepsTheSpin) {
    Draw();
    camera.aim = {0, 0, -1};
    EXPECT_TRUE(Draw().empty());
    EXPECT_FLOAT_EQ(reticle.SpinRate(), 5);
}

TEST_F(ReticleInAWorld, OnlyEnemiesAndBombsStopTheLineOfSight) {
    const struct {
        objects::ObjectKind kind;
        float distance;
    } cases[] = {{objects::KindEnemy, 5}, {objects::KindBomb, 5},   {objects::KindCoin, 10},
                 {objects::KindGoal, 10}, {objects::KindBlast, 10}, {objects::KindPlayer, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        world.get().Objects(c.kind)->push_back(Ball({0, 0, 6}, 1));
        Draw();
        EXPECT_FLOAT_EQ(reticle.SpinRate(), c.distance / 2);
        world.get().Objects(c.kind)->clear();
    }
}

} // namespace
