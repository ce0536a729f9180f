// Keys of one's own: the bindings' rules (a key is one action's, a bound key moves, Escape, the
// console's key and F5 are never bound), the `bind_ACTION` lines of the settings file, the
// controls dialog driven as a player does (click an action, press a key; Escape cancels;
// Defaults), and play with rebound keys.
#include "GameHarness.h"
#include "PlayerInput.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "objects/Player.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"
#include "shell/Bindings.h"
#include "shell/Menus.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using shell::Action;
using shell::Bindings;
using shell::Menus;
using shell::Settings;
namespace Dik = platform::Dik;

namespace {

// Looks a key or mouse button up by its settings name. The result is dereferenced unchecked, so
// the name must be one that InputCodeByName knows.
int Code(const char* name) {
    return *platform::InputCodeByName(name);
}

// Follows one Bindings object through a series of binds. An action holds one code and a code
// belongs to at most one action, so each bind may free a key, take one from another action, or
// both.
TEST(Bindings, AKeyBelongsToOneActionAndMovesWhenBoundToAnother) {
    Bindings keys;
    EXPECT_EQ(keys.Code(Action::Forward), Dik::W);
    EXPECT_EQ(keys.Code(Action::PreviousWeapon), Dik::Q);
    EXPECT_EQ(keys.Code(Action::Flock), Dik::LControl);

    std::optional<Action> moved;
    ASSERT_TRUE(keys.Bind(Action::Forward, Code("Up"), &moved));
    EXPECT_FALSE(moved) << "Up was nobody's";
    EXPECT_EQ(keys.ActionOf(Dik::W), std::nullopt) << "W is free now";
    // MouseRight is the beam's default, so this bind takes it away: moved names the loser, whose
    // code becomes Unbound.
    ASSERT_TRUE(keys.Bind(Action::Jump, Dik::MouseRight, &moved));
    EXPECT_EQ(moved, Action::GravityBeam);
    EXPECT_EQ(keys.Code(Action::GravityBeam), Bindings::Unbound);
    EXPECT_EQ(keys.ActionOf(Dik::MouseRight), Action::Jump);
    // moved still holds GravityBeam from the call before, so this also shows that Bind clears it
    // when nothing moves.
    ASSERT_TRUE(keys.Bind(Action::Jump, Dik::MouseRight, &moved));
    EXPECT_FALSE(moved) << "binding an action's own key again moves nothing";

    // Besides the three reserved keys, codes that name no key are refused, and so is Unbound:
    // taking a key away goes through Unbind. Comparing with a copy shows that a refused bind
    // leaves every action as it was.
    for (int fixed : {Dik::Escape, Dik::Grave, Dik::F5, 0, 300, Bindings::Unbound}) {
        const Bindings before = keys;
        EXPECT_FALSE(keys.Bind(Action::Fire, fixed)) << fixed;
        EXPECT_EQ(keys, before);
    }
}

// Each code has two spellings: one without spaces for the settings file, which must lead back to
// the same code, and one with spaces for the player.
TEST(Bindings, KeysReadAsTheSettingsWriteThemAndAsTheDialogShowsThem) {
    const struct {
        int code;
        const char* settings;
        const char* shown;
    } names[] = {{Dik::W, "W", "W"},
                 {Dik::LShift, "LeftShift", "Left Shift"},
                 {Dik::MouseLeft, "Mouse1", "Mouse 1"},
                 {Dik::MouseFirst + 7, "Mouse8", "Mouse 8"},
                 {Code("Up"), "Up", "Up"},
                 {Code("F10"), "F10", "F10"},
                 {Code("Keypad7"), "Keypad7", "Keypad 7"},
                 {Bindings::Unbound, "None", "none"}};
    for (const auto& n : names) {
        EXPECT_EQ(shell::SettingsName(n.code), n.settings);
        EXPECT_EQ(shell::DisplayName(n.code), n.shown);
        // "None" stands for having no key, so only real codes are looked up again by name.
        if (n.code != Bindings::Unbound) {
            EXPECT_EQ(platform::InputCodeByName(n.settings), n.code) << n.settings;
        }
    }
    // The lookup ignores case, and button names count from 1: MouseFirst + 7 is Mouse8, so Mouse0
    // and Mouse9 fall just outside the range.
    EXPECT_EQ(platform::InputCodeByName("mouse2"), Dik::MouseRight);
    EXPECT_EQ(platform::InputCodeByName("Mouse9"), std::nullopt);
    EXPECT_EQ(platform::InputCodeByName("Mouse0"), std::nullopt);
}

// Each case is written to a file of its own, loaded, and compared both with the bindings it should
// give and with the lines it should report. A damaged line changes nothing: in the last case Jump
// keeps the J of the good line before it, not its default.
TEST(BindingsFile, EachBindLineBindsItsActionOrIsReportedAndTheActionKeepsItsKey) {
    const struct {
        const char* name;
        const char* text;
        std::vector<std::pair<Action, int>> expected; // on top of the defaults
        // One fragment for each report line, in the order of the file. The number between the
        // colons is the line's place in the text, counted from 1.
        std::vector<std::string> reported;
    } cases[] = {
        {"a key and a button",
         "bind_forward = Up\nbind_fire = Mouse3\n",
         {{Action::Forward, Code("Up")}, {Action::Fire, Code("Mouse3")}},
         {}},
        {"a key in use moves",
         "bind_jump = Mouse2\n",
         {{Action::Jump, Dik::MouseRight}, {Action::GravityBeam, Bindings::Unbound}},
         {}},
        {"unbound", "bind_crouch = none\n", {{Action::Crouch, Bindings::Unbound}}, {}},
        {"names without regard to case",
         "bind_left = leftcontrol\n",
         {{Action::Left, Dik::LControl}, {Action::Flock, Bindings::Unbound}},
         {}},
        {"damaged lines",
         "bind_jump = Spce\nbind_help = Escape\nbind_fire = Grave\nbind_back = F5\nbind_dance = X\n",
         {},
         {":1: 'Spce' names no key", ":2: Escape cannot be bound", ":3: Grave cannot be bound",
          ":4: F5 cannot be bound", ":5: unknown setting 'bind_dance'"}},
        {"the good lines of a damaged file",
         "bind_jump = J\nbind_jump = Spce\n",
         {{Action::Jump, Code("J")}},
         {":2: 'Spce' names no key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchFolder dir;
        const std::string path = (dir / "settings.ini").string();
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before LoadSettings opens it.
        std::ofstream(path) << c.text;
        std::ostringstream report;
        const Settings s = shell::LoadSettings(path, report);
        // Starts from the defaults and applies the case's pairs in order. Unbound has to go
        // through Unbind, since Bind refuses it. For "a key in use moves", binding Jump to the
        // right button already takes it from the beam, and the second pair spells that result out.
        Bindings expected;
        for (auto [action, code] : c.expected) {
            if (code == Bindings::Unbound) {
                expected.Unbind(action);
            } else {
                ASSERT_TRUE(expected.Bind(action, code));
            }
        }
        // The loaded bindings are optional, and having none counts as the defaults here, so the
        // case with only damaged lines passes whether or not the loader fills them in.
        EXPECT_EQ(s.bindings.value_or(Bindings{}), expected);
        std::istringstream lines(report.str());
        std::size_t n = 0;
        // n walks the report and the expected fragments together. The fatal check stops a surplus
        // line from indexing past the end, and the count after the loop catches a report that is
        // too short.
        for (std::string line; std::getline(lines, line); ++n) {
            ASSERT_LT(n, c.reported.size()) << line;
            EXPECT_NE(line.find(c.reported[n]), std::string::npos) << line;
            EXPECT_NE(line.find("left out"), std::string::npos) << line;
        }
        EXPECT_EQ(n, c.reported.size()) << report.str();
    }
}

// Saves a mixture of moved, unbound and untouched keys, then checks the file twice: by loading it,
// and by reading its raw text.
TEST(BindingsFile, SavedBindingsReadBackExactly) {
    testing_support::ScratchFolder dir;
    const std::string path = (dir / "settings.ini").string();
    Settings s;
    Bindings keys;
    keys.Bind(Action::Forward, Code("Up"));
    keys.Bind(Action::Fire, Code("Mouse5"));
    keys.Unbind(Action::Help);
    s.bindings = keys;
    std::string error;
    ASSERT_TRUE(shell::SaveSettings(path, s, error)) << error;
    std::ostringstream report;
    // The whole Settings value is compared, not only the bindings, and the empty report shows that
    // the loader accepts every line the saver writes.
    EXPECT_EQ(shell::LoadSettings(path, report), s);
    EXPECT_EQ(report.str(), "");
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Back and Flock were never changed, yet their lines are expected too: once there are bindings
    // to save, default keys are written out as well.
    for (const char* line : {"bind_forward = Up\n", "bind_fire = Mouse5\n", "bind_help = None\n",
                             "bind_back = S\n", "bind_flock = LeftControl\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

// The controls dialog, opened from the options of the main menu.
class ControlsDialog : public ::testing::Test {
  protected:
    // The settings path goes in before the first frame runs, and no file exists there yet, so a
    // test can tell from the file alone whether anything was saved. The clicks then take the
    // player's way through the options. A fatal failure here keeps the test body from running.
    void SetUp() override {
        path = (dir / "settings.ini").string();
        h.game().UseSettings(Settings{}, path);
        ASSERT_TRUE(h.RunUntil(shell::GameState::Menu));
        ASSERT_TRUE(testing_support::ClickControl(h, 3)); // Options
        ASSERT_TRUE(testing_support::ClickControl(h, Menus::ControlsId));
        ASSERT_EQ(menus().ActiveDialog(), Menus::ControlsDialog);
    }
    Menus& menus() { return h.game().GetMenus(); }
    // Reads the button's caption, so the tests check what the player sees rather than the bindings
    // behind it.
    std::string Shown(Action a) {
        return menus().GetDialog(Menus::ControlsDialog).GetButton(KeyButton(a))->Text();
    }
    std::string Hint() {
        return menus().GetDialog(Menus::ControlsDialog).GetStatic(Menus::ControlsHintId)->Text();
    }
    // The key buttons are numbered in the order of the Action enum, counting on from the first id.
    // The labels follow the same scheme from an id of their own, so the enum's values and both id
    // ranges must stay in step.
    static int KeyButton(Action a) { return Menus::FirstActionKeyId + static_cast<int>(a); }
    void Press(int dik) { testing_support::StrikeKey(h, dik); }
    // Sends a press and its release through the framework, as Press does for keys. Buttons count
    // from 0 here but from 1 in the names: 1 is "Mouse 2" and 2 is "Mouse 3".
    void PressButton(int button) {
        platform::InputEvent down{platform::InputEvent::Type::MouseDown},
            up{platform::InputEvent::Type::MouseUp};
        down.button = up.button = button;
        h.framework().Dispatch(down);
        h.framework().Dispatch(up);
    }
    // Both dialogs closed with their Back buttons: the settings are saved.
    Settings SavedAfterBack() {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
        // compile in a function that returns Settings.
        EXPECT_TRUE(testing_support::ClickControl(h, Menus::ControlsBackId));
        EXPECT_EQ(menus().ActiveDialog(), 3);
        EXPECT_TRUE(testing_support::ClickControl(h, Menus::OptionsBackId));
        std::ostringstream report;
        // Reads the file again instead of asking the game, so the caller sees what was really
        // written.
        return shell::LoadSettings(path, report);
    }

    // Declared before the harness: members are destroyed in reverse order, so the game is gone
    // before the folder it saves into.
    testing_support::ScratchFolder dir;
    std::string path;
    testing_support::GameHarness h{0.05};
};

// Goes through the actions and checks both halves of each row, the key's caption on the button and
// the action's label beside it, before anything has been rebound.
TEST_F(ControlsDialog, ListsEveryActionWithTodaysKeys) {
    const std::pair<Action, const char*> shown[] = {
        {Action::Forward, "W"},    {Action::Back, "S"},
        {Action::Left, "A"},       {Action::Right, "D"},
        {Action::Jump, "Space"},   {Action::Crouch, "Left Shift"},
        {Action::Fire, "Mouse 1"}, {Action::GravityBeam, "Mouse 2"},
        {Action::NextWeapon, "E"}, {Action::PreviousWeapon, "Q"},
        {Action::Help, "F1"},      {Action::Flock, "Left Control"}};
    for (auto [action, key] : shown) {
        EXPECT_EQ(Shown(action), key) << shell::InfoOf(action).label;
        const platform::Static* label = menus()
                                            .GetDialog(Menus::ControlsDialog)
                                            .GetStatic(Menus::FirstActionLabelId + static_cast<int>(action));
        // Fatal, since the label is dereferenced next.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), shell::InfoOf(action).label);
    }
}

// Binds four actions in a row in one open dialog, so each step starts from the keys the last one
// left. The result is then checked in the captions, the saved file and the game's live bindings.
TEST_F(ControlsDialog, AClickThenAKeyBindsItAndAKeyInUseMovesLeavingItsActionUnbound) {
    // The click binds nothing yet. It puts the dialog into a wait for this action, shown by the
    // caption and the hint, and the next key that may be bound ends the wait.
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Jump)));
    EXPECT_EQ(menus().WaitingForKey(), Action::Jump);
    EXPECT_EQ(Shown(Action::Jump), "press a key");
    EXPECT_NE(Hint().find("Jump"), std::string::npos) << Hint();
    Press(Code("J"));
    EXPECT_EQ(menus().WaitingForKey(), std::nullopt);
    EXPECT_EQ(Shown(Action::Jump), "J");

    // Forward takes J: Jump is left without a key, and the dialog says so.
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Forward)));
    Press(Code("J"));
    EXPECT_EQ(Shown(Action::Forward), "J");
    EXPECT_EQ(Shown(Action::Jump), "none");
    EXPECT_NE(Hint().find("Jump has none"), std::string::npos) << Hint();

    // A mouse button: the middle one for Crouch, the right one for Fire (the beam loses it).
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Crouch)));
    PressButton(2);
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Fire)));
    PressButton(1);
    EXPECT_EQ(Shown(Action::Crouch), "Mouse 3");
    EXPECT_EQ(Shown(Action::Fire), "Mouse 2");
    EXPECT_EQ(Shown(Action::GravityBeam), "none");

    const Settings saved = SavedAfterBack();
    // Fatal, because the optional is dereferenced in the checks that follow.
    ASSERT_TRUE(saved.bindings);
    EXPECT_EQ(saved.bindings->Code(Action::Forward), Code("J"));
    EXPECT_EQ(saved.bindings->Code(Action::Jump), Bindings::Unbound);
    EXPECT_EQ(saved.bindings->Code(Action::Crouch), Code("Mouse3"));
    EXPECT_EQ(saved.bindings->Code(Action::Fire), Dik::MouseRight);
    EXPECT_EQ(saved.bindings->Code(Action::GravityBeam), Bindings::Unbound);
    EXPECT_EQ(h.game().KeyBindings(), *saved.bindings) << "play uses them at once";
}

// While the dialog waits for a key it also holds back what the reserved keys do elsewhere. F5 and
// the console's key leave the wait as it is, while Escape ends it and keeps the old key.
TEST_F(ControlsDialog, EscapeCancelsTheWaitAndTheFixedKeysAreNotTaken) {
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Fire)));
    Press(Dik::F5);
    Press(Dik::Grave);
    EXPECT_EQ(menus().WaitingForKey(), Action::Fire)
        << "F5 and the console's key are not bound; the wait goes on";
    EXPECT_TRUE(h.framework().IsWindowed()) << "and F5 did not switch the window";
    EXPECT_FALSE(h.game().GetConsole().IsOpen());
    Press(Dik::Escape);
    EXPECT_EQ(menus().WaitingForKey(), std::nullopt);
    EXPECT_EQ(Shown(Action::Fire), "Mouse 1");
    EXPECT_EQ(menus().ActiveDialog(), Menus::ControlsDialog) << "the Escape that cancels goes no further";
    // Escape again steps back to the options; nothing changed, so nothing is written.
    Press(Dik::Escape);
    EXPECT_EQ(menus().ActiveDialog(), 3);
    // Each Escape undoes one level: the first ended the wait, the second closed the controls, and
    // this one leaves the options for the main menu, which is dialog 0.
    Press(Dik::Escape);
    EXPECT_EQ(menus().ActiveDialog(), 0);
    // SetUp never creates the file, so its absence proves that no save took place.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Rebinds two actions to keys that nobody had, so that Defaults has to undo both at once and not
// just the last change.
TEST_F(ControlsDialog, DefaultsRestoreTodaysKeys) {
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Forward)));
    Press(Code("Up"));
    ASSERT_TRUE(testing_support::ClickControl(h, KeyButton(Action::Help)));
    Press(Code("H"));
    ASSERT_TRUE(testing_support::ClickControl(h, Menus::ControlsDefaultsId));
    EXPECT_EQ(Shown(Action::Forward), "W");
    EXPECT_EQ(Shown(Action::Help), "F1");
    const Settings saved = SavedAfterBack();
    // The optional is compared directly, without value_or, so the file must hold bindings equal to
    // the defaults. Leaving them out of it would fail here.
    EXPECT_EQ(saved.bindings, Bindings{});
}

// Play with keys of one's own: Up walks, W does nothing; K, bound to jump, jumps and no longer
// gives up; the right button throws the weapon's fire and the middle one switches weapons.
TEST(BindingsInPlay, TheReboundKeysPlayAndTheOldOnesNoLonger) {
    datamod::RegisterObjectFactories();
    Settings s;
    Bindings keys;
    keys.Bind(Action::Forward, Code("Up"));
    keys.Bind(Action::Jump, Code("K"));
    keys.Bind(Action::NextWeapon, Code("Mouse3"));
    s.bindings = keys;
    testing_support::GameHarness h(0.05);
    // Handed over before the level is loaded, so the player is driven by the rebound keys from the
    // first frame of play.
    h.game().UseSettings(s, "");
    ASSERT_TRUE(h.RunUntil(shell::GameState::Menu));
    h.game().SetState(shell::GameState::LoadLevel);
    ASSERT_TRUE(h.RunUntil(shell::GameState::Playing, 3));
    h.RunFrames(25);
    // A reference and not a copy, so the size check after the jump looks at the list as it is by
    // then.
    auto& players = *h.world().Objects(objects::KindPlayer);
    ASSERT_EQ(players.size(), 1u);
    auto* player = dynamic_cast<objects::Player*>(players.front().get());
    ASSERT_NE(player, nullptr);
    // Keeps a key down for the given number of frames and then releases it. The extra frame lets
    // the game act on the release before the caller goes on.
    auto hold = [&](int dik, int frames) {
        platform::InputEvent e{platform::InputEvent::Type::KeyDown};
        e.key = dik;
        h.framework().Dispatch(e);
        h.RunFrames(frames);
        e.type = platform::InputEvent::Type::KeyUp;
        h.framework().Dispatch(e);
        h.RunFrames(1);
    };
    // Both distances are measured from this one point. That works because W is tried first and
    // must leave the player within 0.01 of it, so the 0.5 that follows can only come from Up.
    const platform::Vec3 start = player->position;
    hold(Dik::W, 10);
    EXPECT_LT(platform::Length(player->position - start), 0.01f) << "W walks no more";
    hold(Code("Up"), 10);
    EXPECT_GT(platform::Length(player->position - start), 0.5f) << "Up walks";

    // Height is the position projected on the body's own up vector, so the check does not depend
    // on a fixed world axis.
    const float floor = platform::Dot(player->position, player->body.up);
    platform::InputEvent k{platform::InputEvent::Type::KeyDown};
    k.key = Dik::K;
    // Sent by hand and not through hold, so the height is read after exactly four frames, with no
    // further frame for the release.
    h.framework().Dispatch(k);
    h.RunFrames(4);
    k.type = platform::InputEvent::Type::KeyUp;
    h.framework().Dispatch(k);
    EXPECT_GT(platform::Dot(player->position, player->body.up), floor + 0.1f) << "K jumps";
    // Giving up would show only after some frames, so play runs on before the state and the player
    // are checked.
    h.RunFrames(30);
    ASSERT_EQ(h.game().State(), shell::GameState::Playing) << "and does not give up";
    ASSERT_EQ(players.size(), 1u);

    const std::string weapon = player->CurrentWeaponName();
    platform::InputEvent middle{platform::InputEvent::Type::MouseDown};
    // Counted from 0, so this is the button bound above as Mouse3.
    middle.button = 2;
    h.framework().Dispatch(middle);
    h.RunFrames(1);
    middle.type = platform::InputEvent::Type::MouseUp;
    h.framework().Dispatch(middle);
    EXPECT_NE(player->CurrentWeaponName(), weapon) << "the middle button switches weapons";
    hold(Dik::E, 1);
    EXPECT_NE(player->CurrentWeaponName(), weapon) << "E switches no more";
    // A single step back has to land on the weapon held at the start. That shows the middle button
    // went forward by one and E by none: had E moved on as well, Q would end one weapon further
    // along.
    hold(Dik::Q, 1);
    EXPECT_EQ(player->CurrentWeaponName(), weapon) << "Q is still the previous weapon's";
}

} // namespace
