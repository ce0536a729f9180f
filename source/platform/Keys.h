// Key codes the game speaks: the classic PC scan codes (keyboard state, 0..255) and the
// classic virtual-key codes (key events and window messages), with a readable name per key
// for input scripts. The mapping from SDL lives in backend/SdlKeys.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Scan codes of the keyboard state.
namespace Dik {
constexpr int Escape = 1, Key1 = 2, Key2 = 3, Q = 16, W = 17, E = 18, P = 25, Return = 28, LControl = 29,
              A = 30, S = 31, D = 32, K = 37, L = 38, Grave = 41, LShift = 42, LAlt = 56, Space = 57, F1 = 59,
              F5 = 63, RAlt = 184;
// The mouse buttons follow the keyboard in the game's input state: code MouseFirst + button.
constexpr int KeyboardCount = 256, MouseFirst = 256, MouseLeft = 256, MouseRight = 257, MouseButtons = 8;
} // namespace Dik

// Virtual-key codes of key events.
namespace Vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              E = 'E', Q = 'Q', F1 = 112, F5 = 116, Oem3 = 192;
}

struct KeyInfo {
    const char* name; // as written in input scripts: "Return", "A", "F5", "Grave", ...
    int dik;          // scan code, 1..255
    int vk;           // virtual-key code; 0 for keys that raise no key event
};

// Null when unknown. Names compare without regard to case.
const KeyInfo* KeyByName(std::string_view name);
const KeyInfo* KeyByDik(int dik);
const KeyInfo* KeyByVk(int vk);

// The game's input codes (the scan codes, then the mouse buttons from Dik::MouseFirst) by the
// names settings and scripts use: a key's name ("W", "LeftShift", "Up") or "Mouse1" to "Mouse8".
// Empty for a code without one.
std::string InputCodeName(int code);
// Compares without regard to case; nothing for a name of no key or button.
std::optional<int> InputCodeByName(std::string_view name);

} // namespace platform
