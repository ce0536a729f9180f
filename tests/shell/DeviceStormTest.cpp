// The device lost and reset again and again in the middle of a level, with bursts in every
// particle manager, the HUD and the reticle alive: every reset makes again only what the loss
// released, and no draw uses a texture that is gone (a vertex buffer that is gone would be read
// by the null device, which the address sanitizer reports).
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "particles/LaserSystem.h"
#include "particles/ParticleManager.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"
#include "platform/NullDevice.h"
#include "render/Reticle.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <vector>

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

// The draws of one frame told apart by what they draw with: the HUD's and the reticle's images,
// looked up in the game's texture cache, and each particle manager's own texture in the particle
// technique. A draw of any of them that went missing after a reset shows here, where a total of
// all draws would hide it behind the level's.
struct FrameDraws {
    int hudPanel = 0, hudIcon = 0, hudGauge = 0, reticle = 0;
    std::vector<int> particles; // a count a manager, in the order of ParticleManagers()
    long releasedTextures = 0;  // draws with a texture that had been released
};

std::vector<const particles::ParticleManager*> ParticleManagers(Game& g) {
    return {&g.SimpleParticles(), &g.GreenSparks(), &g.VeltSparkParticles(),
            &g.GreenLasers(),     &g.RedSparks(),   &g.RedLasers()};
}

FrameDraws CountFrameDraws(testing_support::GameHarness& h) {
    render::TextureCache& cache = h.game().Textures();
    auto image = [&cache](const char* name) -> const platform::Texture* { return cache.LoadTexture(name); };
    const platform::Texture *panel = image("H_skin.png"), *laser = image("H_Laser.png"),
                            *bomb = image("H_Bomb.png"), *reticle = image(render::Reticle::TextureFile);
    std::set<const platform::Texture*> gauge;
    for (const char* step :
         {"health01.png", "health02.png", "health03.png", "health04.png", "health05.png", "health06.png",
          "health07.png", "health08.png", "health09.png", "health10.png"}) {
        gauge.insert(image(step));
    }
    const std::vector<const particles::ParticleManager*> managers = ParticleManagers(h.game());
    FrameDraws counted;
    counted.particles.assign(managers.size(), 0);
    for (const platform::DrawRecord& d : h.device().Draws()) {
        counted.releasedTextures += d.usedReleasedTexture;
        counted.hudPanel += d.texture == panel;
        counted.hudIcon += d.texture == laser || d.texture == bomb;
        counted.hudGauge += gauge.count(d.texture) > 0;
        counted.reticle += d.texture == reticle;
        const auto sampled = d.effectTextures.find("g_Texture");
        if (d.technique != "DrawParticle" || sampled == d.effectTextures.end()) {
            continue;
        }
        for (std::size_t m = 0; m < managers.size(); ++m) {
            counted.particles[m] += sampled->second == managers[m]->GetTexture();
        }
    }
    return counted;
}

// One frame's draws after a loss and reset: the HUD's panel, weapon icon and gauge and the
// reticle once each, every manager's particles while its bursts live, and no released texture.
void ExpectEverythingDrawn(testing_support::GameHarness& h, bool freshBursts) {
    const FrameDraws counted = CountFrameDraws(h);
    EXPECT_EQ(counted.hudPanel, 1) << "the HUD's panel";
    EXPECT_EQ(counted.hudIcon, 1) << "the HUD's weapon icon";
    EXPECT_EQ(counted.hudGauge, 1) << "the HUD's health gauge";
    EXPECT_EQ(counted.reticle, 1) << "the reticle on the wall ahead";
    for (std::size_t m = 0; m < counted.particles.size(); ++m) {
        if (freshBursts) {
            EXPECT_GT(counted.particles[m], 0) << "particle manager " << m << ", a burst added this frame";
        }
    }
    EXPECT_EQ(counted.releasedTextures, 0);
}

TEST(DeviceStorm, ResetsInTheMiddleOfALevelDrawNothingReleasedAndLeakNothing) {
    testing_support::GameHarness h(0.05);
    Vec3 ahead;
    std::size_t textures = 0;
    ASSERT_NO_FATAL_FAILURE(StartStormLevel(h, ahead, textures));
    ASSERT_GT(textures, 0u);

    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(::testing::Message() << "reset " << i);
        const bool bursts = i % 10 == 0;
        if (bursts) {
            OneBurstInEveryManager(h.game(), ahead);
        }
        ASSERT_TRUE(h.framework().ToggleFullScreen());
        h.device().ForgetDraws();
        h.RunFrames(1);
        ExpectEverythingDrawn(h, bursts);
    }
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.device().LiveTextureCount(), textures) << "each reset made again only what its loss released";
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
    for (int i = 0; i < 36; ++i) {
        SCOPED_TRACE(::testing::Message() << "resize " << i);
        const auto& size = sizes[i % std::size(sizes)];
        ASSERT_TRUE(h.framework().ResizeWindow(size.width, size.height)) << i;
        const bool bursts = i % 3 == 2;
        if (bursts) {
            OneBurstInEveryManager(h.game(), ahead);
            ASSERT_TRUE(h.framework().ToggleFullScreen()) << i;
        }
        h.device().ForgetDraws();
        h.RunFrames(1);
        ExpectEverythingDrawn(h, bursts);
        ASSERT_EQ(h.device().BackBuffer().width, size.width) << i;
        ASSERT_EQ(h.device().BackBuffer().height, size.height) << i;
        EXPECT_EQ(h.game().GetHud().PanelPosition().y, static_cast<float>(size.height - 300)) << i;
        EXPECT_EQ(h.game().GetHud().HintPosition().x, static_cast<float>(size.width - 280)) << i;
    }
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_EQ(h.device().LiveTextureCount(), textures) << "each reset made again only what its loss released";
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
