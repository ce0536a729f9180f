// The particle managers against the null device: the systems they hold, the device objects
// made at reset and dropped at loss, and the draws of a frame.
#include "GameHarness.h"

#include "particles/LaserManager.h"
#include "particles/ScreenSizeLimit.h"
#include "particles/SimpleManager.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkManager.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkManager.h"

#include "platform/Effect.h"
#include "platform/Framework.h"
#include "platform/NullDevice.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace particles;
using platform::Vec3;

namespace {

// Checks the managers by hand, without a game around them. A manager owns the systems added to it,
// deletes a finished one during Update, and builds its texture and quad in Reset and drops them in
// Lost, while the systems stay. Render is judged by the records the null device keeps: one draw
// for each alive particle, with the position, matrices and size scale given to the effect. Tests
// that draw therefore need a Reset first, an effect loaded from the game folder, and particles put
// into known phases.
constexpr platform::Color Green = platform::MakeArgb(255, 50, 255, 50);
constexpr platform::Color Red = platform::MakeArgb(255, 255, 50, 50);

// A system whose particles have all ended: its next update answers false.
std::unique_ptr<SimpleSystem> Finished() {
    auto s = std::make_unique<SimpleSystem>(Vec3{});
    // Constructing the system has already taken its delays from the random sequence, so each call
    // moves the sequence on for systems made later.
    for (int i = 0; i < s->count; ++i) {
        s->particles[i].phase = ParticlePhase::Ended;
    }
    return s;
}

class Managers : public ::testing::Test {
  protected:
    // The search roots have to be set before a manager loads its image, so it is done in the
    // constructor, ahead of the test body. No manager is handed the framework; it only has to
    // exist with its roots set.
    Managers() { fw.SetMediaSearchRoots({testing_support::GameFolder()}); }

    platform::Framework fw; // the media search the managers find their images with
    platform::NullDevice device{{1024, 768}};
    platform::BackBufferDesc desc{1024, 768};
};

TEST_F(Managers, UpdateDeletesASystemAtTheFirstUpdateThatFindsItFinished) {
    platform::SeedRand(2);
    SparkManager m(Green);
    m.AddSystem(std::make_unique<SparkSystem>(Vec3{}));
    // Watches the particles from outside while the manager owns the system. The pointer dangles
    // once the system is deleted, so allEnded must not be called after the final update.
    const ParticleSystem* spark = m.Systems().front().get();
    auto allEnded = [&] {
        for (int i = 0; i < spark->count; ++i) {
            if (spark->particles[i].phase != ParticlePhase::Ended) {
                return false;
            }
        }
        return true;
    };
    int updates = 0;
    // Sparks wait at most 0.1 s and live at most 0.5 s, which is about 12 updates of 0.05 s; the
    // cap of 100 only stops a system that never ends from hanging the test.
    while (!allEnded() && updates < 100) {
        EXPECT_TRUE(m.Update(0, 0.05f));
        ++updates;
    }
    ASSERT_TRUE(allEnded());
    EXPECT_EQ(m.Systems().size(), 1u) << "the update that ended the last particle keeps the system";
    // Nothing is waiting or alive any more, so this update finds the system finished, deletes it,
    // and answers false as no system is left.
    EXPECT_FALSE(m.Update(0, 0.05f));
    EXPECT_TRUE(m.Systems().empty());
}

TEST_F(Managers, UpdateWalksOnPastEveryDeletedSystem) {
    platform::SeedRand(4);
    SimpleManager m;
    // The order is finished, finished, running, finished. A loop that steps on after erasing an
    // element would skip its neighbour, and the pair in front and the one at the end would show
    // it.
    m.AddSystem(Finished());
    m.AddSystem(Finished());
    m.AddSystem(std::make_unique<SimpleSystem>(Vec3{1, 1, 1}));
    const ParticleSystem* running = m.Systems().back().get();
    // Read before the update, since the random delay is not known in advance; the step of 0.001 s
    // must then come off it exactly once.
    const float delay = running->particles[0].timer;
    m.AddSystem(Finished());
    EXPECT_TRUE(m.Update(0, 0.001f));
    ASSERT_EQ(m.Systems().size(), 1u) << "two finished systems in a row, and one at the end, all go";
    EXPECT_EQ(m.Systems().front().get(), running);
    EXPECT_NEAR(running->particles[0].timer, delay - 0.001f, 1e-6f) << "the system after them was updated";
}

// What one manager's quad should look like after a reset. A factory is kept instead of a manager,
// so each check starts from one that has never seen a device.
struct Look {
    const char* name;
    std::function<std::unique_ptr<ParticleManager>()> make;
    platform::Color colour;
    // Multiplies the corner signs: with 0.07 the second corner's offset is (0.07, 0.07) and the
    // fourth's (-0.07, -0.07).
    float halfSize;
    int textureEdge; // particle.bmp is 64 texels wide, reticle.png 32
};

const Look looks[] = {
    {"simple", [] { return std::make_unique<SimpleManager>(); }, platform::MakeArgb(255, 255, 128, 0), 0.1f,
     64},
    {"veltspark", [] { return std::make_unique<VeltSparkManager>(); }, platform::MakeArgb(255, 64, 128, 255),
     0.1f, 64},
    {"green sparks", [] { return std::make_unique<SparkManager>(Green); }, Green, 0.07f, 32},
    {"red lasers", [] { return std::make_unique<LaserManager>(Red); }, Red, 0.07f, 64},
};

TEST_F(Managers, ResetMakesTheTextureAndTheFourCornerQuad) {
    // Vertex: x, y, z, ARGB colour, u, v, then the corner's offset cx, cy (32 bytes).
    const float corners[4][4] = {{0, 0, -1, 1}, {1, 0, 1, 1}, {1, 1, 1, -1}, {0, 1, -1, -1}};
    for (const Look& look : looks) {
        auto m = look.make();
        EXPECT_EQ(m->GetTexture(), nullptr);
        m->Reset(device, desc);
        ASSERT_NE(m->GetTexture(), nullptr) << look.name;
        EXPECT_EQ(m->GetTexture()->Width(), look.textureEdge) << look.name;
        platform::VertexBuffer* quad = m->Quad();
        ASSERT_NE(quad, nullptr) << look.name;
        // Four vertices of 32 bytes each.
        EXPECT_EQ(quad->Size(), 128u);
        EXPECT_EQ(quad->Fvf(), 0x242u);
        EXPECT_EQ(quad->Usage(), 0u);
        EXPECT_EQ(quad->GetPool(), platform::Pool::Default);
        // A buffer left locked after being filled would not be ready to draw from.
        EXPECT_FALSE(quad->IsLocked());
        for (int v = 0; v < 4; ++v) {
            // Offsets within a vertex: position at 0, colour at 12, then u, v, cx and cy from 16
            // to 31. Copying the bytes out avoids reading floats through a byte pointer.
            const std::uint8_t* bytes = quad->Data() + 32 * v;
            float position[3], coords[4];
            std::uint32_t colour;
            std::memcpy(position, bytes, 12);
            std::memcpy(&colour, bytes + 12, 4);
            std::memcpy(coords, bytes + 16, 16);
            // The corners share the zero position; what sets them apart is the offset, and the
            // particle's place reaches the effect separately at draw time.
            EXPECT_EQ(position[0], 0.0f);
            EXPECT_EQ(position[1], 0.0f);
            EXPECT_EQ(position[2], 0.0f);
            EXPECT_EQ(colour, look.colour) << look.name;
            EXPECT_EQ(coords[0], corners[v][0]) << look.name << " vertex " << v << " u";
            EXPECT_EQ(coords[1], corners[v][1]) << look.name << " vertex " << v << " v";
            // Multiplying by 1 or -1 is exact, so no tolerance is needed.
            EXPECT_EQ(coords[2], corners[v][2] * look.halfSize) << look.name << " vertex " << v << " cx";
            EXPECT_EQ(coords[3], corners[v][3] * look.halfSize) << look.name << " vertex " << v << " cy";
        }
    }
}

TEST_F(Managers, LossDropsTheDeviceObjectsAndKeepsTheSystems) {
    SimpleManager m;
    m.Reset(device, desc);
    m.AddSystem(std::make_unique<SimpleSystem>(Vec3{}));
    m.Lost();
    EXPECT_EQ(m.GetTexture(), nullptr);
    EXPECT_EQ(m.Quad(), nullptr);
    EXPECT_EQ(m.Systems().size(), 1u);
    // A second reset on the same manager has to build everything again, as after a real device
    // loss.
    m.Reset(device, desc);
    EXPECT_NE(m.GetTexture(), nullptr);
    EXPECT_NE(m.Quad(), nullptr);
}

TEST_F(Managers, AMissingImageIsReportedAndLeavesNothingToDrawWith) {
    fw.SetMediaSearchRoots({testing_support::GameFolder() + "/FX"}); // a folder without textures
    SparkManager m(Green);
    // The failed image search also stops the quad from being made, so a manager has both device
    // objects or neither.
    EXPECT_EQ(m.CreateDeviceObjects(device), platform::Result::NotFound);
    EXPECT_EQ(m.GetTexture(), nullptr);
    EXPECT_EQ(m.Quad(), nullptr);
    // The effect is loaded by its path in the game folder, so the changed roots do not stand in
    // its way and only the manager's own objects are absent.
    auto effect = platform::Effect::CreateFromFile(device, testing_support::GameFolder() + "/FX/Particle.fx");
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(m.PrepareRender(device, *effect), platform::Result::Ok);
    m.AddSystem(std::make_unique<SparkSystem>(Vec3{}));
    // A full second is longer than a spark's longest delay of 0.1 s, so all the particles are
    // alive. The empty draw list then comes from the absent texture and quad, not from a lack of
    // particles.
    m.Update(0, 1.0f);
    m.Render(device, *effect, platform::Matrix::Identity(), platform::Matrix::Identity());
    EXPECT_TRUE(device.Draws().empty());
}

// Reads an effect value's raw bytes as floats; bytes beyond a multiple of four are dropped.
std::vector<float> Floats(const std::vector<std::uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST_F(Managers, RenderDrawsEachAliveParticleInItsOwnPassAtItsPosition) {
    auto effect = platform::Effect::CreateFromFile(device, testing_support::GameFolder() + "/FX/Particle.fx");
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->Technique(), "DrawParticle");
    LaserManager m(Red);
    m.Reset(device, desc);
    // Two systems: the first with alive particles 3 and 7, the second with alive particle 0;
    // every other particle waiting or ended.
    for (int s = 0; s < 2; ++s) {
        // A puff system in a laser manager is fine here: drawing goes by each particle's phase and
        // position and uses the manager's own quad.
        auto system = std::make_unique<SimpleSystem>(Vec3{});
        for (int i = 0; i < system->count; ++i) {
            // Odd indices wait and even ones have ended, so both phases that must not be drawn
            // occur in each system.
            system->particles[i].phase = i % 2 ? ParticlePhase::Waiting : ParticlePhase::Ended;
        }
        m.AddSystem(std::move(system));
    }
    auto& first = *m.Systems().front();
    auto& second = *m.Systems().back();
    // The fields are position, velocity, timer and phase, in that order.
    first.particles[3] = {{1, 2, 3}, {}, 0.5f, ParticlePhase::Alive};
    first.particles[7] = {{4, 5, 6}, {}, 0.5f, ParticlePhase::Alive};
    second.particles[0] = {{7, 8, 9}, {}, 0.5f, ParticlePhase::Alive};

    // View and projection differ from each other and from the identity, so swapping them or
    // leaving one out changes the bytes compared below.
    platform::Matrix view = platform::MatrixTranslation(0, 0, 5);
    platform::Matrix projection = platform::MatrixScaling(2, 3, 4);
    m.Render(device, *effect, view, projection);

    const auto& draws = device.Draws();
    ASSERT_EQ(draws.size(), 3u);
    // In drawing order: systems as they were added, particles by index, each position with a w of
    // 1.
    const float positions[3][4] = {{1, 2, 3, 1}, {4, 5, 6, 1}, {7, 8, 9, 1}};
    for (int i = 0; i < 3; ++i) {
        const platform::DrawRecord& d = draws[i];
        EXPECT_EQ(d.type, platform::PrimitiveType::TriangleFan);
        EXPECT_EQ(d.startVertex, 0u);
        EXPECT_EQ(d.primitiveCount, 2u);
        EXPECT_EQ(d.fvf, 0x242u);
        EXPECT_EQ(d.stride, 32u);
        EXPECT_EQ(d.technique, "DrawParticle");
        EXPECT_EQ(d.effectTextures.at("g_Texture"), m.GetTexture());
        std::vector<float> worldPos = Floats(d.effectValues.at("g_WorldPos"));
        ASSERT_EQ(worldPos.size(), 4u);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(worldPos[c], positions[i][c]) << "draw " << i << " component " << c;
        }
        EXPECT_EQ(std::memcmp(d.effectValues.at("g_mView").data(), view.m, sizeof view.m), 0);
        EXPECT_EQ(std::memcmp(d.effectValues.at("g_mProjection").data(), projection.m, sizeof projection.m),
                  0);
    }
    EXPECT_FALSE(effect->InPass());
    unsigned passes = 0;
    // An effect still open from an unfinished particle would refuse a new Begin.
    EXPECT_EQ(effect->Begin(&passes), platform::Result::Ok) << "every particle's begin had its end";
    effect->End();
}

TEST(ScreenSizeLimit, AQuadUpToAQuarterOfTheScreensHeightKeepsItsSizeANearerOneIsShrunkToIt) {
    struct Case {
        float depth, halfSize, yScale, scale;
    };
    const Case cases[] = {
        {0.4f, 0.1f, 1.0f, 1.0f},   // exactly a quarter: as before
        {0.8f, 0.1f, 1.0f, 1.0f},   // an eighth
        {0.2f, 0.1f, 1.0f, 0.5f},   // half the screen's height: halved
        {0.02f, 0.1f, 1.0f, 0.05f}, // five screens: a twentieth
        {0.4f, 0.1f, 2.0f, 0.5f},   // a narrower field of view makes it larger on screen
        {0.0f, 0.1f, 1.0f, 1.0f},   // at the eye and behind it: clipped anyway
        {-1.0f, 0.1f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The quad covers halfSize x yScale / depth of the screen's height, and the scale is 0.25
        // divided by that, at most 1. For depth 0.02 this is 0.1 x 1 / 0.02 = 5, and 0.25 / 5 =
        // 0.05. Depths of zero or less answer 1.
        SCOPED_TRACE(c.depth);
        EXPECT_NEAR(particles::ScreenSizeScale(c.depth, c.halfSize, c.yScale), c.scale, 1e-6f);
    }
}

TEST_F(Managers, RenderHandsEachParticleTheScaleOfItsSizeLimit) {
    auto effect = platform::Effect::CreateFromFile(device, testing_support::GameFolder() + "/FX/Particle.fx");
    ASSERT_NE(effect, nullptr);
    SimpleManager m; // quads of half-size 0.1
    m.Reset(device, desc);
    auto system = std::make_unique<SimpleSystem>(Vec3{});
    for (int i = 0; i < system->count; ++i) {
        system->particles[i].phase = ParticlePhase::Ended;
    }
    // At a quarter of the screen's height (depth 0.4 under a vertical scale of 1), at half of it,
    // and far away.
    const float depths[] = {0.4f, 0.2f, 10.0f};
    const float scales[] = {1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        // With identity view and projection the z coordinate is the depth itself and the vertical
        // scale is 1, so 0.2 gives 0.1 / 0.2 = half the height and a scale of 0.5.
        system->particles[i] = {{0, 0, depths[i]}, {}, 0.5f, ParticlePhase::Alive};
    }
    m.AddSystem(std::move(system));
    for (const bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited" : "every particle at full size");
        ParticleManager::limitScreenSize = limited;
        // The device goes on collecting draws across both rounds, so the second round's records
        // start after the first three.
        const std::size_t before = device.Draws().size();
        m.Render(device, *effect, platform::Matrix::Identity(), platform::Matrix::Identity());
        // The switch is static and shared by all managers. It is put back before the first
        // assertion that could leave the test early, so later tests keep the limit.
        ParticleManager::limitScreenSize = true;
        const auto& draws = device.Draws();
        ASSERT_EQ(draws.size(), before + 3);
        for (int i = 0; i < 3; ++i) {
            const std::vector<float> scale = Floats(draws[before + i].effectValues.at("g_SizeScale"));
            ASSERT_EQ(scale.size(), 1u);
            EXPECT_NEAR(scale[0], limited ? scales[i] : 1.0f, 1e-6f) << "particle " << i;
        }
    }
}

} // namespace
