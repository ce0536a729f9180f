// The gamepad as the game reads it: six axes and the buttons of a console controller, by the
// names SDL's game controller layer gives them (leftx, righttrigger, a, start, dpup, ...), which
// input scripts use too. Stick axes run from -32768 to 32767 (y grows downwards), triggers from 0
// to 32767. The backends report one pad, the one plugged in last.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

namespace PadAxis {
constexpr int LeftX = 0, LeftY = 1, RightX = 2, RightY = 3, LeftTrigger = 4, RightTrigger = 5, Count = 6;
}

namespace PadButton {
constexpr int A = 0, B = 1, X = 2, Y = 3, Back = 4, Guide = 5, Start = 6, LeftStick = 7, RightStick = 8,
              LeftShoulder = 9, RightShoulder = 10, DpadUp = 11, DpadDown = 12, DpadLeft = 13, DpadRight = 14,
              Misc1 = 15, Paddle1 = 16, Paddle2 = 17, Paddle3 = 18, Paddle4 = 19, Touchpad = 20, Count = 21;
}

struct PadState {
    bool connected = false;
    std::array<std::int16_t, PadAxis::Count> axes{};
    std::array<bool, PadButton::Count> buttons{};
};

// Null for an index out of range.
const char* PadAxisName(int axis);
const char* PadButtonName(int button);
// Exact names, as SDL writes them; nothing for any other.
std::optional<int> PadAxisByName(std::string_view name);
std::optional<int> PadButtonByName(std::string_view name);

} // namespace platform
