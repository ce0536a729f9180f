// The lights of bursts: each kind's look, fading from its start to its end, the
// newest eight of many, and what the game adds for which burst of the play
// frame.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "render/BurstLights.h"
#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

using namespace shell;
using render::BurstKind;
using render::BurstLights;

namespace {

// Checks how burst lights are stored, faded and handed out for drawing, first on a BurstLights of
// its own and then through a running game. GatherAt asks for the lights alive at a given time and
// returns their count with the filled arrays, newest first. Gathering also drops lights that are
// over, so the order of the times asked matters. The last test goes from events put into the play
// frame, through one frame of the game, to the scene renderer's shared lights.
struct Gathered {
    int count = 0;
    std::array<platform::Vec4, BurstLights::Max> positions{}, colours{};
};

// Takes the lights by non-const reference because gathering changes them: a light found to be over
// is gone for later calls, even for an earlier time.
Gathered GatherAt(BurstLights& lights, double now) {
    Gathered g;
    g.count = lights.Gather(now, g.positions, g.colours);
    return g;
}

TEST(BurstLights, ALightFadesFromItsFullColourToNothingOverItsBurst) {
    for (BurstKind kind : {BurstKind::Blast, BurstKind::GreenLaser, BurstKind::RedLaser}) {
        const render::BurstLightLook look = render::LookOf(kind);
        SCOPED_TRACE("radius " + std::to_string(look.radius));
        ASSERT_GT(look.duration, 0.0f);
        ASSERT_GT(look.radius, 0.0f);
        BurstLights lights;
        lights.Add(kind, {1, 2, 3}, 10.0);
        const struct {
            double age;
            // Strength falls in a straight line, 1 - age / duration, so nine tenths of the way
            // through a tenth of the colour is left. The ages must rise, since asking past the end
            // would drop the light.
            float strength;
        } moments[] = {{0, 1}, {look.duration / 2, 0.5f}, {look.duration * 0.9, 0.1f}};
        for (const auto& m : moments) {
            const Gathered g = GatherAt(lights, 10.0 + m.age);
            ASSERT_EQ(g.count, 1) << "at " << m.age;
            EXPECT_FLOAT_EQ(g.positions[0].x, 1);
            EXPECT_FLOAT_EQ(g.positions[0].y, 2);
            EXPECT_FLOAT_EQ(g.positions[0].z, 3);
            // The fourth component carries the reach of the light, which does not shrink as the
            // colour fades.
            EXPECT_FLOAT_EQ(g.positions[0].w, look.radius);
            EXPECT_NEAR(g.colours[0].x, look.colour.x * m.strength, 1e-5f) << "at " << m.age;
            EXPECT_NEAR(g.colours[0].y, look.colour.y * m.strength, 1e-5f) << "at " << m.age;
            EXPECT_NEAR(g.colours[0].z, look.colour.z * m.strength, 1e-5f) << "at " << m.age;
        }
        EXPECT_EQ(GatherAt(lights, 10.0 + look.duration).count, 0) << "over at its end";
        // At 10.0 the light would be at full strength, so a count of 0 shows that the call before
        // removed it rather than skipped it.
        EXPECT_EQ(GatherAt(lights, 10.0).count, 0) << "and forgotten";
    }
    const render::BurstLightLook blast = render::LookOf(BurstKind::Blast),
                                 green = render::LookOf(BurstKind::GreenLaser),
                                 red = render::LookOf(BurstKind::RedLaser);
    EXPECT_GT(blast.radius, green.radius) << "a blast lights more of the room than a laser's hit";
    EXPECT_GT(blast.duration, green.duration);
    EXPECT_GT(green.colour.y, green.colour.x) << "green";
    EXPECT_GT(red.colour.x, red.colour.y) << "red";
    EXPECT_GT(blast.colour.x, blast.colour.z) << "orange";
}

TEST(BurstLights, OfManyAliveTheNewestEightLight) {
    BurstLights lights;
    for (int i = 0; i < 11; ++i) {
        // Starts run from 5.00 to 5.10, and x holds the index, which tells the lights apart after
        // gathering.
        lights.Add(BurstKind::Blast, {static_cast<float>(i), 0, 0}, 5.0 + 0.01 * i);
    }
    const Gathered g = GatherAt(lights, 5.1);
    ASSERT_EQ(g.count, BurstLights::Max);
    for (int i = 0; i < g.count; ++i) {
        // Slot 0 holds x = 10 and slot 7 holds x = 3; the three oldest, 0 to 2, are left out.
        EXPECT_EQ(g.positions[i].x, static_cast<float>(10 - i)) << "newest first";
    }
    // A light that starts after `now` (a clock set back) is dropped, not lit
    // ahead of its time.
    lights.Add(BurstKind::Blast, {0, 0, 0}, 50.0);
    EXPECT_EQ(GatherAt(lights, 5.2).count, BurstLights::Max);
}

TEST(BurstLightsInPlay, BlastsAndLaserHitsOfThePlayFrameLightTheRoom) {
    datamod::RegisterObjectFactories();
    testing_support::ScratchFolder dir;
    testing_support::CmfBuilder b;
    b.entities = {testing_support::CmfBuilder::World({testing_support::CmfBuilder::FloorQuad(0)}),
                  testing_support::CmfBuilder::Point("player_spawn", {{"origin", "64 64 64"}})};
    b.Write(dir / "floor.cmf");
    testing_support::GameHarness h;
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().Play().LoadLevelFile((dir / "floor.cmf").string());
    h.game().SetState(GameState::Playing);
    BurstLights& lights = render::SceneRenderer::Get().bursts;
    // The lights belong to the one shared scene renderer, so any left from earlier would upset the
    // count below.
    lights.Clear();
    using objects::PlayEventKind;
    objects::PlayFrame& frame = h.game().Play().Frame();
    frame.Burst(PlayEventKind::Puff, {1, 0, 0});
    frame.Burst(PlayEventKind::GreenSparks, {2, 0, 0});
    frame.Burst(PlayEventKind::RedSparks, {3, 0, 0});
    frame.Burst(PlayEventKind::GreenBeam, {4, 0, 0}, {5, 0, 0});
    frame.Burst(PlayEventKind::VeltSparks, {6, 0, 0}, {0, 1, 0});
    h.RunFrames(1);
    // Gathering at the play frame's own time makes the age of the new lights 0, which is why their
    // colours can be compared exactly.
    const Gathered g = GatherAt(lights, h.game().Play().Frame().time);
    ASSERT_EQ(g.count, 3) << "a blast and two hits; a beam and the gravity "
                             "beam's sparks light nothing";
    const struct {
        // The events' x positions in reverse, as the last one added comes first: RedSparks at 3,
        // GreenSparks at 2, Puff at 1.
        float x;
        BurstKind kind;
    } expected[] = {{3, BurstKind::RedLaser}, {2, BurstKind::GreenLaser}, {1, BurstKind::Blast}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.positions[i].x, expected[i].x);
        EXPECT_EQ(g.colours[i].x, render::LookOf(expected[i].kind).colour.x) << "at full strength";
    }
}

} // namespace
