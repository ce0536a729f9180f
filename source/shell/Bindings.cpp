/*
 * Keeps one input code per action in an array indexed by the action's enum value, filled from a
 * table of defaults. Binding looks up the code's present holder first and frees it, so a code
 * never has two actions. The name functions turn the same codes into text for the settings file
 * and for the controls dialog.
 */
#include "Bindings.h"

#include "platform/Framework.h"
#include "platform/Keys.h"

#include <cctype>

namespace shell {

namespace {

namespace Dik = platform::Dik;

// InfoOf indexes this table by enum value, so its rows must stay in the order of Action.
const std::array<ActionInfo, ActionCount> actions{{
    {Action::Forward, "bind_forward", "Forward", Dik::W},
    {Action::Back, "bind_back", "Back", Dik::S},
    {Action::Left, "bind_left", "Left", Dik::A},
    {Action::Right, "bind_right", "Right", Dik::D},
    {Action::Jump, "bind_jump", "Jump", Dik::Space},
    {Action::Crouch, "bind_crouch", "Crouch", Dik::LShift},
    {Action::Fire, "bind_fire", "Fire", Dik::MouseLeft},
    {Action::GravityBeam, "bind_gravity_beam", "Gravity beam", Dik::MouseRight},
    {Action::NextWeapon, "bind_next_weapon", "Next weapon", Dik::E},
    {Action::PreviousWeapon, "bind_previous_weapon", "Previous weapon", Dik::Q},
    {Action::Help, "bind_help", "Help", Dik::F1},
    {Action::Flock, "bind_flock", "Watcher flock", Dik::LControl},
}};

} // namespace

const std::array<ActionInfo, ActionCount>& Actions() {
    return actions;
}

const ActionInfo& InfoOf(Action action) {
    return actions[static_cast<int>(action)];
}

Bindings::Bindings() {
    for (const ActionInfo& a : actions) {
        codes[static_cast<int>(a.action)] = a.defaultCode;
    }
}

std::optional<Action> Bindings::ActionOf(int code) const {
    for (int i = 0; i < ActionCount; ++i) {
        // Several actions may be unbound at once, so Unbound must not match the first of them.
        if (codes[i] == code && code != Unbound) {
            return static_cast<Action>(i);
        }
    }
    return std::nullopt;
}

bool Bindings::Bindable(int code) {
    const bool known = !platform::InputCodeName(code).empty();
    return known && code != Dik::Escape && code != Dik::Grave && code != Dik::F5;
}

bool Bindings::Bind(Action action, int code, std::optional<Action>* movedFrom) {
    if (!Bindable(code)) {
        return false;
    }
    // With the defaults, binding W to Jump unbinds Forward and reports Forward in `movedFrom`.
    // Binding W to Forward again reports nothing. A refused code leaves `movedFrom` untouched.
    std::optional<Action> had = ActionOf(code);
    if (had && *had != action) {
        Unbind(*had);
    } else {
        had.reset();
    }
    codes[static_cast<int>(action)] = code;
    if (movedFrom) {
        *movedFrom = had;
    }
    return true;
}

std::string SettingsName(int code) {
    return code == Bindings::Unbound ? "None" : platform::InputCodeName(code);
}

std::string DisplayName(int code) {
    if (code == Bindings::Unbound) {
        return "none";
    }
    if (const platform::Framework* fw = platform::Framework::Current();
        fw && code < platform::Dik::KeyboardCount) {
        if (std::string label = fw->KeyLabel(code); !label.empty()) {
            return label;
        }
    }
    // "LeftShift" reads "Left Shift", "Mouse1" "Mouse 1", "Keypad7" "Keypad 7"; "F10" stays.
    const std::string name = platform::InputCodeName(code);
    std::string shown;
    int letters = 0; // of the word before this character
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // In "LeftShift" the S follows four letters and gets a space; in "F10" the 1 follows a
        // single letter and the 0 follows none, so both stay.
        if ((std::isupper(c) && letters > 0) || (std::isdigit(c) && letters > 1)) {
            shown += ' ';
            letters = 0;
        }
        shown += ch;
        letters = std::isalpha(c) ? letters + 1 : 0;
    }
    return shown;
}

} // namespace shell
