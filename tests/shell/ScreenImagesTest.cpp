// The full-screen images keep their shape in a window of any shape: the largest centred
// rectangle of the image's proportions, black bands around it.
#include "GameHarness.h"

#include "platform/ScreenVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace shell;

namespace {

TEST(ScreenImages, AreLetterboxedToTheirOwnShape) {
    const struct {
        int width, height;
        float left, top, right, bottom;
    } cases[] = {
        {1024, 768, 0, 0, 1024, 768},   // the images' own 4:3
        {1280, 720, 160, 0, 1120, 720}, // wide: bars left and right
        {1366, 768, 171, 0, 1195, 768},
        {800, 800, 0, 100, 800, 700}, // tall: bars above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        testing_support::GameHarness h(0.1, c.width, c.height);
        h.RunFrames(5); // the logo
        ASSERT_EQ(h.game().State(), GameState::Logo);
        ASSERT_NE(h.game().GetScreens().Logo(), nullptr);
        ASSERT_EQ(h.game().GetScreens().Logo()->Width() * 3, h.game().GetScreens().Logo()->Height() * 4);
        const auto& draws = h.device().Draws();
        ASSERT_FALSE(draws.empty());
        const platform::DrawRecord& d = draws.back();
        ASSERT_EQ(d.texture, h.game().GetScreens().Logo());
        ASSERT_EQ(d.vertices.size(), 4 * sizeof(platform::ScreenVertex));
        platform::ScreenVertex v[4];
        std::memcpy(v, d.vertices.data(), sizeof v);
        EXPECT_EQ(v[0].x, c.left);
        EXPECT_EQ(v[0].y, c.top);
        EXPECT_EQ(v[2].x, c.right);
        EXPECT_EQ(v[2].y, c.bottom);
        EXPECT_EQ(v[0].u, 0);
        EXPECT_EQ(v[2].v, 1) << "the whole image";
        EXPECT_EQ(h.device().LastClearColor(), Game::PictureBandColor) << "the bars";
    }
}

} // namespace
