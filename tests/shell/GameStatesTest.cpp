// The game's state machine driven through real frames on the headless backend with the
// virtual clock (0.1 s a frame unless a test says otherwise).
#include "GameHarness.h"
#include "ProbeObject.h"
#include "ScratchFolder.h"

#include "platform/ScreenVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace shell;
using testing_support::GameHarness;
using testing_support::Probes;

namespace {

// The draws pile up from frame to frame until they are forgotten, so this is the texture of the
// latest draw. It is null when nothing was drawn, and also when the last draw had no texture.
const platform::Texture* LastDrawnTexture(GameHarness& h) {
    const auto& draws = h.device().Draws();
    return draws.empty() ? nullptr : draws.back().texture;
}

// The frame counts add up: 5, 15, 20 and 22 frames at 0.1 s each. Going on from the title takes
// two frames, one for the passage state and one for the menu itself.
TEST(GameStates, LogoThenTitleThenMenuByFrameworkTime) {
    GameHarness h;
    h.RunFrames(5); // t = 0.5
    EXPECT_EQ(h.game().State(), GameState::Logo);
    ASSERT_NE(h.game().GetScreens().Logo(), nullptr) << "QuorvLogo.png should load from game/textures";
    EXPECT_EQ(LastDrawnTexture(h), h.game().GetScreens().Logo());
    h.RunFrames(10); // t = 1.5
    EXPECT_EQ(h.game().State(), GameState::Title);
    EXPECT_EQ(LastDrawnTexture(h), h.game().GetScreens().Title());
    h.RunFrames(5); // t = 2.0: not yet past 2.0
    EXPECT_EQ(h.game().State(), GameState::Title);
    h.RunFrames(2); // t = 2.2: passage at 2.1, menu at 2.2
    EXPECT_EQ(h.game().State(), GameState::Menu);
    h.device().ForgetDraws();
    h.RunFrames(1);
    ASSERT_FALSE(h.device().Draws().empty());
    EXPECT_EQ(h.device().Draws().front().texture, h.game().GetScreens().Title())
        << "the title stands behind the main menu";
}

TEST(GameStates, OtherDialogsShowTheTitleDimmed) {
    GameHarness h;
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().GetMenus().ShowDialog(2);
    h.device().ForgetDraws();
    h.RunFrames(1);
    const auto& draws = h.device().Draws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, h.game().GetScreens().Title());
    // The size is asserted before the copy, so that memcpy fills all four vertices and does not
    // read beyond the recorded bytes.
    ASSERT_EQ(draws[1].vertices.size(), 4 * sizeof(platform::ScreenVertex));
    platform::ScreenVertex dimming[4];
    std::memcpy(dimming, draws[1].vertices.data(), sizeof dimming);
    EXPECT_EQ(draws[1].texture, nullptr);
    // The top byte of the colour is its alpha and the low three are red, green and blue. A value
    // such as 0x80000000 would pass: alpha 128 of 255, over black.
    EXPECT_LT(dimming[0].color >> 24, 255u) << "the title shows through";
    EXPECT_EQ(dimming[0].color & 0xffffffu, 0u) << "darker";
    EXPECT_EQ(dimming[2].x, 1024);
    EXPECT_EQ(dimming[2].y, 768);
}

// The window is 800 by 600 and not the usual 1024 by 768, so an image with a fixed size would be
// caught.
TEST(GameStates, ScreenImageIsAFanOverTheWholeBackBuffer) {
    GameHarness h(0.1, 800, 600);
    h.RunFrames(1);
    ASSERT_FALSE(h.device().Draws().empty());
    const auto& d = h.device().Draws().back();
    EXPECT_EQ(d.type, platform::PrimitiveType::TriangleFan);
    EXPECT_EQ(d.primitiveCount, 2u);
    EXPECT_EQ(d.stride, 28u);
    // A stride of 28 bytes is seven four-byte fields. Corner 2 therefore starts at field 14, with
    // x and y in its fields 0 and 1 and the texture coordinates in 5 and 6.
    const float* v = reinterpret_cast<const float*>(d.vertices.data());
    // Corner 2 (the far one): x = W, y = H, u = v = 1.
    const float* c2 = v + 2 * 7;
    EXPECT_FLOAT_EQ(c2[0], 800);
    EXPECT_FLOAT_EQ(c2[1], 600);
    EXPECT_FLOAT_EQ(c2[5], 1);
    EXPECT_FLOAT_EQ(c2[6], 1);
    EXPECT_EQ(h.device().GetTexture(0), nullptr) << "stage 0 is cleared after the draw";
}

// Starts each test at the menu and lets it enter play directly, with probe objects in the world
// and no level loaded. The probes record their updates, which the tests read through Probes().
class PlayingFixture : public ::testing::Test {
  protected:
    // The probe type is registered before a test creates one by name. If the menu is not reached,
    // the fatal failure keeps the test's body from running.
    void SetUp() override {
        testing_support::RegisterProbe();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
    }
    // The player is created before the state changes, because a frame in play that finds no player
    // loses the game.
    void StartPlayingWithPlayer() {
        h.world().CreateObject("Probe", KindPlayer);
        h.game().SetState(GameState::Playing);
    }
    GameHarness h;
};

TEST_F(PlayingFixture, ElapsedTimeIsClampedBeforeUpdates) {
    StartPlayingWithPlayer();
    h.world().CreateObject("Probe", KindEnemy);
    h.RunFrames(2);
    // Two objects updated in two frames make four entries. Each frame lasts 0.1 s on the virtual
    // clock, yet every update is handed 0.04 s.
    ASSERT_EQ(Probes().updateDts.size(), 4u);
    for (float dt : Probes().updateDts) {
        EXPECT_FLOAT_EQ(dt, 0.04f);
    }
    // The player list is updated before the enemies.
    EXPECT_EQ(Probes().updatedIds[0], 0);
    // The ids follow the order of creation: the player was made first and has 0, the enemy 1.
    EXPECT_EQ(Probes().updatedIds[1], 1);
}

// The shown score counts frames and not time: after three frames it stands at 3, with the real
// score already at 100.
TEST_F(PlayingFixture, ShownScoreFollowsScoreOnePointPerFrame) {
    StartPlayingWithPlayer();
    h.game().Play().GetTally().AddScore(100);
    h.RunFrames(3);
    EXPECT_EQ(h.game().Play().GetTally().ShownScore(), 3);
}

// The score, the doughnuts and the level are all set to something other than zero first, so that
// finding them at zero afterwards proves that losing resets them.
TEST_F(PlayingFixture, LosingThePlayerEndsInGameOverThenMenu) {
    StartPlayingWithPlayer();
    h.game().Play().GetTally().AddScore(300);
    for (int i = 0; i < 2; ++i) {
        h.game().Play().GetTally().AddDoughnut();
    }
    h.game().SelectLevel(1);
    // Marking the player dead does not remove it. The sweep at the end of the frame does, so it
    // takes one more frame for the empty list to be noticed and the game to be lost.
    h.world().Objects(KindPlayer)->front()->dead = true;
    h.RunFrames(1); // swept at the end of this frame
    EXPECT_EQ(h.game().State(), GameState::Playing);
    h.device().ForgetDraws();
    h.RunFrames(1); // no player: LoseGame
    EXPECT_EQ(h.game().State(), GameState::EnterGameOver);
    EXPECT_EQ(h.game().Play().GetTally().Score(), 0);
    EXPECT_EQ(h.game().Play().GetTally().Doughnuts(), 0);
    EXPECT_EQ(h.game().LevelNumber(), 0);
    for (const auto& d : h.device().Draws()) {
        EXPECT_EQ(d.texture, nullptr) << "the passage frame shows only the clear colour and the console";
    }
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::GameOver);
    EXPECT_EQ(LastDrawnTexture(h), h.game().GetScreens().GameOver());
    h.RunFrames(9); // 0.9 s into the second
    EXPECT_EQ(h.game().State(), GameState::GameOver);
    // Another dialog is chosen on purpose: finding dialog 0 active afterwards shows that the way
    // back from the game over screen picks the main menu itself.
    h.game().GetMenus().ShowDialog(3);
    EXPECT_TRUE(h.RunUntil(GameState::EnterMenu, 2));
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);
}

// Level 2 is the last one, so completing it leads to the win screen instead of a load. The score
// and the player are already gone in the passage state, before that screen is drawn.
TEST_F(PlayingFixture, CompletingTheLastLevelShowsTheWinScreenThenTheMenu) {
    StartPlayingWithPlayer();
    h.game().SelectLevel(2);
    h.game().Play().GetTally().AddScore(700);
    h.game().SetState(GameState::EnterLevelComplete);
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::LevelComplete);
    h.RunFrames(10); // the banner's second
    EXPECT_EQ(h.game().State(), GameState::EnterWin);
    EXPECT_EQ(h.game().Play().GetTally().Score(), 0);
    EXPECT_TRUE(h.world().Objects(KindPlayer)->empty());
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::Win);
    EXPECT_EQ(LastDrawnTexture(h), h.game().GetScreens().Win());
    h.RunFrames(9);
    EXPECT_EQ(h.game().State(), GameState::Win);
    // The deadline is kept in float seconds, so the last frame of the second may land a
    // hair before it.
    EXPECT_TRUE(h.RunUntil(GameState::EnterMenu, 2));
}

TEST_F(PlayingFixture, CompletingAnEarlierLevelKeepsTheScoreAndLoadsTheNext) {
    StartPlayingWithPlayer();
    h.game().SelectLevel(0);
    h.game().Play().GetTally().AddScore(400);
    for (int i = 0; i < 3; ++i) {
        h.game().Play().GetTally().AddDoughnut();
    }
    h.game().SetState(GameState::EnterLevelComplete);
    // One frame passes into LevelComplete and ten make up the banner's second. The run stops at
    // LoadLevel, before the frame that would load the level, so the test needs no level of its
    // own.
    h.RunFrames(11);
    EXPECT_EQ(h.game().State(), GameState::LoadLevel);
    EXPECT_EQ(h.game().LevelNumber(), 1);
    EXPECT_EQ(h.game().Play().GetTally().Score(), 400);
    EXPECT_EQ(h.game().Play().GetTally().Doughnuts(), 3);
}

TEST(GameStates, MissingLevelReturnsToTheSetupDialogSilently) {
    // A media folder with the screen images but no levels.
    testing_support::ScratchFolder dir;
    std::filesystem::create_directories(dir / "textures");
    GameHarness h(0.1, 1024, 768, dir.String());
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().GetMenus().ShowDialog(1);
    // Both the dialog and the level differ from the defaults, so the checks below show that a
    // failed load leaves the player's choices as they were.
    h.game().SelectLevel(2);
    h.game().SetState(GameState::LoadLevel);
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::EnterMenu);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    EXPECT_EQ(h.game().LevelNumber(), 2);
    EXPECT_EQ(h.game().Play().CurrentLevel(), nullptr);
}

TEST(GameStates, DeviceDestructionEmptiesTheCaches) {
    testing_support::GameHarness h;
    // The four screen images, the HUD's sixteen and the reticle's.
    EXPECT_EQ(h.game().Textures().Size(), 21u);
    // The caches and the clock are checked only once MainLoop has returned after the shutdown
    // request. The clock must be gone from the game and from GameClock::Current() alike, or later
    // code could reach a clock whose game has ended.
    h.framework().Shutdown(0);
    h.framework().MainLoop();
    EXPECT_EQ(h.game().Textures().Size(), 0u);
    EXPECT_EQ(h.game().Clock(), nullptr);
    EXPECT_EQ(GameClock::Current(), nullptr);
}

} // namespace
