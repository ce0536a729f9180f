/*
 * Reads and writes the settings as lines of "key = value" and finds the file's usual place.
 * Loading starts with every setting unset and judges each line by itself, so a bad line is
 * reported and costs only its own setting. Saving writes only what is set, so an unset value is
 * still unset after a round trip. The keys are spelled out in both LoadSettings and SettingsText
 * and must be changed together.
 */
#include "Settings.h"

#include "platform/Keys.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace shell {

namespace {

// Carriage returns count as space, so a file with Windows line ends reads the same. Text of
// nothing but space gives an empty string.
std::string Trim(const std::string& s) {
    const char* space = " \t\r";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The whole text as a number, nothing before or after it.
template <class Number> std::optional<Number> Parse(const std::string& text) {
    Number n{};
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and takes neither leading space nor a plus sign. "50%" stops
    // at the percent sign, short of the end, and is refused; a number too large for the type sets
    // the error code.
    auto [at, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc{} || at != end) {
        return std::nullopt;
    }
    return n;
}

bool SameText(const std::string& a, const char* b) {
    // The lengths are compared first, so std::equal cannot run past the end of b. The casts are
    // needed because tolower is undefined for negative char values.
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives null when no action has this key; unlike the names of keys in values, which SameText
// compares for "None", the match here heeds case.
const ActionInfo* ActionOfKey(const std::string& key) {
    for (const ActionInfo& a : Actions()) {
        if (key == a.settingsKey) {
            return &a;
        }
    }
    return nullptr;
}

// Only the single digits pass: "true" or "01" gives no value, which the caller reports.
std::optional<bool> ParseFlag(const std::string& text) {
    if (text == "0") {
        return false;
    }
    if (text == "1") {
        return true;
    }
    return std::nullopt;
}

} // namespace

// A variable that is set but empty counts as unset. With HOME as /home/player and no
// XDG_CONFIG_HOME the result is /home/player/.config/veltrane/settings.ini; with neither it is
// empty, which SaveSettings turns into an error.
std::string DefaultSettingsPath() {
    namespace fs = std::filesystem;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        return (fs::path(config) / "veltrane" / "settings.ini").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".config" / "veltrane" / "settings.ini").string();
    }
    return {};
}

Settings LoadSettings(const std::string& path, std::ostream& report) {
    Settings s;
    std::ifstream in(path);
    // A file that cannot be opened is not reported: the caller simply gets settings with nothing
    // set. When a key is repeated, the last valid line wins.
    if (!in) {
        return s;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines and comments are skipped, so that a reported number matches
        // the line in an editor.
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        auto fault = [&](const std::string& what) {
            report << path << ":" << number << ": " << what << "; the line is left out\n";
        };
        // The first equals sign divides the line; any later one belongs to the value.
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos) {
            fault("expected 'key = value'");
            continue;
        }
        const std::string key = Trim(text.substr(0, eq)), value = Trim(text.substr(eq + 1));
        if (key == "volume") {
            const std::optional<int> v = Parse<int>(value);
            if (!v || *v < 0 || *v > 100) {
                fault("volume must be a whole number from 0 to 100, not '" + value + "'");
            } else {
                s.volume = v;
            }
        } else if (key == "mouse_sensitivity") {
            const std::optional<float> v = Parse<float>(value);
            // from_chars also reads "nan" and "inf". Both range comparisons are false for a NaN,
            // so without the isfinite test it would be stored.
            if (!v || !std::isfinite(*v) || *v < Settings::MinSensitivity || *v > Settings::MaxSensitivity) {
                fault("mouse_sensitivity must be a number from 0.1 to 10, not '" + value + "'");
            } else {
                s.mouseSensitivity = v;
            }
        } else if (key == "pad_sensitivity") {
            const std::optional<float> v = Parse<float>(value);
            if (!v || !std::isfinite(*v) || *v < Settings::MinSensitivity || *v > Settings::MaxSensitivity) {
                fault("pad_sensitivity must be a number from 0.1 to 10, not '" + value + "'");
            } else {
                s.padSensitivity = v;
            }
        } else if (key == "pad_dead_zone") {
            const std::optional<int> v = Parse<int>(value);
            if (!v || *v < 0 || *v > Settings::MaxPadDeadZone) {
                fault("pad_dead_zone must be a whole number of percent from 0 to 50, not '" + value + "'");
            } else {
                s.padDeadZone = v;
            }
        } else if (key == "field_of_view") {
            const std::optional<int> v = Parse<int>(value);
            if (!v || *v < Settings::MinFieldOfView || *v > Settings::MaxFieldOfView) {
                fault("field_of_view must be a whole number of degrees from 60 to 110, not '" + value + "'");
            } else {
                s.fieldOfView = v;
            }
        } else if (key == "invert_mouse" || key == "fullscreen") {
            const std::optional<bool> v = ParseFlag(value);
            if (!v) {
                fault(key + " must be 0 or 1, not '" + value + "'");
            } else {
                (key == "invert_mouse" ? s.invertMouse : s.fullscreen) = v;
            }
        } else if (const ActionInfo* action = ActionOfKey(key)) {
            // Works on a copy that carries on from the earlier bind lines, or from a fresh
            // Bindings at the first one. It is stored back only when the line succeeds, so a
            // refused line changes nothing.
            Bindings bindings = s.bindings.value_or(Bindings{});
            // Tested before the lookup of key names, because this word takes the action's key away
            // instead of naming one.
            if (SameText(value, "None")) {
                bindings.Unbind(action->action);
                s.bindings = bindings;
            } else if (const std::optional<int> code = platform::InputCodeByName(value); !code) {
                fault("'" + value + "' names no key or mouse button (" + action->label +
                      " keeps its key; names as input scripts write them: W, Up, LeftShift, Mouse1, ...)");
            } else if (!bindings.Bind(action->action, *code)) {
                fault(value + " cannot be bound (" + action->label + " keeps its key)");
            } else {
                s.bindings = bindings;
            }
        } else {
            fault("unknown setting '" + key +
                  "' (known: volume, mouse_sensitivity, invert_mouse, fullscreen, field_of_view, "
                  "pad_sensitivity, pad_dead_zone, bind_ACTION)");
        }
    }
    return s;
}

std::string SettingsText(const Settings& s) {
    std::ostringstream out;
    out << "# Veltrane's settings; the Options dialog writes this file.\n";
    if (s.volume) {
        out << "volume = " << *s.volume << "\n";
    }
    if (s.mouseSensitivity) {
        char number[32];
        // to_chars writes the shortest text that reads back as the very same float, with a point
        // in any locale. A value of 0.1 is written as "0.1" and not 0.100000001, so a sensitivity
        // at its limit still passes the range test on loading.
        auto [end, ec] = std::to_chars(number, number + sizeof number, *s.mouseSensitivity);
        out << "mouse_sensitivity = " << std::string(number, ec == std::errc{} ? end : number) << "\n";
    }
    if (s.invertMouse) {
        out << "invert_mouse = " << (*s.invertMouse ? 1 : 0) << "\n";
    }
    if (s.fullscreen) {
        out << "fullscreen = " << (*s.fullscreen ? 1 : 0) << "\n";
    }
    if (s.fieldOfView) {
        out << "field_of_view = " << *s.fieldOfView << "\n";
    }
    if (s.padSensitivity) {
        char number[32];
        auto [end, ec] = std::to_chars(number, number + sizeof number, *s.padSensitivity);
        out << "pad_sensitivity = " << std::string(number, ec == std::errc{} ? end : number) << "\n";
    }
    if (s.padDeadZone) {
        out << "pad_dead_zone = " << *s.padDeadZone << "\n";
    }
    // Once there are bindings, every action is written, not only the changed ones.
    if (s.bindings) {
        for (const ActionInfo& a : Actions()) {
            out << a.settingsKey << " = " << SettingsName(s.bindings->Code(a.action)) << "\n";
        }
    }
    return out.str();
}

// The old file stays untouched until the new text is completely written, so a failure on the way
// leaves the former settings in place. On false, error says why; on true it is not changed.
bool SaveSettings(const std::string& path, const Settings& settings, std::string& error) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "there is no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    std::error_code ec;
    // A bare file name has no parent folder, and create_directories would fail on an empty path. A
    // folder that already exists is no error.
    if (const fs::path folder = fs::path(path).parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    // The temporary file lies beside the target because a rename cannot cross file systems.
    const std::string temporary = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::trunc);
        out << SettingsText(settings);
        // Without the flush, text could still sit in the buffer, and a full disk would show only
        // after the test below.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        // Removing the file overwrites ec, so the message has to be built first.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace shell
