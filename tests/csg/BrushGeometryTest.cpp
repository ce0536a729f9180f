// Per-brush geometry: corners from plane triples, their order round the outward normal, and
// texture coordinates shifted by whole repeats.
#include "BrushBuilder.h"
#include "Geometry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

struct ShiftCase {
    std::vector<double> u;
    std::vector<double> v;
    std::vector<double> expectedU;
    std::vector<double> expectedV;
};

TEST(CsgBrushGeometry, TextureCoordinatesShiftByWholeRepeatsTowardZero) {
    const ShiftCase cases[] = {
        {{3.25, 4.5, 2.75}, {0.5, 0.5, 0.5}, {1.25, 2.5, 0.75}, {0.5, 0.5, 0.5}},
        {{0.5, 7.0}, {-3.25, -2.5}, {0.5, 7.0}, {-1.25, -0.5}},
        {{5.0, 6.0}, {-0.5, 0.5}, {0.0, 1.0}, {-0.5, 0.5}},
        {{1.0, 1.5}, {-1.0, -7.0}, {0.0, 0.5}, {0.0, -6.0}},
        {{-7.0, 7.0}, {12.0, 9.5}, {0.0, 14.0}, {3.0, 0.5}},
    };
    for (const ShiftCase& c : cases) {
        Polygon polygon;
        for (std::size_t i = 0; i < c.u.size(); ++i) {
            polygon.vertices.push_back({{c.u[i], c.v[i], 0.0}, 0.0, 0.0});
        }
        Face face;
        face.textureWidth = 1;
        face.textureHeight = 1;
        face.uAxis = {{1, 0, 0}, 0};
        face.vAxis = {{0, 1, 0}, 0};
        BrushBuilder::ComputeTextureCoordinates(polygon, face);
        for (std::size_t i = 0; i < c.u.size(); ++i) {
            EXPECT_DOUBLE_EQ(polygon.vertices[i].u, c.expectedU[i])
                << "case u[0]=" << c.u[0] << " corner " << i;
            EXPECT_DOUBLE_EQ(polygon.vertices[i].v, c.expectedV[i])
                << "case u[0]=" << c.u[0] << " corner " << i;
        }
    }
}

TEST(CsgBrushGeometry, TextureCoordinatesFollowAxesOffsetsScalesAndTextureSize) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    // A one-unit cube 5 to 6 units along x, textured with the 128 x 64 brick at scale 1 and 0.5.
    const std::string map =
        "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n{\n"
        "( 640 0 0 ) ( 640 1 0 ) ( 640 0 1 ) brick [ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "( 640 0 0 ) ( 640 0 1 ) ( 641 0 0 ) brick [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "( 640 0 0 ) ( 641 0 0 ) ( 640 1 0 ) brick [ -1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
        "( 768 128 128 ) ( 768 129 128 ) ( 769 128 128 ) brick [ 1 0 0 0 ] [ 0 -1 0 32 ] 0 1 0.5\n"
        "( 768 128 128 ) ( 769 128 128 ) ( 768 128 129 ) brick [ -1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "( 768 128 128 ) ( 768 128 129 ) ( 768 129 128 ) brick [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
        "}\n}\n";
    LoadedMap loaded = LoadMapText(dir.Path(), map);
    ASSERT_TRUE(loaded.ok) << loaded.out;
    const Polygon& top = loaded.entities[0].brushes[0].polygons[3];
    ASSERT_EQ(top.vertices.size(), 4u);
    for (const Vertex& corner : top.vertices) {
        // u: x from 5 to 6 repeats, shifted to 0 to 1. v: -y / 64 / 0.5 + 32 / 64 runs from 0.5
        // to -3.5 and crosses zero, so it stays.
        const double mapX = corner.position.x * 128;
        const double mapY = corner.position.z * 128;
        EXPECT_DOUBLE_EQ(corner.u, mapX / 128 - 5);
        EXPECT_DOUBLE_EQ(corner.v, -mapY / 32 + 0.5);
    }
}

// A square pyramid: its apex lies on four faces, so each side face gets it from three triples.
TEST(CsgBrushGeometry, SharedApexIsListedOncePerTripleAndTheCopiesLieTogether) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string tail = " stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n";
    const std::string map =
        "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n{\n"
        "( 64 -64 0 ) ( 0 0 64 ) ( 64 64 0 )" +
        tail + "( 64 64 0 ) ( 0 0 64 ) ( -64 64 0 )" + tail + "( -64 64 0 ) ( 0 0 64 ) ( -64 -64 0 )" + tail +
        "( -64 -64 0 ) ( 0 0 64 ) ( 64 -64 0 )" + tail + "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 )" + tail + "}\n}\n";
    LoadedMap loaded = LoadMapText(dir.Path(), map);
    ASSERT_TRUE(loaded.ok) << loaded.out;
    const Brush& pyramid = loaded.entities[0].brushes[0];
    ASSERT_EQ(pyramid.polygons.size(), 5u);
    const Vector3 apex{0, 0.5, 0};
    for (std::size_t f = 0; f < 4; ++f) {
        const std::vector<Vertex>& corners = pyramid.polygons[f].vertices;
        ASSERT_EQ(corners.size(), 5u) << "face " << f;
        std::vector<bool> isApex;
        for (const Vertex& v : corners) {
            isApex.push_back((v.position - apex).Length() < 1e-12);
        }
        EXPECT_EQ(std::count(isApex.begin(), isApex.end(), true), 3) << "face " << f;
        // Going round the polygon, apex and base corners change only twice.
        int changes = 0;
        for (std::size_t k = 0; k < isApex.size(); ++k) {
            changes += isApex[k] != isApex[(k + 1) % isApex.size()];
        }
        EXPECT_EQ(changes, 2) << "face " << f;
    }
    EXPECT_EQ(pyramid.polygons[4].vertices.size(), 4u);
    // The pyramid alone is written as it was built, duplicates included.
    EXPECT_EQ(loaded.entities[0].polygons.size(), 5u);
    EXPECT_EQ(loaded.entities[0].polygons[0].vertices.size(), 5u);
}

// Corners go round the outward normal, so Newell's normal of the corner sequence equals the
// face's normal, and the brush's other corners all lie behind every face.
TEST(CsgBrushGeometry, CornersGoRoundTheOutwardFaceNormal) {
    ScratchDir dir;
    dir.Write("tex.wad", StandardWad());
    const std::string tail = " stone [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n";
    // A wedge with a slanted roof, and a cube as editors write it.
    const std::string wedge =
        "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 )" + tail + "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 )" + tail +
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 )" + tail + "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 )" + tail +
        "( 128 0 0 ) ( 128 0 1 ) ( 128 1 0 )" + tail + "( 0 0 96 ) ( 0 64 96 ) ( 128 0 32 )" + tail + "}\n";
    LoadedMap loaded = LoadMapText(dir.Path(), "{\n\"classname\" \"worldspawn\"\n\"wad\" \"tex.wad\"\n" +
                                                   wedge + BoxBrush(300, 300, 300, 400, 360, 500) + "}\n");
    ASSERT_TRUE(loaded.ok) << loaded.out;
    ASSERT_EQ(loaded.entities[0].brushes.size(), 2u);
    for (const Brush& brush : loaded.entities[0].brushes) {
        for (const Polygon& polygon : brush.polygons) {
            ASSERT_EQ(polygon.vertices.size(), 4u);
            EXPECT_TRUE(polygon.planeValid);
            Vector3 newell;
            const auto& c = polygon.vertices;
            for (std::size_t k = 0; k < c.size(); ++k) {
                const Vector3& p = c[k].position;
                const Vector3& q = c[(k + 1) % c.size()].position;
                newell = newell + p.Cross(q);
            }
            EXPECT_GT(newell.Normalized().Dot(polygon.plane.Normal()), 0.999999);
            EXPECT_NEAR(polygon.plane.Normal().Length(), 1.0, 1e-12);
            for (const Polygon& other : brush.polygons) {
                for (const Vertex& v : other.vertices) {
                    EXPECT_LE(polygon.plane.Value(v.position), 1e-9);
                }
            }
        }
    }
}

} // namespace
