// The keyboard, the mouse and the gamepad as play reads them: polled once per play frame, with
// the state of every code (platform::Dik scan codes 0..255, then the mouse buttons from
// Dik::MouseFirst) at this poll and the last, the edges between them, the mouse movement of this
// poll, and the pad's axes and buttons at this poll and the last.
#pragma once

#include "platform/InputDevices.h"
#include "platform/Keys.h"
#include "platform/Replaceable.h"

#include <algorithm>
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

    // The pad at this poll: a stick's axis from -1 to 1 (down and right positive), a trigger from
    // 0 to 1; a button down, or pressed or released since the poll before. A trigger counts as
    // pulled past half way.
    bool PadConnected() const { return pad.connected; }
    float PadAxis(int axis) const { return AxisOf(pad, axis); }
    bool PadDown(int button) const { return ButtonOf(pad, button); }
    bool PadPressed(int button) const { return ButtonOf(pad, button) && !ButtonOf(padBefore, button); }
    bool PadReleased(int button) const { return !ButtonOf(pad, button) && ButtonOf(padBefore, button); }
    bool TriggerPulled(int axis) const { return AxisOf(pad, axis) > 0.5f && AxisOf(padBefore, axis) <= 0.5f; }

    int mouseDx = 0;
    int mouseDy = 0;

  private:
    static bool InRange(int code) { return code >= 0 && code < CodeCount; }
    static float AxisOf(const platform::PadState& s, int axis) {
        return axis >= 0 && axis < platform::PadAxis::Count
                   ? std::max(-1.0f, static_cast<float>(s.axes[axis]) / 32767.0f)
                   : 0.0f;
    }
    static bool ButtonOf(const platform::PadState& s, int button) {
        return button >= 0 && button < platform::PadButton::Count && s.buttons[button];
    }

    std::unique_ptr<platform::KeyboardDevice> keyboard;
    std::unique_ptr<platform::MouseDevice> mouse;
    std::unique_ptr<platform::GamepadDevice> gamepad;
    platform::PadState pad, padBefore;
    std::array<std::uint8_t, CodeCount> current{};
    std::array<std::uint8_t, CodeCount> previous{};
    std::array<std::uint8_t, CodeCount> edges{};
    platform::MouseState raw;
};

} // namespace shell
