// Key codes the game speaks: the classic PC scan codes (keyboard state, 0..255) and the
// classic virtual-key codes (key events and window messages), with a readable name per key
// for input scripts. The mapping from SDL lives in SdlKeys.cpp.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Scan codes of the keyboard state.
namespace Dik {
constexpr int Escape = 1, Key1 = 2, Key2 = 3, Return = 28, LControl = 29, A = 30, S = 31, D = 32, W = 17,
              K = 37, L = 38, P = 25, Q = 16, E = 18, LShift = 42, Space = 57, F1 = 59, Grave = 41;
}

// Virtual-key codes of key events.
namespace Vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              Left = 37, Up = 38, Right = 39, Down = 40, F1 = 112, F5 = 116, Oem3 = 192;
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

} // namespace platform
