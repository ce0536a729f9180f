// Private to the SDL backend: the size of a window's drawable as the window system really has it.
// SDL reports the size it asked for at once: full screen asked of a window manager that has not
// answered yet, or of none at all (which never will), or a resize of the offscreen driver's
// window, whose surface keeps the size it was made with. Its own files, as X11's headers define
// names (None, Status, Bool) that other code must not see.
#pragma once

#include "platform/Device.h"

#include <optional>

struct SDL_Window;

namespace platform {

// The drawable's size read from the X server (an X11 window) or from the EGL surface drawn into
// (the offscreen driver); nothing under other video drivers, whose size SDL knows.
std::optional<BackBufferDesc> SurfaceSize(SDL_Window* window);

} // namespace platform
