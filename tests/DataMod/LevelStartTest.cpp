// Starting the shipped levels from the menu, and the way back when a level cannot be read.
#include "BuildParts.h"
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"

#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/Player.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace shell;

namespace {

// Every test of this fixture runs once per level index listed in the INSTANTIATE line below, on a
// fresh harness each time.
class ShippedLevel : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run, so a build without the
        // levels reports a skip and not a failure.
        if (!datamod_tests::LevelsBuilt) {
            GTEST_SKIP() << datamod_tests::WithoutLevels;
        }
        datamod::RegisterObjectFactories();
        // A fatal failure here also keeps the test body from running, so the body can take for
        // granted that the menu was reached.
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
    }
    testing_support::GameHarness h;
};

TEST_P(ShippedLevel, StartsFromTheMenuWithItsObjectsMeshesAndBounds) {
    h.game().SelectLevel(GetParam());
    h.game().SetState(GameState::LoadLevel);
    // One frame must be enough to read the level and go from LoadLevel to Playing; a load spread
    // over several frames would fail the next line.
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::Playing);
    const datamod::Level* level = h.game().Play().CurrentLevel();
    ASSERT_NE(level, nullptr);

    // A plain box room already has six faces, so the level must hold more than a bare room. Being
    // fatal, the check also keeps the later loops from passing on an empty list.
    ASSERT_GT(level->WorldPolygonCount(), 6u);
    EXPECT_EQ(level->VertexBuffers().size(), level->WorldPolygonCount());
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(level->Textures().size(), level->TextureNames().size());
    for (std::size_t i = 0; i < level->Textures().size(); ++i) {
        EXPECT_NE(level->Textures()[i], nullptr)
            << level->TextureNames()[i] << " has no image in game/textures";
    }

    const ObjectList& players = *h.world().Objects(KindPlayer);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_NE(dynamic_cast<objects::Player*>(players[0].get()), nullptr);
    EXPECT_GE(h.world().Objects(KindCoin)->size(), 3u);
    EXPECT_EQ(h.world().Objects(KindGoal)->size(), 1u);
    for (int kind : {KindPlayer, KindCoin, KindGoal}) {
        for (const auto& o : *h.world().Objects(kind)) {
            ASSERT_NE(o->mesh, nullptr);
            EXPECT_GT(o->body.radius, 0.0f);
            // The radius is kept in two places, on the body and in its second state, and both must
            // agree once the object is made.
            EXPECT_EQ(o->body.states[1].radius, o->body.radius);
        }
    }

    // Every object stands in the level: above a floor polygon and below a ceiling one.
    auto inside = [&](const platform::Vec3& p) {
        // Both flags gather over all polygons, so one floor below and one ceiling above are
        // enough, and they may come from different polygons.
        bool floor = false, ceiling = false;
        for (const auto& poly : level->WorldPolygons()) {
            // The range starts inside out, so the first vertex sets both ends of it.
            float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
            for (const auto& v : poly.vertices) {
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
            }
            // The polygon's x/z bounding box stands in for its outline: a point on the edge counts
            // as inside, and a slanted outline counts for its whole box.
            if (p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ) {
                continue;
            }
            // plane[1] is the height part of the normal, and above 0.99 the polygon tilts less
            // than about 8 degrees. It is therefore nearly level, and the height of its first
            // vertex can speak for all of it. With a floor at 0 and a ceiling at 4, a point at 0.8
            // sets both flags.
            floor |= poly.plane[1] > 0.99f && poly.vertices[0].y < p.y;
            ceiling |= poly.plane[1] < -0.99f && poly.vertices[0].y > p.y;
        }
        return floor && ceiling;
    };
    for (int kind : {KindPlayer, KindCoin, KindGoal}) {
        for (const auto& o : *h.world().Objects(kind)) {
            EXPECT_TRUE(inside(o->position)) << "object " << o->id << " of kind " << kind;
        }
    }

    // Play goes on: the doughnuts spin, nothing is lost.
    h.RunFrames(3);
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_NE(h.world().Objects(KindCoin)->front()->rotation, platform::Matrix::Identity());
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(0, 1, 2));

// Walks one level file through a failed start and a good one in the same running game, so that
// whatever the failure left behind would show in the second start.
TEST(LevelStart, ADamagedLevelReturnsToTheMenuWithNothingLeft) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder media;
    std::filesystem::create_directories(media / "levels");
    std::filesystem::create_directories(media / "textures");
    testing_support::CmfBuilder b;
    b.entities.push_back(testing_support::CmfBuilder::World({testing_support::CmfBuilder::FloorQuad(0)}));
    b.entities.push_back(testing_support::CmfBuilder::Point("player_spawn", {}));
    std::vector<std::uint8_t> bytes = b.Bytes();
    // Only the last two bytes go, so the file begins like a good one and the fault shows only at
    // its very end.
    bytes.resize(bytes.size() - 2);
    testing_support::WriteBytes(media / "levels" / "new_level1.cmf", bytes);

    testing_support::GameHarness h(0.1, 1024, 768, media.Path().string());
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    // The dialog is opened before the start, so the check after the failed load can tell that the
    // menu comes back with dialog 1 active.
    h.game().GetMenus().ShowDialog(1);
    h.game().SelectLevel(1);
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    // EnterMenu and not yet Menu, because a single frame has run since the start was asked for.
    EXPECT_EQ(h.game().State(), GameState::EnterMenu);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    EXPECT_EQ(h.game().Play().CurrentLevel(), nullptr);
    EXPECT_TRUE(h.world().Objects(KindPlayer)->empty());

    // Mended, the same level starts.
    testing_support::WriteBytes(media / "levels" / "new_level1.cmf", b.Bytes());
    // This frame lets the game act on EnterMenu before LoadLevel is set over it. The level chosen
    // earlier still stands, so it is not selected again.
    h.RunFrames(1);
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::Playing);
    // Exactly one player: the refused start added none to the count.
    EXPECT_EQ(h.world().Objects(KindPlayer)->size(), 1u);
}

TEST(LevelStart, ALevelFileReplacedWhilePlayingIsReadAnewAtItsNextStart) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder media;
    std::filesystem::create_directories(media / "levels");
    std::filesystem::create_directories(media / "textures");
    const std::filesystem::path file = media / "levels" / "new_level0.cmf";
    // Gives back the builder and not a file, so a caller can write it out whole or take its bytes
    // and cut them.
    auto levelWithCoins = [](int coins) {
        testing_support::CmfBuilder b;
        b.entities.push_back(testing_support::CmfBuilder::World({testing_support::CmfBuilder::FloorQuad(0)}));
        b.entities.push_back(testing_support::CmfBuilder::Point("player_spawn", {}));
        // The coins stand 64 map units apart, so three of them get the origins "0 0 64", "64 0 64"
        // and "128 0 64". Their number tells which version of the file was read.
        for (int i = 0; i < coins; ++i) {
            b.entities.push_back(
                testing_support::CmfBuilder::Point("coin", {{"origin", std::to_string(64 * i) + " 0 64"}}));
        }
        return b;
    };
    levelWithCoins(1).Write(file);

    testing_support::GameHarness h(0.1, 1024, 768, media.Path().string());
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().SelectLevel(0);
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.world().Objects(KindCoin)->size(), 1u);

    // Replaced while it is played: the level in play keeps what it read.
    levelWithCoins(3).Write(file);
    h.RunFrames(2);
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.world().Objects(KindCoin)->size(), 1u);

    // Its next start reads the new file.
    h.game().ReturnToMenu(1);
    // The menu must be reached before the next start is asked for, or LoadLevel would be set over
    // a return still under way.
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.world().Objects(KindCoin)->size(), 3u);

    // Replaced by a damaged file: the next start refuses it and goes back to the menu.
    std::vector<std::uint8_t> cut = levelWithCoins(2).Bytes();
    cut.resize(cut.size() / 2);
    testing_support::WriteBytes(file, cut);
    h.game().ReturnToMenu(1);
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::EnterMenu);
    EXPECT_EQ(h.game().Play().CurrentLevel(), nullptr);
    // The three coins of the previous start must be gone too, not just the level.
    EXPECT_TRUE(h.world().Objects(KindCoin)->empty());
}

} // namespace
