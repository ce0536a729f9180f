// The matrix helpers against values worked out by hand on paper: row vectors times matrices,
// left-handed rotations, a look-at, the perspective's depth range and the order of products.
#include "platform/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

constexpr float Quarter = Pi / 2;   // a right angle
constexpr float R = 0.70710678f;    // 1 / sqrt(2)
constexpr float Dist = 14.1421356f; // the length of (0, 10, 10)

TEST(Math, HandComputedTransforms) {
    const struct {
        const char* what;
        Matrix m;
        Vec3 in;
        bool direction; // TransformNormal instead of TransformCoord
        Vec3 want;
    } cases[] = {
        // p' = p * M: a rotation's rows are where the axes go.
        {"x rotation takes +y to +z", MatrixRotationX(Quarter), {0, 1, 0}, false, {0, 0, 1}},
        {"x rotation takes +z to -y", MatrixRotationX(Quarter), {0, 0, 1}, false, {0, -1, 0}},
        {"y rotation takes +z to +x", MatrixRotationY(Quarter), {0, 0, 1}, false, {1, 0, 0}},
        {"y rotation takes +x to -z", MatrixRotationY(Quarter), {1, 0, 0}, false, {0, 0, -1}},
        {"z rotation takes +x to +y", MatrixRotationZ(Quarter), {1, 0, 0}, false, {0, 1, 0}},
        {"z rotation takes +y to -x", MatrixRotationZ(Quarter), {0, 1, 0}, false, {-1, 0, 0}},
        {"axis rotation about +y", MatrixRotationAxis({0, 2, 0}, Quarter), {0, 0, 3}, false, {3, 0, 0}},
        {"yaw after pitch", MatrixRotationYawPitchRoll(Quarter, Quarter, 0), {0, 1, 0}, false, {1, 0, 0}},
        {"translation moves a point", MatrixTranslation(1, 2, 3), {1, 1, 1}, false, {2, 3, 4}},
        {"translation leaves a direction", MatrixTranslation(1, 2, 3), {1, 1, 1}, true, {1, 1, 1}},
        {"scaling", MatrixScaling(2, 3, 4), {1, -1, 0.5f}, false, {2, -3, 2}},
        // The left factor acts first: move, then turn; and turn, then move.
        {"translate then rotate",
         MatrixTranslation(1, 0, 0) * MatrixRotationZ(Quarter),
         {0, 0, 0},
         false,
         {0, 1, 0}},
        {"rotate then translate",
         MatrixRotationZ(Quarter) * MatrixTranslation(1, 0, 0),
         {0, 0, 0},
         false,
         {1, 0, 0}},
        // An eye at (0, 10, -10) looking down at the origin: right is +x, its forward axis
        // (0, -R, R), its up axis (0, R, R).
        {"look-at: the target lies straight ahead",
         MatrixLookAtLH({0, 10, -10}, {0, 0, 0}, {0, 1, 0}),
         {0, 0, 0},
         false,
         {0, 0, Dist}},
        {"look-at: a point to the eye's right",
         MatrixLookAtLH({0, 10, -10}, {0, 0, 0}, {0, 1, 0}),
         {1, 10, -10},
         false,
         {1, 0, 0}},
        {"look-at: a point beyond the target",
         MatrixLookAtLH({0, 10, -10}, {0, 0, 0}, {0, 1, 0}),
         {0, 0, 10},
         false,
         {0, 10 * R, 30 * R}},
        // An eye rolled by 45 degrees: its up is (1, 1, 0) / sqrt(2), its right (1, -1, 0) / sqrt(2).
        {"look-at with a rolled up vector",
         MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {1, 1, 0}),
         {0, 1, 5},
         false,
         {-R, R, 5}},
        // A 90-degree field of view, twice as wide as high, depth from 1 to 100.
        {"near plane maps to depth 0",
         MatrixPerspectiveFovLH(Quarter, 2, 1, 100),
         {0, 0, 1},
         false,
         {0, 0, 0}},
        {"far plane maps to depth 1",
         MatrixPerspectiveFovLH(Quarter, 2, 1, 100),
         {0, 0, 100},
         false,
         {0, 0, 1}},
        {"top-right corner of the near plane",
         MatrixPerspectiveFovLH(Quarter, 2, 1, 100),
         {2, 1, 1},
         false,
         {1, 1, 0}},
        {"the top-left edge halfway out",
         MatrixPerspectiveFovLH(Quarter, 2, 1, 100),
         {-100, 50, 50},
         false,
         {-1, 1, 9800.0f / 9900.0f}},
    };
    for (const auto& c : cases) {
        Vec3 got = c.direction ? TransformNormal(c.in, c.m) : TransformCoord(c.in, c.m);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.what;
        EXPECT_NEAR(got.z, c.want.z, 1e-5f) << c.what;
    }
}

} // namespace
