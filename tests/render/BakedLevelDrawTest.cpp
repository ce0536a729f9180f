// The level's polygons as the scene draws them, read from the null device's record: with baked
// light, the baked technique from corners that carry their place in the atlas, with the atlas and
// the health tint; without a usable light file (none, stale or damaged), the very draws of a level
// that never had one: flat lighting from 32-byte corners, no atlas.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "LitBuilder.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

using namespace shell;
using testing_support::CmfBuilder;

namespace {

// Each test writes a tiny level into a scratch folder, with or without a light file, and plays it
// in a game harness until the level is running. It then renders single frames and checks the
// triangle fans the device recorded: technique, vertex format, bytes of the corners, effect values
// and textures. The scene renderer is one shared instance that outlives a test, so its tint is set
// back when a level is started and its burst lights are cleared by the test that adds them. Draws
// are copied out of the device, so results of several frames can be compared.
enum class LightFile { None, Baked, Stale, Damaged };

// A media folder with the first level: three floor polygons of 3, 4 and 5 corners, a player, and
// the light file asked for.
std::string MakeMedia(const testing_support::ScratchFolder& folder, LightFile light) {
    std::filesystem::create_directories(folder / "levels");
    CmfBuilder b;
    // A regular polygon with its corners 2 units from the vertical axis, facing up: in the plane
    // (0, 1, 0, -y) a point of height y gives y - y = 0. The minus before the sine makes the
    // corners run so that the cross product of successive edges points up, like the plane's
    // normal. Of four corners at height 1, corner 1 is at (0, 1, -2), but for rounding, with u =
    // 0.5.
    auto polygon = [](int corners, float y) {
        testing_support::CmfPolygon p;
        p.plane = {0, 1, 0, -y};
        for (int k = 0; k < corners; ++k) {
            const float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(corners);
            p.vertices.push_back({2 * std::cos(a), y, -2 * std::sin(a), 0.5f * k, 0.25f});
        }
        return p;
    };
    // The heights 0, 1 and 2 equal the polygons' places in the list, which lets a test name a
    // polygon by the y of its corners.
    b.entities = {CmfBuilder::World({polygon(3, 0), polygon(4, 1), polygon(5, 2)}),
                  CmfBuilder::Point("player_spawn", {{"origin", "0 0 64"}})};
    // The level is written before the change below. For a stale light file the builder is altered
    // only afterwards, so the light is baked for bytes that differ from those on disk in one
    // texture coordinate, 7 instead of 0.
    b.Write(folder / "levels" / "new_level0.cmf");
    if (light == LightFile::Stale) {
        b.entities[0].polygons[0].vertices[0].u = 7; // baked before the texture was moved
    }
    const std::vector<std::uint8_t> bakedFor = b.Bytes();
    std::vector<std::uint8_t> lit = levelfile::WriteLit(
        testing_support::BakeLight(bakedFor, 0.5f, testing_support::EvenLight(0.5f, 0.25f, 1)));
    // One byte short at the end, while the rest still belongs to this very level.
    if (light == LightFile::Damaged) {
        lit.pop_back();
    }
    // For None the light is baked all the same, but no file is written.
    if (light != LightFile::None) {
        testing_support::WriteBytes(folder / "levels" / "new_level0.lit", lit);
    }
    return folder.String();
}

// The first level in play with the light file asked for, and the level's draws of a frame.
class LevelDraws {
  public:
    explicit LevelDraws(LightFile light) : h(0.1, 1024, 768, MakeMedia(folder, light)) {
        // Done before the level is loaded below, which is when its entities are made into objects.
        datamod::RegisterObjectFactories();
        // A test that lowers the player's health leaves the shared renderer reddened; white again,
        // each level starts alike.
        render::SceneRenderer::Get().tint = {1, 1, 1, 1};
        ::testing::internal::CaptureStderr();
        started = h.RunUntil(GameState::Menu);
        h.game().SetState(GameState::LoadLevel);
        // Playing is waited for only if the menu was reached. There is no early return on failure,
        // because the capture of stderr has to be ended in either case.
        started = started && h.RunUntil(GameState::Playing);
        said = ::testing::internal::GetCapturedStderr();
    }
    // Forgets the older draws and runs one frame, so each call gives the draws of exactly that
    // frame. The level's polygons are picked out by their primitive type, and the records are
    // copies that stay valid through the next call.
    std::vector<platform::DrawRecord> Fans() {
        h.device().ForgetDraws();
        h.RunFrames(1);
        std::vector<platform::DrawRecord> fans;
        for (const auto& d : h.device().Draws()) {
            if (d.type == platform::PrimitiveType::TriangleFan) {
                fans.push_back(d);
            }
        }
        return fans;
    }

    // Must stay before h: members are made in the order they are declared, and h's initializer
    // already writes the level into the folder. Destruction runs the other way, so the game is
    // gone before its folder.
    testing_support::ScratchFolder folder;
    testing_support::GameHarness h;
    // Tests assert this first, since a constructor can't use gtest's ASSERT macros itself.
    bool started = false;
    // What was written to stderr from the start up to play, where a light file that can't be used
    // is named.
    std::string said;
};

TEST(BakedLevelDraw, EveryPolygonIsDrawnWithTheAtlasFromCornersThatKnowTheirPlaceInIt) {
    LevelDraws play(LightFile::Baked);
    ASSERT_TRUE(play.started);
    const datamod::Level* level = play.h.game().Play().CurrentLevel();
    ASSERT_NE(level->Light(), nullptr);
    // Half health: the scene reddens from the frame after.
    play.h.world().Objects(KindPlayer)->front()->health = 50;
    play.h.RunFrames(1);
    const std::vector<platform::DrawRecord> fans = play.Fans();
    ASSERT_EQ(fans.size(), 3u);
    for (std::size_t i = 0; i < fans.size(); ++i) {
        SCOPED_TRACE("polygon " + std::to_string(i));
        const platform::DrawRecord& d = fans[i];
        EXPECT_EQ(d.technique, "BakedLevelLighting");
        EXPECT_EQ(d.fvf, datamod::LitLevelVertexFvf);
        // Ten floats of 4 bytes, two more than the 32 bytes of an unlit corner. It is asserted
        // because the copies below step through the bytes by 40.
        ASSERT_EQ(d.stride, 40u);
        // Counted first because at() throws for a name that is missing.
        ASSERT_EQ(d.effectTextures.count("g_LightAtlas"), 1u);
        EXPECT_EQ(d.effectTextures.at("g_LightAtlas"), level->Light()->Atlas());
        ASSERT_EQ(d.effectValues.count("g_LightTint"), 1u);
        float tint[4];
        // Effect values are recorded as raw bytes; the size has to be right before four floats are
        // copied out.
        ASSERT_EQ(d.effectValues.at("g_LightTint").size(), sizeof tint);
        std::memcpy(tint, d.effectValues.at("g_LightTint").data(), sizeof tint);
        // Red stays whole while green and blue fall to the half that is left of the health.
        EXPECT_EQ(tint[0], 1.0f);
        EXPECT_EQ(tint[1], 0.5f);
        EXPECT_EQ(tint[2], 0.5f);
        const auto& corners = level->WorldPolygon(i).vertices;
        // A fan has one vertex for each corner, so the polygon of five takes 200 bytes.
        ASSERT_EQ(d.vertices.size(), corners.size() * 40);
        for (std::size_t k = 0; k < corners.size(); ++k) {
            float corner[10];
            std::memcpy(corner, d.vertices.data() + 40 * k, sizeof corner);
            EXPECT_EQ(corner[1], corners[k].y);
            EXPECT_EQ(corner[6], corners[k].u) << "the texture's coordinates first";
            EXPECT_EQ(corner[7], corners[k].v);
            // Worked out again from the level's own corner and compared exactly, so the polygon's
            // index and position must be the same ones the draw was built from.
            const platform::Vec2 atlas =
                level->Light()->AtlasUv(i, {corners[k].x, corners[k].y, corners[k].z});
            EXPECT_EQ(corner[8], atlas.x) << "then the atlas's, corner " << k;
            EXPECT_EQ(corner[9], atlas.y) << "corner " << k;
            EXPECT_GT(atlas.x, 0.0f);
            EXPECT_LT(atlas.x, 1.0f);
        }
    }
    const platform::Effect* basic = render::SceneRenderer::Get().GetEffect(render::EffectBasic);
    EXPECT_EQ(basic->Technique(), "BasicLighting") << "kept for the objects";
    EXPECT_EQ(basic->ParameterTexture("g_LightAtlas"), nullptr)
        << "no pointer to the atlas outlives the draw";
}

TEST(BakedLevelDraw, TheAtlasOutlivesDeviceResetsAndGoesWithTheLevel) {
    LevelDraws play(LightFile::Baked);
    ASSERT_TRUE(play.started);
    // Both are noted before the first reset: the pointer shows that the atlas is still the same
    // object, the count that no texture was added or lost.
    const platform::Texture* atlas = play.h.game().Play().CurrentLevel()->Light()->Atlas();
    const std::size_t live = play.h.device().LiveTextureCount();
    for (int reset = 0; reset < 3; ++reset) {
        SCOPED_TRACE("reset " + std::to_string(reset));
        ASSERT_TRUE(play.h.framework().ToggleFullScreen()); // a loss and a reset
        const std::vector<platform::DrawRecord> fans = play.Fans();
        ASSERT_EQ(fans.size(), 3u);
        for (const platform::DrawRecord& d : fans) {
            EXPECT_EQ(d.effectTextures.at("g_LightAtlas"), atlas);
            EXPECT_FALSE(d.usedReleasedTexture);
        }
        EXPECT_EQ(play.h.device().LiveTextureCount(), live) << "nothing made again";
    }
    // Ends the play and with it the level, so the atlas pointer must not be followed after this,
    // and only the count is looked at.
    play.h.game().Play().End();
    EXPECT_EQ(play.h.device().LiveTextureCount(), live - 1) << "the atlas goes with the level";
}

TEST(BakedLevelDraw, OnlyThePolygonsABurstsLightReachesAreDrawnWithIt) {
    LevelDraws play(LightFile::Baked);
    ASSERT_TRUE(play.started);
    render::BurstLights& bursts = render::SceneRenderer::Get().bursts;
    // The polygons lie at heights 0, 1 and 2, facing up, two units across: a laser's hit one and
    // a half units over the top one reaches it alone, one under them reaches none (their backs),
    // a blast over them all three.
    const struct {
        const char* what;
        // The laser's hit at 3.5 is 1.5 from the top polygon and 2.5 from the middle one, so its
        // radius must lie between these; the blast at 2.5 has to reach down to height 0. The hit
        // at -0.5 is only half a unit from the lowest polygon but behind it, and counts for none.
        std::vector<std::pair<render::BurstKind, platform::Vec3>> lights;
        std::vector<int> reaching; // how many of them reach each polygon
    } cases[] = {
        {"none", {}, {0, 0, 0}},
        {"a laser's hit", {{render::BurstKind::GreenLaser, {0, 3.5f, 0}}}, {0, 0, 1}},
        {"a hit under them", {{render::BurstKind::GreenLaser, {0, -0.5f, 0}}}, {0, 0, 0}},
        {"and a blast",
         {{render::BurstKind::GreenLaser, {0, 3.5f, 0}}, {render::BurstKind::Blast, {0, 2.5f, 0}}},
         {1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the lights of one case would still burn in the next and raise its counts.
        bursts.Clear();
        for (const auto& [kind, at] : c.lights) {
            bursts.Add(kind, at, play.h.framework().Time());
        }
        const std::vector<platform::DrawRecord> fans = play.Fans();
        ASSERT_EQ(fans.size(), 3u);
        // Three fans with three different heights can only be each polygon once, whatever order
        // they are drawn in.
        std::set<int> drawn;
        for (const platform::DrawRecord& d : fans) {
            float y;
            // The y of the first corner, 4 bytes in after x. It is exactly 0, 1 or 2, so the cast
            // gives the polygon's index.
            std::memcpy(&y, d.vertices.data() + 4, sizeof y);
            const int polygon = static_cast<int>(y);
            drawn.insert(polygon);
            SCOPED_TRACE("polygon " + std::to_string(polygon));
            const int reaching = c.reaching[static_cast<std::size_t>(polygon)];
            if (reaching > 0) {
                EXPECT_EQ(d.technique, "BakedLevelLightingBursts" + std::to_string(reaching))
                    << "made for as many lights";
                // Those that reach it first (the newest first), each with 1 / its reach squared
                // in w, and no colour after them.
                float at[8][4], colour[8][4];
                // Eight slots of four floats, 128 bytes, whatever the number of lights in use.
                ASSERT_EQ(d.effectValues.at("g_BurstPosition").size(), sizeof at);
                ASSERT_EQ(d.effectValues.at("g_BurstColor").size(), sizeof colour);
                std::memcpy(at, d.effectValues.at("g_BurstPosition").data(), sizeof at);
                std::memcpy(colour, d.effectValues.at("g_BurstColor").data(), sizeof colour);
                // In the last case the top polygon has both lights, and slot 0 must hold the blast
                // at height 2.5, added after the laser's hit.
                const bool laser = c.lights.size() == 1; // else the blast is the newest
                const float radius =
                    render::LookOf(laser ? render::BurstKind::GreenLaser : render::BurstKind::Blast).radius;
                EXPECT_EQ(at[0][1], laser ? 3.5f : 2.5f);
                EXPECT_FLOAT_EQ(at[0][3], 1 / (radius * radius));
                for (int k = 0; k < 8; ++k) {
                    // Green is looked at because both kinds of burst have some. With one light,
                    // slot 0 must have colour and slots 1 to 7 none, so a light that doesn't reach
                    // the polygon can't take a slot.
                    EXPECT_EQ(colour[k][1] > 0, k < reaching) << "light " << k;
                }
            } else {
                EXPECT_EQ(d.technique, "BakedLevelLighting");
            }
            EXPECT_EQ(d.effectTextures.at("g_LightAtlas"),
                      play.h.game().Play().CurrentLevel()->Light()->Atlas());
        }
        EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "each polygon once";
    }
    // The renderer keeps its lights beyond this test, and the last case would light the level of
    // the next one.
    bursts.Clear();
}

TEST(BakedLevelDraw, WithoutUsableLightTheLevelIsDrawnAsIfItNeverHadAny) {
    LevelDraws none(LightFile::None);
    ASSERT_TRUE(none.started);
    // Copies of the records, kept as the pattern for the stale and the damaged level below.
    const std::vector<platform::DrawRecord> plain = none.Fans();
    ASSERT_EQ(plain.size(), 3u);
    for (const platform::DrawRecord& d : plain) {
        EXPECT_EQ(d.technique, "FlatLighting");
        EXPECT_EQ(d.fvf, datamod::LevelVertexFvf);
        EXPECT_EQ(d.stride, 32u);
        EXPECT_EQ(d.effectTextures.count("g_LightAtlas"), 0u);
    }
    for (LightFile light : {LightFile::Stale, LightFile::Damaged}) {
        SCOPED_TRACE(light == LightFile::Stale ? "stale" : "damaged");
        LevelDraws play(light);
        ASSERT_TRUE(play.started);
        EXPECT_NE(play.said.find("new_level0.lit"), std::string::npos) << "named: " << play.said;
        const std::vector<platform::DrawRecord> fans = play.Fans();
        // Equal counts are needed before plain is indexed with the same i.
        ASSERT_EQ(fans.size(), plain.size());
        for (std::size_t i = 0; i < fans.size(); ++i) {
            SCOPED_TRACE("polygon " + std::to_string(i));
            EXPECT_EQ(fans[i].technique, plain[i].technique);
            EXPECT_EQ(fans[i].fvf, plain[i].fvf);
            EXPECT_EQ(fans[i].stride, plain[i].stride);
            // All corner bytes are compared, so a difference in a single bit of a coordinate would
            // show.
            EXPECT_EQ(fans[i].vertices, plain[i].vertices);
            EXPECT_EQ(fans[i].effectValues, plain[i].effectValues);
            // Only the number of textures is compared: each level runs in a harness of its own, so
            // the same texture has another address there.
            EXPECT_EQ(fans[i].effectTextures.size(), plain[i].effectTextures.size());
        }
    }
}

} // namespace
