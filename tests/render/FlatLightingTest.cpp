// The first level without its baked light, drawn by OpenGL (SDL's offscreen driver when there is no
// display) with its polygons lit once per corner, as the game draws a level without one, and lit
// per pixel, as the objects are: the two pictures are the same but for rounding. With
// VELTRANE_LIGHTING_SHOTS set to a folder, both are saved there.
#include "GameHarness.h"
#include "OnScreenPlay.h"
#include "ScratchFolder.h"

#include "render/SceneRenderer.h"

#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace shell;

namespace {

constexpr int Width = 1024, Height = 768;

class FlatLighting : public ::testing::Test {
  protected:
    // The first level without its baked light, which would draw it otherwise whatever the flag.
    void SetUp() override {
        std::filesystem::copy_file(testing_support::BuiltGameFolder() + "/levels/new_level0.cmf",
                                   dir / "flat.cmf");
        ASSERT_TRUE(play.Start(Width, Height, "Veltrane lighting test", (dir / "flat.cmf").string()));
        ASSERT_EQ(game().Play().CurrentLevel()->Light(), nullptr);
    }
    void TearDown() override { render::SceneRenderer::Get().flatLevelLighting = true; }
    Game& game() { return play.game(); }
    platform::Image Draw(bool flat, const std::string& name) {
        render::SceneRenderer::Get().flatLevelLighting = flat;
        game().FrameRender(play.device(), play.framework().Time(), 0);
        platform::Image img;
        EXPECT_EQ(play.device().ReadBackBuffer(img), platform::Result::Ok);
        if (const char* folder = std::getenv("VELTRANE_LIGHTING_SHOTS")) {
            play.device().SaveBackBuffer(std::string(folder) + "/" + name + ".png");
        }
        return img;
    }

    testing_support::ScratchFolder dir;
    testing_support::OnScreenPlay play;
};

TEST_F(FlatLighting, DrawsTheLevelAsLightingEveryPixelDoes) {
    // Three views: along the hall, up at the ceiling, and down at the floor in a corner.
    const struct {
        const char* name;
        float turn, pitch;
    } views[] = {{"ahead", 0, 0}, {"ceiling", 0.8f, 0.6f}, {"floor", -2.0f, -0.7f}};
    auto& camera = game().GetCamera();
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        auto& body = camera.target->body;
        body.forward = body.previousForward = {std::sin(v.turn), 0, std::cos(v.turn)};
        camera.pitch = v.pitch;
        camera.Update(0, 0);
        const platform::Image perPixel = Draw(false, std::string(v.name) + "_per_pixel");
        const platform::Image flat = Draw(true, std::string(v.name) + "_flat");
        ASSERT_EQ(flat.rgba.size(), perPixel.rgba.size());
        int worst = 0, off = 0;
        long sum = 0;
        for (std::size_t i = 0; i < flat.rgba.size(); ++i) {
            const int d = std::abs(flat.rgba[i] - perPixel.rgba[i]);
            worst = std::max(worst, d);
            off += d > 1;
            sum += flat.rgba[i];
        }
        EXPECT_LE(worst, 3) << "no pixel differs by more than rounding";
        EXPECT_LT(off, static_cast<int>(flat.rgba.size() / 1000)) << "and hardly any by more than one";
        EXPECT_GT(sum, static_cast<long>(flat.rgba.size()) * 40) << "the level is drawn, lit";
    }
}

} // namespace
