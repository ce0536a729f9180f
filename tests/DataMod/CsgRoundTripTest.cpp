// The level road end to end: the real csg compiles a map written here, and the game's loader
// reads the result back into entities, world vertex buffers, textures and objects.
#include "BuildParts.h"
#include "GameHarness.h"
#include "ScratchFolder.h"

#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#ifdef VELTRANE_CSG_PATH
#include "WadWriter.h"
#endif

using namespace shell;

namespace {

#ifdef VELTRANE_CSG_PATH

// One box brush from map (0, 0, 0) to (128, 256, 64), so its far corner lands on world
// (1, 0.5, 2). The second face spells the first texture in capitals; the third uses a texture
// that the archive has but game/textures does not.
const char* const RoundTripMap = R"({
"classname" "worldspawn"
"mapversion" "220"
"wad" "roundtrip.wad"
"message" "round trip"
{
( 0 0 0 ) ( 0 256 0 ) ( 0 0 64 ) floor_metal [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 
( 128 0 0 ) ( 128 0 64 ) ( 128 256 0 ) FLOOR_METAL [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 
( 0 0 0 ) ( 0 0 64 ) ( 128 0 0 ) ghost_tex [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 
( 0 256 0 ) ( 128 256 0 ) ( 0 256 64 ) floor_metal [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 
( 0 0 0 ) ( 128 0 0 ) ( 0 256 0 ) floor_metal [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 
( 0 0 64 ) ( 0 256 64 ) ( 128 0 64 ) floor_metal [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 
}
}
{
"classname" "coin"
"origin" "128 256 64"
}
{
"classname" "player_spawn"
"origin" "64 -32 16"
"angle" "90"
}
)";

RgbaImage Solid(int size) {
    return RgbaImage{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4), 200)};
}

class LevelRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        std::ofstream(dir / "roundtrip.map", std::ios::binary) << RoundTripMap;
        WadWriter wad;
        wad.AddTexture("floor_metal", Solid(16));
        wad.AddTexture("ghost_tex", Solid(32));
        std::string error;
        ASSERT_TRUE(wad.Save(dir / "roundtrip.wad", error)) << error;
        std::string command =
            "cd '" + dir.Path().string() + "' && '" VELTRANE_CSG_PATH "' roundtrip.map > csg.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(std::filesystem::exists(dir / "roundtrip.cmf"))
            << "csg wrote nothing; see " << dir / "csg.log";
    }

    testing_support::ScratchFolder dir;
    testing_support::GameHarness h;
};

TEST_F(LevelRoundTrip, EntitiesPairsPolygonsBuffersAndTexturesLineUp) {
    datamod::Level* level = h.game().Play().LoadLevelFile((dir / "roundtrip.cmf").string());
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->UnitScale(), 128.0f);
    EXPECT_EQ(level->WadNames(), std::vector<std::string>{"roundtrip.wad"});

    // Entities and their pairs: the class name is the first pair, "mapversion" is gone.
    const auto& entities = level->Entities();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0].className, "worldspawn");
    EXPECT_EQ(entities[0].keys, (std::vector<std::string>{"wad", "message"}));
    EXPECT_EQ(entities[0].values, (std::vector<std::string>{"roundtrip.wad", "round trip"}));
    EXPECT_EQ(entities[1].className, "coin");
    EXPECT_EQ(entities[1].values, std::vector<std::string>{"128 256 64"});
    EXPECT_EQ(entities[2].className, "player_spawn");
    EXPECT_EQ(entities[2].keys, (std::vector<std::string>{"origin", "angle"}));
    EXPECT_EQ(entities[2].propertyCount, 2u);
    EXPECT_EQ(entities[1].polygonCount, 0u);
    EXPECT_EQ(entities[2].polygonCount, 0u);

    // Textures: first use order, the capitalised spelling shares the entry, a missing image
    // leaves a hole of the same length.
    ASSERT_EQ(level->TextureNames(), (std::vector<std::string>{"floor_metal", "ghost_tex"}));
    ASSERT_EQ(level->Textures().size(), 2u);
    EXPECT_NE(level->Textures()[0], nullptr);
    EXPECT_EQ(level->Textures()[1], nullptr);
    EXPECT_EQ(level->Textures()[0], h.game().Textures().LoadTexture("floor_metal.png")) << "from the cache";

    // World polygons: six faces of the box, outward, planar, with the far corner at (1, 0.5, 2).
    ASSERT_EQ(level->WorldPolygonCount(), 6u);
    ASSERT_EQ(level->VertexBuffers().size(), 6u);
    const platform::Vec3 centre{0.5f, 0.25f, 1.0f};
    bool farCorner = false;
    int ghostFaces = 0;
    for (std::size_t i = 0; i < level->WorldPolygonCount(); ++i) {
        const auto& p = level->WorldPolygon(i);
        SCOPED_TRACE("polygon " + std::to_string(i));
        ASSERT_EQ(p.vertexCount, 4u);
        ASSERT_EQ(p.vertices.size(), 4u);
        ghostFaces += p.textureIndex == 1;
        const platform::Vec3 n{p.plane[0], p.plane[1], p.plane[2]};
        EXPECT_NEAR(platform::Length(n), 1.0f, 1e-5f);
        EXPECT_LT(platform::Dot(n, centre) + p.plane[3], 0.0f) << "the box centre lies behind every face";

        const platform::VertexBuffer& vb = *level->VertexBuffers()[i];
        ASSERT_EQ(vb.Size(), 4u * 32u);
        EXPECT_EQ(vb.GetPool(), platform::Pool::Managed);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& v = p.vertices[k];
            EXPECT_NEAR(p.plane[0] * v.x + p.plane[1] * v.y + p.plane[2] * v.z + p.plane[3], 0.0f, 1e-5f);
            farCorner |= v.x == 1.0f && v.y == 0.5f && v.z == 2.0f;
            float stored[8];
            std::memcpy(stored, vb.Data() + k * 32, sizeof stored);
            const float expected[8] = {v.x, v.y, v.z, p.plane[0], p.plane[1], p.plane[2], v.u, v.v};
            for (int f = 0; f < 8; ++f) {
                EXPECT_EQ(stored[f], expected[f]) << "vertex " << k << " float " << f;
            }
        }
    }
    EXPECT_TRUE(farCorner);
    EXPECT_EQ(ghostFaces, 1);

    // Objects: the coin at the converted origin, the player at its spawn with the door flag.
    const ObjectList& coins = *h.world().Objects(KindCoin);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->position, (platform::Vec3{1.0f, 0.5f, 2.0f}));
    const ObjectList& players = *h.world().Objects(KindPlayer);
    ASSERT_EQ(players.size(), 1u);
    ASSERT_NE(dynamic_cast<objects::Player*>(players[0].get()), nullptr);
    EXPECT_EQ(players[0]->position, (platform::Vec3{0.5f, 0.125f, -0.25f}));
    EXPECT_EQ(players[0]->respawnPoint, players[0]->position);
    EXPECT_TRUE(players[0]->opensDoors);
}

TEST_F(LevelRoundTrip, ReloadingKeepsTheSharedTextureAndMakesFreshBuffers) {
    datamod::Level* first = h.game().Play().LoadLevelFile((dir / "roundtrip.cmf").string());
    platform::Texture* texture = first->Textures()[0];
    h.world().RemoveAll();
    datamod::Level* second = h.game().Play().LoadLevelFile((dir / "roundtrip.cmf").string());
    EXPECT_EQ(second->Textures()[0], texture) << "the cache outlives the level";
    EXPECT_EQ(second->VertexBuffers().size(), 6u);
    EXPECT_EQ(h.world().Objects(KindCoin)->size(), 1u);
}

#else

TEST(LevelRoundTrip, NeedsTheCompiler) {
    GTEST_SKIP() << datamod_tests::WithoutCsg;
}

#endif

} // namespace
