// Every dialog but the main menu stands on the menus' panel, over the picture behind it dimmed:
// the title in the menus, the play screen while paused (the pause menu and the options opened
// from it). The panel holds every control of its dialog, is centred and stays on the screen.
#include "GameHarness.h"
#include "PanelsDrawn.h"
#include "PlayerInput.h"

#include "DataMod/ObjectFactories.h"
#include "platform/Keys.h"
#include "shell/Menus.h"

#include <gtest/gtest.h>

#include <string>

using namespace shell;
using testing_support::GameHarness;

namespace {

// Reads the draws recorded so far, so a caller first forgets the earlier ones and runs a single
// frame; exactly one panel must then be found. A failed ASSERT here leaves only this function, and
// the calling test goes on to its next dialog.
void ExpectPanelHoldsTheDialog(GameHarness& h, int dialog) {
    const std::vector<testing_support::DrawnPanel> panels = testing_support::PanelsDrawn(h.device().Draws());
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(panels[0].dimmedBehind);
    const render::PanelBox& box = panels[0].box;
    // The edge lies outside the box, so its width is added on every side before comparing with the
    // 1024 by 768 screen.
    EXPECT_GE(box.left - render::ScreenPanel::EdgeWidth, 0);
    EXPECT_GE(box.top - render::ScreenPanel::EdgeWidth, 0);
    EXPECT_LE(box.right + render::ScreenPanel::EdgeWidth, 1024);
    EXPECT_LE(box.bottom + render::ScreenPanel::EdgeWidth, 768);
    // left + right is twice the centre, 1024 for a centred box. The tolerance of 1 lets an odd
    // width through: 312 and 711 add up to 1023.
    EXPECT_NEAR(box.left + box.right, 1024, 1) << "centred like the dialogs";
    const auto& controls = h.game().GetMenus().GetDialog(dialog).Controls();
    // With no controls the loop below would check nothing and pass.
    ASSERT_FALSE(controls.empty());
    for (const auto& control : controls) {
        const platform::Rect r = control->Bounds();
        SCOPED_TRACE("control " + std::to_string(control->Id()) + " " + control->Text());
        EXPECT_LE(box.left, r.left);
        EXPECT_LE(box.top, r.top);
        EXPECT_GE(box.right, r.right);
        EXPECT_GE(box.bottom, r.bottom);
    }
}

TEST(DialogPanels, TheSetupCreditsAndOptionsStandOnAPanelOverTheDimmedTitle) {
    GameHarness h;
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    for (int dialog : {1, 2, 3}) {
        SCOPED_TRACE("dialog " + std::to_string(dialog));
        h.game().GetMenus().ShowDialog(dialog);
        // The frames on the way here have left draws behind. Forgetting them makes front() below
        // the first draw of this dialog's frame, the one lying under all the others.
        h.device().ForgetDraws();
        h.RunFrames(1);
        ASSERT_FALSE(h.device().Draws().empty());
        EXPECT_EQ(h.device().Draws().front().texture, h.game().GetScreens().Title());
        ExpectPanelHoldsTheDialog(h, dialog);
    }
    h.game().GetMenus().ShowDialog(0);
    h.device().ForgetDraws();
    h.RunFrames(1);
    EXPECT_TRUE(testing_support::PanelsDrawn(h.device().Draws()).empty())
        << "the main menu's buttons stand on the title itself";
}

TEST(DialogPanels, ThePauseMenuAndItsOptionsStandOnTheSamePanelOverTheDimmedLevel) {
    datamod::RegisterObjectFactories();
    GameHarness h(0.05);
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    h.game().SetState(GameState::LoadLevel);
    ASSERT_TRUE(h.RunUntil(GameState::Playing, 3));
    h.device().ForgetDraws();
    h.RunFrames(1);
    EXPECT_TRUE(testing_support::PanelsDrawn(h.device().Draws()).empty()) << "none in play";

    // The pause must be in force before the loop shows its dialogs, or they would not stand over a
    // paused level.
    testing_support::StrikeKey(h, platform::Dik::Escape);
    h.RunFrames(1);
    ASSERT_TRUE(h.game().Play().Paused());
    for (int dialog : {Menus::PauseDialog, 3}) {
        SCOPED_TRACE("dialog " + std::to_string(dialog));
        h.game().GetMenus().ShowDialog(dialog);
        h.device().ForgetDraws();
        h.RunFrames(1);
        ExpectPanelHoldsTheDialog(h, dialog);
    }
}

} // namespace
