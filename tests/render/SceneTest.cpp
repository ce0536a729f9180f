// The camera and the scene renderer on the headless backend.
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "render/Camera.h"
#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

struct Pose : objects::GameObject {
    explicit Pose(int id) : GameObject(id) {}
    void Update(double, float) override {}
};

TEST(Camera, LevelTargetAtTheOriginGivesTheIdentityView) {
    Pose target(0);
    target.body.upBlend = 1;
    render::Camera camera;
    camera.target = &target;
    camera.Update(0.04f, 0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(camera.view.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << "," << j;
        }
    }
    EXPECT_NEAR(camera.aim.z, 1.0f, 1e-6f);
}

TEST(Camera, PitchIsClampedSoTheViewCannotFlipOver) {
    Pose target(0);
    render::Camera camera;
    camera.target = &target;
    camera.Update(0.04f, 1000); // -20 radians asked
    EXPECT_FLOAT_EQ(camera.pitch, -1.5707964f);
    EXPECT_NEAR(camera.aim.y, -1.0f, 1e-5f) << "looking straight down";
    camera.Update(0.04f, -1000);
    EXPECT_FLOAT_EQ(camera.pitch, 1.5707964f);
}

TEST(Camera, FollowsTheTargetAndBlendsItsUp) {
    Pose target(0);
    target.position = {3, 4, 5};
    target.body.previousUp = {0, 1, 0};
    target.body.up = {1, 0, 0};
    target.body.upBlend = 0.5f;
    render::Camera camera;
    camera.target = &target;
    camera.Update(0.04f, 0);
    EXPECT_EQ(camera.eye, (platform::Vec3{3, 4, 5}));
    EXPECT_NEAR(camera.up.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(camera.up.y, 0.70710677f, 1e-6f);
    // The eye itself maps to the view's origin.
    platform::Vec3 p = platform::TransformCoord(camera.eye, camera.view);
    EXPECT_NEAR(platform::Length(p), 0.0f, 1e-5f);
    camera.target = nullptr;
    camera.Update(0.04f, 500);
    EXPECT_EQ(camera.pitch, 0.0f) << "without a target nothing moves";
}

class Scene : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        render::SceneRenderer::Get().tint = {1, 1, 1, 1};
    }
    testing_support::GameHarness h;
};

TEST_F(Scene, EveryEffectLoadsWithItsTechnique) {
    auto& scene = render::SceneRenderer::Get();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(scene.GetEffect(i), nullptr) << render::SceneRenderer::EffectFile(i);
        EXPECT_EQ(scene.GetEffect(i)->Technique(), render::SceneRenderer::EffectTechnique(i));
    }
    ASSERT_NE(scene.CubeMap(), nullptr);
    EXPECT_EQ(scene.GetEffect(render::EffectCubeMap)->ParameterTexture("g_CubeMapTexture"), scene.CubeMap());
}

TEST_F(Scene, TheLevelIsDrawnPolygonByPolygonWithItsTextures) {
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(2);
    ASSERT_EQ(h.game().State(), GameState::Playing);
    datamod::Level* level = h.world().CurrentLevel();
    ASSERT_NE(level, nullptr);
    h.device().ForgetDraws();
    h.RunFrames(1);
    std::size_t fans = 0;
    for (const auto& d : h.device().Draws()) {
        if (d.type == platform::PrimitiveType::TriangleFan && d.stride == 32) {
            ++fans;
        }
    }
    EXPECT_EQ(fans, level->VertexBuffers().size());
    EXPECT_EQ(h.device().LastClearColor(), Game::ClearColor);
}

TEST_F(Scene, HealthTintsTheLightsOneFrameLater) {
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(2);
    ASSERT_FALSE(h.world().Objects(KindPlayer)->empty());
    h.world().Objects(KindPlayer)->front()->health = 50;
    auto& scene = render::SceneRenderer::Get();
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(scene.tint[1], 0.5f);
    EXPECT_FLOAT_EQ(scene.tint[2], 0.5f);
    h.RunFrames(1);
    auto bytes = scene.GetEffect(render::EffectBasic)->ParameterBytes("g_LDiff");
    ASSERT_EQ(bytes.size(), 48u);
    const float* colours = reinterpret_cast<const float*>(bytes.data());
    EXPECT_FLOAT_EQ(colours[0], 1.0f); // light 0: (R, 0.75 G, 0.75 B)
    EXPECT_FLOAT_EQ(colours[1], 0.375f);
    EXPECT_FLOAT_EQ(colours[5], 0.5f); // light 1: (0.75 R, G, 0.75 B)
    EXPECT_FLOAT_EQ(colours[4], 0.75f);
}

TEST_F(Scene, WithoutALevelTheSceneStillClearsAndDrawsItsText) {
    h.game().SetState(GameState::Playing);
    h.world().CreateObject("Coin", KindCoin);
    // Far from the doughnut, which would otherwise be collected before it is drawn.
    h.world().CreateObject("Player", KindPlayer)->position = {100, 100, 100};
    h.device().ForgetDraws();
    h.RunFrames(1);
    bool coinDrawn = false, textDrawn = false;
    for (const auto& d : h.device().Draws()) {
        coinDrawn = coinDrawn || (d.type == platform::PrimitiveType::TriangleList && d.stride == 32);
        textDrawn = textDrawn || d.stride == 28;
    }
    EXPECT_TRUE(coinDrawn) << "the doughnut is drawn";
    EXPECT_TRUE(textDrawn) << "score and doughnut lines";
    EXPECT_EQ(h.device().LastClearColor(), Game::ClearColor);
}

TEST_F(Scene, TheBannerShowsDuringTheLevelCompleteSecondOnly) {
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(2);
    auto& scene = render::SceneRenderer::Get();
    EXPECT_FALSE(scene.levelCompleteBanner);
    h.game().SetState(GameState::EnterLevelComplete);
    h.RunFrames(1);
    EXPECT_TRUE(scene.levelCompleteBanner);
    ASSERT_TRUE(h.RunUntil(GameState::LoadLevel, 30));
    EXPECT_FALSE(scene.levelCompleteBanner);
}

TEST_F(Scene, ThePositionLineNeedsAPlayer) {
    // The level-complete second draws the scene and never ends the game for want of a player.
    h.game().SetState(GameState::LevelComplete);
    h.game().SetStateDeadline(1e9f);
    auto& scene = render::SceneRenderer::Get();
    auto textDrawsWithPositionOn = [&](bool on) {
        scene.showPosition = on;
        h.device().ForgetDraws();
        h.RunFrames(1);
        return h.device().Draws().size();
    };
    EXPECT_EQ(textDrawsWithPositionOn(true), textDrawsWithPositionOn(false)) << "no player, no line";
    h.world().CreateObject("Player", KindPlayer);
    EXPECT_EQ(textDrawsWithPositionOn(true), textDrawsWithPositionOn(false) + 1) << "one more: the position";
    scene.showPosition = false;
}

TEST_F(Scene, TheCameraRidesOnThePlayerOfANewLevel) {
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(2);
    ASSERT_FALSE(h.world().Objects(KindPlayer)->empty());
    EXPECT_EQ(h.game().GetCamera().target, h.world().Objects(KindPlayer)->front().get());
    EXPECT_EQ(h.game().GetCamera().eye, h.world().Objects(KindPlayer)->front()->position);
    h.game().ReturnToMenu(0);
    EXPECT_EQ(h.game().GetCamera().target, nullptr);
}

} // namespace
