// The player's settings file: what each line gives or why it is left out, the file written
// after a change, and the mouse settings' effect on the turn and the look in play.
#include "GameHarness.h"
#include "PlayerInput.h"
#include "ScratchFolder.h"

#include "DataMod/ObjectFactories.h"
#include "platform/InputEvent.h"
#include "shell/Menus.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using shell::Settings;

namespace {

// One settings file and what loading it must give. A null text and an empty one are separate
// cases: no file, and a file of no bytes.
struct FileCase {
    const char* name;
    const char* text; // null: no file at all
    Settings expected;
    std::vector<std::string> reported; // a piece of each report line, in order
};

// Builds expected settings in one call. An argument of {} leaves that setting unset, which
// compares unequal to any set value, even 0 or false.
Settings With(std::optional<int> volume, std::optional<float> sensitivity, std::optional<bool> invert,
              std::optional<bool> fullscreen) {
    Settings s;
    s.volume = volume;
    s.mouseSensitivity = sensitivity;
    s.invertMouse = invert;
    s.fullscreen = fullscreen;
    return s;
}

// A closing newline adds no empty line at the end, and an empty text gives no lines, so the count
// equals the number of reports.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SettingsFile, EachLineIsUsedOrReportedWithItsNumberAndLeftOut) {
    const std::vector<FileCase> cases = {
        {"missing", nullptr, {}, {}},
        {"empty", "", {}, {}},
        {"comments and blank lines", "# mine\n\n   \n", {}, {}},
        {"all four",
         "volume = 35\nmouse_sensitivity = 2.5\ninvert_mouse = 1\nfullscreen = 0\n",
         With(35, 2.5f, true, false),
         {}},
        {"spaces and CR LF", "  volume=0\r\nmouse_sensitivity\t=  10  \r\n", With(0, 10.0f, {}, {}), {}},
        {"lowest bounds",
         "volume = 0\nmouse_sensitivity = 0.1\ninvert_mouse = 0\nfullscreen = 0\n",
         With(0, 0.1f, false, false),
         {}},
        {"highest bounds",
         "volume = 100\nmouse_sensitivity = 10\ninvert_mouse = 1\nfullscreen = 1\n",
         With(100, 10.0f, true, true),
         {}},
        {"out of range",
         "volume = 101\nvolume = -1\nmouse_sensitivity = 0.09\nmouse_sensitivity = 10.5\ninvert_mouse = 2\n"
         "fullscreen = -1\n",
         {},
         {":1: volume must be", ":2: volume must be", ":3: mouse_sensitivity must be",
          ":4: mouse_sensitivity must be", ":5: invert_mouse must be 0 or 1",
          ":6: fullscreen must be 0 or 1"}},
        {"damaged lines",
         "volume 40\nvolume = forty\nvolume = 40x\nmouse_sensitivity = nan\nvolume = 40\n",
         With(40, {}, {}, {}),
         {":1: expected 'key = value'", ":2: volume must be", ":3: volume must be",
          ":4: mouse_sensitivity must be"}},
        {"unknown keys",
         "colour = red\nVolume = 20\nvolume = 20\n",
         With(20, {}, {}, {}),
         {":1: unknown setting 'colour'", ":2: unknown setting 'Volume'"}},
        {"the last good line wins",
         "volume = 10\nvolume = 20\nvolume = 300\n",
         With(20, {}, {}, {}),
         {":3: volume must be"}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the missing file is really missing and no case reads the
        // text of the one before.
        testing_support::ScratchFolder dir;
        const std::string path = (dir / "settings.ini").string();
        if (c.text) {
            // Binary mode writes the bytes as they stand, so the CR LF case reaches the loader
            // unchanged on every platform.
            std::ofstream(path, std::ios::binary) << c.text;
        }
        std::ostringstream report;
        EXPECT_EQ(shell::LoadSettings(path, report), c.expected);
        const std::vector<std::string> lines = Lines(report.str());
        // This has to stop the test on a mismatch, because the loop indexes c.reported by the
        // number of lines.
        ASSERT_EQ(lines.size(), c.reported.size()) << report.str();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the line begins with the path. The expected piece then carries the line number, as
            // in ':3: volume must be'.
            EXPECT_EQ(lines[i].rfind(path + ":", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.reported[i]), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find("left out"), std::string::npos) << lines[i];
        }
    }
}

TEST(SettingsFile, SavedSettingsReadBackExactlyAndNoTemporaryFileIsLeft) {
    testing_support::ScratchFolder dir;
    // Neither 'new' nor 'folder' exists yet, so the first save has to create both.
    const std::string path = (dir / "new" / "folder" / "settings.ini").string();
    // All three go to the same file in turn. The last one is empty, so it reads back equal only if
    // nothing of the earlier saves remains.
    const std::vector<Settings> saved = {With(35, 2.5f, true, false), With({}, 0.1f, {}, true), Settings{}};
    for (const Settings& s : saved) {
        std::string error;
        ASSERT_TRUE(shell::SaveSettings(path, s, error)) << error;
        std::ostringstream report;
        EXPECT_EQ(shell::LoadSettings(path, report), s);
        EXPECT_EQ(report.str(), "");
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    std::string error;
    // The loop ended with empty settings, so a full set is saved again to check the text itself.
    // The newline that opens the searched text means the volume must start a line of its own,
    // after at least one other.
    ASSERT_TRUE(shell::SaveSettings(path, With(35, 2.5f, true, false), error)) << error;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nvolume = 35\nmouse_sensitivity = 2.5\ninvert_mouse = 1\nfullscreen = 0\n"),
              std::string::npos)
        << text;
}

TEST(SettingsFile, AFailedSaveLeavesTheOldFileAsItWas) {
    testing_support::ScratchFolder dir;
    const std::string path = (dir / "settings.ini").string();
    std::string error;
    ASSERT_TRUE(shell::SaveSettings(path, With(10, {}, {}, {}), error));
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(shell::SaveSettings(path, With(90, {}, {}, {}), error));
    EXPECT_NE(error.find(path + ".tmp"), std::string::npos) << error;
    std::ostringstream report;
    // Still the 10 of the first save, not the 90 of the failed one.
    EXPECT_EQ(shell::LoadSettings(path, report).volume, 10);
}

TEST(SettingsFile, TheDefaultPlaceFollowsXdgConfigHomeThenHome) {
    // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // the pointer serves only to tell whether the variable was set at all.
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(shell::DefaultSettingsPath(), "/tmp/cfg/veltrane/settings.ini");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    const char* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset and the path falls back to HOME. Without a usable
    // HOME there is nothing to compare with, so the check is left out.
    if (home && *home) {
        EXPECT_EQ(shell::DefaultSettingsPath(), std::string(home) + "/.config/veltrane/settings.ini");
    }
    // The environment belongs to the whole test process, so it is put back for later tests. The
    // checks above are EXPECTs, which do not return early, so a failed one still gets here.
    if (savedConfig) {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

// The same mouse motion in play with the given settings: how far the player turned (radians
// about up) and how far the view's aim rose.
struct Turned {
    // The yaw comes from an arc cosine and is never negative, so it does not tell left from right.
    // The pitch is signed and is a change in the aim's height, not an angle.
    float yaw, pitch;
};

// Each call plays a game of its own through the same steps, so two results differ only by the
// settings.
Turned TurnWith(const Settings& settings) {
    testing_support::GameHarness h(0.05);
    datamod::RegisterObjectFactories();
    h.game().UseSettings(settings, "");
    EXPECT_TRUE(h.RunUntil(shell::GameState::Menu));
    h.game().SelectLevel(1);
    h.game().SetState(shell::GameState::LoadLevel);
    EXPECT_TRUE(h.RunUntil(shell::GameState::Playing, 3));
    h.RunFrames(25); // past the first second, when the mouse does not turn the player
    // The body is a reference and shows the player's later state, while forward and aim are copies
    // taken before the motion.
    const objects::PhysicsBody& body = h.world().Objects(objects::KindPlayer)->front()->body;
    const platform::Vec3 forward = body.forward;
    const platform::Vec3 aim = h.game().GetCamera().aim;
    platform::InputEvent motion{platform::InputEvent::Type::MouseMotion};
    motion.x = 10;
    motion.y = -6;
    h.framework().Dispatch(motion);
    h.RunFrames(3); // the camera takes the look a frame after the player takes the turn
    // Rounding can push the dot product of two nearly equal directions just above 1, where acos
    // would return NaN.
    const float yaw = std::acos(std::clamp(platform::Dot(forward, body.forward), -1.0f, 1.0f));
    return {yaw, h.game().GetCamera().aim.y - aim.y};
}

TEST(SettingsInPlay, TwiceTheSensitivityTurnsTwiceAsFarAndInvertingFlipsTheLook) {
    const Turned plain = TurnWith(Settings{});
    // Both plain values must be clearly off zero, or the comparisons below would hold for a mouse
    // that does nothing. An unset sensitivity acts as 1, so 2.0 doubles the turn.
    ASSERT_GT(plain.yaw, 0.01f);
    ASSERT_GT(std::abs(plain.pitch), 0.005f);
    Settings twice;
    twice.mouseSensitivity = 2.0f;
    const Turned doubled = TurnWith(twice);
    EXPECT_NEAR(doubled.yaw, 2 * plain.yaw, 1e-4f);
    Settings inverted;
    inverted.invertMouse = true;
    const Turned flipped = TurnWith(inverted);
    EXPECT_NEAR(flipped.yaw, plain.yaw, 1e-5f) << "the turn is not inverted";
    EXPECT_NEAR(flipped.pitch, -plain.pitch, 1e-4f);
}

TEST(SettingsInMenus, TheOptionsWriteWhatThePlayerChangedWhenTheyClose) {
    testing_support::ScratchFolder dir;
    const std::string path = (dir / "settings.ini").string();
    testing_support::GameHarness h(0.05);
    h.game().UseSettings(Settings{}, path);
    ASSERT_TRUE(h.RunUntil(shell::GameState::Menu));
    using Menus = shell::Menus;
    // The number 3 is used twice in this test: here it is the options dialog, in ClickControl it
    // is the menu's Options button.
    platform::Dialog& options = h.game().GetMenus().GetDialog(3);

    ASSERT_TRUE(testing_support::ClickControl(h, 3)); // Options
    EXPECT_EQ(options.GetStatic(Menus::VolumeNumberId)->Text(), "80");
    const platform::Rect track = options.GetSlider(Menus::SensitivitySliderId)->Bounds();
    // Two pixels inside the right end of the track is close enough to give the slider's highest
    // value, shown as 10.0.
    testing_support::Click(h, track.right - 2, (track.top + track.bottom) / 2);
    EXPECT_EQ(options.GetStatic(Menus::SensitivityNumberId)->Text(), "10.0");
    ASSERT_TRUE(testing_support::ClickControl(h, Menus::InvertMouseId));
    EXPECT_TRUE(options.GetCheckBox(Menus::InvertMouseId)->IsChecked());
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written while the dialog is open";
    ASSERT_TRUE(testing_support::ClickControl(h, Menus::OptionsBackId));
    EXPECT_EQ(h.game().GetMenus().ActiveDialog(), 0);

    std::ostringstream report;
    // The dialog showed a volume of 80, yet it is saved as unset: only the controls the player
    // used end up in the file.
    EXPECT_EQ(shell::LoadSettings(path, report), With({}, 10.0f, true, {})) << "the volume was not touched";
    EXPECT_EQ(h.game().SavedSettings(), With({}, 10.0f, true, {}));
    // The input is multiplied by the sensitivity, 3 * 10 = 30, and the inverted look also changes
    // sign, giving -30.
    EXPECT_FLOAT_EQ(h.game().TurnInput(3), 30.0f);
    EXPECT_FLOAT_EQ(h.game().LookInput(3), -30.0f);

    // Opened and closed again without a change: the file is not written.
    std::filesystem::remove(path);
    ASSERT_TRUE(testing_support::ClickControl(h, 3));
    EXPECT_TRUE(options.GetCheckBox(Menus::InvertMouseId)->IsChecked()) << "the saved choice shows";
    ASSERT_TRUE(testing_support::ClickControl(h, Menus::OptionsBackId));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SettingsInMenus, TheFullScreenBoxSwitchesTheWindowOnTheNextFrame) {
    testing_support::ScratchFolder dir;
    testing_support::GameHarness h(0.05);
    h.game().UseSettings(Settings{}, (dir / "settings.ini").string());
    ASSERT_TRUE(h.RunUntil(shell::GameState::Menu));
    ASSERT_TRUE(h.framework().IsWindowed());
    ASSERT_TRUE(testing_support::ClickControl(h, 3));
    ASSERT_TRUE(testing_support::ClickControl(h, shell::Menus::FullScreenId));
    h.RunFrames(1);
    EXPECT_FALSE(h.framework().IsWindowed());
    // The dialog is fetched again after the switch because the switch rebuilds it.
    EXPECT_TRUE(h.game().GetMenus().GetDialog(3).GetCheckBox(shell::Menus::FullScreenId)->IsChecked())
        << "the rebuilt dialog shows the window as it is";
    ASSERT_TRUE(testing_support::ClickControl(h, shell::Menus::OptionsBackId));
    // The saved value is optional, so this fails both for false and for a choice that was never
    // stored.
    EXPECT_EQ(h.game().SavedSettings().fullscreen, true);
}

} // namespace
