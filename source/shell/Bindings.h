// Which key or mouse button does each action of play: the player's own choice, or the game's
// defaults. A code is bound to one action at most: binding it to another moves it, and the action
// that had it is left unbound. Escape (pause), the key left of 1 (console) and F5 (full screen)
// keep their meaning and are never bound. Codes are the game's input codes (platform::Dik, mouse
// buttons from Dik::MouseFirst).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace shell {

enum class Action {
    Forward,
    Back,
    Left,
    Right,
    Jump,
    Crouch,
    Fire,
    GravityBeam,
    NextWeapon,
    PreviousWeapon,
    Help,
    Flock,
};
inline constexpr int ActionCount = 12;

struct ActionInfo {
    Action action;
    const char* settingsKey; // "bind_forward"
    const char* label;       // "Forward", as the controls dialog names it
    int defaultCode;
};

// Every action in the order the controls dialog lists them.
const std::array<ActionInfo, ActionCount>& Actions();
const ActionInfo& InfoOf(Action action);

class Bindings {
  public:
    static constexpr int Unbound = -1;

    // The defaults: W, S, A, D, Space, Left Shift, the left and right mouse buttons, E, Q, F1 and
    // Left Control.
    Bindings();

    // The action's code, or Unbound.
    int Code(Action action) const { return codes[static_cast<int>(action)]; }
    // The action bound to the code, if any.
    std::optional<Action> ActionOf(int code) const;
    // Binds the code to the action; the action that had the code loses it and is returned. False
    // (and nothing changes) for a code that cannot be bound.
    bool Bind(Action action, int code, std::optional<Action>* movedFrom = nullptr);
    void Unbind(Action action) { codes[static_cast<int>(action)] = Unbound; }
    static bool Bindable(int code);

    bool operator==(const Bindings&) const = default;

  private:
    std::array<int, ActionCount> codes;
};

// How a code reads in the settings file ("W", "LeftShift", "Mouse1"; "None" for Unbound).
std::string SettingsName(int code);
// And how the controls dialog shows it ("W", "Left Shift", "Mouse 1", "none"): a key by the name
// the keyboard's layout gives it where the window system says, else by its own name spelled out.
std::string DisplayName(int code);

} // namespace shell
