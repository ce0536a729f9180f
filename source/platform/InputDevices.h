// The keyboard, the mouse and the gamepad as the play frame reads them: the keyboard as 256
// scan-code states (0x80 = down), the mouse as relative motion and eight buttons since the last
// read, the pad as its axes and buttons now.
// A read fails with AccessDenied while the window has no focus. Reads the current Framework.
#pragma once

#include "Pad.h"
#include "Result.h"

#include <cstdint>

namespace platform {

struct MouseState {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint8_t buttons[8] = {};
};

class KeyboardDevice {
  public:
    Result Acquire();
    void Unacquire() { acquired = false; }
    // Fills 256 bytes. Fails with AccessDenied without focus, with Fail when not acquired.
    Result GetState(std::uint8_t state[256]);

  private:
    bool acquired = false;
};

class MouseDevice {
  public:
    Result Acquire();
    void Unacquire() { acquired = false; }
    Result GetState(MouseState& state);

  private:
    bool acquired = false;
};

class GamepadDevice {
  public:
    Result Acquire();
    void Unacquire() { acquired = false; }
    // The pad plugged in last; `connected` false when there is none.
    Result GetState(PadState& state);

  private:
    bool acquired = false;
};

} // namespace platform
