/*
 * Polls keyboard, mouse and gamepad once per call and turns key and mouse button states into
 * pressed, held and released edges. Create must come first; Shutdown releases the devices, and
 * Poll skips those that are absent.
 */
#include "Input.h"

namespace shell {

platform::Result Input::Create() {
    keyboard = std::make_unique<platform::KeyboardDevice>();
    keyboard->Acquire();
    mouse = std::make_unique<platform::MouseDevice>();
    mouse->Acquire();
    gamepad = std::make_unique<platform::GamepadDevice>();
    gamepad->Acquire();
    return platform::Result::Ok;
}

void Input::Shutdown() {
    if (keyboard) {
        keyboard->Unacquire();
    }
    if (mouse) {
        mouse->Unacquire();
    }
    if (gamepad) {
        gamepad->Unacquire();
    }
    keyboard.reset();
    mouse.reset();
    gamepad.reset();
}

void Input::DiscardMotion() {
    if (mouse) {
        // The state goes into a local, so the edges and motion of the last Poll stay as they were.
        platform::MouseState ignored;
        mouse->GetState(ignored);
    }
}

void Input::Poll() {
    using platform::Result;
    if (keyboard) {
        // Saved before the clearing, since the edges below compare the two; mouse buttons share
        // the array and are saved along.
        previous = current;
        current.fill(0);
        Result r = keyboard->GetState(current.data());
        if (r != Result::Ok && r != Result::AccessDenied) {
            // The keyboard is read again at once after being reacquired; mouse and gamepad wait
            // for the next Poll.
            if (platform::Succeeded(keyboard->Acquire())) {
                keyboard->GetState(current.data());
            }
        }
    }
    if (mouse) {
        raw = platform::MouseState{};
        Result r = mouse->GetState(raw);
        if (r != Result::Ok && r != Result::AccessDenied) {
            mouse->Acquire();
        }
    }
    if (gamepad) {
        padBefore = pad;
        pad = platform::PadState{};
        if (Result r = gamepad->GetState(pad); r != Result::Ok && r != Result::AccessDenied) {
            gamepad->Acquire();
        }
    }
    for (int i = 0; i < platform::Dik::MouseButtons; ++i) {
        current[platform::Dik::MouseFirst + i] = raw.buttons[i];
    }
    mouseDx = raw.x;
    mouseDy = raw.y;
    for (int c = 0; c < CodeCount; ++c) {
        bool now = current[c] & Down, before = previous[c] & Down;
        edges[c] = now && before ? Held : before ? Released : now ? Pressed : 0;
    }
}

} // namespace shell
