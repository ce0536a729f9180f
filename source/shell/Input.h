// The keyboard and the mouse as play reads them: polled once per play frame, with the state
// of every code (platform::Dik scan codes 0..255, then the mouse buttons from Dik::MouseFirst)
// at this poll and the last, the edges between them, and the mouse movement of this poll.
#pragma once

#include "platform/InputDevices.h"
#include "platform/Keys.h"
#include "platform/Replaceable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace shell {

class Input : public platform::Replaceable<Input> {
  public:
    static constexpr int CodeCount = platform::Dik::MouseFirst + platform::Dik::MouseButtons;
    static constexpr std::uint8_t Down = 0x80, Held = 0x80, Released = 0x20, Pressed = 0x10;

    // At device creation: makes and acquires both devices. Always succeeds here (acquiring
    // may be refused while the window lacks focus; polling tries again).
    platform::Result Create();
    void Shutdown();
    // Reads both devices and derives the edges; see the header comment.
    void Poll();
    // Throws away the mouse movement gathered since the last poll (a pause's walk over its
    // menu), leaving the states and edges of that poll as they were.
    void DiscardMotion();

    bool IsDown(int code) const { return InRange(code) && (current[code] & Down); }
    bool WasPressed(int code) const { return InRange(code) && (edges[code] & Pressed); }
    bool WasReleased(int code) const { return InRange(code) && (edges[code] & Released); }

    int mouseDx = 0;
    int mouseDy = 0;

  private:
    static bool InRange(int code) { return code >= 0 && code < CodeCount; }

    std::unique_ptr<platform::KeyboardDevice> keyboard;
    std::unique_ptr<platform::MouseDevice> mouse;
    std::array<std::uint8_t, CodeCount> current{};
    std::array<std::uint8_t, CodeCount> previous{};
    std::array<std::uint8_t, CodeCount> edges{};
    platform::MouseState raw;
};

} // namespace shell
