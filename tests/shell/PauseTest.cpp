// The pause: Escape or a lost focus in play stops everything (objects, particles, both clocks,
// the effects' sounds) and frees the mouse; the pause menu's buttons resume, open the options
// and come back, or leave for the main menu. A focus lost on the way into play pauses the first
// play frame.
#include "GameHarness.h"
#include "InGameFolder.h"
#include "PlayerInput.h"

#include "DataMod/ObjectFactories.h"
#include "behaviour/GameClock.h"
#include "objects/PlayFrame.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"
#include "shell/Menus.h"
#include "shell/SoundSystem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shell;
using platform::Vec3;

namespace {

// Everything of a level that moves, in a fixed order.
struct Snapshot {
    std::vector<Vec3> places; // every object, kind by kind, then every particle
    float clock = 0;
    double time = 0;
    double levelTime = 0;

    bool operator==(const Snapshot&) const = default;
};

class Pause : public ::testing::Test {
  protected:
    void SetUp() override {
        datamod::RegisterObjectFactories();
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        // The second level: turrets and guard clusters.
        h.game().SelectLevel(1);
        h.game().SetState(GameState::LoadLevel);
        ASSERT_TRUE(h.RunUntil(GameState::Playing, 3));
        h.RunFrames(50); // the turrets are awake after two seconds
        // A bomb in flight and a cloud of particles.
        objects::GameObject* bomb = h.world().CreateObject("Bomb", KindBomb);
        ASSERT_NE(bomb, nullptr);
        bomb->position = h.world().Objects(KindPlayer)->front()->position + Vec3{0, 1, 0};
        for (auto& state : bomb->body.states) {
            state.velocity = {2, 3, 1};
        }
        h.game().Play().Frame().Burst(objects::PlayEventKind::Puff, bomb->position);
        h.game().Play().DrainPlayEvents();
        h.RunFrames(2);
    }

    Snapshot Take() {
        Snapshot s;
        for (int kind = 0; kind < KindCount; ++kind) {
            for (const auto& o : *h.world().Objects(kind)) {
                s.places.push_back(o->position);
            }
        }
        for (const auto& system : h.game().SimpleParticles().Systems()) {
            for (int i = 0; i < system->count; ++i) {
                s.places.push_back(system->particles[i].position);
            }
        }
        s.clock = h.game().Clock()->Now();
        s.time = h.framework().Time();
        s.levelTime = h.game().Play().GetTally().LevelTime();
        return s;
    }

    void Key(int dik) { testing_support::StrikeKey(h, dik); }
    void LoseFocus() { h.framework().Dispatch({platform::InputEvent::Type::FocusLost}); }

    // Completes the level with the developer key and runs frames until the game is in `state`
    // on its way to the next level or the win screen.
    void CompleteLevelUntil(GameState state) {
        h.framework().Dispatch({platform::InputEvent::Type::KeyDown, platform::Dik::L});
        h.RunFrames(1);
        h.framework().Dispatch({platform::InputEvent::Type::KeyUp, platform::Dik::L});
        for (int i = 0; i < 100 && h.game().State() != state; ++i) {
            h.RunFrames(1);
        }
        ASSERT_EQ(h.game().State(), state);
    }

    void Press(int id) { ASSERT_TRUE(testing_support::ClickControl(h, id)) << "control " << id; }

    testing_support::InGameFolder folder; // for the sounds
    testing_support::GameHarness h{0.05};
};

TEST_F(Pause, NothingMovesForTwoHundredFramesAndPlayGoesOnAfterEscapeAgain) {
    ASSERT_GT(h.world().Objects(KindEnemy)->size(), 0u);
    ASSERT_FALSE(h.game().SimpleParticles().Systems().empty());
    SoundSystem::Get().Play(objects::SoundLaser);
    const int effectChannel = SoundSystem::Get().EffectChannel();
    ASSERT_GE(effectChannel, 0);
    EXPECT_TRUE(h.framework().IsMouseCaptured());

    Key(platform::Dik::Escape);
    h.RunFrames(1);
    ASSERT_TRUE(h.game().Play().Paused());
    const Snapshot held = Take();
    h.RunFrames(200);
    EXPECT_TRUE(Take() == held) << "objects, particles or a clock moved during the pause";
    EXPECT_EQ(h.game().State(), GameState::Playing);
    EXPECT_FALSE(h.framework().IsMouseCaptured()) << "the mouse is free for the menu";
    platform::AudioSystem& audio = *SoundSystem::Get().Audio();
    EXPECT_TRUE(audio.ChannelPaused(effectChannel));
    if (int music = SoundSystem::Get().MusicChannel(); music >= 0) {
        EXPECT_FALSE(audio.ChannelPaused(music)) << "the music plays on";
    }
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), shell::Menus::PauseDialog);

    Key(platform::Dik::Escape);
    h.RunFrames(1);
    EXPECT_FALSE(h.game().Play().Paused());
    EXPECT_FALSE(audio.ChannelPaused(effectChannel));
    h.RunFrames(1);
    const Snapshot after = Take();
    EXPECT_FALSE(after == held) << "play goes on";
    EXPECT_NEAR(after.time - held.time, 2 * 0.05, 1e-9) << "the framework's clock left the pause out";
    EXPECT_NEAR(after.levelTime - held.levelTime, 2 * 0.05, 1e-9) << "and so does the level's time";
    EXPECT_TRUE(h.framework().IsMouseCaptured());
}

TEST_F(Pause, LosingTheFocusPausesAndTheMenuResumesOpensTheOptionsAndComesBack) {
    h.framework().Dispatch({platform::InputEvent::Type::FocusLost});
    h.RunFrames(1);
    ASSERT_TRUE(h.game().Play().Paused());
    shell::Menus& menus = h.game().GetMenus();
    Press(shell::Menus::PauseOptionsId);
    EXPECT_EQ(menus.ActiveDialog(), 3);
    Key(platform::Dik::Escape);
    EXPECT_EQ(menus.ActiveDialog(), shell::Menus::PauseDialog)
        << "Escape leaves the options for the pause menu";
    EXPECT_TRUE(h.game().Play().Paused());
    Press(shell::Menus::PauseOptionsId);
    Press(24); // Back
    EXPECT_EQ(menus.ActiveDialog(), shell::Menus::PauseDialog);

    Press(shell::Menus::ResumeId);
    EXPECT_FALSE(h.game().Play().Paused());
    h.RunFrames(1);
    EXPECT_EQ(h.game().State(), GameState::Playing);
}

// Lost during the banner of a completed level or while the next one loads, the focus pauses the
// next level before its first play frame: nothing of it moves until the player resumes.
TEST_F(Pause, AFocusLostOnTheWayIntoTheNextLevelPausesItsFirstPlayFrame) {
    for (GameState at : {GameState::EnterLevelComplete, GameState::LevelComplete, GameState::LoadLevel}) {
        SCOPED_TRACE(shell::StateName(at));
        h.game().LeavePausedLevel();
        ASSERT_TRUE(h.RunUntil(GameState::Menu, 3));
        h.game().SelectLevel(0);
        h.game().SetState(GameState::LoadLevel);
        ASSERT_TRUE(h.RunUntil(GameState::Playing, 3));
        h.RunFrames(5);
        CompleteLevelUntil(at);
        LoseFocus();
        ASSERT_TRUE(h.RunUntil(GameState::Playing, 100));
        EXPECT_EQ(h.game().LevelNumber(), 1);
        const Snapshot loaded = Take();
        h.RunFrames(100);
        EXPECT_TRUE(h.game().Play().Paused());
        EXPECT_EQ(h.game().GetMenus().ActiveDialog(), shell::Menus::PauseDialog);
        EXPECT_FALSE(h.framework().IsMouseCaptured()) << "the mouse is free for the menu";
        EXPECT_TRUE(Take() == loaded) << "the next level played on while the focus was away";
        Press(shell::Menus::ResumeId);
        h.RunFrames(2);
        EXPECT_FALSE(h.game().Play().Paused());
        EXPECT_FALSE(Take() == loaded) << "play goes on after Resume";
        h.framework().Dispatch({platform::InputEvent::Type::FocusGained});
    }
}

// A focus lost on the way to the win screen is forgotten there: the next game starts unpaused.
TEST_F(Pause, AFocusLostDuringTheLastBannerDoesNotPauseTheNextGame) {
    CompleteLevelUntil(GameState::LevelComplete);
    ASSERT_TRUE(h.RunUntil(GameState::Playing, 100));
    EXPECT_EQ(h.game().LevelNumber(), 2);
    h.RunFrames(2); // the keyboard is read in play only: the first frame still sees L held
    CompleteLevelUntil(GameState::LevelComplete);
    LoseFocus();
    ASSERT_TRUE(h.RunUntil(GameState::Menu, 100));
    h.game().SelectLevel(0);
    h.game().SetState(GameState::LoadLevel);
    ASSERT_TRUE(h.RunUntil(GameState::Playing, 3));
    h.RunFrames(5);
    EXPECT_FALSE(h.game().Play().Paused());
}

TEST_F(Pause, MainMenuLeavesThePausedLevel) {
    Key(platform::Dik::Escape);
    h.RunFrames(1);
    ASSERT_TRUE(h.game().Play().Paused());
    const double time = h.framework().Time();
    Press(shell::Menus::MainMenuId);
    EXPECT_FALSE(h.game().Play().Paused());
    EXPECT_TRUE(h.RunUntil(GameState::Menu, 3));
    EXPECT_EQ(h.game().Play().CurrentLevel(), nullptr);
    EXPECT_TRUE(h.world().Objects(KindPlayer)->empty());
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);
    h.RunFrames(2);
    EXPECT_GT(h.framework().Time(), time) << "the clock runs again in the menus";
}

} // namespace
