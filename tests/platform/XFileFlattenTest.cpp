// From what a .X file holds to what the game draws: frames baked into the vertices, corners made
// vertices and shared only when alike to the bit, faces made fans, one subset per material.
#include "platform/XFileFlatten.h"
#include "platform/XFileReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::FlatMesh;

FlatMesh Flat(const std::string& body) {
    const std::string text = "xof 0303txt 0032\n" + body;
    return platform::Flatten(
        platform::ReadXFile({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "f.x"));
}

std::vector<std::array<float, 3>> Positions(const FlatMesh& m) {
    std::vector<std::array<float, 3>> out;
    for (const platform::FlatVertex& v : m.vertices) {
        out.push_back(v.position);
    }
    return out;
}

// One triangle (1,0,0) (0,1,0) (0,0,1) whose corners all have the normal N.
std::string Triangle(const std::string& normal) {
    return "Mesh {\n 3;\n 1;0;0;, 0;1;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n MeshNormals { 1; " + normal +
           ";; 1; 3;0,0,0;; }\n}\n";
}

std::string Frame(const std::string& matrix, const std::string& inside) {
    return "Frame {\n FrameTransformMatrix { " + matrix + ";; }\n" + inside + "}\n";
}

TEST(XFileFlatten, FramesPlaceTheirMeshesInnermostFirst) {
    // Inner: a quarter turn about z, then 5 along z; outer: x doubled, then moved by (10, 20, 30).
    const FlatMesh m = Flat(Frame("2,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1",
                                  Frame("0,1,0,0, -1,0,0,0, 0,0,1,0, 0,0,5,1", Triangle("1;0;0"))));
    EXPECT_EQ(Positions(m), (std::vector<std::array<float, 3>>{{10, 21, 35}, {8, 20, 35}, {10, 20, 36}}));
    for (const platform::FlatVertex& v : m.vertices) {
        EXPECT_EQ(v.normal, (std::array<float, 3>{0, 1, 0}));
    }
}

TEST(XFileFlatten, NormalsFollowTheInverseTransposeAtUnitLength) {
    const FlatMesh stretched = Flat(Frame("2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1", Triangle("0.6;0.8;0")));
    EXPECT_NEAR(stretched.vertices[0].normal[0], 0.3 / std::hypot(0.3, 0.8), 1e-6);
    EXPECT_NEAR(stretched.vertices[0].normal[1], 0.8 / std::hypot(0.3, 0.8), 1e-6);
    EXPECT_EQ(stretched.vertices[0].normal[2], 0.0f);

    // A mirror turns the normal with the positions and keeps the file's winding.
    const FlatMesh mirrored = Flat(Frame("-1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1", Triangle("1;0;0")));
    EXPECT_EQ(Positions(mirrored), (std::vector<std::array<float, 3>>{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(mirrored.vertices[0].normal, (std::array<float, 3>{-1, 0, 0}));
    EXPECT_EQ(mirrored.indices, (std::vector<std::uint32_t>{0, 1, 2}));

    // A frame that changes nothing leaves even a normal of length 2 as written.
    const FlatMesh still = Flat(Frame("1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1", Triangle("0;2;0")) + "Frame {\n" +
                                Triangle("0;3;0") + "}\n");
    EXPECT_EQ(still.vertices[0].normal, (std::array<float, 3>{0, 2, 0}));
    EXPECT_EQ(still.vertices[3].normal, (std::array<float, 3>{0, 3, 0}));
}

TEST(XFileFlatten, FacesBecomeFansAndCornersAlikeShareAVertex) {
    // A pentagon and a quad over the same five positions, then a triangle whose first corner is
    // -0 where the pentagon's is 0, and whose second is 1e-7 beside the pentagon's.
    const FlatMesh m =
        Flat("Mesh {\n 7;\n 0;0;0;, 1;0;0;, 1;1;0;, 0.5;1.5;0;, 0;1;0;, -0.0;0;0;, 1.0000001;0;0;;\n 3;\n"
             " 5;0,1,2,3,4;, 4;0,1,2,4;, 3;5,6,2;;\n}\n");
    EXPECT_EQ(m.vertices.size(), 7u);
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 2, 0, 2, 4, 5, 6, 2}));
}

TEST(XFileFlatten, OneSubsetPerMaterialInTheOrderTheListsNameThem) {
    const std::string grey = "Material Grey { 0.5;0.5;0.5;1;; 7; 0;0;0;; 0;0;0;; }\n";
    const FlatMesh m =
        Flat(grey +
             // Faces: Red, Grey.
             "Mesh A {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n 2;\n 3;0,1,2;, 3;0,2,3;;\n"
             " MeshMaterialList { 2; 2; 1, 0;; { Grey } Material Red { 1;0;0;1;; 2; 0;0;0;; 0;0;0;; } }\n}\n"
             // Grey, sharing the corner (1, 1, 0) with mesh A's Grey face; Unused has no face.
             "Mesh B {\n 3;\n 1;1;0;, 6;0;0;, 5;1;0;;\n 1;\n 3;0,1,2;;\n"
             " MeshMaterialList { 2; 1; 0;; { Grey } Material Unused { 0;1;0;1;; 2; 0;0;0;; 0;0;0;; } }\n}\n"
             // Without a list: grey of its own.
             "Mesh C {\n 3;\n 0;0;1;, 1;0;1;, 0;1;1;;\n 1;\n 3;0,1,2;;\n}\n");
    ASSERT_EQ(m.materials.size(), 4u);
    EXPECT_EQ(m.materials[0].power, 7.0f);
    EXPECT_EQ(m.materials[1].faceColor, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(m.materials[2].faceColor, (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_EQ(m.materials[3].faceColor, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(m.materials[3].power, 1.0f);

    ASSERT_EQ(m.subsets.size(), 3u);
    const struct {
        std::uint32_t material, firstVertex, vertexCount, firstIndex, indexCount;
    } expected[] = {{0, 0, 5, 0, 6}, {1, 5, 3, 6, 3}, {3, 8, 3, 9, 3}};
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(m.subsets[s].material, expected[s].material) << s;
        EXPECT_EQ(m.subsets[s].firstVertex, expected[s].firstVertex) << s;
        EXPECT_EQ(m.subsets[s].vertexCount, expected[s].vertexCount) << s;
        EXPECT_EQ(m.subsets[s].firstIndex, expected[s].firstIndex) << s;
        EXPECT_EQ(m.subsets[s].indexCount, expected[s].indexCount) << s;
    }
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Positions(m)[1], (std::array<float, 3>{1, 1, 0}));
}

TEST(XFileFlatten, TextureCoordinatesAndNormalsOrTheirStandIns) {
    const FlatMesh given = Flat("Mesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n"
                                " MeshTextureCoords { 3; 0.1;0.2;, 1;0;, 0;1;; }\n"
                                " MeshNormals { 2; 0;0;1;, 0;0;-1;; 1; 3;1,0,1;; }\n}\n");
    EXPECT_TRUE(given.normalsGiven && given.uvGiven);
    // v went through 1 - v twice, each rounded to a float: 0.2 comes out one step below.
    EXPECT_EQ(given.vertices[0].uv, (std::array<float, 2>{0.1f, 0.199999988f}));
    EXPECT_EQ(given.vertices[1].uv, (std::array<float, 2>{1, 0}));
    EXPECT_EQ(given.vertices[0].normal, (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(given.vertices[1].normal, (std::array<float, 3>{0, 0, 1}));

    const FlatMesh bare = Flat("Mesh {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n");
    EXPECT_FALSE(bare.normalsGiven || bare.uvGiven);
    for (const platform::FlatVertex& v : bare.vertices) {
        EXPECT_EQ(v.normal, (std::array<float, 3>{0, 1, 0}));
        EXPECT_EQ(v.uv, (std::array<float, 2>{0, 0}));
    }
}

} // namespace
