// Window messages as the game's message callback and the dialogs receive them: a message
// id with two parameters, packed the classic way (mouse x in the low 16 bits of lparam, y in
// the high 16 bits, both signed). A key's scan code is in bits 16 and up of its messages'
// lparam; the further mouse buttons' messages (XButton) carry the button's number counted from 1
// (4 to 8) in the high 16 bits of wparam. The gamepad's messages: added and removed, a button's
// index (platform::PadButton) in wparam, an axis's index in wparam and its value in lparam.
#pragma once

#include <cstdint>

namespace platform {

namespace Msg {
constexpr std::uint32_t ActivateApp = 0x001C, KeyDown = 0x0100, KeyUp = 0x0101, Char = 0x0102,
                        MouseMove = 0x0200, LButtonDown = 0x0201, LButtonUp = 0x0202, RButtonDown = 0x0204,
                        RButtonUp = 0x0205, MButtonDown = 0x0207, MButtonUp = 0x0208, MouseWheel = 0x020A,
                        XButtonDown = 0x020B, XButtonUp = 0x020C, PadAdded = 0x8001, PadRemoved = 0x8002,
                        PadButtonDown = 0x8003, PadButtonUp = 0x8004, PadAxis = 0x8005;
}

struct WindowMessage {
    std::uint32_t id = 0;
    std::uint64_t wparam = 0;
    std::int64_t lparam = 0;
};

constexpr std::int64_t MakePointParam(int x, int y) {
    return static_cast<std::int64_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr int PointParamX(std::int64_t lparam) {
    return static_cast<std::int16_t>(lparam & 0xFFFF);
}
constexpr int PointParamY(std::int64_t lparam) {
    return static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
}

} // namespace platform
