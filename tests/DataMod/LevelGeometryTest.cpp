// The world geometry of a loaded level: every corner as the file holds it, in the level's
// polygons and in the vertex buffer the renderer draws from.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"

#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using testing_support::CmfBuilder;

namespace {

float FloatAt(const std::uint8_t* bytes) {
    float f;
    std::memcpy(&f, bytes, sizeof f);
    return f;
}

TEST(LevelGeometry, ACornersTextureCoordinatesAreTheFilesBytes) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder dir;
    testing_support::GameHarness h;
    // One world pentagon; its corner 1 has texture coordinates unlike any other number in it,
    // and unlike each other, so a swap or a corner taken from the wrong end shows.
    testing_support::CmfPolygon pentagon;
    pentagon.plane = {0, 0.6f, 0.8f, -1.5f};
    pentagon.vertices = {{0, 0, 0, 0, 0},
                         {1.25f, -0.5f, 3.75f, 0.375f, -2.25f},
                         {2, 0, 0, 1, 0},
                         {2, 1, 0, 1, 1},
                         {0, 1, 0, 0, 1}};
    CmfBuilder b; // one WAD "veltrane.wad", one texture "floor_metal"
    b.entities.push_back(CmfBuilder::World({pentagon}));
    b.Write(dir / "corner.cmf");

    // Header 20 bytes, "veltrane.wad\0" 13, "floor_metal\0" 12; the world: "worldspawn\0" 11,
    // a pair count 4, "wad\0veltrane.wad\0" 17, a polygon count 4; its polygon: texture index 4,
    // plane 16, vertex count 4; then 20 bytes a corner. Corner 1's u is at 137, its v at 141.
    std::ifstream in(dir / "corner.cmf", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), 105u + 5 * 20);
    ASSERT_EQ(FloatAt(&file[137]), 0.375f);
    ASSERT_EQ(FloatAt(&file[141]), -2.25f);

    datamod::Level* level = h.game().Play().LoadLevelFile((dir / "corner.cmf").string());
    ASSERT_NE(level, nullptr);
    const auto& corner = level->WorldPolygon(0).vertices.at(1);
    EXPECT_EQ(corner.u, 0.375f);
    EXPECT_EQ(corner.v, -2.25f);

    // In the buffer, 32 bytes a corner: position, the polygon's normal, u, v.
    ASSERT_EQ(level->VertexBuffers().size(), 1u);
    const std::uint8_t* drawn = level->VertexBuffers()[0]->Data() + 32;
    EXPECT_EQ(std::memcmp(drawn + 24, &file[137], 8), 0) << "u and v as the file holds them";
    const float expected[8] = {1.25f, -0.5f, 3.75f, 0, 0.6f, 0.8f, 0.375f, -2.25f};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(FloatAt(drawn + 4 * f), expected[f]) << "float " << f;
    }
}

} // namespace
