/*
 * Asks the window system itself for the drawable's size, by EGL or X11 depending on SDL's running
 * video driver, and returns nothing when the query fails or gives an empty size.
 */
#include "SurfaceSize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>

#include <cstring>

namespace platform {

std::optional<BackBufferDesc> SurfaceSize(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver) {
        return std::nullopt;
    }
    if (std::strcmp(driver, "offscreen") == 0) {
        // EGL's current display and surface belong to the calling thread, so this needs the thread
        // on which the context is current.
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint w = 0, h = 0;
        if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
            !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
            !eglQuerySurface(display, surface, EGL_HEIGHT, &h) || w <= 0 || h <= 0) {
            return std::nullopt;
        }
        return BackBufferDesc{w, h};
    }
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    // SDL reads the version from the struct and refuses the query if it is not filled in.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
            attributes.width > 0 && attributes.height > 0) {
            return BackBufferDesc{attributes.width, attributes.height};
        }
    }
#endif
    return std::nullopt;
}

} // namespace platform
