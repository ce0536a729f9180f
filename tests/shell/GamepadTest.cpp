// The gamepad, played through the framework's script path (the backend's pad, as a replay feeds
// it): the left stick walks past its dead zone, the right one turns and looks at a rate the pad
// sensitivity scales, the right trigger fires, A jumps, the shoulders switch weapons, Start
// pauses and resumes, a pad pulled out in play pauses and says so; in the menus the d-pad, the
// left stick, A and B drive the dialogs.
#include "GameHarness.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "behaviour/Target.h"
#include "objects/Player.h"
#include "platform/InputEvent.h"
#include "platform/Pad.h"
#include "shell/Menus.h"
#include "shell/PadSticks.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace shell;
using platform::InputEvent;
namespace PadAxis = platform::PadAxis;
namespace PadButton = platform::PadButton;

namespace {

InputEvent PadEvent(InputEvent::Type type, int control = 0, int value = 0) {
    InputEvent e;
    e.type = type;
    e.padControl = control;
    e.padValue = value;
    return e;
}

class Gamepad : public ::testing::Test {
  protected:
    // Events go the way a script's do: to the backend's pad at the start of the next frame, and
    // back from it as the pad's own.
    void Pad(InputEvent::Type type, int control = 0, int value = 0) {
        h.framework().ScheduleInput(h.framework().FrameNumber() + 1, PadEvent(type, control, value));
    }
    void Axis(int axis, int value) { Pad(InputEvent::Type::PadAxis, axis, value); }
    void Press(int button) {
        Pad(InputEvent::Type::PadButtonDown, button);
        h.RunFrames(1);
        Pad(InputEvent::Type::PadButtonUp, button);
        h.RunFrames(1);
    }
    void StartPlay(const Settings& settings = {}) {
        datamod::RegisterObjectFactories();
        behaviour::Target::wanderTimer = 0;
        h.game().UseSettings(settings, "");
        ASSERT_TRUE(h.RunUntil(GameState::Menu));
        Pad(InputEvent::Type::PadAdded);
        h.RunFrames(1);
        h.game().SetState(GameState::LoadLevel);
        ASSERT_TRUE(h.RunUntil(GameState::Playing, 3));
        h.RunFrames(25); // past the first second, when the player cannot turn yet
        ASSERT_EQ(h.world().Objects(objects::KindPlayer)->size(), 1u);
    }
    objects::Player& Player() {
        return dynamic_cast<objects::Player&>(*h.world().Objects(objects::KindPlayer)->front());
    }
    // How far the player turned while the right stick was held at `value` for `frames` frames.
    float TurnWith(int value, int frames) {
        const platform::Vec3 before = Player().body.forward;
        Axis(PadAxis::RightX, value);
        h.RunFrames(frames);
        Axis(PadAxis::RightX, 0);
        h.RunFrames(1);
        return std::acos(std::clamp(platform::Dot(before, Player().body.forward), -1.0f, 1.0f));
    }

    testing_support::GameHarness h{0.05};
};

TEST(PadSticks, NothingInsideTheDeadZoneThenARisingSquare) {
    const struct {
        float value, deadZone, response;
    } cases[] = {{0, 0.15f, 0},       {0.15f, 0.15f, 0},      {-0.1f, 0.15f, 0},        {1, 0.15f, 1},
                 {-1, 0.15f, -1},     {0.575f, 0.15f, 0.25f}, {-0.575f, 0.15f, -0.25f}, {0.5f, 0, 0.25f},
                 {0.9f, 0.5f, 0.64f}, {1.2f, 0.15f, 1},       {0.3f, 1.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(StickResponse(c.value, c.deadZone), c.response, 1e-5f)
            << c.value << " with " << c.deadZone;
    }
}

TEST_F(Gamepad, TheLeftStickWalksPastItsDeadZoneAndTheRightOneTurns) {
    ASSERT_NO_FATAL_FAILURE(StartPlay());
    const platform::Vec3 start = Player().position;
    Axis(PadAxis::LeftY, -3000); // inside the dead zone of 15 %
    h.RunFrames(10);
    EXPECT_LT(platform::Length(Player().position - start), 0.01f)
        << "a stick resting off centre walks nowhere";
    Axis(PadAxis::LeftY, -32768);
    h.RunFrames(10);
    Axis(PadAxis::LeftY, 0);
    h.RunFrames(1);
    const platform::Vec3 walked = Player().position - start;
    EXPECT_GT(platform::Length(walked), 0.5f) << "pushed up, the stick walks";

    // A frame of play lasts at most Game::MaxElapsed, whatever the clock.
    EXPECT_NEAR(TurnWith(32767, 10), 10 * Game::MaxElapsed * 3.14159f, 0.02f)
        << "half a turn a second, fully pushed";
    EXPECT_LT(TurnWith(4000, 10), 1e-4f) << "nothing inside the dead zone";
}

TEST_F(Gamepad, ThePadsSensitivityScalesTheTurnAndADeadZoneOfItsOwnApplies) {
    Settings s;
    s.padSensitivity = 0.5f;
    s.padDeadZone = 40;
    ASSERT_NO_FATAL_FAILURE(StartPlay(s));
    EXPECT_NEAR(TurnWith(32767, 10), 0.5f * 10 * Game::MaxElapsed * 3.14159f, 0.02f);
    EXPECT_LT(TurnWith(12000, 10), 1e-4f) << "37 % of the way is inside a dead zone of 40 %";
}

TEST_F(Gamepad, TheTriggerFiresAJumpsAndTheShouldersSwitchWeapons) {
    ASSERT_NO_FATAL_FAILURE(StartPlay());
    const float ground = platform::Dot(Player().position, Player().body.up);
    Pad(InputEvent::Type::PadButtonDown, PadButton::A);
    h.RunFrames(4);
    EXPECT_GT(platform::Dot(Player().position, Player().body.up), ground + 0.1f) << "A jumps";
    Pad(InputEvent::Type::PadButtonUp, PadButton::A);
    h.RunFrames(30);

    ASSERT_EQ(Player().CurrentWeaponName(), "Laser");
    Press(PadButton::RightShoulder);
    EXPECT_EQ(Player().CurrentWeaponName(), "Bomb");
    // Pulled past half way the right trigger throws a bomb; held, it throws no second one.
    const std::size_t bombs = h.world().Objects(objects::KindBomb)->size();
    Axis(PadAxis::RightTrigger, 32767);
    h.RunFrames(3);
    EXPECT_EQ(h.world().Objects(objects::KindBomb)->size(), bombs + 1);
    Axis(PadAxis::RightTrigger, 0);
    h.RunFrames(1);
    Press(PadButton::LeftShoulder);
    EXPECT_EQ(Player().CurrentWeaponName(), "Laser");
}

TEST_F(Gamepad, StartPausesAndResumesAndAPadPulledOutPausesAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(StartPlay());
    Press(PadButton::Start);
    ASSERT_TRUE(h.game().Play().Paused());
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), Menus::PauseDialog);
    EXPECT_EQ(h.game().GetMenus().GetDialog(Menus::PauseDialog).GetStatic(Menus::PauseNoteId)->Text(), "");
    Press(PadButton::Start);
    ASSERT_FALSE(h.game().Play().Paused());

    const platform::Vec3 place = Player().position;
    Axis(PadAxis::LeftY, -32768); // walking when the pad goes
    h.RunFrames(2);
    Pad(InputEvent::Type::PadRemoved);
    h.RunFrames(1);
    ASSERT_TRUE(h.game().Play().Paused());
    EXPECT_EQ(h.game().GetMenus().GetDialog(Menus::PauseDialog).GetStatic(Menus::PauseNoteId)->Text(),
              "Controller disconnected");
    const platform::Vec3 stopped = Player().position;
    EXPECT_NE(stopped, place);
    h.RunFrames(20);
    EXPECT_EQ(Player().position, stopped) << "paused";

    // Plugged in again, its B leaves the pause; the stick it was pushing before is let go.
    Pad(InputEvent::Type::PadAdded);
    h.RunFrames(1);
    Press(PadButton::B);
    ASSERT_FALSE(h.game().Play().Paused());
    EXPECT_EQ(h.game().GetMenus().GetDialog(Menus::PauseDialog).GetStatic(Menus::PauseNoteId)->Text(), "");
    h.RunFrames(10);
    const platform::Vec3 since = Player().position - stopped;
    EXPECT_LT(std::hypot(since.x, since.z), 1e-4f) << "nobody is pushing the new pad's stick";
}

TEST_F(Gamepad, TheDpadTheLeftStickAAndBDriveTheMenus) {
    ASSERT_TRUE(h.RunUntil(GameState::Menu));
    Pad(InputEvent::Type::PadAdded);
    h.RunFrames(1);
    Menus& menus = h.game().GetMenus();
    Press(PadButton::A);
    EXPECT_EQ(menus.ActiveDialog(), 1) << "A with nothing focused: the main button, Single Player";
    Press(PadButton::B);
    EXPECT_EQ(menus.ActiveDialog(), 0) << "B steps back";
    // Down twice to Options, by the d-pad once and by the stick once, then A.
    Press(PadButton::DpadDown);
    Axis(PadAxis::LeftY, 30000);
    h.RunFrames(1);
    Axis(PadAxis::LeftY, 20000); // still pushed: no second step
    h.RunFrames(1);
    Axis(PadAxis::LeftY, 0);
    h.RunFrames(1);
    Press(PadButton::DpadDown);
    ASSERT_NE(menus.GetDialog(0).FocusedControl(), nullptr);
    EXPECT_EQ(menus.GetDialog(0).FocusedControl()->Text(), "Quit") << "Single Player, Credits, Options, Quit";
    Press(PadButton::DpadUp);
    Press(PadButton::A);
    ASSERT_EQ(menus.ActiveDialog(), 3);
    // The second slider focused (the mouse's sensitivity), the d-pad moves its thumb.
    Press(PadButton::DpadDown);
    Press(PadButton::DpadDown);
    ASSERT_EQ(menus.GetDialog(3).FocusedControl(), menus.GetDialog(3).GetSlider(Menus::SensitivitySliderId));
    Press(PadButton::DpadRight);
    EXPECT_EQ(menus.ChosenSettings().mouseSensitivity, 1.1f);
    Press(PadButton::B);
    EXPECT_EQ(menus.ActiveDialog(), 0);
    EXPECT_EQ(h.game().SavedSettings().mouseSensitivity, 1.1f)
        << "B closed the options as Back does, keeping the change";
}

TEST(GamepadFile, SensitivityAndDeadZoneLinesAreKeptOrReported) {
    const struct {
        const char* line;
        std::optional<float> sensitivity;
        std::optional<int> deadZone;
        bool reported;
    } cases[] = {{"pad_sensitivity = 2.5", 2.5f, {}, false}, {"pad_sensitivity = 0.05", {}, {}, true},
                 {"pad_sensitivity = fast", {}, {}, true},   {"pad_dead_zone = 0", {}, 0, false},
                 {"pad_dead_zone = 50", {}, 50, false},      {"pad_dead_zone = 51", {}, {}, true},
                 {"pad_dead_zone = 12.5", {}, {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::ScratchFolder dir;
        const std::string path = (dir / "settings.ini").string();
        std::ofstream(path) << c.line << "\n";
        std::ostringstream report;
        const Settings s = LoadSettings(path, report);
        EXPECT_EQ(s.padSensitivity, c.sensitivity);
        EXPECT_EQ(s.padDeadZone, c.deadZone);
        EXPECT_EQ(report.str().find("left out") != std::string::npos, c.reported) << report.str();
        if (!c.reported) {
            std::string error;
            ASSERT_TRUE(SaveSettings(path, s, error)) << error;
            std::ostringstream again;
            EXPECT_EQ(LoadSettings(path, again), s);
        }
    }
}

} // namespace
