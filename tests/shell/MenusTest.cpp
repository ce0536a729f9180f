// The menus driven by real window messages through the framework on the headless backend.
#include "GameHarness.h"
#include "PlayerInput.h"

#include "platform/Keys.h"
#include "shell/SoundSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace shell;
using platform::InputEvent;
using testing_support::GameHarness;

namespace {

// Inside this namespace the name Menus means this fixture and hides shell::Menus, so the tests
// reach the real menus through h.game().GetMenus(). Each test starts in the menu state with the
// main menu, dialog 0, showing.
class Menus : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(h.RunUntil(GameState::Menu)); }

    void Key(int dik) { testing_support::StrikeKey(h, dik); }
    void Click(int x, int y) { testing_support::Click(h, x, y); }
    // Clicks the middle of a control of the visible dialog.
    void ClickControl(int id) {
        // A failed assertion leaves only this helper, not the test that called it, so tests check
        // the active dialog themselves after a click.
        ASSERT_TRUE(testing_support::ClickControl(h, id))
            << "control " << id << " in dialog " << h.game().GetMenus().ActiveDialog();
    }
    // Unlike ClickControl this takes the dialog's number, so it also reaches sliders of dialogs
    // that are not showing.
    platform::Slider* SliderOf(int dialog, int id) {
        return h.game().GetMenus().GetDialog(dialog).GetSlider(id);
    }

    GameHarness h;
};

// What a slider shows, as "min..max=value"; a button's or a static's text.
std::string Caption(const platform::Control& c) {
    // Range and value go into one string, so a slider's row in the table below checks all three
    // through its caption: the volume slider reads "0..100=80".
    if (const auto* slider = dynamic_cast<const platform::Slider*>(&c)) {
        return std::to_string(slider->Min()) + ".." + std::to_string(slider->Max()) + "=" +
               std::to_string(slider->GetValue());
    }
    return c.Text();
}

TEST_F(Menus, EveryControlOfTheDialogsOnA1024By768BackBuffer) {
    using platform::ControlType;
    constexpr ControlType B = ControlType::Button, S = ControlType::Static, L = ControlType::Slider,
                          C = ControlType::CheckBox;
    // The positions follow from the size of the back buffer: (1024 - 250) / 2 = 387 and (1024 -
    // 800) / 2 = 112. The options' two columns are centred as a pair, from 162 to the end of the
    // right value text at 802 + 60 = 862, which leaves 162 again. From top to bottom the credits
    // run from 38 to 688 + 42 = 730, 38 short of 768. The pause dialog's empty note counts in its
    // height too: 193 above, and 768 - 575 = 193 below.
    struct Row {
        int id;
        ControlType type;
        const char* caption;
        int x, y, width, hotKey;
    };
    // Centred columns: 250 wide at x 387, the credits 800 wide at x 112, the options' two at 162
    // and 542; every dialog but the main menu (on the title's lower part) centred from top to
    // bottom. Enter is hot key 13.
    const std::vector<Row> dialogs[5] = {
        {{1, B, "Single Player", 387, 470, 250, 13},
         {2, B, "Credits", 387, 540, 250, 0},
         {3, B, "Options", 387, 610, 250, 0},
         {4, B, "Quit", 387, 680, 250, 0}},
        {{5, S, "Single Player Setup", 387, 137, 250, 0},
         {8, S, "Level", 387, 277, 250, 0},
         {9, L, "0..2=0", 387, 309, 250, 0},
         {7, S, "1", 647, 309, 40, 0},
         {10, B, "Start", 387, 519, 250, 13},
         {11, B, "Back", 387, 589, 250, 0}},
        {{12, S, "Credits", 112, 38, 800, 0},
         {13, S, "AI", 112, 108, 800, 0},
         {13, S, "Veltrane team: turrets, guards and their drones", 112, 140, 800, 0},
         {14, S, "Physics", 112, 210, 800, 0},
         {14, S, "Veltrane team: bombs, gravity beam and collisions", 112, 242, 800, 0},
         {15, S, "Networking", 112, 312, 800, 0},
         {15, S, "Veltrane team: none needed, this city plays offline", 112, 344, 800, 0},
         {16, S, "Graphics", 112, 414, 800, 0},
         {16, S, "Veltrane team: renderer, effects and screens", 112, 446, 800, 0},
         {17, S, "Input and levels", 112, 516, 800, 0},
         {17, S, "Veltrane team: controls, csg and the three levels", 112, 548, 800, 0},
         {18, B, "Back", 387, 688, 250, 13}},
        {{19, S, "Options", 387, 123, 250, 0},
         {20, S, "Volume", 162, 193, 250, 0},
         {21, L, "0..100=80", 162, 225, 250, 0},
         {30, S, "80", 422, 225, 60, 0},
         {31, S, "Mouse sensitivity", 162, 293, 250, 0},
         {32, L, "1..100=10", 162, 325, 250, 0},
         {33, S, "1.0", 422, 325, 60, 0},
         {34, C, "Invert mouse", 162, 393, 250, 0},
         {35, C, "Full screen", 162, 453, 250, 0},
         {39, S, "Field of view", 542, 193, 250, 0},
         {37, L, "60..110=60", 542, 225, 250, 0}, // the game's own 58 degrees across 4:3
         {38, S, "58", 802, 225, 60, 0},
         {49, S, "Gamepad look", 542, 293, 250, 0},
         {45, L, "1..100=10", 542, 325, 250, 0},
         {46, S, "1.0", 802, 325, 60, 0},
         {63, S, "Gamepad dead zone", 542, 393, 250, 0},
         {47, L, "0..50=15", 542, 425, 250, 0},
         {48, S, "15%", 802, 425, 60, 0},
         {36, B, "Controls", 387, 533, 250, 0},
         {24, B, "Back", 387, 603, 250, 13}},
        {{29, S, "Paused", 387, 193, 250, 0},
         {44, S, "", 312, 533, 400, 0}, // why the game paused by itself, when it did
         {25, B, "Resume", 387, 263, 250, 13},
         {26, B, "Options", 387, 333, 250, 0},
         {27, B, "Main Menu", 387, 403, 250, 0},
         {28, B, "Quit", 387, 473, 250, 0}},
    };
    for (int d = 0; d < 5; ++d) {
        const auto& controls = h.game().GetMenus().GetDialog(d).Controls();
        // Stops the test on a different count, since the loop below indexes the table by the
        // control's place in the dialog.
        ASSERT_EQ(controls.size(), dialogs[d].size()) << "dialog " << d;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const platform::Control& c = *controls[i];
            const Row& want = dialogs[d][i];
            // The place is named because an id is not enough: in the credits the ids 13 to 17 each
            // belong to two controls.
            SCOPED_TRACE("dialog " + std::to_string(d) + ", control " + std::to_string(i) + ": " +
                         want.caption);
            EXPECT_EQ(c.Id(), want.id);
            EXPECT_EQ(c.Type(), want.type);
            EXPECT_EQ(Caption(c), want.caption);
            EXPECT_EQ(c.Bounds().left, want.x);
            EXPECT_EQ(c.Bounds().top, want.y);
            EXPECT_EQ(c.Bounds().Width(), want.width);
            EXPECT_EQ(c.Bounds().Height(), 42);
            EXPECT_EQ(c.HotKey(), want.hotKey);
        }
    }
}

TEST_F(Menus, TheNumberBesideTheLevelSliderFollowsIt) {
    // Looks the text control up anew at each call, so it holds no pointer across the device reset
    // at the end, which lays the dialog out again.
    auto number = [&] { return h.game().GetMenus().GetDialog(1).GetStatic(7)->Text(); };
    Key(platform::Dik::Return);
    ASSERT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    Key(platform::KeyByName("Down")->dik); // the slider is the dialog's first control to focus
    ASSERT_EQ(h.game().GetMenus().GetDialog(1).FocusedControl(), SliderOf(1, 9));
    // By keys: the number is the level counted from 1, the slider stops at its ends.
    const struct {
        const char* key;
        const char* shown;
        // The level counts from 0 while the text counts from 1. The repeated Right and Left rows
        // press against the slider's ends, where neither number may change.
        int levelIndex;
    } keys[] = {{"Right", "2", 1}, {"Right", "3", 2}, {"Right", "3", 2}, {"Left", "2", 1},
                {"Left", "1", 0},  {"Left", "1", 0},  {"End", "3", 2}};
    EXPECT_EQ(number(), "1");
    for (const auto& k : keys) {
        Key(platform::KeyByName(k.key)->dik);
        EXPECT_EQ(number(), k.shown) << "after " << k.key;
        EXPECT_EQ(h.game().LevelNumber(), k.levelIndex) << "after " << k.key;
    }
    // Moved by the game as play ends or goes on, without an event.
    h.game().AdvanceLevel(4);
    EXPECT_EQ(number(), "2");
    h.game().AdvanceLevel(2);
    EXPECT_EQ(number(), "3");
    h.game().ReturnToMenu(1);
    EXPECT_EQ(number(), "1");
    // Moves the slider away from 0 first; otherwise the reset below would have nothing to undo and
    // its checks would pass regardless.
    h.game().AdvanceLevel(2);
    // A device reset lays the dialog out anew: slider and number start over together.
    ASSERT_TRUE(h.framework().ToggleFullScreen());
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 0);
    EXPECT_EQ(number(), "1");
}

TEST_F(Menus, EnterOpensTheSetupThenStartsTheChosenLevel) {
    // Enter is the hot key of Single Player here and of Start in the dialog it opens. If one press
    // reached both, the game would already be loading, which is what the check of the state rules
    // out.
    Key(platform::Dik::Return);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    EXPECT_EQ(h.game().State(), GameState::Menu) << "one key press acts once";
    // Sets the level from the game's side, not by the slider. Start must keep this choice and not
    // put back the first level.
    h.game().SelectLevel(1);
    Key(platform::Dik::Return);
    EXPECT_EQ(h.game().State(), GameState::LoadLevel);
    EXPECT_EQ(h.game().LevelNumber(), 1);
}

TEST_F(Menus, LevelSliderAtTwoThenStartRequestsTheThirdLevel) {
    ClickControl(1);
    ASSERT_EQ(h.game().GetMenus().ActiveDialog(), 1);
    platform::Slider* level = SliderOf(1, 9);
    ASSERT_NE(level, nullptr);
    platform::Rect r = level->Bounds();
    // Two pixels inside the right edge still hits the slider, and on a range of 0 to 2 it lands on
    // the last value. The click is a real event, so the game's level follows at once.
    Click(r.right - 2, (r.top + r.bottom) / 2); // the far end of the track
    EXPECT_EQ(level->GetValue(), 2);
    EXPECT_EQ(h.game().LevelNumber(), 2);
    ClickControl(10);
    EXPECT_EQ(h.game().State(), GameState::LoadLevel);
    EXPECT_EQ(h.game().LevelNumber(), 2);
}

TEST_F(Menus, BackButtonsReturnToTheMainMenu) {
    // Each round has to end in dialog 0, because the next one looks for its opening button in
    // whatever dialog is showing.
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
    // Counts the text controls for each id, leaving the Back button out. An id that is missing
    // reads as 0 from the map and so fails the comparison. The title with id 12 stands alone, and
    // the five roles have a heading and a line of names each.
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
    // One pixel inside the left edge gives the slider's lowest value. Being a click, it sends the
    // change event that carries the volume on to the sounds: 0 of 100 becomes 0.0.
    Click(volume->Bounds().left + 1, (volume->Bounds().top + volume->Bounds().bottom) / 2);
    EXPECT_EQ(volume->GetValue(), 0);
    EXPECT_FLOAT_EQ(SoundSystem::Get().Volume(), 0.0f);
}

TEST_F(Menus, DeviceResetPutsBothSlidersBackToTheirFirstValues) {
    ClickControl(3);
    // The values are set directly, one of them in a dialog that isn't showing, to prove that the
    // reset covers hidden dialogs too. The sliders are looked up again afterwards, while the
    // dialog that was open stays open.
    SliderOf(3, 21)->SetValue(30);
    SliderOf(1, 9)->SetValue(2);
    ASSERT_TRUE(h.framework().ToggleFullScreen()); // a lost + reset pair
    EXPECT_EQ(SliderOf(3, 21)->GetValue(), 80);
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 0);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 3);
}

TEST_F(Menus, ReturningToTheMenuSetsTheLevelSliderWithoutAnEvent) {
    h.game().SelectLevel(2);
    // The argument is the level to go to, not a number of steps: from level 2 the slider goes to
    // 1.
    h.game().AdvanceLevel(1);
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 1);
    h.game().ReturnToMenu(0);
    EXPECT_EQ(SliderOf(1, 9)->GetValue(), 0);
    EXPECT_EQ(h.game().LevelNumber(), 0);
}

TEST_F(Menus, DialogsTakeNoInputOutsideTheMenu) {
    h.game().SetState(GameState::GameOver);
    // In the menu state this key would open dialog 1, so a main menu still active afterwards shows
    // that the key was not taken.
    Key(platform::Dik::Return);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);
}

TEST_F(Menus, KeyboardFocusMovesAndSpaceClicks) {
    // Nothing has the focus at first, so the first Down only gives it to Single Player, and it
    // takes a second to reach Credits. Space then clicks the focused button, which opens dialog 2.
    Key(platform::KeyByName("Down")->dik); // focus the first button
    Key(platform::KeyByName("Down")->dik); // then the second: "Credits"
    Key(platform::Dik::Space);
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 2);
}

} // namespace
