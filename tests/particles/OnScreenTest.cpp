// Bursts drawn by OpenGL over the first level (SDL's offscreen driver when there is no
// display): each frame is drawn twice, with and without the particles, and the two compared.
// With VELTRANE_PARTICLE_SHOTS set to a folder, the frames with particles are saved there.
#include "OnScreenPlay.h"

#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"

#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace shell;
using platform::Vec3;

namespace {

constexpr int Width = 640, Height = 480;

// How a frame with particles differs from the same frame without them.
struct Difference {
    int changed = 0;       // pixels brighter by more than a faint glow's edge in some channel
    int darkened = 0;      // pixels darker in some channel: added light never darkens
    long sum[3] = {};      // added red, green, blue over the changed pixels
    double cx = 0, cy = 0; // centre of the changed pixels
    std::vector<std::pair<int, int>> pixels;
};

Difference Compare(const platform::Image& without, const platform::Image& with) {
    Difference d;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            const std::size_t i = (std::size_t(y) * with.width + x) * 4;
            int add[3];
            bool brighter = false;
            for (int c = 0; c < 3; ++c) {
                add[c] = with.rgba[i + c] - without.rgba[i + c];
                d.darkened += add[c] < -2;
                brighter = brighter || add[c] > 12;
            }
            if (brighter) {
                ++d.changed;
                for (int c = 0; c < 3; ++c) {
                    d.sum[c] += add[c];
                }
                d.cx += x;
                d.cy += y;
                d.pixels.push_back({x, y});
            }
        }
    }
    if (d.changed) {
        d.cx /= d.changed;
        d.cy /= d.changed;
    }
    return d;
}

class OnScreen : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(play.Start(Width, Height, "Veltrane particles test")); }

    Game& game() { return play.game(); }
    platform::Device& device() { return play.device(); }

    // The current frame drawn with and without the manager's particles.
    Difference Draw(particles::ParticleManager& m, const std::string& shotName) {
        platform::Image without, with;
        m.Lost(); // without its quad the manager draws nothing
        game().FrameRender(device(), play.framework().Time(), 0);
        EXPECT_EQ(device().ReadBackBuffer(without), platform::Result::Ok);
        m.Reset(device(), device().BackBuffer());
        game().FrameRender(device(), play.framework().Time(), 0);
        EXPECT_EQ(device().ReadBackBuffer(with), platform::Result::Ok);
        if (const char* folder = std::getenv("VELTRANE_PARTICLE_SHOTS")) {
            device().SaveBackBuffer(std::string(folder) + "/" + shotName + ".png");
        }
        return Compare(without, with);
    }
    // Where a point shows on the screen, in pixels from the top left.
    std::pair<float, float> OnScreenAt(const Vec3& p) {
        const auto& camera = game().GetCamera();
        Vec3 ndc = platform::TransformCoord(p, camera.view * camera.projection);
        return {(ndc.x + 1) / 2 * Width, (1 - ndc.y) / 2 * Height};
    }

    testing_support::OnScreenPlay play;
    platform::Framework& fw = play.framework();
};

TEST_F(OnScreen, APuffGlowsOrangeWhereItIsAndDarkensNothing) {
    const auto& camera = game().GetCamera();
    const Vec3 origin = camera.eye + camera.forward * 2.5f; // the wall ahead is farther
    game().SimpleParticles().AddSystem(std::make_unique<particles::SimpleSystem>(origin));
    for (int i = 0; i < 6; ++i) {
        fw.Step();
    }
    Difference d = Draw(game().SimpleParticles(), "puff");
    EXPECT_GT(d.changed, 1000) << "a tenth of a second in, the puff covers a patch of the screen";
    EXPECT_EQ(d.darkened, 0) << "the particles add light";
    EXPECT_GT(d.sum[0], d.sum[1]) << "orange: more red than green";
    EXPECT_GT(d.sum[1], 2 * d.sum[2]) << "orange: hardly any blue";
    auto [x, y] = OnScreenAt(origin);
    EXPECT_NEAR(d.cx, x, 40) << "the glow spreads round its origin";
    EXPECT_NEAR(d.cy, y, 60) << "and falls a little";
}

TEST_F(OnScreen, ALaserShotFlashesAlongItsBeamAndLeavesNothingBehind) {
    const auto& camera = game().GetCamera();
    // A dot's quad is 0.14 wide: at 0.8 ahead it spans about 100 pixels, its glow less.
    const Vec3 start = camera.eye + camera.forward * 0.8f + camera.right * 0.15f - camera.up * 0.15f;
    const Vec3 end = camera.eye + camera.forward * 3.0f + camera.right * 0.4f;
    auto& lasers = game().GreenLasers();
    lasers.AddSystem(std::make_unique<particles::LaserSystem>(start, end));
    auto [x0, y0] = OnScreenAt(start);
    auto [x1, y1] = OnScreenAt(end);
    const float length = std::hypot(x1 - x0, y1 - y0);
    int framesWithDots = 0;
    // The dots come out over a tenth of a second (six frames), each shown in one frame only.
    for (int frame = 1; frame <= 6; ++frame) {
        fw.Step();
        Difference d = Draw(lasers, "laser_" + std::to_string(frame));
        EXPECT_EQ(d.darkened, 0) << "frame " << frame;
        framesWithDots += d.changed > 0;
        EXPECT_GE(d.sum[1], d.sum[0]) << "green, frame " << frame;
        for (auto [x, y] : d.pixels) {
            // Distance from the beam's line on the screen.
            const float across = std::abs((x1 - x0) * (y0 - y) - (x0 - x) * (y1 - y0)) / length;
            ASSERT_LT(across, 60) << "pixel " << x << "," << y << " in frame " << frame;
        }
    }
    EXPECT_GE(framesWithDots, 4) << "the flash runs through the tenth of a second";
    for (int frame = 7; frame <= 9; ++frame) {
        fw.Step();
        EXPECT_EQ(Draw(lasers, "laser_" + std::to_string(frame)).changed, 0) << "frame " << frame;
    }
    EXPECT_TRUE(lasers.Systems().empty());
}

} // namespace
