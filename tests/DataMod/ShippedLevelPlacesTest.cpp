// Places in the shipped levels, asked through the game's own ray queries: each player starts on
// a floor, and the first level's tutorial pages and hint, which the HUD shows at fixed points,
// show at places where a player stands.
#include "BuildParts.h"
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "objects/Collision.h"
#include "shell/Hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace shell;

namespace {

class ShippedLevelPlaces : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        if (!datamod_tests::LevelsBuilt) {
            GTEST_SKIP() << datamod_tests::WithoutLevels;
        }
    }
    void Start(int index) {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        h.game().SelectLevel(index);
        h.game().SetState(GameState::LoadLevel);
        h.RunFrames(1);
        ASSERT_EQ(h.game().State(), GameState::Playing);
    }

    // How far the level's surface lies from p along d, and whether the surface faces back at p.
    struct Hit {
        float distance = 0;
        platform::Vec3 facing;
    };
    Hit Along(const platform::Vec3& p, const platform::Vec3& d) {
        const objects::BeamTrace t = objects::TraceBeam(h.world().Geometry(), d, p);
        EXPECT_TRUE(t.hit) << "the level is open from (" << p.x << ", " << p.y << ", " << p.z << ")";
        return {platform::Length(t.end - p), t.facing};
    }

    testing_support::GameHarness h;
};

TEST_P(ShippedLevelPlaces, ThePlayerStartsStandingOnAFloor) {
    Start(GetParam());
    const ObjectList& players = *h.world().Objects(KindPlayer);
    ASSERT_EQ(players.size(), 1u);
    const platform::Vec3 spawn = players.front()->position;
    const Hit down = Along(spawn, {0, -1, 0});
    EXPECT_EQ(down.facing.y, 1.0f) << "a floor facing up under the start";
    EXPECT_NEAR(down.distance, 0.8f, 0.05f) << "the player's half height above it";
    EXPECT_GT(Along(spawn, {0, 1, 0}).distance, 2.0f) << "room to stand and jump";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelPlaces, ::testing::Values(0, 1, 2));

TEST_F(ShippedLevelPlaces, EveryTutorialPointOfTheFirstLevelIsAPlaceToStand) {
    Start(0);
    std::vector<platform::Vec3> points(Hud::PagePoints.begin(), Hud::PagePoints.end());
    points.insert(points.end(), Hud::HintPoints.begin(), Hud::HintPoints.end());
    for (const platform::Vec3& p : points) {
        SCOPED_TRACE(::testing::Message() << "point (" << p.x << ", " << p.y << ", " << p.z << ")");
        const Hit down = Along(p, {0, -1, 0});
        EXPECT_EQ(down.facing.y, 1.0f) << "a floor below";
        EXPECT_LT(down.distance, 3.0f);
        EXPECT_GT(down.distance, 0.5f);
        // A standing player's box, 1 x 1.6 x 1 about its centre 0.8 above that floor, fits.
        const platform::Vec3 centre{p.x, p.y - down.distance + 0.8f, p.z};
        EXPECT_GT(Along(centre, {0, 1, 0}).distance, 0.8f);
        for (const platform::Vec3& d : {platform::Vec3{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}) {
            EXPECT_GT(Along(centre, d).distance, 0.5f) << "along (" << d.x << ", " << d.z << ")";
        }
    }
}

} // namespace
