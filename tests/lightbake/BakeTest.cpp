// The bake on small rooms built in memory: shadows, the falloff curves, colour, dirt, bounce,
// lamp panels and luxels that lie inside a brush.
#include "Baker.h"
#include "TestLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lightbake::Vec3;
using namespace lightbake_test;

levelfile::LitFile BakeLevel(const levelfile::CmfLevel& level, const lightbake::ColorTable& colors = {},
                             lightbake::BakeOptions options = {}) {
    options.threads = 2;
    const lightbake::LightSetup setup = lightbake::ReadLights(level);
    EXPECT_TRUE(setup.warnings.empty()) << setup.warnings.front();
    return lightbake::Bake(level, levelfile::Digest{}, setup, colors, options).lit;
}

const Vec3 Up{0, 1, 0};

// A room 12 x 4 x 12 (its floor cut round what stands on it) with a solid standing on the floor.
levelfile::CmfLevel RoomWith(const Vec3& solidLo, const Vec3& solidHi,
                             std::vector<std::pair<std::string, std::string>> worldKeys = {}) {
    levelfile::CmfLevel level = EmptyLevel(std::move(worldKeys));
    AddBox(level, {0, 0, 0}, {12, 4, 12}, true, 0, false);
    AddFloorAround(level, {0, 0, 0}, {12, 4, 12}, solidLo, solidHi);
    AddBox(level, solidLo, solidHi, false, 0, false);
    return level;
}

// A pillar 1 x 3 x 1 in the room's middle and a light on one side of it, at 2 units, below the
// pillar's top.
levelfile::CmfLevel PillarRoom() {
    levelfile::CmfLevel level = RoomWith({5.5, 0, 5.5}, {6.5, 3, 6.5});
    AddLight(level, {3, 2, 6.1f}, {{"light", "400"}});
    return level;
}

TEST(LightbakeBake, ThePillarCastsAShadowOnTheFloorBehindIt) {
    const levelfile::CmfLevel level = PillarRoom();
    const levelfile::LitFile lit = BakeLevel(level);
    auto brightness = [&](const Vec3& point) { return BrightnessAt(lit, FaceAt(level, point, Up), point); };
    // Both points are 6 units across the floor from under the light: one behind the pillar, one
    // off to the side in the open.
    const float shadowed = brightness({9, 0, 6});
    const float open = brightness({6, 0, 6.1f + 6 * std::sin(1.0472f)});
    EXPECT_GT(open, 0.1f);
    EXPECT_LT(shadowed, 0.1f * open);
    // The shadow's edge is soft: walking across it along z, some luxel lies between the two.
    bool between = false;
    for (float x : {8.5f, 9.0f, 9.5f}) {
        for (float z = 6.125f; z < 9; z += 0.25f) {
            const float v = brightness({x, 0, z});
            between = between || (v > 0.15f * open && v < 0.85f * open);
        }
    }
    EXPECT_TRUE(between) << "a hard shadow edge";
}

TEST(LightbakeBake, LuxelsAgainstAWallOrABrushTakeTheirNeighboursLight) {
    const levelfile::CmfLevel level = PillarRoom();
    const levelfile::LitFile lit = BakeLevel(level);
    const std::size_t floor = FaceAt(level, {1, 0, 6}, Up); // the floor piece west of the pillar
    auto brightness = [&](const Vec3& point) { return BrightnessAt(lit, floor, point); };
    struct Case {
        const char* where;
        Vec3 edge, inner;
    };
    // The edge points lie just beyond the floor, under the wall or the pillar: the luxels there
    // are what the game's filtering blends into the floor's edge.
    const Case cases[] = {
        {"the floor under the west wall", {-0.1f, 0, 6}, {0.6f, 0, 6}},
        {"the floor under the pillar's lit side", {5.6f, 0, 6}, {4.9f, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const float inner = brightness(c.inner);
        ASSERT_GT(inner, 0.05f);
        EXPECT_GT(brightness(c.edge), 0.6f * inner) << "a dark seam";
    }
}

TEST(LightbakeBake, LightFallsOffWithDistanceByTheChosenCurve) {
    // The light 5 units above the floor of a large room; _anglescale 0 takes the angle of
    // incidence out, so the floor's light is the curve of distance alone. Distances count in map
    // units divided by 4 (32 per world unit); the inverse curves step every 128 of those.
    struct Curve {
        const char* delay;
        float (*value)(float scaled);
    };
    const Curve curves[] = {
        {"0", [](float d) { return 300 - d; }},
        {"1", [](float d) { return 300 / std::max(d / 128, 1.0f); }},
        {"2", [](float d) { return 300 / std::pow(std::max(d / 128, 1.0f), 2.0f); }},
        {"3", [](float) { return 300.0f; }},
        {"5", [](float d) { return 300 / std::pow(d / 128 + 1, 2.0f); }},
    };
    for (const Curve& curve : curves) {
        SCOPED_TRACE(std::string("delay ") + curve.delay);
        levelfile::CmfLevel level = EmptyLevel();
        AddBox(level, {0, 0, 0}, {40, 8, 40}, true);
        AddLight(level, {20, 5, 20}, {{"light", "300"}, {"delay", curve.delay}, {"_anglescale", "0"}});
        const levelfile::LitFile lit = BakeLevel(level);
        const std::size_t floor = FaceAt(level, {1, 0, 1}, Up);
        for (float across : {0.0f, 2.0f, 4.0f, 6.0f}) {
            // The middle of a luxel, so that its samples lie around the point.
            const Vec3 at{20.125f + across, 0, 20.125f};
            const float distance = std::sqrt(25 + (across + 0.125f) * (across + 0.125f) + 0.125f * 0.125f);
            const float expected = curve.value(distance * 32) / 255;
            EXPECT_NEAR(BrightnessAt(lit, floor, at), expected, 0.03f * expected + 0.002f) << across;
        }
    }
}

TEST(LightbakeBake, ALightsColourTintsWhatItLights) {
    const char* colours[] = {"255 64 0", "1 0.25 0"};
    for (const char* colour : colours) {
        SCOPED_TRACE(colour);
        levelfile::CmfLevel level = EmptyLevel();
        AddBox(level, {0, 0, 0}, {8, 4, 8}, true);
        AddLight(level, {4, 3, 4}, {{"light", "300"}, {"_color", colour}});
        const levelfile::LitFile lit = BakeLevel(level);
        const auto c = LightAt(lit, FaceAt(level, {1, 0, 1}, Up), {4, 0, 4});
        ASSERT_GT(c[0], 0.2f);
        EXPECT_NEAR(c[1] / c[0], 64.0f / 255, 0.01f);
        EXPECT_EQ(c[2], 0.0f);
    }
}

TEST(LightbakeBake, DirtDarkensCornersAndLeavesTheOpenFloor) {
    // A crate on the floor, and nothing but the minimum light.
    levelfile::CmfLevel level = RoomWith({5, 0, 5}, {7, 1, 7}, {{"_minlight", "128"}, {"_dirt", "1"}});
    const levelfile::LitFile lit = BakeLevel(level);
    auto at = [&](const levelfile::LitFile& baked, const Vec3& point) {
        return BrightnessAt(baked, FaceAt(level, point, Up), point);
    };
    const float open = at(lit, {3, 0, 9});
    EXPECT_NEAR(open, 128.0f / 255, 0.05f);
    EXPECT_LT(at(lit, {0.1f, 0, 0.1f}), 0.75f * open) << "the room's corner";
    EXPECT_LT(at(lit, {4.9f, 0, 6}), 0.85f * open) << "the floor at the crate's foot";

    // Without dirt the corner is as bright as the open floor.
    level.entities.front().values[1] = "0";
    const levelfile::LitFile clean = BakeLevel(level);
    EXPECT_NEAR(at(clean, {0.1f, 0, 0.1f}), 128.0f / 255, 0.01f);
}

TEST(LightbakeBake, ASpotlightLightsItsConeAndNothingOutsideIt) {
    struct Case {
        const char* how;
        std::vector<std::pair<std::string, std::string>> keys;
        bool withTarget;
    };
    const Case cases[] = {
        {"mangle straight down", {{"mangle", "0 -90 0"}, {"_cone", "40"}}, false},
        {"target below", {{"target", "spot"}, {"_cone", "40"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        levelfile::CmfLevel level = EmptyLevel();
        AddBox(level, {0, 0, 0}, {16, 6, 16}, true);
        auto keys = c.keys;
        keys.emplace_back("light", "400");
        AddLight(level, {8, 5, 8}, keys);
        if (c.withTarget) {
            levelfile::CmfEntity target;
            target.className = "info_null";
            target.keys = {"origin", "targetname"};
            target.values = {"1024 1024 0", "spot"}; // (8, 0, 8) in world units
            level.entities.push_back(target);
        }
        const levelfile::LitFile lit = BakeLevel(level);
        const std::size_t floor = FaceAt(level, {1, 0, 1}, Up);
        // The cone is 40 degrees across: 20 from its axis reaches 5 * tan(20) = 1.8 from the
        // middle of the floor under it.
        EXPECT_GT(BrightnessAt(lit, floor, {8, 0, 8}), 0.3f);
        EXPECT_GT(BrightnessAt(lit, floor, {9.4f, 0, 8}), 0.2f);
        EXPECT_EQ(BrightnessAt(lit, floor, {10.5f, 0, 8}), 0.0f);
        EXPECT_EQ(BrightnessAt(lit, FaceAt(level, {1, 6, 1}, {0, -1, 0}), {8, 6, 8}), 0.0f) << "the ceiling";
    }
}

TEST(LightbakeBake, OneBounceCarriesTheColourOfTheSurfaceItLeaves) {
    // A spotlight straight down onto a red floor: the ceiling gets no direct light, only what
    // the floor throws back, red.
    levelfile::CmfLevel level = EmptyLevel({{"_bounce", "1"}});
    level.textureNames = {"wall", "red_floor"};
    AddBox(level, {0, 0, 0}, {10, 4, 10}, true);
    level.entities.front().polygons[2].textureIndex = 1; // the floor
    AddLight(level, {5, 3.5f, 5}, {{"light", "600"}, {"mangle", "0 -90 0"}, {"_cone", "90"}});
    const lightbake::ColorTable colors = {{"red_floor", Vec3{0.8f, 0.1f, 0.1f}},
                                          {"wall", Vec3{0.5f, 0.5f, 0.5f}}};
    const std::size_t ceiling = FaceAt(level, {1, 4, 1}, {0, -1, 0});
    const auto bounced = LightAt(BakeLevel(level, colors), ceiling, {5, 4, 5});
    EXPECT_GT(bounced[0], 0.01f);
    EXPECT_GT(bounced[0], 3 * bounced[1]) << "the floor's red";

    level.entities.front().values[0] = "0";
    const auto direct = LightAt(BakeLevel(level, colors), ceiling, {5, 4, 5});
    EXPECT_EQ(direct[0], 0.0f) << "without bounce the ceiling stays dark";
}

TEST(LightbakeBake, ALampPanelLightsTheRoomInItsTexturesColour) {
    levelfile::CmfLevel level = EmptyLevel();
    level.textureNames = {"wall", "light_cyan"};
    AddBox(level, {0, 0, 0}, {8, 4, 8}, true);
    AddBox(level, {3, 3.5f, 3}, {5, 3.75f, 5}, false, 1); // a panel hung under the ceiling
    const lightbake::ColorTable colors = {{"light_cyan", Vec3{0.2f, 0.8f, 1.0f}}};
    const levelfile::LitFile lit = BakeLevel(level, colors);
    const auto floor = LightAt(lit, FaceAt(level, {1, 0, 1}, Up), {4, 0, 4});
    EXPECT_GT(floor[2], 0.1f);
    EXPECT_NEAR(floor[0] / floor[2], 0.2f, 0.02f);
    // The panel's own face glows.
    const auto panel = LightAt(lit, FaceAt(level, {4, 3.5f, 4}, {0, -1, 0}), {4, 3.5f, 4});
    EXPECT_GT(panel[2], 0.5f);
}

} // namespace
