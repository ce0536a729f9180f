// A burst reported by a play frame takes its random numbers out of the game's one sequence when
// it happens, and the game makes its particles from exactly those numbers later: the sequence
// runs as it would if the particles had been made on the spot, which replays rely on.
#include "GameHarness.h"

#include "objects/PlayFrame.h"
#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using objects::PlayEventKind;
using particles::ParticleSystem;
using platform::Vec3;

// The state of the sequence after n numbers from `state`.
std::uint32_t After(std::uint32_t state, int n) {
    platform::SeedRand(state);
    for (int i = 0; i < n; ++i) {
        platform::Rand();
    }
    return platform::RandState();
}

struct BurstCase {
    const char* name;
    PlayEventKind kind;
    std::function<std::unique_ptr<ParticleSystem>()> make; // as the game makes it on draining
};

class BurstRandom : public ::testing::TestWithParam<BurstCase> {};

// What the frame takes is what the particle system draws when it is made, no more, no less.
TEST_P(BurstRandom, TheFrameTakesAsManyNumbersAsTheBurstDraws) {
    const BurstCase& c = GetParam();
    platform::SeedRand(12345);
    auto made = c.make();
    const std::uint32_t afterMaking = platform::RandState();
    EXPECT_EQ(afterMaking, After(12345, objects::PlayFrame::BurstDraws(c.kind)));
    platform::SeedRand(12345);
    objects::PlayFrame frame;
    frame.Burst(c.kind, {1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(platform::RandState(), afterMaking);
    ASSERT_EQ(frame.Pending().size(), 1u);
    EXPECT_EQ(frame.Pending()[0].random, 12345u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BurstRandom,
    ::testing::Values(
        BurstCase{"Puff", PlayEventKind::Puff,
                  [] {
                      return std::make_unique<particles::SimpleSystem>(Vec3{1, 2, 3});
                  }},
        BurstCase{"Sparks", PlayEventKind::GreenSparks,
                  [] {
                      return std::make_unique<particles::SparkSystem>(Vec3{1, 2, 3});
                  }},
        BurstCase{"Beam", PlayEventKind::RedBeam,
                  [] {
                      return std::make_unique<particles::LaserSystem>(Vec3{1, 2, 3}, Vec3{4, 5, 6});
                  }},
        BurstCase{"GravityBeam", PlayEventKind::VeltSparks,
                  [] {
                      return std::make_unique<particles::VeltSparkSystem>(Vec3{1, 2, 3}, Vec3{0, 1, 0});
                  }}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

// Drained later, after other numbers were drawn, a puff is the puff it would have been, and the
// sequence goes on from where the drain found it.
TEST(BurstRandom, ADrainedBurstIsMadeOfTheNumbersItTook) {
    testing_support::GameHarness h;
    platform::SeedRand(777);
    particles::SimpleSystem onTheSpot({1, 2, 3});
    platform::SeedRand(777);
    h.game().Play().Frame().Burst(PlayEventKind::Puff, {1, 2, 3});
    platform::Rand(); // an enemy's aim, say, between the burst and the drain
    const std::uint32_t beforeDrain = platform::RandState();
    h.game().Play().DrainPlayEvents();
    EXPECT_EQ(platform::RandState(), beforeDrain);
    const auto& systems = h.game().SimpleParticles().Systems();
    ASSERT_EQ(systems.size(), 1u);
    for (int i = 0; i < onTheSpot.count; ++i) {
        EXPECT_EQ(systems.front()->particles[i].timer, onTheSpot.particles[i].timer) << "particle " << i;
    }
}

} // namespace
