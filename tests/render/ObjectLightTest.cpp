// Objects in baked light: the light an object stands in is its floor's,
// straight below it (a ledge above the floor when it stands on one, never the
// underside of one above it), the level's mean where it has no floor; the scene
// hands it to every object's effect, whose technique takes it, and leaves the
// objects of a level without baked light as they always were.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "LitBuilder.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "render/ObjectLight.h"
#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

using namespace shell;
using testing_support::CmfBuilder;

namespace {

// Dark where x < 0, bright where x > 0; the ledge (y = 2) greenish.
platform::Vec3 HalfLit(const platform::Vec3& p) {
    if (p.y > 1) {
        return {0.2f, 0.6f, 0.2f};
    }
    return p.x < 0 ? platform::Vec3{0.05f, 0.05f, 0.05f} : platform::Vec3{1.0f, 0.9f, 0.8f};
}

testing_support::CmfPolygon Horizontal(float x0, float z0, float x1, float z1, float y, bool up) {
    testing_support::CmfPolygon p;
    p.plane = {0, up ? 1.0f : -1.0f, 0, up ? -y : y};
    p.vertices = {{x0, y, z0, 0, 0}, {x0, y, z1, 0, 1}, {x1, y, z1, 1, 1}, {x1, y, z0, 1, 0}};
    if (!up) {
        std::swap(p.vertices[1], p.vertices[3]);
    }
    return p;
}

// A floor from -8 to 8, and a ledge over x 4 to 6 with its underside; a turret
// on the dark side, a doughnut on the bright one.
CmfBuilder LedgeRoom() {
    CmfBuilder b;
    b.entities = {CmfBuilder::World({Horizontal(-8, -8, 8, 8, 0, true), Horizontal(4, -1, 6, 1, 2, true),
                                     Horizontal(4, -1, 6, 1, 1.75f, false)}),
                  CmfBuilder::Point("player_spawn", {{"origin", "0 -768 128"}}),
                  CmfBuilder::Point("target", {{"origin", "-640 0 96"}}),
                  CmfBuilder::Point("coin", {{"origin", "384 512 64"}}),
                  CmfBuilder::Point("level_end", {{"origin", "640 0 320"}})};
    return b;
}

class ObjectLight : public ::testing::Test {
  protected:
    void Start(bool withLight) {
        datamod::RegisterObjectFactories();
        const CmfBuilder room = LedgeRoom();
        room.Write(dir / "room.cmf");
        if (withLight) {
            testing_support::WriteLitFile(dir / "room.lit",
                                          testing_support::BakeLight(room.Bytes(), 0.25f, HalfLit));
        }
        level = h.game().Play().LoadLevelFile((dir / "room.cmf").string());
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->Light() != nullptr, withLight);
    }
    static void ExpectLight(const platform::Vec3& got, const platform::Vec3& want) {
        EXPECT_NEAR(got.x, want.x, 2e-3f);
        EXPECT_NEAR(got.y, want.y, 2e-3f);
        EXPECT_NEAR(got.z, want.z, 2e-3f);
    }

    testing_support::ScratchFolder dir;
    testing_support::GameHarness h;
    datamod::Level* level = nullptr;
};

TEST_F(ObjectLight, AnObjectStandsInTheLightOfTheFloorStraightBelowIt) {
    Start(true);
    const platform::Vec3 mean = level->Light()->MeanLight();
    const struct {
        const char* where;
        platform::Vec3 at;
        platform::Vec3 light;
    } cases[] = {
        {"over the dark half", {-3, 1, 2}, {0.05f, 0.05f, 0.05f}},
        {"over the bright half", {3, 1, -2}, {1.0f, 0.9f, 0.8f}},
        {"on the ledge", {5, 2.5f, 0}, {0.2f, 0.6f, 0.2f}},
        {"under the ledge: its underside is no floor", {5, 1.5f, 0}, {1.0f, 0.9f, 0.8f}},
        {"on the floor itself", {-3, 0, 2}, {0.05f, 0.05f, 0.05f}},
        {"beside the level", {20, 1, 0}, mean},
        {"further above the floor than is looked", {3, render::FloorSearchDepth + 1, 0}, mean},
        {"below the floor", {3, -1, 0}, mean},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectLight(render::LightUnder(*level, c.at), c.light);
    }
    EXPECT_GT(mean.x, 0.05f);
    EXPECT_LT(mean.x, 1.0f);
}

TEST_F(ObjectLight, WithoutBakedLightAnObjectStandsInTheLightThatShowsItAsItIs) {
    Start(false);
    ExpectLight(render::LightUnder(*level, {-3, 1, 2}), {0.5f, 0.5f, 0.5f});
}

// The technique and the g_PlaceLight value each object's draws had, by
// technique.
std::map<std::string, std::vector<std::vector<std::uint8_t>>> ObjectDraws(testing_support::GameHarness& h) {
    h.device().ForgetDraws();
    h.game().FrameRender(h.device(), h.framework().Time(), 0);
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> byTechnique;
    for (const platform::DrawRecord& d : h.device().Draws()) {
        if (d.type == platform::PrimitiveType::TriangleList && d.stride == 32 && !d.technique.empty()) {
            auto light = d.effectValues.find("g_PlaceLight");
            byTechnique[d.technique].push_back(light == d.effectValues.end() ? std::vector<std::uint8_t>{}
                                                                             : light->second);
        }
    }
    return byTechnique;
}

platform::Vec3 Floats(const std::vector<std::uint8_t>& bytes) {
    float f[4] = {};
    std::memcpy(f, bytes.data(), std::min(bytes.size(), sizeof f));
    return {f[0], f[1], f[2]};
}

TEST_F(ObjectLight, TheSceneDrawsEachObjectInTheLightItStandsIn) {
    Start(true);
    h.game().SetState(GameState::Playing);
    // A bomb on the bright side, and a blast, which is a light of its own.
    h.world().CreateObject("Bomb", KindBomb)->position = {2, 0.5f, -3};
    h.world().CreateObject("Blast", KindBlast)->position = {-4, 0.5f, -3};
    const auto draws = ObjectDraws(h);
    const struct {
        const char* what;
        const char* technique;
        std::function<platform::Vec3()> light;
    } objects[] = {
        {"the turret, in the dark", "BasicLightingInBakedLight",
         [&] { return render::LightUnder(*level, h.world().Objects(KindEnemy)->front()->position); }},
        {"the doughnut, in the light", "CubeMapLightingInBakedLight",
         [&] { return render::LightUnder(*level, h.world().Objects(KindCoin)->front()->position); }},
        {"the bomb", "GlowLightingInBakedLight",
         [&] { return render::LightUnder(*level, h.world().Objects(KindBomb)->front()->position); }},
        // The goal and the blast share an effect: the goal on the ledge, the blast lit as it is.
        {"the goal and the blast", "GoalLightingInBakedLight", nullptr},
    };
    for (const auto& o : objects) {
        SCOPED_TRACE(o.what);
        ASSERT_EQ(draws.count(o.technique), 1u);
        for (const auto& bytes : draws.at(o.technique)) {
            if (o.light) {
                ExpectLight(Floats(bytes), o.light());
            }
        }
    }
    EXPECT_LT(Floats(draws.at("BasicLightingInBakedLight").front()).x, 0.1f);
    EXPECT_GT(Floats(draws.at("CubeMapLightingInBakedLight").front()).x, 0.9f);
    EXPECT_GT(Floats(draws.at("GlowLightingInBakedLight").front()).x, 0.9f);
    std::vector<platform::Vec3> shells;
    for (const auto& bytes : draws.at("GoalLightingInBakedLight")) {
        shells.push_back(Floats(bytes));
    }
    ASSERT_EQ(shells.size(), 2u) << "one subset each";
    ExpectLight(shells[0], render::LightUnder(*level, h.world().Objects(KindGoal)->front()->position));
    ExpectLight(shells[0], {0.2f, 0.6f, 0.2f});
    ExpectLight(shells[1], {0.5f, 0.5f, 0.5f});
    auto& scene = render::SceneRenderer::Get();
    for (int i : {render::EffectBasic, render::EffectCubeMap, render::EffectGlow, render::EffectGoal}) {
        EXPECT_EQ(scene.GetEffect(i)->Technique(), render::SceneRenderer::EffectTechnique(i))
            << "each effect's own again";
    }
}

TEST_F(ObjectLight, ObjectsOfALevelWithoutBakedLightAreDrawnAsEver) {
    Start(false);
    h.game().SetState(GameState::Playing);
    const auto draws = ObjectDraws(h);
    std::vector<std::string> techniques;
    for (const auto& entry : draws) {
        techniques.push_back(entry.first);
    }
    EXPECT_EQ(techniques, (std::vector<std::string>{"BasicLighting", "CubeMapLighting", "GoalLighting"}))
        << "each effect's own technique";
    for (const auto& [technique, lights] : draws) {
        for (const auto& bytes : lights) {
            EXPECT_TRUE(bytes.empty()) << technique << " reads no light of the floor";
        }
    }
}

} // namespace
