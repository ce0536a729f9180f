// What a player chooses once and keeps: the volume, the mouse's sensitivity and direction, full
// screen and the keys of play, in a plain `key = value` file under the user's configuration folder. A line
// that cannot be used is reported and left out, never fatal; the file is replaced whole, so that a crash
// while saving leaves the old one.
#pragma once

#include "Bindings.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace shell {

struct Settings {
    // Each unset until a file or the player gives it: the game then keeps its own default.
    std::optional<int> volume;             // 0..100
    std::optional<float> mouseSensitivity; // 0.1..10, a factor on the mouse's turn
    std::optional<bool> invertMouse;       // up on the mouse looks down
    std::optional<bool> fullscreen;
    std::optional<int> fieldOfView;      // horizontal degrees at the window's aspect, 60..110
    std::optional<float> padSensitivity; // 0.1..10, a factor on the right stick's turn and look
    std::optional<int> padDeadZone;      // 0..50: the percent of a stick's travel that does nothing
    // Every action's key or button, once any `bind_ACTION = NAME` line or the controls dialog
    // gave one; the lines apply in file order, each moving its code from any action that had it.
    std::optional<Bindings> bindings;

    static constexpr float MinSensitivity = 0.1f, MaxSensitivity = 10.0f;
    static constexpr int MinFieldOfView = 60, MaxFieldOfView = 110;
    static constexpr int DefaultPadDeadZone = 15, MaxPadDeadZone = 50;

    bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/veltrane/settings.ini, or ~/.config/veltrane/settings.ini when that is
// unset or empty; empty when neither variable says where home is.
std::string DefaultSettingsPath();

// Reads the file; a missing file gives no settings and no report. Every line it cannot use
// (no '=', an unknown key, a value that is not a number or is out of its range, a key name
// that names no key, or one that cannot be bound, whose action keeps its key) goes to
// `report` as "PATH:LINE: ..." and is left out; blank lines and lines starting with '#' are
// skipped.
Settings LoadSettings(const std::string& path, std::ostream& report);
// The text of a file holding the settings that are set, one line each, in a fixed order.
std::string SettingsText(const Settings& settings);
// Writes the text to PATH.tmp beside the file (making its folder) and renames it over the
// file. False with a message on failure; the old file is then untouched.
bool SaveSettings(const std::string& path, const Settings& settings, std::string& error);

} // namespace shell
