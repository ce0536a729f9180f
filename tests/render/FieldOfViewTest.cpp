// The player's field of view: horizontal degrees at the window's aspect, the projection's width
// held as the aspect changes; without a choice the game's own π/4 from top to bottom, exactly.
#include "render/Camera.h"

#include "platform/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float Pi = platform::Pi;

bool SameMatrixBits(const platform::Matrix& a, const platform::Matrix& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FieldOfView, WithoutAChoiceTheViewIsTheGamesOwnQuarterOfPiFromTopToBottom) {
    for (float aspect : {4.0f / 3.0f, 16.0f / 9.0f, 2560.0f / 1080.0f, 5.0f / 4.0f}) {
        render::Camera camera;
        camera.SetHorizontalFieldOfView(90.0f);
        camera.SetHorizontalFieldOfView(std::nullopt);
        camera.SetAspect(aspect);
        EXPECT_EQ(camera.fieldOfView, Pi / 4);
        EXPECT_TRUE(SameMatrixBits(camera.projection,
                                   platform::MatrixPerspectiveFovLH(Pi / 4, aspect, 0.25f, 500.0f)))
            << aspect;
    }
}

TEST(FieldOfView, TheChosenDegreesSpanTheWindowsWidthAtEveryAspect) {
    const struct {
        float degrees, aspect;
    } cases[] = {{60, 4.0f / 3},   {90, 4.0f / 3},        {90, 16.0f / 9},
                 {110, 16.0f / 9}, {100, 2560.0f / 1080}, {75, 1.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees at " << c.aspect);
        render::Camera camera;
        camera.SetHorizontalFieldOfView(c.degrees);
        camera.SetAspect(c.aspect);
        // A left-handed projection scales x by 1 / tan(half the horizontal angle) and y by the
        // aspect times that.
        const float xScale = 1 / std::tan(c.degrees * Pi / 360);
        EXPECT_NEAR(camera.projection.m[0][0], xScale, 1e-5f);
        EXPECT_NEAR(camera.projection.m[1][1], xScale * c.aspect, 1e-4f);
        EXPECT_NEAR(camera.HorizontalDegrees(), c.degrees, 1e-3f);
        // Depth is the game's own.
        const platform::Matrix own = platform::MatrixPerspectiveFovLH(Pi / 4, c.aspect, 0.25f, 500.0f);
        EXPECT_EQ(camera.projection.m[2][2], own.m[2][2]);
        EXPECT_EQ(camera.projection.m[3][2], own.m[3][2]);
        EXPECT_EQ(camera.projection.m[2][3], own.m[2][3]);
    }
    render::Camera plain;
    plain.SetAspect(4.0f / 3);
    EXPECT_NEAR(plain.HorizontalDegrees(), 57.82f, 0.01f) << "the game's own view across a 4:3 window";
}

} // namespace
