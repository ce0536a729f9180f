// Private to the SDL backend: gamepads through SDL's game controller layer. Every controller
// plugged in is opened; the one plugged in last is the game's pad, whose events become the
// framework's. An input script's pad is a virtual joystick of SDL's with the same axes and
// buttons, so its events travel SDL's own way and come back marked as the script's.
#pragma once

#include "platform/InputEvent.h"

#include <SDL.h>

#include <map>
#include <vector>

namespace platform {

class SdlPads {
  public:
    // Starts SDL's game controller layer; without it there are simply no pads.
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Turns one of SDL's events into the framework's pad events, if it is one of a pad's.
    // `focused`: a real pad's buttons and sticks count only while the window has the focus.
    void Translate(const SDL_Event& ev, bool focused, std::vector<InputEvent>& out);
    // A script's pad event: plugs the virtual pad in, moves its sticks and buttons, pulls it out.
    void Feed(const InputEvent& e);

  private:
    void MakeActive(SDL_JoystickID id, std::vector<InputEvent>& out);

    bool started = false;
    std::map<SDL_JoystickID, SDL_GameController*> open; // every pad plugged in
    std::vector<SDL_JoystickID> order;                  // in the order they were plugged in
    SDL_JoystickID active = -1;                         // the game's pad
    SDL_Joystick* scriptPad = nullptr;                  // the script's virtual joystick, held open
    SDL_JoystickID scriptPadId = -1;
};

} // namespace platform
