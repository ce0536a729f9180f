// The first level in play drawn by OpenGL (SDL's offscreen driver when there is no display) with
// explosions, laser shots and their sparks, the HUD and the reticle, twice: with the particles'
// mip level worked out once per quad and the sprites filling only their visible part, as the
// game draws, and without either. The two pictures are the same but for rounding. With
// VELTRANE_FRAME_SHOTS set to a folder, both are saved there.
#include "OnScreenPlay.h"

#include "objects/ObjectKind.h"
#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "render/SceneRenderer.h"
#include "shell/Hud.h"

#include "platform/Image.h"
#include "platform/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace shell;

namespace {

constexpr int FrameWidth = 1024, FrameHeight = 768;
// The hint fades a step at every draw of the HUD and is back at the same step after this many.
constexpr int HintFadePeriod = 102;

class PlayFramePicture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(play.Start(FrameWidth, FrameHeight, "Veltrane play frame picture test"));
        // The harness leaves the HUD out; this test wants it.
        Hud& hud = game().GetHud();
        ASSERT_EQ(hud.Create(play.device()), platform::Result::Ok);
        hud.Reset(play.device(), play.device().BackBuffer());
    }
    void TearDown() override { DrawAsTheGameDoes(); }
    void DrawAsTheGameDoes() {
        platform::Sprite::fillVisibleOnly = true;
        if (platform::Effect* e = ParticleEffect()) {
            e->SetTechnique(render::SceneRenderer::EffectTechnique(render::EffectParticle));
        }
    }
    Game& game() { return play.game(); }
    static platform::Effect* ParticleEffect() {
        return render::SceneRenderer::Get().GetEffect(render::EffectParticle);
    }

    platform::Image Draw(const std::string& name) {
        game().FrameRender(play.device(), play.framework().Time(), 0);
        platform::Image img;
        EXPECT_EQ(play.device().ReadBackBuffer(img), platform::Result::Ok);
        if (const char* folder = std::getenv("VELTRANE_FRAME_SHOTS")) {
            play.device().SaveBackBuffer(std::string(folder) + "/" + name + ".png");
        }
        return img;
    }
    // The frame as the game draws it, then, with the hint at the same step, without the shortcuts.
    void DrawBothWays(const std::string& name, platform::Image& fast, platform::Image& plain) {
        fast = Draw(name + "_fast");
        for (int i = 1; i < HintFadePeriod; ++i) {
            game().GetHud().Render(play.device(), 0, 0);
        }
        ASSERT_EQ(ParticleEffect()->SetTechnique("DrawParticleLodPerPixel"), platform::Result::Ok);
        platform::Sprite::fillVisibleOnly = false;
        plain = Draw(name + "_plain");
        DrawAsTheGameDoes();
    }

    void AddBursts() {
        const render::Camera& camera = game().GetCamera();
        const platform::Vec3 eye = camera.eye, ahead = camera.forward, right = camera.right, up = camera.up;
        for (int i = 0; i < 5; ++i) {
            const float side = static_cast<float>(i - 2);
            game().SimpleParticles().AddSystem(
                std::make_unique<particles::SimpleSystem>(eye + ahead * (2.5f + 0.3f * side) + right * side));
        }
        for (int i = 0; i < 10; ++i) {
            const float side = static_cast<float>(i) * 0.2f - 1.0f;
            const platform::Vec3 start = eye + ahead * 0.8f + right * side - up * 0.3f;
            const platform::Vec3 end = eye + ahead * 3.5f + right * side * 2 + up * 0.3f;
            (i % 2 ? game().RedLasers() : game().GreenLasers())
                .AddSystem(std::make_unique<particles::LaserSystem>(start, end));
            (i % 2 ? game().RedSparks() : game().GreenSparks())
                .AddSystem(std::make_unique<particles::SparkSystem>(end));
        }
    }

    testing_support::OnScreenPlay play;
};

struct PictureDifference {
    int worst = 0;
    std::size_t overOne = 0;
};

PictureDifference Compare(const platform::Image& a, const platform::Image& b) {
    PictureDifference d;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        const int step = std::abs(a.rgba[i] - b.rgba[i]);
        d.worst = std::max(d.worst, step);
        d.overOne += step > 1;
    }
    return d;
}

TEST_F(PlayFramePicture, ShortcutsLeaveThePictureAsItWas) {
    const platform::Image before = Draw("no_bursts");
    AddBursts();
    for (int i = 0; i < 4; ++i) {
        play.framework().Step(); // into the bursts
    }
    // At the start, with the hint where the level shows it; then at the second tutorial page (the HUD tells
    // whether the last one is shown).
    for (const char* view : {"start", "page"}) {
        SCOPED_TRACE(view);
        if (std::string(view) == "page") {
            game().ToggleTutorial();
            World::Get().Objects(objects::KindPlayer)->front()->position = Hud::PagePoints[1];
            game().GetCamera().Update(0, 0);
        }
        platform::Image fast, plain;
        DrawBothWays(view, fast, plain);
        ASSERT_EQ(fast.rgba.size(), plain.rgba.size());
        const PictureDifference d = Compare(fast, plain);
        EXPECT_LE(d.worst, 4) << "no pixel differs by more than rounding";
        EXPECT_LT(d.overOne, fast.rgba.size() / 2000) << "and hardly any by more than one";
        if (std::string(view) == "page") {
            EXPECT_TRUE(game().GetHud().PageVisible()) << "the page is in the picture";
        } else {
            EXPECT_GT(platform::MeanAbsoluteDifference(before, fast), 2.0) << "the bursts are in the picture";
        }
    }
}

} // namespace
