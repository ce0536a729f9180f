// What is left when play or an object ends: the camera lets go of an object in the same sweep
// that deletes it, and the level-complete banner never outlives the play it belonged to.
#include "CmfBuilder.h"
#include "GameHarness.h"
#include "ScratchFolder.h"
#include "TextReader.h"

#include "DataMod/ObjectFactories.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"
#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shell;
using testing_support::CmfBuilder;

namespace {

// A media folder whose three levels are one floor with a player and, far from it, a doughnut.
std::string MediaWithLevels(const testing_support::ScratchFolder& folder) {
    CmfBuilder b;
    // The coin stands at 1280 map units from the spawn, 10 of the world's at 128 to one, so a
    // player that stays put is nowhere near it and the tests decide when it goes.
    b.entities = {CmfBuilder::World({CmfBuilder::FloorQuad(0)}),
                  CmfBuilder::Point("player_spawn", {{"origin", "0 0 64"}}),
                  CmfBuilder::Point("coin", {{"origin", "1280 0 64"}})};
    std::filesystem::create_directories(folder / "levels");
    // The same map goes out as new_level0 to new_level2, so an ending that moves on to another
    // level finds a file to load.
    for (int i = 0; i < 3; ++i) {
        b.Write(folder / ("levels/new_level" + std::to_string(i) + ".cmf"));
    }
    return folder.String();
}

class PlayEnds : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
    }
    // One frame must both load the level and enter play. A failed ASSERT here returns from this
    // helper only: the calling test goes on, with the failure recorded.
    void StartLevel() {
        h.game().SetState(GameState::LoadLevel);
        h.RunFrames(1);
        ASSERT_EQ(h.game().State(), GameState::Playing);
        ASSERT_EQ(h.world().Objects(KindPlayer)->size(), 1u);
    }

    testing_support::ScratchFolder folder;
    // Declared after folder because its initializer writes the levels there. Members are destroyed
    // in reverse, so the game is gone before its media folder.
    testing_support::GameHarness h{0.1, 1024, 768, MediaWithLevels(folder)};
};

TEST_F(PlayEnds, TheKKeyEndsTheGame) {
    StartLevel();
    h.framework().Dispatch({platform::InputEvent::Type::KeyDown, platform::Dik::K});
    EXPECT_TRUE(h.RunUntil(GameState::GameOver, 5));
    EXPECT_TRUE(h.world().Objects(KindPlayer)->empty());
    EXPECT_EQ(h.game().GetCamera().target, nullptr);
}

TEST_F(PlayEnds, TheCameraLetsGoOfThePlayerInTheSweepThatDeletesIt) {
    StartLevel();
    render::Camera& camera = h.game().GetCamera();
    // The world's list owns the player, so this raw pointer is good only until the sweep deletes
    // the object. After that frame nothing below reads it.
    objects::GameObject* player = h.world().Objects(KindPlayer)->front().get();
    ASSERT_EQ(camera.target, player);

    h.world().Objects(KindCoin)->front()->dead = true;
    h.RunFrames(1);
    ASSERT_TRUE(h.world().Objects(KindCoin)->empty());
    EXPECT_EQ(camera.target, player) << "another object's removal leaves the camera alone";

    player->dead = true;
    h.RunFrames(1);
    ASSERT_TRUE(h.world().Objects(KindPlayer)->empty());
    EXPECT_EQ(h.game().State(), GameState::Playing) << "the game is lost only in the next frame";
    EXPECT_EQ(camera.target, nullptr);
    h.RunFrames(1); // the camera's update of that frame finds no target to read
    EXPECT_EQ(h.game().State(), GameState::EnterGameOver);
}

// No level is needed: the coins are made by hand and removed directly. The followed coin is
// second, so removing index 0 first takes its neighbour and moves it to index 0, where the second
// removal hits it.
TEST_F(PlayEnds, TheCameraLetsGoOfAnyObjectTheWorldRemoves) {
    render::Camera& camera = h.game().GetCamera();
    h.world().CreateObject("Coin", KindCoin);
    objects::GameObject* followed = h.world().CreateObject("Coin", KindCoin);
    camera.target = followed;
    h.world().RemoveAt(KindCoin, 0);
    EXPECT_EQ(camera.target, followed);
    h.world().RemoveAt(KindCoin, 0);
    EXPECT_EQ(camera.target, nullptr);
}

// One way for play to end, called on the running game while the banner is up.
struct Ending {
    const char* name;
    std::function<void(Game&)> end;
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the object's raw bytes.
void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class BannerEnds : public PlayEnds, public ::testing::WithParamInterface<Ending> {};

TEST_P(BannerEnds, WithThePlayItBelongedTo) {
    render::SceneRenderer& scene = render::SceneRenderer::Get();
    StartLevel();
    h.game().SetState(GameState::EnterLevelComplete);
    h.RunFrames(1);
    ASSERT_EQ(h.game().State(), GameState::LevelComplete);
    ASSERT_TRUE(scene.levelCompleteBanner);

    // No frame runs between this call and the check, so each ending has to take the banner down
    // itself and cannot leave it to a later update.
    GetParam().end(h.game()); // within the banner's second
    EXPECT_FALSE(scene.levelCompleteBanner);

    StartLevel();
    testing_support::TextReader reader(*h.game().GetPlayView().GameFont(), h.device());
    h.RunFrames(1);
    const auto texts = reader.Read(h.device().Draws());
    // Without this check the loop below would pass on a frame that drew no text at all.
    ASSERT_FALSE(texts.empty()) << "the score and doughnut lines are drawn";
    for (const auto& text : texts) {
        EXPECT_EQ(text.text.find("Complete"), std::string::npos) << text.text;
    }
}

// Toggle would close a console that is already open, hence the check first. Character 13 is the
// carriage return that enters the typed line.
void TypeIntoConsole(Console& console, const std::string& command) {
    if (!console.IsOpen()) {
        console.Toggle();
    }
    for (char c : command) {
        console.Key(c);
    }
    console.Key(13);
}

// The lambda at the end names each test after its ending. GoogleTest needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Endings, BannerEnds,
    ::testing::Values(Ending{"ConsoleMenu", [](Game& g) { TypeIntoConsole(g.GetConsole(), "MENU"); }},
                      Ending{"ReturnToMenu", [](Game& g) { g.ReturnToMenu(1); }},
                      Ending{"LoseGame", [](Game& g) { g.LoseGame(); }},
                      Ending{"FinishGame", [](Game& g) { g.FinishGame(); }},
                      Ending{"AdvanceLevel", [](Game& g) { g.AdvanceLevel(2); }}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
