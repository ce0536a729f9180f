/*
 * Lets callers poll the keyboard, mouse and gamepad state that the current Framework gathers. A
 * device must be acquired while the framework is active, and GetState then copies the state out.
 * Reading the mouse also consumes its motion, so two readers would share one movement between
 * them.
 */
#include "InputDevices.h"

#include "Framework.h"

#include <cstring>

namespace platform {

namespace {
// Takes the flag by reference because a read without focus also drops the acquisition. Once focus
// is back, reads return Fail until Acquire is called again.
Result FocusCheck(bool& acquired) {
    Framework* fw = Framework::Current();
    if (!fw || !fw->IsActive()) {
        acquired = false;
        return Result::AccessDenied;
    }
    return acquired ? Result::Ok : Result::Fail;
}
} // namespace

Result KeyboardDevice::Acquire() {
    Framework* fw = Framework::Current();
    acquired = fw && fw->IsActive();
    return acquired ? Result::Ok : Result::AccessDenied;
}

Result KeyboardDevice::GetState(std::uint8_t state[256]) {
    if (Result r = FocusCheck(acquired); Failed(r)) {
        return r;
    }
    // Current() is not null here: FocusCheck returns Ok only when a framework exists and is
    // active.
    const auto& keys = Framework::Current()->KeyState();
    for (int i = 0; i < 256; ++i) {
        state[i] = keys[i] ? 0x80 : 0;
    }
    return Result::Ok;
}

Result MouseDevice::Acquire() {
    Framework* fw = Framework::Current();
    acquired = fw && fw->IsActive();
    if (acquired) {
        // Motion that happened while the device was away does not count.
        int dx = 0, dy = 0;
        fw->TakeMouseMotion(dx, dy);
    }
    return acquired ? Result::Ok : Result::AccessDenied;
}

Result GamepadDevice::Acquire() {
    Framework* fw = Framework::Current();
    acquired = fw && fw->IsActive();
    return acquired ? Result::Ok : Result::AccessDenied;
}

Result GamepadDevice::GetState(PadState& state) {
    if (Result r = FocusCheck(acquired); Failed(r)) {
        return r;
    }
    state = Framework::Current()->Pad();
    return Result::Ok;
}

Result MouseDevice::GetState(MouseState& state) {
    if (Result r = FocusCheck(acquired); Failed(r)) {
        return r;
    }
    Framework* fw = Framework::Current();
    // Clears z too, which nothing below fills.
    state = MouseState{};
    fw->TakeMouseMotion(state.x, state.y);
    const auto& b = fw->MouseButtons();
    for (int i = 0; i < 8; ++i) {
        state.buttons[i] = b[i] ? 0x80 : 0;
    }
    return Result::Ok;
}

} // namespace platform
