// The six particle managers inside the real game on the headless backend: the puffs objects
// leave, the managers' part in the play frame and the level-complete banner, and what a
// device reset and a level change do to them.
#include "GameHarness.h"

#include "DataMod/ObjectFactories.h"
#include "objects/Bomb.h"
#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace shell;
using particles::ParticleManager;
namespace ParticlePhase = particles::ParticlePhase;
using platform::Vec3;

namespace {

// Drives the game's six particle managers through a whole running game and reads back what they
// hold and draw. Each test gets a fresh harness, puts bursts into the managers directly or by way
// of play events, then runs a frame, a device loss or a level change. Play events become particles
// only when they are drained, so tests that go that way drain before they look. The per-manager
// tables in the frame tests are indexed by the order All() returns.
class GameParticles : public ::testing::Test {
  protected:
    void SetUp() override { datamod::RegisterObjectFactories(); }

    // In the order the game updates and draws them.
    std::array<ParticleManager*, 6> All() {
        // Positions count: the banner test's table of which managers move is read by these
        // indices, so reordering here without that table shifts its expectations to other
        // managers.
        Game& g = h.game();
        return {&g.SimpleParticles(), &g.GreenSparks(), &g.VeltSparkParticles(),
                &g.GreenLasers(),     &g.RedSparks(),   &g.RedLasers()};
    }
    // One new burst of the manager's own kind in each manager.
    void AddOneBurstEach() {
        // The systems go straight into the managers, with no play event. Their delays come from
        // the random sequence, which is not seeded here, so tests compare timers with a value read
        // beforehand and not with a fixed number.
        Game& g = h.game();
        g.SimpleParticles().AddSystem(std::make_unique<particles::SimpleSystem>(Vec3{0, 0, 5}));
        g.GreenSparks().AddSystem(std::make_unique<particles::SparkSystem>(Vec3{0, 0, 5}));
        g.VeltSparkParticles().AddSystem(
            std::make_unique<particles::VeltSparkSystem>(Vec3{0, 0, 5}, Vec3{0, 1, 0}));
        g.GreenLasers().AddSystem(std::make_unique<particles::LaserSystem>(Vec3{0, 0, 1}, Vec3{0, 0, 9}));
        g.RedSparks().AddSystem(std::make_unique<particles::SparkSystem>(Vec3{0, 0, 5}));
        g.RedLasers().AddSystem(std::make_unique<particles::LaserSystem>(Vec3{0, 0, 1}, Vec3{0, 0, 9}));
    }
    // Playing with a player far from everything, so the game goes on.
    void StartPlaying() {
        h.world().CreateObject("Player", KindPlayer)->position = {100, 100, 100};
        h.game().SetState(GameState::Playing);
    }

    testing_support::GameHarness h;
};

// Needs at least one system in the manager, since front() of an empty container is undefined.
// While the particle waits this is its remaining delay; once it is emitted the same field holds
// its life.
float FirstTimer(const ParticleManager& m) {
    return m.Systems().front()->particles[0].timer;
}

int AliveIn(const ParticleManager& m) {
    int n = 0;
    for (const auto& s : m.Systems()) {
        for (int i = 0; i < s->count; ++i) {
            n += s->particles[i].phase == ParticlePhase::Alive;
        }
    }
    return n;
}

TEST_F(GameParticles, AnObjectDestroyedByDamageLeavesAPuffWhereItWas) {
    objects::GameObject* target = h.world().CreateObject("RedTarget", KindEnemy);
    ASSERT_NE(target, nullptr);
    target->position = {1, 2, 3};
    // Two hits of 0.5 use up exactly this much: 0.5 is left after the first, 0 after the second.
    target->health = 1.0f;
    objects::PlayFrame& frame = h.game().Play().Frame();
    // TakeDamage is called outside a running frame here, so the test gives the frame its world
    // itself.
    frame.world = &h.world();
    target->TakeDamage(frame, 0.5f);
    // Draining first gives the empty check its meaning: a burst still pending in the frame would
    // not show in the manager.
    h.game().Play().DrainPlayEvents();
    EXPECT_TRUE(h.game().SimpleParticles().Systems().empty()) << "still standing";
    target->TakeDamage(frame, 0.5f);
    h.game().Play().DrainPlayEvents();
    const auto& systems = h.game().SimpleParticles().Systems();
    ASSERT_EQ(systems.size(), 1u);
    // The manager hands out base-class pointers and the origin is read from SimpleSystem, so the
    // cast is needed; it also fails the test if another kind of system was made.
    auto* puff = dynamic_cast<const particles::SimpleSystem*>(systems.front().get());
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->origin, (Vec3{1, 2, 3}));
    for (ParticleManager* m : All()) {
        if (m != &h.game().SimpleParticles()) {
            EXPECT_TRUE(m->Systems().empty());
        }
    }
}

TEST_F(GameParticles, AnExplodingBombLeavesAPuffWhereItWas) {
    auto* bomb = dynamic_cast<objects::Bomb*>(h.world().CreateObject("Bomb", KindBomb));
    ASSERT_NE(bomb, nullptr);
    bomb->position = {-4, 0.5f, 7};
    objects::PlayFrame& frame = h.game().Play().Frame();
    frame.world = &h.world();
    bomb->Explode(frame);
    h.game().Play().DrainPlayEvents();
    const auto& systems = h.game().SimpleParticles().Systems();
    ASSERT_EQ(systems.size(), 1u);
    auto* puff = dynamic_cast<const particles::SimpleSystem*>(systems.front().get());
    ASSERT_NE(puff, nullptr);
    // All three coordinates are exact in binary floating point, so plain equality holds.
    EXPECT_EQ(puff->origin, (Vec3{-4, 0.5f, 7}));
}

TEST_F(GameParticles, ADeviceResetKeepsTheBurstsAndRemakesTheDeviceObjects) {
    AddOneBurstEach();
    for (ParticleManager* m : All()) {
        ASSERT_NE(m->GetTexture(), nullptr) << "made at the device's first reset";
        ASSERT_NE(m->Quad(), nullptr);
    }
    h.game().OnDeviceLost();
    for (ParticleManager* m : All()) {
        EXPECT_EQ(m->GetTexture(), nullptr);
        EXPECT_EQ(m->Quad(), nullptr);
        EXPECT_EQ(m->Systems().size(), 1u);
    }
    h.game().OnDeviceReset(h.device(), h.device().BackBuffer());
    for (ParticleManager* m : All()) {
        EXPECT_NE(m->GetTexture(), nullptr);
        EXPECT_NE(m->Quad(), nullptr);
        EXPECT_EQ(m->Systems().size(), 1u);
    }
    // The full-screen toggle raises the same pair through the framework.
    ASSERT_TRUE(h.framework().ToggleFullScreen());
    // Quads present again show that the toggle ended in a reset and not only in a loss.
    for (ParticleManager* m : All()) {
        EXPECT_NE(m->Quad(), nullptr);
        EXPECT_EQ(m->Systems().size(), 1u);
    }
}

TEST_F(GameParticles, ThePlayFrameMovesEveryManagerAndDrawsTheParticlesLast) {
    StartPlaying();
    AddOneBurstEach();
    std::array<float, 6> before{};
    for (int i = 0; i < 6; ++i) {
        before[i] = FirstTimer(*All()[i]);
    }
    // Clears the draws recorded so far, so the indices below belong to the one frame that follows.
    h.device().ForgetDraws();
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::Playing);
    int alive = 0;
    for (int i = 0; i < 6; ++i) {
        const ParticleManager& m = *All()[i];
        const auto& first = m.Systems().front()->particles[0];
        // A particle that came out in this frame carries its life in the timer, which may be
        // longer than the delay was, so the timer is compared only while the particle still waits.
        EXPECT_TRUE(first.phase != ParticlePhase::Waiting || first.timer < before[i]) << "manager " << i;
        alive += AliveIn(m);
    }
    ASSERT_GT(alive, 0);
    const auto& draws = h.device().Draws();
    // Starts at the size of the list, meaning none found; the later assertion that it is below the
    // size catches that.
    std::size_t firstParticle = draws.size();
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (draws[i].technique == "DrawParticle") {
            firstParticle = std::min(firstParticle, i);
        }
    }
    ASSERT_GT(firstParticle, 0u) << "the scene's text comes first";
    ASSERT_LT(firstParticle, draws.size());
    for (std::size_t i = firstParticle; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].technique, "DrawParticle") << "draw " << i << " after the first particle";
    }
    // Holds because the particles are drawn in the state the update left them in, so the alive
    // count read after the frame is the count that was drawn.
    EXPECT_EQ(static_cast<int>(draws.size() - firstParticle), alive) << "one draw per alive particle";
}

TEST_F(GameParticles, DuringTheLevelBannerOnlyPuffsGreenSparksAndTheBeamCloudMove) {
    h.world().CreateObject("Player", KindPlayer)->position = {100, 100, 100};
    h.game().SetState(GameState::LevelComplete);
    // A deadline this far off keeps the banner from running out during the frame.
    h.game().SetStateDeadline(1e9f);
    AddOneBurstEach();
    std::array<float, 6> before{};
    for (int i = 0; i < 6; ++i) {
        before[i] = FirstTimer(*All()[i]);
    }
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::LevelComplete);
    // In All()'s order: puffs, green sparks and VeltSpark particles run on; green lasers, red
    // sparks and red lasers stand still.
    const bool moves[6] = {true, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) {
        const auto& first = All()[i]->Systems().front()->particles[0];
        if (moves[i]) {
            EXPECT_TRUE(first.phase != ParticlePhase::Waiting || first.timer < before[i]) << "manager " << i;
        } else {
            EXPECT_EQ(first.phase, ParticlePhase::Waiting) << "manager " << i;
            // Exact equality fits here: a manager left out of the frame changes no timer.
            EXPECT_EQ(first.timer, before[i]) << "manager " << i;
        }
    }
}

TEST_F(GameParticles, BurstsOutliveTheLevelTheyStartedIn) {
    StartPlaying();
    AddOneBurstEach();
    h.game().AdvanceLevel(1);
    for (ParticleManager* m : All()) {
        EXPECT_EQ(m->Systems().size(), 1u);
    }
}

} // namespace
