// The camera and the scene renderer on the headless backend.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"
#include "TextReader.h"

#include "DataMod/ObjectFactories.h"
#include "render/Camera.h"
#include "render/SceneRenderer.h"

#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace shell;
using testing_support::CmfBuilder;
using testing_support::TextReader;

namespace {

// A bare object for the camera to follow: its Update does nothing, so position and up vectors stay
// as the test sets them.
struct Pose : objects::GameObject {
    explicit Pose(int id) : GameObject(id) {}
    void Update(objects::PlayFrame&) override {}
};

// Taken from the renderer itself, so the positions expected below move with its margin.
constexpr int Margin = render::SceneRenderer::TextMargin;

// Where the score line's text starts, and where the doughnut line's must start to end at the
// right margin of a screen `width` wide.
int DoughnutLineLeft(platform::Font& font, const std::string& text, int width) {
    // The text passed in must be the exact string drawn: the line is aligned at its right end, so
    // a wider count pushes its start further left.
    return width - Margin - font.MeasureWidth(text);
}

// With no offset, turn or pitch, the view must leave every point where it is, which also fixes the
// convention that an unturned camera looks along +z.
TEST(Camera, LevelTargetAtTheOriginGivesTheIdentityView) {
    Pose target(0);
    target.body.upBlend = 1;
    render::Camera camera;
    camera.target = &target;
    camera.Update(0.04f, 0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(camera.view.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << "," << j;
        }
    }
    EXPECT_NEAR(camera.aim.z, 1.0f, 1e-6f);
}

// The pitch change is minus half of time step times input: 0.04 x 1000 / 2 = 20 radians downwards.
// It has to stop at a quarter turn, because beyond straight up or down the picture would be upside
// down.
TEST(Camera, PitchIsClampedSoTheViewCannotFlipOver) {
    Pose target(0);
    render::Camera camera;
    camera.target = &target;
    camera.Update(0.04f, 1000); // -20 radians asked
    EXPECT_FLOAT_EQ(camera.pitch, -1.5707964f);
    EXPECT_NEAR(camera.aim.y, -1.0f, 1e-5f) << "looking straight down";
    // Starting from -1.5708, this asks for 20 radians upwards, about 18.43 in all, and must stop
    // at the upper limit.
    camera.Update(0.04f, -1000);
    EXPECT_FLOAT_EQ(camera.pitch, 1.5707964f);
}

// Halfway between the two up vectors lies (0.5, 0.5, 0), whose length is 0.7071; scaled to length
// 1 it becomes (0.7071, 0.7071, 0). Without that last step the expected components would be 0.5.
TEST(Camera, FollowsTheTargetAndBlendsItsUp) {
    Pose target(0);
    target.position = {3, 4, 5};
    target.body.previousUp = {0, 1, 0};
    target.body.up = {1, 0, 0};
    target.body.upBlend = 0.5f;
    render::Camera camera;
    camera.target = &target;
    camera.Update(0.04f, 0);
    EXPECT_EQ(camera.eye, (platform::Vec3{3, 4, 5}));
    EXPECT_NEAR(camera.up.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(camera.up.y, 0.70710677f, 1e-6f);
    // The eye itself maps to the view's origin.
    platform::Vec3 p = platform::TransformCoord(camera.eye, camera.view);
    EXPECT_NEAR(platform::Length(p), 0.0f, 1e-5f);
    camera.target = nullptr;
    // With a target this input would ask for 0.04 x 500 / 2 = 10 radians and end at the limit, so
    // a pitch still at 0 shows that Update left it alone.
    camera.Update(0.04f, 500);
    EXPECT_EQ(camera.pitch, 0.0f) << "without a target nothing moves";
}

class Scene : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        // The scene renderer is one object shared by all tests in the process, and its tint keeps
        // the last player's health after that player is gone. Starting from white keeps an earlier
        // test's red out of this one.
        render::SceneRenderer::Get().tint = {1, 1, 1, 1};
    }
    testing_support::GameHarness h;
};

TEST_F(Scene, EveryEffectLoadsWithItsTechnique) {
    // Listed in the order of the effect numbers, since the index is passed straight to GetEffect.
    // An effect added or moved in the renderer needs the same change here.
    const char* const techniques[5] = {"BasicLighting", "CubeMapLighting", "GlowLighting", "DrawParticle",
                                       "GoalLighting"};
    auto& scene = render::SceneRenderer::Get();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(scene.GetEffect(i), nullptr) << "effect " << i;
        EXPECT_EQ(scene.GetEffect(i)->Technique(), techniques[i]);
    }
    ASSERT_NE(scene.CubeMap(), nullptr);
    EXPECT_EQ(scene.GetEffect(render::EffectCubeMap)->ParameterTexture("g_CubeMapTexture"), scene.CubeMap());
}

TEST_F(Scene, WithoutALevelTheSceneStillClearsAndDrawsItsText) {
    // Goes straight to Playing and skips LoadLevel, so the world holds no level polygons, only the
    // two objects created below.
    h.game().SetState(GameState::Playing);
    h.world().CreateObject("Coin", KindCoin);
    // Far from the doughnut, which would otherwise be collected before it is drawn.
    h.world().CreateObject("Player", KindPlayer)->position = {100, 100, 100};
    TextReader reader(*h.game().GetPlayView().GameFont(), h.device());
    h.RunFrames(1);
    bool coinDrawn = false;
    for (const auto& d : h.device().Draws()) {
        // Triangle lists with 32-byte vertices are the objects' meshes. Level polygons share that
        // vertex size but are fans, and text uses 28-byte vertices, so neither can pass for the
        // doughnut.
        coinDrawn = coinDrawn || (d.type == platform::PrimitiveType::TriangleList && d.stride == 32);
    }
    EXPECT_TRUE(coinDrawn) << "the doughnut is drawn";
    platform::Font& font = *h.game().GetPlayView().GameFont();
    EXPECT_EQ(reader.TextAt(h.device().Draws(), Margin, Margin), "Score: 0");
    EXPECT_EQ(reader.TextAt(h.device().Draws(), DoughnutLineLeft(font, "Doughnuts: 0", 1024), Margin),
              "Doughnuts: 0");
    EXPECT_EQ(h.device().LastClearColor(), Game::ClearColor);
}

TEST_F(Scene, EveryTextLineHasADarkShadowOnePixelDownAndRight) {
    h.game().SetState(GameState::LevelComplete);
    // A deadline this far off keeps the game in LevelComplete however long the test runs, so the
    // tally is still up when the frame is drawn.
    h.game().SetStateDeadline(1e9f);
    auto& scene = render::SceneRenderer::Get();
    scene.showFps = scene.showPosition = scene.levelCompleteBanner = true;
    h.world().CreateObject("Player", KindPlayer)->position = {100, 100, 100};
    TextReader reader(*h.game().GetPlayView().GameFont(), h.device());
    h.RunFrames(1);
    // Switched off before the first assertion: a failing ASSERT leaves the test at once, and these
    // flags live in the shared renderer, where they would add lines to later tests.
    scene.showFps = scene.showPosition = scene.levelCompleteBanner = false;
    // Besides the text, the frame draws the HUD's panel and an untextured quad in screen pixels.
    const platform::Texture* panel[] = {h.game().Textures().LoadTexture("H_skin.png"),
                                        h.game().Textures().LoadTexture("H_Laser.png"),
                                        h.game().Textures().LoadTexture("health10.png")};
    std::vector<platform::Color> colours;
    for (const auto& d : h.device().Draws()) {
        // What remains after this filter is one draw per piece of text: 28-byte vertices, a
        // texture, and not one of the panel's. The panel's images are recognised by pointer, which
        // works because the texture cache hands back the same texture for the same name.
        if (d.stride == 28 && d.vertices.size() >= 28 && d.texture &&
            std::find(std::begin(panel), std::end(panel), d.texture) == std::end(panel)) {
            platform::Color c;
            // The colour is the four bytes at offset 16 of a vertex. The first vertex is enough,
            // as a line is drawn in one colour.
            std::memcpy(&c, d.vertices.data() + 16, sizeof c);
            colours.push_back(c);
        }
    }
    const std::vector<testing_support::DrawnText> texts = reader.Read(h.device().Draws());
    // The colours are collected apart from the texts and matched by index below, so both lists
    // must have the same length; a new textured HUD image missing from the panel list would show
    // up here.
    ASSERT_EQ(texts.size(), colours.size());
    ASSERT_EQ(texts.size(), 16u)
        << "score, doughnuts, position, the tally's four and the frame rate, each twice";
    // Texts come in pairs, the shadow at the even index and its line at the odd one after it.
    // Drawn the other way round, the shadow would cover the line.
    for (std::size_t i = 0; i < texts.size(); i += 2) {
        SCOPED_TRACE(texts[i + 1].text);
        EXPECT_EQ(texts[i].text, texts[i + 1].text);
        EXPECT_EQ(texts[i].x, texts[i + 1].x + 1);
        EXPECT_EQ(texts[i].y, texts[i + 1].y + 1);
        EXPECT_EQ(colours[i], platform::MakeArgb(255, 0, 0, 0)) << "the shadow first, dark";
        EXPECT_EQ(colours[i + 1], platform::MakeArgb(255, 255, 255, 255)) << "the line over it, white";
    }
}

TEST_F(Scene, ThePositionLineNeedsAPlayer) {
    // The level-complete second draws the scene and never ends the game for want of a player.
    h.game().SetState(GameState::LevelComplete);
    h.game().SetStateDeadline(1e9f);
    auto& scene = render::SceneRenderer::Get();
    TextReader reader(*h.game().GetPlayView().GameFont(), h.device());
    // Runs one frame with the line switched on or off and returns the text starting at its place,
    // or nullopt when there is none. Forgetting the draws first keeps an earlier call's line from
    // being found.
    auto positionLineWith = [&](bool on) {
        scene.showPosition = on;
        h.device().ForgetDraws();
        h.RunFrames(1);
        return reader.TextAt(h.device().Draws(), Margin, render::SceneRenderer::PositionLineTop);
    };
    EXPECT_EQ(positionLineWith(true), std::nullopt) << "no player, no line";
    h.world().CreateObject("Player", KindPlayer)->position = {1.5f, -0.25f, 12};
    // The banner second still runs the player's motion step: with nothing below, one step of
    // the clamped 0.04 s drops it by 9.8 x 0.04 x 0.04 = 0.01568 before the text is drawn.
    EXPECT_EQ(positionLineWith(true), "Pos = 1.5\n-0.26568\n12");
    // The player is still there, so only the switch can hide the line now. This last call also
    // leaves the shared flag off for later tests.
    EXPECT_EQ(positionLineWith(false), std::nullopt);
}

// A media folder of its own: two small texture images, a third texture name without one, and
// a level whose world polygons have 3, 4, 5 and 6 corners.
class SceneOfALevel : public ::testing::Test {
  protected:
    // Writes the whole media folder and returns its path. It runs while the fixture's members are
    // still being constructed, so it works only on the folder it is given. Being neither void nor
    // a test body it cannot use ASSERT, hence the exception on a failed write.
    static std::string MakeMedia(const testing_support::ScratchFolder& folder) {
        namespace fs = std::filesystem;
        fs::create_directories(folder / "textures");
        fs::create_directories(folder / "levels");
        platform::Image image;
        image.width = image.height = 4;
        image.rgba.assign(4 * 4 * 4, 128);
        for (const char* name : {"stone_a.png", "metal_b.png"}) {
            if (!platform::SavePng((folder / "textures" / name).string(), image)) {
                throw std::runtime_error("cannot write a texture image");
            }
        }
        CmfBuilder b;
        b.textureNames = {"stone_a", "metal_b", "missing_c"};
        // Polygon i lies at height i, so each draw tells which polygon it is.
        auto polygon = [](int corners, float y, std::uint32_t texture) {
            testing_support::CmfPolygon p;
            p.textureIndex = texture;
            // The plane is normal and offset: 0x + 1y + 0z - y is zero at every corner, so corners
            // and plane agree.
            p.plane = {0, 1, 0, -y};
            for (int k = 0; k < corners; ++k) {
                // Spaces the corners evenly round a unit circle. With four corners the angles are
                // 0, 90, 180 and 270 degrees, giving (1, 0), (0, -1), (-1, 0) and (0, 1) in x and
                // z; the minus sign on the sine sets the winding.
                float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(corners);
                p.vertices.push_back({std::cos(a), y, -std::sin(a), 0, 0});
            }
            return p;
        };
        // The polygons use textures 1, 0, 1 and 2, not in list order, so a renderer that counted
        // textures along with polygons would be caught. Index 2 is the name without an image. The
        // spawn point supplies the one player that SetUp insists on.
        b.entities = {
            CmfBuilder::World({polygon(3, 0, 1), polygon(4, 1, 0), polygon(5, 2, 1), polygon(6, 3, 2)}),
            CmfBuilder::Point("player_spawn", {{"origin", "0 0 64"}})};
        b.Write(folder / "levels" / "new_level0.cmf");
        return folder.String();
    }
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        render::SceneRenderer::Get().tint = {1, 1, 1, 1};
        h.game().SetState(GameState::LoadLevel);
        // A single frame in LoadLevel loads the level and moves on to Playing; the assertions stop
        // the test if the level or its player did not arrive.
        h.RunFrames(1);
        ASSERT_EQ(h.game().State(), GameState::Playing);
        ASSERT_EQ(h.world().Objects(KindPlayer)->size(), 1u);
    }
    // Needs a player in the world: front() on an empty list is undefined, so don't call this once
    // the players have been removed.
    objects::GameObject& Player() { return *h.world().Objects(KindPlayer)->front(); }

    // Must stay above the harness. Members are constructed in order of declaration, and the
    // harness's initialiser writes into this folder; destruction runs backwards, so the folder
    // outlives the game that reads from it.
    testing_support::ScratchFolder folder;
    testing_support::GameHarness h{0.1, 1024, 768, MakeMedia(folder)};
};

TEST_F(SceneOfALevel, EveryPolygonIsAFanWithItsOwnTexture) {
    platform::Texture* stone = h.game().Textures().LoadTexture("stone_a.png");
    platform::Texture* metal = h.game().Textures().LoadTexture("metal_b.png");
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(metal, nullptr);
    ASSERT_NE(stone, metal);
    // A fan of n corners has n - 2 triangles, so the polygons of 3, 4, 5 and 6 corners give 1, 2,
    // 3 and 4.
    const struct {
        std::uint32_t triangles;
        platform::Texture* texture; // null: the image is missing, the polygon is drawn bare
    } polygons[] = {{1, metal}, {2, stone}, {3, metal}, {4, nullptr}};

    auto& scene = render::SceneRenderer::Get();
    // Lit once per corner (flat polygons), or per pixel like the objects.
    for (bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat lighting" : "lit per pixel");
        scene.flatLevelLighting = flat;
        h.device().ForgetDraws();
        h.RunFrames(1);
        // Back to the default before anything is asserted, so a failure cannot leave the shared
        // renderer lighting per pixel.
        scene.flatLevelLighting = true;
        EXPECT_EQ(scene.GetEffect(render::EffectBasic)->Technique(), "BasicLighting")
            << "kept for the objects";
        std::vector<const platform::DrawRecord*> fans;
        for (const auto& d : h.device().Draws()) {
            // The vertex size matters as well as the type: the reticle is also a fan, but with
            // 24-byte vertices.
            if (d.type == platform::PrimitiveType::TriangleFan && d.stride == 32) {
                fans.push_back(&d);
            }
        }
        ASSERT_EQ(fans.size(), std::size(polygons));
        for (std::size_t i = 0; i < fans.size(); ++i) {
            SCOPED_TRACE("polygon " + std::to_string(i));
            const platform::DrawRecord& d = *fans[i];
            EXPECT_EQ(d.technique, flat ? "FlatLighting" : "BasicLighting");
            EXPECT_EQ(d.primitiveCount, polygons[i].triangles);
            // Tells a texture set to null from one never set. The last polygon must have the entry
            // with a null in it; otherwise it could be drawn with the texture of the polygon
            // before.
            ASSERT_EQ(d.effectTextures.count("g_MeshTexture"), 1u);
            EXPECT_EQ(d.effectTextures.at("g_MeshTexture"), polygons[i].texture);
            float y;
            // Reads the height of the first corner, the second float of the vertex. Whole numbers
            // this small are exact in a float, so plain equality will do.
            std::memcpy(&y, d.vertices.data() + 4, sizeof y);
            EXPECT_EQ(y, static_cast<float>(i)) << "drawn in file order from its own buffer";
        }
    }
}

TEST_F(SceneOfALevel, ScoreAndDoughnutLinesReadAsText) {
    h.game().Play().GetTally().AddScore(120);
    for (int i = 0; i < 3; ++i) {
        h.game().Play().GetTally().AddDoughnut();
    }
    platform::Font& font = *h.game().GetPlayView().GameFont();
    TextReader reader(font, h.device());
    const int doughnutsLeft = DoughnutLineLeft(font, "Doughnuts: 3", 1024);
    h.RunFrames(1);
    EXPECT_EQ(reader.TextAt(h.device().Draws(), Margin, Margin), "Score: 1")
        << "the shown score climbs a point a frame";
    EXPECT_EQ(reader.TextAt(h.device().Draws(), doughnutsLeft, Margin), "Doughnuts: 3");
    // The shown score stands at 1 after the first frame and gains one per frame: 118 more bring it
    // to 119, and the single frame below to 120, where it meets the real score.
    h.RunFrames(118);
    h.device().ForgetDraws();
    h.RunFrames(1);
    EXPECT_EQ(reader.TextAt(h.device().Draws(), Margin, Margin), "Score: 120");
    EXPECT_EQ(reader.TextAt(h.device().Draws(), doughnutsLeft, Margin), "Doughnuts: 3");
}

TEST_F(SceneOfALevel, TheTallyShowsTheLevelCountedFromOneAndItsOwnFiguresDuringItsSecond) {
    // Two doughnuts before the level starts again, three in it; the score still climbing.
    h.game().Play().GetTally().AddDoughnut();
    h.game().Play().GetTally().AddDoughnut();
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::Playing);
    h.game().SelectLevel(1); // as if the second level were being played
    h.game().Play().GetTally().AddScore(250);
    for (int i = 0; i < 3; ++i) {
        h.game().Play().GetTally().AddDoughnut();
    }
    // At 0.1 s a frame this is about 2.5 s of level time, well inside the second shown as 0:02.
    // The shown score has meanwhile climbed only about 25 points, so a tally of 250 must come from
    // the real score.
    h.RunFrames(25);
    ASSERT_GE(h.game().Play().GetTally().LevelTime(), 2.0);
    ASSERT_LT(h.game().Play().GetTally().LevelTime(), 3.0);
    ASSERT_LT(h.game().Play().GetTally().ShownScore(), 250);
    h.game().SetState(GameState::EnterLevelComplete);
    TextReader reader(*h.game().GetPlayView().GameFont(), h.device());
    h.RunFrames(1);
    std::vector<std::string> lines;
    for (const auto& text : reader.Read(h.device().Draws())) {
        lines.push_back(text.text);
    }
    // Each line twice: its shadow, then itself; the tally after the score and doughnut lines.
    const std::vector<std::string> tally{"Level 2 Complete!", "Score: 250", "Doughnuts: 3", "Time: 0:02"};
    // Six lines, each twice. The score takes entries 0 and 1 and the doughnuts 2 and 3, so tally
    // line i has its shadow at 4 + 2i and itself one later: 5, 7, 9 and 11.
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 0; i < tally.size(); ++i) {
        EXPECT_EQ(lines[4 + 2 * i + 1], tally[i]);
    }
    EXPECT_EQ(lines[3], "Doughnuts: 5") << "the line at the top counts the whole game's";
    // Here the game runs the banner itself, so it must have switched it off by the time the next
    // level loads.
    ASSERT_TRUE(h.RunUntil(GameState::LoadLevel, 30));
    EXPECT_FALSE(render::SceneRenderer::Get().levelCompleteBanner);
}

// The three lights on the level, the doughnut and the bomb effects. Their directions are
// (0.267, 0.802, 0.535), (-0.267, 0.802, 0.535) and (0.267, -0.535, -0.802), each of length
// 1.000359 before it is normalised.
void ExpectLights(render::SceneRenderer& scene, const float (&colours)[3][4]) {
    const float directions[3][3] = {{0.2669042f, 0.8017122f, 0.5348080f},
                                    {-0.2669042f, 0.8017122f, 0.5348080f},
                                    {0.2669042f, -0.5348080f, -0.8017122f}};
    for (int effect : {render::EffectBasic, render::EffectCubeMap, render::EffectGlow}) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        platform::Effect& fx = *scene.GetEffect(effect);
        // Copies a parameter's raw bytes out as floats, four bytes each.
        auto floats = [&](const char* name) {
            std::vector<std::uint8_t> bytes = fx.ParameterBytes(name);
            std::vector<float> f(bytes.size() / 4);
            std::memcpy(f.data(), bytes.data(), f.size() * 4);
            return f;
        };
        EXPECT_EQ(floats("g_LA"), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
        std::vector<float> dir = floats("g_LDir"), diff = floats("g_LDiff");
        // Three directions of three floats and three colours of four. The sizes are asserted
        // before the loops index into them: light 2's last colour component is at 4 x 2 + 3 = 11.
        ASSERT_EQ(dir.size(), 9u);
        ASSERT_EQ(diff.size(), 12u);
        for (int light = 0; light < 3; ++light) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(dir[3 * light + i], directions[light][i], 1e-6f)
                    << "light " << light << " direction " << i;
            }
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(diff[4 * light + i], colours[light][i])
                    << "light " << light << " colour " << i;
            }
        }
    }
}

TEST_F(SceneOfALevel, ThreeColouredLightsReddenAsThePlayerWeakens) {
    auto& scene = render::SceneRenderer::Get();
    ASSERT_FLOAT_EQ(Player().health, 100.0f);
    h.RunFrames(1);
    // A reddish, a greenish and a bluish light at full health.
    const float white[3][4] = {{1, 0.75f, 0.75f, 1}, {0.75f, 1, 0.75f, 1}, {0.75f, 0.75f, 1, 1}};
    ExpectLights(scene, white);

    // Green and blue of the tint follow health as a share of 100, so 50 gives 0.5 while red stays
    // at 1. The greenish light (0.75, 1, 0.75) becomes (0.75, 0.5, 0.375).
    Player().health = 50;
    h.RunFrames(2);
    // The tint is (1, 0.5, 0.5): green and blue of every light are halved.
    const float hurt[3][4] = {{1, 0.375f, 0.375f, 1}, {0.75f, 0.5f, 0.375f, 1}, {0.75f, 0.375f, 0.5f, 1}};
    ExpectLights(scene, hurt);
    // And that is what the level's polygons were drawn with.
    h.device().ForgetDraws();
    h.RunFrames(1);
    ASSERT_FALSE(h.device().Draws().empty());
    bool sawLevel = false;
    for (const auto& d : h.device().Draws()) {
        if (d.type != platform::PrimitiveType::TriangleFan || d.stride != 32) {
            continue;
        }
        sawLevel = true;
        ASSERT_EQ(d.effectValues.count("g_LDiff"), 1u);
        float drawn[12];
        ASSERT_EQ(d.effectValues.at("g_LDiff").size(), sizeof drawn);
        // The values recorded with the draw itself, not the effect's present ones, four floats a
        // light: index 1 is the first light's green, 5 the second's green and 10 the third's blue,
        // all of them halved by the tint.
        std::memcpy(drawn, d.effectValues.at("g_LDiff").data(), sizeof drawn);
        EXPECT_FLOAT_EQ(drawn[1], 0.375f);
        EXPECT_FLOAT_EQ(drawn[5], 0.5f);
        EXPECT_FLOAT_EQ(drawn[10], 0.5f);
    }
    // Without this the loop would also pass if no level polygon had been drawn.
    EXPECT_TRUE(sawLevel);
    // Without a player the last tint stays.
    h.world().RemoveAllOfKind(KindPlayer);
    // In Playing, a world without a player would end the game; this state goes on drawing the
    // scene, so the lights can be read once more.
    h.game().SetState(GameState::LevelComplete);
    h.game().SetStateDeadline(1e9f);
    h.RunFrames(1);
    ExpectLights(scene, hurt);
}

TEST_F(SceneOfALevel, TheCameraRidesOnThePlayerOfANewLevel) {
    EXPECT_EQ(h.game().GetCamera().target, &Player());
    // The camera moves first in a play frame; the player's motion step comes after it.
    const platform::Vec3 start = Player().position;
    // One frame separates the two: the eye must match the position from before the step exactly,
    // while the player has already fallen a little further.
    h.RunFrames(1);
    EXPECT_EQ(h.game().GetCamera().eye, start);
    EXPECT_NE(Player().position, start) << "nothing holds the player up in this level";
    // The camera's target is a plain pointer that does not keep the player alive, so leaving the
    // level has to clear it.
    h.game().ReturnToMenu(0);
    EXPECT_EQ(h.game().GetCamera().target, nullptr);
}

} // namespace
