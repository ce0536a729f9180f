// Private to the SDL backend: which key of the game's key table (Keys.h) an SDL scan code is.
// Both name physical key positions, so the mapping does not depend on the keyboard layout.
#pragma once

#include <SDL_scancode.h>

namespace platform {

// The PC scan code of the key; 0 for a key the game's table does not have.
int DikFromSdlScancode(SDL_Scancode scancode);
// And back: the key at that position; SDL_SCANCODE_UNKNOWN for a code of none.
SDL_Scancode SdlScancodeFromDik(int dik);

} // namespace platform
