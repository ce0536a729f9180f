// The menus driven by real window messages through the framework on the headless backend.
#include "GameHarness.h"

#include "platform/Keys.h"
#include "shell/SoundSystem.h"

#include <gtest/gtest.h>

using namespace shell;
using platform::InputEvent;
using testing_support::GameHarness;

namespace {

class Menus : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(h.RunUntil(GameState::Menu)); }

    void Key(int dik) {
        h.framework().Dispatch({InputEvent::Type::KeyDown, dik});
        h.framework().Dispatch({InputEvent::Type::KeyUp, dik});
    }
    void Click(int x, int y) {
        InputEvent move{InputEvent::Type::MouseMove};
        move.x = x;
        move.y = y;
        h.framework().Dispatch(move);
        InputEvent down{InputEvent::Type::MouseDown};
        h.framework().Dispatch(down);
        InputEvent up{InputEvent::Type::MouseUp};
        h.framework().Dispatch(up);
    }
    // Clicks the middle of a control of the visible dialog.
    void ClickControl(int id) {
        platform::Control* c =
            h.game().GetMenus().GetDialog(h.game().GetMenus().ActiveDialog()).GetControl(id);
        ASSERT_NE(c, nullptr) << "control " << id << " in dialog " << h.game().GetMenus().ActiveDialog();
        platform::Rect r = c->Bounds();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    platform::Slider* SliderOf(int dialog, int id) {
        return h.game().GetMenus().GetDialog(dialog).GetSlider(id);
    }

    GameHarness h;
};

TEST_F(Menus, MainMenuButtonsSitWhereTheLayoutPutsThem) {
    const int ys[] = {470, 540, 610, 680};
    for (int i = 0; i < 4; ++i) {
        platform::Control* c = h.game().GetMenus().GetDialog(0).GetControl(i + 1);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Bounds().left, 387);
        EXPECT_EQ(c->Bounds().top, ys[i]);
        EXPECT_EQ(c->Bounds().Width(), 250);
        EXPECT_EQ(c->Bounds().Height(), 42);
    }
}

TEST_F(Menus, EnterOpensTheSetupThenStartsTheChosenLevel) {
    Key(platform::Dik::Return);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    EXPECT_EQ(h.game().State(), GameState::Menu) << "one key press acts once";
    h.game().SelectLevel(1);
    Key(platform::Dik::Return);
    EXPECT_EQ(h.game().State(), GameState::LoadLevel);
    EXPECT_EQ(h.game().LevelIndex(), 1);
}

TEST_F(Menus, LevelSliderAtTwoThenStartRequestsTheThirdLevel) {
    ClickControl(1);
    ASSERT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    platform::Slider* level = SliderOf(1, 9);
    ASSERT_NE(level, nullptr);
    platform::Rect r = level->Bounds();
    Click(r.right - 2, (r.top + r.bottom) / 2); // the far end of the track
    EXPECT_EQ(level->GetValue(), 2);
    EXPECT_EQ(h.game().LevelIndex(), 2);
    ClickControl(10);
    EXPECT_EQ(h.game().State(), GameState::LoadLevel);
    EXPECT_EQ(h.game().LevelIndex(), 2);
}

TEST_F(Menus, BackButtonsReturnToTheMainMenu) {
    const struct {
        int openButton;
        int dialog;
        int backButton;
    } cases[] = {{1, 1, 11}, {2, 2, 18}, {3, 3, 24}};
    for (const auto& c : cases) {
        ClickControl(c.openButton);
        ASSERT_EQ(h.game().GetMenus().ActiveDialog(), c.dialog);
        ClickControl(c.backButton);
        EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0) << "back from dialog " << c.dialog;
    }
}

TEST_F(Menus, CreditsShowSixHeadingsEachRoleWithItsNames) {
    const platform::Dialog& credits = h.game().GetMenus().GetDialog(2);
    std::map<int, int> staticsPerId;
    for (const auto& c : credits.Controls()) {
        if (c->Type() == platform::ControlType::Static) {
            ++staticsPerId[c->Id()];
        }
    }
    EXPECT_EQ(staticsPerId[12], 1);
    for (int id = 13; id <= 17; ++id) {
        EXPECT_EQ(staticsPerId[id], 2) << "heading and names of role " << id;
    }
}

TEST_F(Menus, QuitButtonEndsTheProgram) {
    ClickControl(4);
    EXPECT_TRUE(h.framework().IsQuitting());
}

TEST_F(Menus, VolumeSliderReachesTheSoundsOnlyWhenMoved) {
    EXPECT_FLOAT_EQ(SoundSystem::Get().Volume(), 1.0f) << "the slider's 80 is not applied at start";
    ClickControl(3);
    platform::Slider* volume = SliderOf(3, 21);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetValue(), 80);
    Click(volume->Bounds().left + 1, (volume->Bounds().top + volume->Bounds().bottom) / 2);
    EXPECT_EQ(volume->GetValue(), 0);
    EXPECT_FLOAT_EQ(SoundSystem::Get().Volume(), 0.0f);
}

TEST_F(Menus, DeviceResetPutsBothSlidersBackToTheirFirstValues) {
    ClickControl(3);
    SliderOf(3, 21)->SetValue(30);
    SliderOf(1, 9)->SetValue(2);
    ASSERT_TRUE(h.framework().ToggleFullScreen()); // a lost + reset pair
    EXPECT_EQ(SliderOf(3, 21)->GetValue(), 80);
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 0);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 3);
}

TEST_F(Menus, ReturningToTheMenuSetsTheLevelSliderWithoutAnEvent) {
    h.game().SelectLevel(2);
    h.game().AdvanceLevel(1);
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 1);
    h.game().ReturnToMenu(0);
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 0);
    EXPECT_EQ(h.game().LevelIndex(), 0);
}

TEST_F(Menus, DialogsTakeNoInputOutsideTheMenu) {
    h.game().SetState(GameState::GameOver);
    Key(platform::Dik::Return);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);
}

TEST_F(Menus, KeyboardFocusMovesAndSpaceClicks) {
    Key(platform::KeyByName("Down")->dik); // focus the first button
    Key(platform::KeyByName("Down")->dik); // then the second: "Credits"
    Key(platform::Dik::Space);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 2);
}

} // namespace
