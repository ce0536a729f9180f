// Measuring meshes: the bounding sphere and box of an object, from meshes written here so the
// expected numbers are known.
#include "ExpectVec.h"
#include "ObjectWorld.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using objects::KindCoin;
using objects::KindEnemy;
using objects::KindGoal;
using platform::Vec3;

namespace {

// A text .X mesh of separate triangles (no corner shared, so the loader keeps every one).
std::string TriangleMesh(const std::vector<Vec3>& corners) {
    const std::size_t n = corners.size();
    std::ostringstream x;
    x << "xof 0303txt 0032\n\nMesh Fixture {\n " << n << ";\n";
    for (std::size_t i = 0; i < n; ++i) {
        x << "  " << corners[i].x << ";" << corners[i].y << ";" << corners[i].z << ";"
          << (i + 1 < n ? "," : ";") << "\n";
    }
    x << " " << n / 3 << ";\n";
    for (std::size_t f = 0; f < n / 3; ++f) {
        x << "  3;" << 3 * f << "," << 3 * f + 1 << "," << 3 * f + 2 << ";" << (f + 1 < n / 3 ? "," : ";")
          << "\n";
    }
    x << " MeshNormals {\n  1;\n  0.0;1.0;0.0;;\n  " << n / 3 << ";\n";
    for (std::size_t f = 0; f < n / 3; ++f) {
        x << "  3;0,0,0;" << (f + 1 < n / 3 ? "," : ";") << "\n";
    }
    x << " }\n MeshTextureCoords {\n  " << n << ";\n";
    for (std::size_t i = 0; i < n; ++i) {
        x << "  0.0;0.0;" << (i + 1 < n ? "," : ";") << "\n";
    }
    x << " }\n MeshMaterialList {\n  1;\n  " << n / 3 << ";\n";
    for (std::size_t f = 0; f < n / 3; ++f) {
        x << "  0" << (f + 1 < n / 3 ? "," : ";") << "\n";
    }
    x << "  Material Grey {\n   0.5;0.5;0.5;1.0;;\n   10.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n  }\n "
         "}\n}\n";
    return x.str();
}

// Two triangles whose corners are not symmetric about the box centre: the sphere's centre is
// their mean, not the middle of the box.
const std::vector<Vec3> BoxCorners = {{-1, 0, -2}, {3, 0, -2},   {-1, 1, 2},
                                      {3, 1, 2},   {0, 0.5f, 0}, {1, 0.25f, 1}};
// One flat triangle: no extent along y.
const std::vector<Vec3> FlatCorners = {{0, 0.5f, 0}, {2, 0.5f, 0}, {0, 0.5f, 4}};

class ObjectBounds : public ::testing::Test {
  protected:
    static std::string MakeMeshes(const testing_support::ScratchFolder& folder) {
        // Boxes use "Cube.X", goals "sphere.X"; "coin.X" is left out on purpose.
        std::ofstream(folder / "Cube.X") << TriangleMesh(BoxCorners);
        std::ofstream(folder / "sphere.X") << TriangleMesh(FlatCorners);
        return folder.String();
    }

    testing_support::ScratchFolder folder;
    testing_support::ObjectWorld h{MakeMeshes(folder)};
};

using testing_support::ExpectVec;

TEST_F(ObjectBounds, SphereIsTheMeanAndTheFarthestCornerBoxHasNumberedCorners) {
    objects::GameObject* box = h.world().CreateObject("Box", KindEnemy);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->mesh, nullptr);
    ASSERT_EQ(box->mesh->NumVertices(), BoxCorners.size());

    // The mean of the six corners is (5, 2.75, 1) / 6; the farthest from it is (3, 0, -2), at
    // (13/6, -11/24, -13/6), whose length is sqrt(5529) / 24.
    const objects::PhysicsBody& body = box->body;
    ExpectVec(body.sphereCenter, {5.0f / 6, 2.75f / 6, 1.0f / 6});
    EXPECT_NEAR(body.radius, std::sqrt(5529.0f) / 24, 1e-5f);

    ExpectVec(body.box.min, {-1, 0, -2});
    ExpectVec(body.box.max, {3, 1, 2});
    ExpectVec(body.box.halfExtents, {2, 0.5f, 2});
    ExpectVec(body.box.axes[0], {1, 0, 0});
    ExpectVec(body.box.axes[1], {0, 1, 0});
    ExpectVec(body.box.axes[2], {0, 0, 1});
    // Bit 2 picks x from max, bit 0 y, bit 1 z.
    const Vec3 corners[8] = {{-1, 0, -2}, {-1, 1, -2}, {-1, 0, 2}, {-1, 1, 2},
                             {3, 0, -2},  {3, 1, -2},  {3, 0, 2},  {3, 1, 2}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("corner " + std::to_string(k));
        ExpectVec(body.box.corners[k], corners[k]);
    }
    // Both rigid states start from the same bounds.
    for (const objects::RigidState& state : body.states) {
        EXPECT_EQ(state.radius, body.radius);
        EXPECT_EQ(state.sphereCenter, body.sphereCenter);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(state.worldBox.corners[k], body.box.corners[k]);
        }
        EXPECT_EQ(state.worldBox.halfExtents, body.box.halfExtents);
    }
    EXPECT_EQ(body.states[0].orientation, platform::Matrix::Identity());
}

TEST_F(ObjectBounds, AFlatMeshHasNoAxisAlongItsFlatSide) {
    objects::GameObject* goal = h.world().CreateObject("Goal", KindGoal);
    ASSERT_NE(goal->mesh, nullptr);
    ExpectVec(goal->body.box.axes[1], {0, 0, 0});
    ExpectVec(goal->body.box.halfExtents, {1, 0, 2});
    ExpectVec(goal->body.sphereCenter, {2.0f / 3, 0.5f, 4.0f / 3});
    EXPECT_NEAR(goal->body.radius, std::sqrt(68.0f) / 3, 1e-5f);
}

TEST_F(ObjectBounds, WithoutItsMeshAnObjectIsStillMadeWithZeroBounds) {
    objects::GameObject* coin = h.world().CreateObject("Coin", KindCoin);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->mesh, nullptr);
    EXPECT_EQ(coin->body.radius, 0.0f);
    EXPECT_EQ(coin->body.states[1].radius, 0.0f);
    EXPECT_EQ(coin->body.box.max, (Vec3{}));
    coin->Update(h.frame); // no player: it only spins
    EXPECT_FALSE(coin->dead);
}

} // namespace
