// The four kinds of burst on their own: arming, emission, the motion steps and the timing
// bounds of their lives.
#include "ExpectVec.h"

#include "particles/LaserSystem.h"
#include "particles/SimpleSystem.h"
#include "particles/SparkSystem.h"
#include "particles/VeltSparkSystem.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace particles;
using platform::Vec3;

namespace {

// Steps single bursts through their whole lives with fixed seeds and chosen time steps.
// Construction takes one delay for each particle from the random sequence; Update counts the
// delays down, emits the particles that are due, and moves or ends those already alive. One timer
// field serves as the delay while a particle waits and as its remaining life once it is alive.
// Since the sequence is shared, a test that depends on drawn values seeds it just before making
// the system. Update answers whether anything was still waiting or alive when it began.
constexpr Vec3 Origin{1, 2, 3};

struct Kind {
    const char* name;
    std::function<std::unique_ptr<ParticleSystem>()> make;
    int count;
    // The longest delay in seconds before a particle of this kind comes out.
    float emissionSpread;
};

const Kind kinds[] = {
    {"simple", [] { return std::make_unique<SimpleSystem>(Origin); }, 100, 0.2f},
    {"spark", [] { return std::make_unique<SparkSystem>(Origin); }, 50, 0.1f},
    {"veltspark",
     [] {
         return std::make_unique<VeltSparkSystem>(Origin, Vec3{0, 0, 1});
     },
     200, 0.1f},
    {"laser",
     [] {
         // The beam runs 10 units along x from the origin point, so it has a length and a
         // direction that can be told.
         return std::make_unique<LaserSystem>(Origin, Vec3{11, 2, 3});
     },
     50, 0.1f},
};

int CountIn(const ParticleSystem& s, std::int32_t phase) {
    int n = 0;
    for (int i = 0; i < s.count; ++i) {
        n += s.particles[i].phase == phase;
    }
    return n;
}

// Ends every particle but the first, which is made alive with the given state.
void OnlyFirstAlive(ParticleSystem& s, Vec3 position, Vec3 velocity, float timer) {
    // With the rest ended, Update's answer and the system's state depend on the first particle
    // alone, and no emission draws random numbers.
    for (int i = 0; i < s.count; ++i) {
        s.particles[i].phase = ParticlePhase::Ended;
    }
    s.particles[0] = {position, velocity, timer, ParticlePhase::Alive};
}

using testing_support::ExpectVec;

TEST(ParticleSystems, ArmingSpreadsTheDelaysOverTheKindsEmissionTime) {
    for (const Kind& k : kinds) {
        // With seed 1 the generator's first draws are 16838 and 5758: 822 and 753 modulo 1001.
        platform::SeedRand(1);
        auto s = k.make();
        ASSERT_EQ(s->count, k.count) << k.name;
        // A delay is the draw modulo 1001, in thousandths of the spread: for the puff 0.822 x 0.2
        // = 0.1644 s, for the other kinds 0.0822 s.
        EXPECT_NEAR(s->particles[0].timer, 0.822f * k.emissionSpread, 1e-6f) << k.name;
        EXPECT_NEAR(s->particles[1].timer, 0.753f * k.emissionSpread, 1e-6f) << k.name;
        EXPECT_EQ(CountIn(*s, ParticlePhase::Waiting), k.count) << k.name;
        float latest = 0;
        for (int i = 0; i < s->count; ++i) {
            EXPECT_GE(s->particles[i].timer, 0.0f) << k.name;
            EXPECT_LE(s->particles[i].timer, k.emissionSpread) << k.name;
            latest = std::max(latest, s->particles[i].timer);
        }
        // The bounds above would also hold if all delays were near zero; this one asks for a delay
        // in the last tenth of the spread.
        EXPECT_GT(latest, 0.9f * k.emissionSpread) << k.name << ": the delays use the whole spread";
    }
}

TEST(ParticleSystems, AnUpdateLongerThanEveryDelayEmitsAllAndMovesNone) {
    for (const Kind& k : kinds) {
        platform::SeedRand(3);
        auto s = k.make();
        // One second is longer than the largest spread of 0.2 s, so a single update brings all the
        // particles out.
        EXPECT_TRUE(s->Update(0, 1.0f)) << k.name;
        ASSERT_EQ(CountIn(*s, ParticlePhase::Alive), k.count) << k.name;
        // Compared as a string, because == on two char pointers would compare addresses.
        const std::string name = k.name;
        for (int i = 0; i < s->count; ++i) {
            // A step of a whole second would have bent every velocity away from its launch.
            const Particle& p = s->particles[i];
            if (name == "simple" || name == "spark") {
                // The particle still stands exactly at the origin: the update that emits it does
                // not also move it.
                EXPECT_EQ(p.position, Origin) << k.name;
                EXPECT_NEAR(platform::Length(p.velocity), 5.0f, 1e-5f) << k.name;
            } else if (name == "veltspark") {
                // Launched against the given direction (0, 0, 1) at speed 5, with no pull or drag
                // applied yet.
                EXPECT_EQ(p.velocity, (Vec3{0, 0, -5})) << k.name;
            }
        }
        // Where each one was emitted, for the next update to be compared with.
        std::vector<Vec3> emittedAt;
        for (int i = 0; i < s->count; ++i) {
            emittedAt.push_back(s->particles[i].position);
        }
        s->Update(0, 0.01f);
        if (name == "laser") {
            // The dots lie on the beam, so their first update after emission ends them and there
            // is no motion to check.
            EXPECT_EQ(CountIn(*s, ParticlePhase::Ended), k.count) << "laser dots show for one frame";
            continue;
        }
        int moved = 0;
        for (int i = 0; i < s->count; ++i) {
            moved += !(s->particles[i].position == emittedAt[i]);
        }
        // Not all need to have moved: a particle whose random life is 0.01 s or less ends in this
        // update and stays where it was.
        EXPECT_GT(moved, k.count / 2) << k.name << ": they move from the next update on";
    }
}

TEST(ParticleSystems, EmissionPlacesAndLaunchesEachKind) {
    const float speed = 5.0f;
    {
        // Each block seeds again, so adding draws to one kind does not change the numbers the next
        // one gets.
        platform::SeedRand(11);
        SimpleSystem s(Origin);
        s.Update(0, 1.0f);
        float longest = 0;
        for (int i = 0; i < s.count; ++i) {
            const Particle& p = s.particles[i];
            EXPECT_EQ(p.position, Origin);
            EXPECT_NEAR(platform::Length(p.velocity), speed, 1e-5f);
            EXPECT_GE(p.timer, 0.0f);
            // The timer now holds the life, no longer the delay.
            EXPECT_LE(p.timer, 1.0f);
            longest = std::max(longest, p.timer);
        }
        EXPECT_GT(longest, 0.9f) << "lives run up to a second";
    }
    {
        platform::SeedRand(11);
        SparkSystem s(Origin);
        s.Update(0, 1.0f);
        float longest = 0;
        for (int i = 0; i < s.count; ++i) {
            const Particle& p = s.particles[i];
            EXPECT_EQ(p.position, Origin);
            EXPECT_NEAR(platform::Length(p.velocity), speed, 1e-5f);
            EXPECT_LE(p.timer, 0.5f);
            longest = std::max(longest, p.timer);
        }
        EXPECT_GT(longest, 0.4f) << "lives run up to half a second";
    }
    {
        platform::SeedRand(11);
        const Vec3 direction{0, 0.6f, 0.8f};
        VeltSparkSystem s(Origin, direction);
        s.Update(0, 1.0f);
        float farthest = 0, longest = 0;
        for (int i = 0; i < s.count; ++i) {
            const Particle& p = s.particles[i];
            const float distance = platform::Length(p.position - Origin);
            // The small allowance covers rounding when a drawn direction is scaled by a distance
            // of up to 3.5.
            EXPECT_LE(distance, 3.5f + 1e-5f);
            farthest = std::max(farthest, distance);
            // The direction (0, 0.6, 0.8) has length 1, and -5 times it is (0, -3, -4).
            ExpectVec(p.velocity, {0, -3, -4}, 1e-6f, "against the direction at speed 5");
            EXPECT_LE(p.timer, 2.0f);
            longest = std::max(longest, p.timer);
        }
        EXPECT_GT(farthest, 3.0f) << "particles appear up to 3.5 away";
        EXPECT_GT(longest, 1.8f) << "lives run up to two seconds";
    }
    {
        platform::SeedRand(11);
        const Vec3 start{1, 2, 3}, end{1, 2, 13};
        LaserSystem s(start, end);
        // End minus start, not normalised; its length of 10 is the length of the beam.
        EXPECT_EQ(s.beamDelta, (Vec3{0, 0, 10}));
        s.Update(0, 1.0f);
        float lowest = 10, highest = 0;
        for (int i = 0; i < s.count; ++i) {
            const Particle& p = s.particles[i];
            EXPECT_EQ(p.position.x, 1.0f);
            EXPECT_EQ(p.position.y, 2.0f);
            // The start has z = 3, so this is the distance along the beam, which must stay between
            // 0 and 10.
            lowest = std::min(lowest, p.position.z - 3);
            highest = std::max(highest, p.position.z - 3);
            // The beam's delta brought to length 1, so the speed does not depend on how long the
            // beam is.
            EXPECT_EQ(p.velocity, (Vec3{0, 0, 1})) << "one unit per second along the beam";
            // A dot's life is a fixed second and not a random one.
            EXPECT_EQ(p.timer, 1.0f);
        }
        EXPECT_GE(lowest, 0.0f);
        EXPECT_LE(highest, 10.0f);
        EXPECT_GT(highest - lowest, 8.0f) << "the dots spread along the whole beam";
    }
}

// The draws a burst takes, in order, are part of what a seeded replay repeats: all the delays
// first, then each particle's direction before its distance and its life.
TEST(ParticleSystems, EmissionDrawsFollowTheArmingInParticleOrder) {
    platform::SeedRand(1);
    SimpleSystem simple({0, 0, 0});
    // All the particles come out in this one update, in index order, so particle 0 uses the first
    // numbers after the 100 delays. A shorter step could let another particle draw before it.
    simple.Update(0, 1.0f);
    // These values pin the order of the draws: taking the life before the direction, or a delay at
    // emission, would change them even though the speed stayed 5.
    ExpectVec(simple.particles[0].velocity, {-3.126131f, -2.016426f, -3.340858f}, 1e-5f, "simple");
    EXPECT_FLOAT_EQ(simple.particles[0].timer, 0.289f);

    platform::SeedRand(7);
    VeltSparkSystem velt({0, 0, 0}, {0, 0, 1});
    velt.Update(0, 1.0f);
    // Pins the distance too: this point lies about 2.48 from the origin, within the 3.5 limit, and
    // drawing the distance before the direction would move it.
    ExpectVec(velt.particles[0].position, {1.712467f, -1.793707f, 0.159054f}, 1e-5f, "veltspark");
    EXPECT_FLOAT_EQ(velt.particles[0].timer, 0.294f);
}

// One step of 0.1 s from a known state, worked out by hand.
TEST(ParticleSystems, MotionStepsByKind) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ParticleSystem>()> make;
        Vec3 velocity;
        Vec3 wantVelocity;
        Vec3 wantPosition;
    };
    // Falling kinds: v.y -= 5 x 0.1, then v -= v x 0.2, then p += v x 0.1.
    // Veltspark against (0, 2, 0): v -= 9 x 0.1 x (0, 2, 0), the same drag, the same move.
    const Case cases[] = {
        {"simple",
         [] { return std::make_unique<SimpleSystem>(Vec3{}); },
         {1, 0, 0},
         {0.8f, -0.4f, 0},
         {0.08f, -0.04f, 0}},
        {"spark",
         [] { return std::make_unique<SparkSystem>(Vec3{}); },
         {0, 2, 0},
         {0, 1.2f, 0},
         {0, 0.12f, 0}},
        {"veltspark",
         [] {
             // A direction of length 2 shows that the pull uses the vector as given: 9 x 0.1 x 2 =
             // 1.8 downward, and 0.8 of that after drag is 1.44. A normalised one would give half
             // as much.
             return std::make_unique<VeltSparkSystem>(Vec3{}, Vec3{0, 2, 0});
         },
         {1, 0, 0},
         {0.8f, -1.44f, 0},
         {0.08f, -0.144f, 0}},
    };
    for (const Case& c : cases) {
        auto s = c.make();
        // Half a second of life outlasts the step of 0.1 s, so the particle is moved and not
        // ended.
        OnlyFirstAlive(*s, {0, 0, 0}, c.velocity, 0.5f);
        EXPECT_TRUE(s->Update(0, 0.1f)) << c.name;
        const Particle& p = s->particles[0];
        // For the spark: 2 - 0.5 = 1.5, less a fifth is 1.2, and the move is 0.12. The order
        // matters: drag before the fall would give 1.6 - 0.5 = 1.1, and moving first would use the
        // old velocity.
        ExpectVec(p.velocity, c.wantVelocity, 1e-6f, c.name);
        ExpectVec(p.position, c.wantPosition, 1e-6f, c.name);
        EXPECT_NEAR(p.timer, 0.4f, 1e-6f) << c.name;
        EXPECT_EQ(p.phase, ParticlePhase::Alive) << c.name;
    }
}

TEST(ParticleSystems, ALaserDotOnTheBeamShowsForOneFrameAndOnlyADotPastItsEndMovesOn) {
    struct Case {
        Vec3 at;
        std::int32_t wantPhase;
        Vec3 wantPosition;
    };
    // Beam from (0, 0, 0) to (10, 0, 0); a step of 0.5 s at 1 unit/s along it.
    const Case cases[] = {
        {{0, 0, 0}, ParticlePhase::Ended, {0, 0, 0}},
        {{4, 0, 0}, ParticlePhase::Ended, {4, 0, 0}},
        {{10, 0, 0}, ParticlePhase::Ended, {10, 0, 0}},
        {{10.5f, 0, 0}, ParticlePhase::Alive, {11, 0, 0}},
    };
    for (const Case& c : cases) {
        LaserSystem s({0, 0, 0}, {10, 0, 0});
        // Three dots lie on the beam, the end point included, and one lies beyond it. Only a dot
        // farther along than 10 stays alive, so 10 itself ends while 10.5 moves by 1 x 0.5 to 11.
        OnlyFirstAlive(s, c.at, {1, 0, 0}, 1.0f);
        // True although three of the four dots end in this update, because each was alive when it
        // began.
        EXPECT_TRUE(s.Update(0, 0.5f));
        EXPECT_EQ(s.particles[0].phase, c.wantPhase) << "dot at x = " << c.at.x;
        EXPECT_EQ(s.particles[0].position, c.wantPosition) << "dot at x = " << c.at.x;
        EXPECT_EQ(s.particles[0].timer, 1.0f) << "a laser dot's life is not counted down";
    }
}

TEST(ParticleSystems, AParticleWhoseLifeRunsOutIsNotMovedThatFrame) {
    for (const Kind& k : kinds) {
        if (std::string(k.name) == "laser") {
            continue; // laser dots have no life to run out
        }
        auto s = k.make();
        // The life equals the step exactly, so the timer reaches zero, and zero already counts as
        // run out.
        OnlyFirstAlive(*s, {4, 5, 6}, {1, 1, 1}, 0.1f);
        EXPECT_TRUE(s->Update(0, 0.1f)) << k.name << ": it was alive when the update began";
        EXPECT_EQ(s->particles[0].phase, ParticlePhase::Ended) << k.name;
        EXPECT_EQ(s->particles[0].position, (Vec3{4, 5, 6})) << k.name;
        // An unchanged velocity shows that the pull and the drag are skipped as well as the move.
        EXPECT_EQ(s->particles[0].velocity, (Vec3{1, 1, 1})) << k.name;
        EXPECT_FALSE(s->Update(0, 0.1f)) << k.name << ": nothing was waiting or alive";
        EXPECT_EQ(s->particles[0].position, (Vec3{4, 5, 6})) << k.name << ": ended stays put";
    }
}

// Frame lengths that add up exactly in float, so the bounds hold to the frame.
TEST(ParticleSystems, EveryParticleIsOutAndEndedWithinItsKindsBounds) {
    // The second count is the first plus the longest life in updates. For the puff, delays up to
    // 0.2 s take 2 updates of 0.1 s and a life of up to 1 s takes 10 more, making 12; for
    // veltspark it is 1 + 20 = 21. Life starts counting in the update after emission, so the two
    // add up without overlap.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ParticleSystem>()> make;
        float dt;
        int updatesToEmitAll;
        int updatesToEndAll;
    };
    const Case cases[] = {
        {"simple: out by 0.2, ended by 1.2", [] { return std::make_unique<SimpleSystem>(Origin); }, 0.1f, 2,
         12},
        {"spark: ended by 0.6", [] { return std::make_unique<SparkSystem>(Origin); }, 0.05f, 2, 12},
        {"veltspark: ended by 2.1",
         [] {
             return std::make_unique<VeltSparkSystem>(Origin, Vec3{1, 0, 0});
         },
         0.1f, 1, 21},
        {"laser: out by 0.1, ended one update later",
         [] {
             // A slanting beam makes the dots' positions subject to rounding in all three
             // coordinates, and they must still count as lying on it.
             return std::make_unique<LaserSystem>(Origin, Vec3{-20, 5, 40});
         },
         0.05f, 2, 3},
    };
    for (const Case& c : cases) {
        // Delays and lives are random, so the bounds are tried over twenty sequences, not one
        // lucky draw.
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            platform::SeedRand(seed);
            auto s = c.make();
            int updates = 0;
            // The counter is shared with the next loop, which goes on from here; updatesToEndAll
            // therefore counts from the start of the burst.
            for (; updates < c.updatesToEmitAll; ++updates) {
                s->Update(0, c.dt);
            }
            EXPECT_EQ(CountIn(*s, ParticlePhase::Waiting), 0) << c.name << ", seed " << seed;
            for (; updates < c.updatesToEndAll; ++updates) {
                s->Update(0, c.dt);
            }
            EXPECT_EQ(CountIn(*s, ParticlePhase::Ended), s->count) << c.name << ", seed " << seed;
            // The update that ended the last particle still had something alive; the one after it
            // is the first to answer false.
            EXPECT_FALSE(s->Update(0, c.dt)) << c.name << ", seed " << seed;
        }
    }
}

TEST(ParticleSystems, AFifthOfASecondSpreadsThePuffOverSeveralFrames) {
    platform::SeedRand(5);
    SimpleSystem s(Origin);
    // Half of the 0.2 s spread, so about 50 of the 100 particles are due; the wide limits of 30
    // and 70 leave room for chance.
    s.Update(0, 0.1f);
    const int out = CountIn(s, ParticlePhase::Alive);
    EXPECT_GT(out, 30);
    EXPECT_LT(out, 70);
    // The rest all wait and none has ended, since a particle's life is not counted down in the
    // update that emits it.
    EXPECT_EQ(CountIn(s, ParticlePhase::Waiting), 100 - out);
}

} // namespace
