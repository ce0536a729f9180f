// A level's baked light on loading: the light file beside the level comes with it as an atlas on
// the device; one baked for another version of the level, a damaged one and one the device cannot
// hold are named on standard error and leave the level flat-lit and playing; the atlas goes with
// the level. And the light read back at a point of a polygon.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "LitBuilder.h"
#include "ScratchFolder.h"

#include "DataMod/Level.h"
#include "DataMod/LevelLight.h"
#include "DataMod/ObjectFactories.h"
#include "levelfile/HalfFloat.h"

#include "platform/DisplayPath.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace shell;
using testing_support::CmfBuilder;

namespace {

// A floor and a wall, and a player on the floor.
CmfBuilder SmallRoom() {
    CmfBuilder b;
    testing_support::CmfPolygon wall;
    wall.plane = {0, 0, -1, 0};
    wall.vertices = {{0, 0, 0, 0, 0}, {0, 2, 0, 0, 1}, {2, 2, 0, 1, 1}, {2, 0, 0, 1, 0}};
    testing_support::CmfPolygon floor = CmfBuilder::FloorQuad(0);
    for (auto& v : floor.vertices) {
        v.x *= 2, v.z *= 2;
    }
    b.entities.push_back(CmfBuilder::World({floor, wall}));
    b.entities.push_back(CmfBuilder::Point("player_spawn", {{"origin", "128 128 128"}}));
    return b;
}

class LevelLightLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        room.Write(dir / "room.cmf");
        lit = testing_support::BakeLight(room.Bytes(), 0.25f, testing_support::EvenLight(0.25f, 0.5f, 1.0f));
    }
    std::string LevelPath() const { return (dir / "room.cmf").string(); }
    std::string LightPath() const { return (dir / "room.lit").string(); }
    // Loads the level and returns what it wrote on standard error.
    std::string Load() {
        h.world().RemoveAll();
        ::testing::internal::CaptureStderr();
        level = h.game().Play().LoadLevelFile(LevelPath());
        return ::testing::internal::GetCapturedStderr();
    }
    // The level loaded and plays: its polygons are in the World and its player stands.
    void ExpectPlaying() {
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->VertexBuffers().size(), 2u);
        EXPECT_EQ(h.world().Geometry().size(), 2u);
        EXPECT_EQ(h.world().Objects(KindPlayer)->size(), 1u);
    }

    testing_support::ScratchFolder dir;
    testing_support::GameHarness h;
    CmfBuilder room = SmallRoom();
    levelfile::LitFile lit;
    datamod::Level* level = nullptr;
};

TEST_F(LevelLightLoad, TheLightFileBesideTheLevelComesWithItAsAnAtlas) {
    testing_support::WriteLitFile(dir / "room.lit", lit);
    EXPECT_EQ(Load(), "");
    ExpectPlaying();
    ASSERT_NE(level->Light(), nullptr);
    EXPECT_EQ(level->Light()->File().faces.size(), 2u);
    const auto* atlas = dynamic_cast<const platform::NullTexture*>(level->Light()->Atlas());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Width(), static_cast<int>(lit.atlasWidth));
    EXPECT_EQ(atlas->Height(), static_cast<int>(lit.atlasHeight));
    EXPECT_EQ(atlas->halfTexels, lit.atlas) << "the file's values, rows from the top";
}

TEST_F(LevelLightLoad, WithoutALightFileTheLevelHasNoneAndNothingIsSaid) {
    EXPECT_EQ(Load(), "");
    ExpectPlaying();
    EXPECT_EQ(level->Light(), nullptr);
}

TEST_F(LevelLightLoad, ALightFileBakedForAnotherVersionOfTheLevelIsNamedAndLeftOut) {
    const struct {
        const char* name;
        std::function<void(CmfBuilder&)> change;
    } cases[] = {
        {"a corner moved", [](CmfBuilder& b) { b.entities[0].polygons[1].vertices[1].y = 3; }},
        // The strict reading would refuse it for its face count; the advice is to bake again.
        {"a polygon more", [](CmfBuilder& b) { b.entities[0].polygons.push_back(CmfBuilder::FloorQuad(4)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmfBuilder before = SmallRoom();
        c.change(before);
        testing_support::WriteLitFile(
            dir / "room.lit",
            testing_support::BakeLight(before.Bytes(), 0.25f, testing_support::EvenLight(1, 1, 1)));
        EXPECT_EQ(Load(), "Veltrane: " + platform::DisplayPath(LightPath()) +
                              " was baked for another version of the level; run lightbake\n");
        ExpectPlaying();
        EXPECT_EQ(level->Light(), nullptr);
    }
}

TEST_F(LevelLightLoad, ADamagedLightFileIsNamedWithItsReasonAndTheLevelPlaysFlatLit) {
    const std::size_t atlasAt = levelfile::LitHeaderSize + 2 * levelfile::LitFaceSize;
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason; // a part of the message
    } cases[] = {
        {"cut short", [](auto& b) { b.resize(b.size() - 1); }, "atlas"},
        {"not a light file", [](auto& b) { b[0] = 'X'; }, "VLIT"},
        {"a face beyond the atlas", [](auto& b) { b[levelfile::LitHeaderSize] = 200; }, "leaves the atlas"},
        {"not a number", [&](auto& b) { b[atlasAt + 1] = 0x7E; }, "no light"},
        {"infinite", [&](auto& b) { b[atlasAt] = 0, b[atlasAt + 1] = 0x7C; }, "no light"},
        {"below zero", [&](auto& b) { b[atlasAt + 1] |= 0x80; }, "no light"},
    };
    const std::vector<std::uint8_t> good = levelfile::WriteLit(lit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        testing_support::WriteBytes(dir / "room.lit", bytes);
        const std::string said = Load();
        EXPECT_EQ(said.rfind("Veltrane: cannot use " + platform::DisplayPath(LightPath()) + ": ", 0), 0u)
            << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("the level is drawn without its baked light\n"), std::string::npos) << said;
        ExpectPlaying();
        EXPECT_EQ(level->Light(), nullptr);
    }
    // A folder where the file should be cannot be read either.
    std::filesystem::remove(dir / "room.lit");
    std::filesystem::create_directory(dir / "room.lit");
    EXPECT_NE(Load().find("cannot use " + platform::DisplayPath(LightPath()) + ": it cannot be read"),
              std::string::npos);
    ExpectPlaying();
}

TEST_F(LevelLightLoad, TheAtlasIsMadeAtEveryLevelStartAndGoesWithTheLevel) {
    testing_support::WriteLitFile(dir / "room.lit", lit);
    // The first start loads the textures and meshes the texture cache keeps for good.
    Load();
    const std::size_t withLevel = h.device().LiveTextureCount();
    for (int start = 0; start < 3; ++start) {
        h.game().Play().DeleteLevel();
        EXPECT_EQ(h.device().LiveTextureCount(), withLevel - 1) << "start " << start;
        Load();
        ASSERT_NE(level->Light(), nullptr);
        EXPECT_EQ(h.device().LiveTextureCount(), withLevel) << "start " << start;
    }
}

TEST(LevelLightStart, TheGameTakesTheLightFileBesideTheLevelItStarts) {
    datamod::RegisterObjectFactories();
    for (bool ownLevel : {false, true}) {
        SCOPED_TRACE(ownLevel ? "a level of one's own (--level)" : "the first of the game's levels");
        testing_support::ScratchFolder media;
        std::filesystem::create_directory(media / "levels");
        const std::filesystem::path cmf = ownLevel ? media / "mine.cmf" : media / "levels" / "new_level0.cmf";
        const CmfBuilder room = SmallRoom();
        room.Write(cmf);
        testing_support::WriteLitFile(
            std::filesystem::path(cmf).replace_extension(".lit"),
            testing_support::BakeLight(room.Bytes(), 0.5f, testing_support::EvenLight(1, 1, 1)));
        testing_support::GameHarness h(0.1, 1024, 768, media.String());
        if (ownLevel) {
            h.game().PlayLevelFile(cmf.string());
        } else {
            ASSERT_TRUE(h.RunUntil(GameState::Menu));
            h.game().SelectLevel(0);
            h.game().SetState(GameState::LoadLevel);
        }
        ASSERT_TRUE(h.RunUntil(GameState::Playing));
        ASSERT_NE(h.game().Play().CurrentLevel(), nullptr);
        EXPECT_NE(h.game().Play().CurrentLevel()->Light(), nullptr);
    }
}

// A device that holds textures of at most 4 x 4.
class SmallTextureDevice : public platform::NullDevice {
  public:
    SmallTextureDevice() : NullDevice({640, 480}) {}
    int MaxTextureSide() const override { return 4; }
};

TEST(LevelLightDevice, AnAtlasTooLargeForTheDeviceIsNamedAndTheLevelIsFlatLit) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder dir;
    const CmfBuilder room = SmallRoom();
    const std::vector<std::uint8_t> bytes = room.Bytes();
    testing_support::WriteLitFile(
        dir / "room.lit", testing_support::BakeLight(bytes, 0.25f, testing_support::EvenLight(1, 1, 1)));
    platform::ScopedCurrent<objects::World> world;
    world->FillIdPool(10);
    SmallTextureDevice device;
    ::testing::internal::CaptureStderr();
    datamod::Level level(bytes, &device, {}, (dir / "room.lit").string());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("larger than this device's textures (4 a side)"), std::string::npos) << said;
    EXPECT_EQ(level.Light(), nullptr);
    EXPECT_EQ(device.LiveTextureCount(), 0u);
}

TEST(LevelLightSample, TheLightAtAPointBlendsTheFourNearestLuxelsOfItsPolygon) {
    // One polygon on the floor, 1 world unit a luxel along x and z, its rectangle 3 x 2 luxels at
    // (1, 0) of a 4 x 2 atlas; luxel (i, j) holds (i, j, 10) and the rest of the atlas 99.
    levelfile::LitFile lit;
    lit.atlasWidth = 4;
    lit.atlasHeight = 2;
    lit.luxelSize = 1;
    lit.faces.push_back({1, 0, 3, 2, {1, 0, 0}, 0, {0, 0, 1}, 0});
    lit.atlas.assign(4 * 2 * 3, levelfile::FloatToHalf(99));
    for (std::uint32_t j = 0; j < 2; ++j) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::size_t at = (j * 4 + 1 + i) * 3;
            lit.atlas[at] = levelfile::FloatToHalf(static_cast<float>(i));
            lit.atlas[at + 1] = levelfile::FloatToHalf(static_cast<float>(j));
            lit.atlas[at + 2] = levelfile::FloatToHalf(10);
        }
    }
    CmfBuilder b;
    b.entities.push_back(CmfBuilder::World({CmfBuilder::FloorQuad(0)}));
    const std::vector<std::uint8_t> level = b.Bytes();
    lit.cmfDigest = levelfile::Sha256(level);
    auto light = datamod::LevelLight::FromBytes("x.lit", levelfile::WriteLit(lit), level, 1, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Atlas(), nullptr) << "no device, no atlas";

    const struct {
        platform::Vec3 point;
        platform::Vec3 light;
    } cases[] = {
        {{0.5f, 7, 0.5f}, {0, 0, 10}},    // a luxel's centre (the height plays no part)
        {{2.5f, 0, 1.5f}, {2, 1, 10}},    // another
        {{1.0f, 0, 0.5f}, {0.5f, 0, 10}}, // halfway between two along s
        {{1.5f, 0, 1.0f}, {1, 0.5f, 10}}, // and along t
        {{1.25f, 0, 0.75f}, {0.75f, 0.25f, 10}},
        {{-5, 0, -5}, {0, 0, 10}}, // beyond the rectangle: its corner, never a neighbour's 99
        {{9, 0, 9}, {2, 1, 10}},
    };
    for (const auto& c : cases) {
        const platform::Vec3 got = light->LightAt(0, c.point);
        EXPECT_FLOAT_EQ(got.x, c.light.x) << c.point.x << ", " << c.point.z;
        EXPECT_FLOAT_EQ(got.y, c.light.y) << c.point.x << ", " << c.point.z;
        EXPECT_FLOAT_EQ(got.z, c.light.z) << c.point.x << ", " << c.point.z;
    }
    // In the atlas the point (2, 0, 1) lies 1 + 2 luxels across 4 and 1 down 2.
    const platform::Vec2 uv = light->AtlasUv(0, {2, 0, 1});
    EXPECT_FLOAT_EQ(uv.x, 0.75f);
    EXPECT_FLOAT_EQ(uv.y, 0.5f);
}

} // namespace
