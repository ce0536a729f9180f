// The device lost and reset again and again in the middle of a level, with bursts in every
// particle manager, the HUD and the reticle alive: every reset makes again only what the loss
// released, and no draw uses a texture that is gone (a vertex buffer that is gone would be read
// by the null device, which the address sanitizer reports).
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"
#include "platform/NullDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

using namespace shell;
using platform::Vec3;

namespace {

void OneBurstInEveryManager(Game& g, const Vec3& at) {
    g.SimpleParticles().AddSystem(std::make_unique<particles::SimpleSystem>(at));
    g.GreenSparks().AddSystem(std::make_unique<particles::SparkSystem>(at));
    g.VeltSparkParticles().AddSystem(std::make_unique<particles::VeltSparkSystem>(at, Vec3{0, 1, 0}));
    g.GreenLasers().AddSystem(std::make_unique<particles::LaserSystem>(at, at + Vec3{0, 0, 8}));
    g.RedSparks().AddSystem(std::make_unique<particles::SparkSystem>(at));
    g.RedLasers().AddSystem(std::make_unique<particles::LaserSystem>(at, at + Vec3{8, 0, 0}));
}

// The first level in play, with the point two units ahead of its player, bursts in every particle
// manager and one loss and reset behind it (what the first reset loads on demand is then in
// place); `textures` is the live texture count after it.
void StartStormLevel(testing_support::GameHarness& h, Vec3& ahead, std::size_t& textures) {
    datamod::RegisterObjectFactories();
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().SelectLevel(0);
    h.game().SetState(GameState::LoadLevel);
    ASSERT_TRUE(h.RunUntil(GameState::Playing, 5));
    h.RunFrames(1);
    const auto& players = *h.world().Objects(KindPlayer);
    ASSERT_FALSE(players.empty());
    ahead = players.front()->position + Vec3{0, 0, 2};
    OneBurstInEveryManager(h.game(), ahead);
    ASSERT_TRUE(h.framework().ToggleFullScreen());
    h.RunFrames(1);
    textures = h.device().LiveTextureCount();
}

// How many of the recorded draws used a texture that had been released.
long DrawsOfReleasedTextures(const platform::NullDevice& device) {
    const auto& draws = device.Draws();
    return std::count_if(draws.begin(), draws.end(), [](const auto& d) { return d.usedReleasedTexture; });
}

TEST(DeviceStorm, ResetsInTheMiddleOfALevelDrawNothingReleasedAndLeakNothing) {
    testing_support::GameHarness h(0.05);
    Vec3 ahead;
    std::size_t textures = 0;
    ASSERT_NO_FATAL_FAILURE(StartStormLevel(h, ahead, textures));
    ASSERT_GT(textures, 0u);

    h.device().ForgetDraws();
    for (int i = 0; i < 30; ++i) {
        if (i % 10 == 0) {
            OneBurstInEveryManager(h.game(), ahead);
        }
        ASSERT_TRUE(h.framework().ToggleFullScreen()) << i;
        h.RunFrames(1);
    }
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.device().LiveTextureCount(), textures) << "each reset made again only what its loss released";
    EXPECT_GT(h.device().Draws().size(), 30u * 10)
        << "the level, the HUD, the reticle and the particles were drawn";
    EXPECT_EQ(DrawsOfReleasedTextures(h.device()), 0);
    EXPECT_FALSE(h.game().VeltSparkParticles().Systems().empty()) << "the bursts outlive the resets";
}

// A player dragging the window's border, then toggling full screen, many times in a row: each new
// size reaches the device and the HUD, and nothing is leaked or drawn from a released texture.
TEST(DeviceStorm, WindowResizesAndFullScreenTogglesInARow) {
    testing_support::GameHarness h(0.05);
    Vec3 ahead;
    std::size_t textures = 0;
    ASSERT_NO_FATAL_FAILURE(StartStormLevel(h, ahead, textures));

    const struct {
        int width, height;
    } sizes[] = {{1280, 720}, {640, 480}, {1920, 1080}, {800, 600}, {1024, 768}, {333, 257}};
    h.device().ForgetDraws();
    for (int i = 0; i < 36; ++i) {
        const auto& size = sizes[i % std::size(sizes)];
        ASSERT_TRUE(h.framework().ResizeWindow(size.width, size.height)) << i;
        if (i % 3 == 2) {
            OneBurstInEveryManager(h.game(), ahead);
            ASSERT_TRUE(h.framework().ToggleFullScreen()) << i;
        }
        h.RunFrames(1);
        ASSERT_EQ(h.device().BackBuffer().width, size.width) << i;
        ASSERT_EQ(h.device().BackBuffer().height, size.height) << i;
        EXPECT_EQ(h.game().GetHud().PanelPosition().y, static_cast<float>(size.height - 300)) << i;
        EXPECT_EQ(h.game().GetHud().HintPosition().x, static_cast<float>(size.width - 280)) << i;
    }
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.device().LiveTextureCount(), textures) << "each reset made again only what its loss released";
    EXPECT_GT(h.device().Draws().size(), 36u * 10);
    EXPECT_EQ(DrawsOfReleasedTextures(h.device()), 0);
}

TEST(DeviceStorm, AWindowSizeThatIsNotPositiveIsRefused) {
    testing_support::GameHarness h(0.05);
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    const auto before = h.device().BackBuffer();
    for (const auto& [w, h2] : {std::pair{0, 768}, std::pair{1024, 0}, std::pair{-5, -5}}) {
        EXPECT_FALSE(h.framework().ResizeWindow(w, h2)) << w << " x " << h2;
    }
    h.RunFrames(1);
    EXPECT_EQ(h.device().BackBuffer().width, before.width);
    EXPECT_EQ(h.device().BackBuffer().height, before.height);
}

// The ledger itself: a draw with a texture that has been released is marked.
TEST(DeviceStorm, TheNullDeviceMarksADrawWithAReleasedTexture) {
    platform::BackBufferDesc desc;
    desc.width = 64;
    desc.height = 64;
    platform::NullDevice device(desc);
    platform::Image pixel;
    pixel.width = pixel.height = 1;
    pixel.rgba = {255, 255, 255, 255};
    auto buffer = device.CreateVertexBuffer(3 * 16, 0, 0, platform::Pool::Managed);
    ASSERT_NE(buffer, nullptr);
    device.SetStreamSource(buffer.get(), 0, 16);
    auto kept = device.CreateTexture(pixel);
    auto dropped = device.CreateTexture(pixel);
    EXPECT_EQ(device.LiveTextureCount(), 2u);
    device.SetTexture(0, kept.get());
    ASSERT_EQ(device.DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1), platform::Result::Ok);
    device.SetTexture(0, dropped.get());
    dropped.reset();
    EXPECT_EQ(device.LiveTextureCount(), 1u);
    ASSERT_EQ(device.DrawPrimitive(platform::PrimitiveType::TriangleList, 0, 1), platform::Result::Ok);
    ASSERT_EQ(device.Draws().size(), 2u);
    EXPECT_FALSE(device.Draws()[0].usedReleasedTexture);
    EXPECT_TRUE(device.Draws()[1].usedReleasedTexture);
}

} // namespace
