// SDL2 window with an OpenGL 3.3 core context. Works in an X or Wayland session and, with
// SDL_VIDEODRIVER=offscreen, on a machine without a display (EGL on Mesa).
#include "GlDevice.h"
#include "GlDriverPin.h"
#include "SdlKeys.h"
#include "SdlPads.h"
#include "SurfaceSize.h"
#include "WindowBackend.h"

#include <SDL.h>
#include <cstdio>
#include <memory>
#include <optional>

namespace platform {

namespace {

// SDL numbers the middle button before the right one, while here right is 1 and middle is 2, so
// the mapping is spelled out. PollEvents drops a button that gives -1.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// CreateWindow has to succeed before CreateDevice, which makes its GL context for that window. The
// backend owns both, and PollEvents compares the drawable's size with the one last reported.
class SdlBackend : public WindowBackend {
  public:
    // Tears down in reverse order of creation: pads while SDL still runs, the context before its
    // window, the subsystems last. Each check lets a backend whose setup stopped halfway be
    // destroyed too.
    ~SdlBackend() override {
        pads.reset();
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (started) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }

    bool CreateWindow(const std::string& title, int width, int height, bool fullscreen) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "Veltrane: no video: %s\n", SDL_GetError());
            return false;
        }
        // Set only after SDL started, because SDL counts its subsystem users and each quit must
        // match one successful init.
        started = true;
        // A pad's events are filtered here by the window's focus, and a script's pad has to be
        // heard whether the window has it or not.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        pads = std::make_unique<SdlPads>();
        // SDL picks the window's pixel format when it creates the window, so these attributes must
        // be set before SDL_CreateWindow; the version and profile take effect when the context is
        // made.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
        if (fullscreen) {
            // Desktop full screen keeps the display's current mode, so the drawable may differ
            // from the width and height asked for.
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                  height, flags);
        if (!window) {
            std::fprintf(stderr, "Veltrane: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }

    std::unique_ptr<Device> CreateDevice() override {
        context = SDL_GL_CreateContext(window);
        if (!context) {
            std::fprintf(stderr, "Veltrane: no OpenGL 3.3 context: %s\n", SDL_GetError());
            return nullptr;
        }
        // Runs after the context exists, since only libraries already loaded can be found and
        // pinned.
        PinGlDriversForLeakCheck();
        // Vertical sync where the driver offers it; Xvfb and the offscreen driver refuse.
        SDL_GL_SetSwapInterval(1);
        // Starting from the size the device is built with means the first poll reports a resize
        // only if the size has changed since.
        reported = DrawableSize();
        auto dev = std::make_unique<GlDevice>(reported);
        if (!dev->Init()) {
            return nullptr;
        }
        return dev;
    }

    // Appends to out without clearing it, and only ever sets resized to true, so the caller passes
    // it in as false.
    void PollEvents(std::vector<InputEvent>& out, bool& resized) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            InputEvent e;
            switch (ev.type) {
            case SDL_QUIT:
                e.type = InputEvent::Type::Quit;
                out.push_back(e);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    e.type = InputEvent::Type::FocusGained;
                    out.push_back(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    e.type = InputEvent::Type::FocusLost;
                    out.push_back(e);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Scancodes name the key's physical place, whatever the keyboard layout. A key
                // without a code gives 0 and is dropped.
                e.key = DikFromSdlScancode(ev.key.keysym.scancode);
                if (e.key) {
                    // SDL sends auto-repeat as further key-down events with a nonzero repeat
                    // count, so these are told apart from the first press.
                    e.type = ev.type == SDL_KEYUP ? InputEvent::Type::KeyUp
                             : ev.key.repeat != 0 ? InputEvent::Type::KeyRepeat
                                                  : InputEvent::Type::KeyDown;
                    out.push_back(e);
                }
                break;
            case SDL_MOUSEMOTION:
                // In relative mode the event carries the distance moved; otherwise it carries a
                // position, converted from window to drawable pixels.
                if (relative) {
                    e.type = InputEvent::Type::MouseMotion;
                    e.x = ev.motion.xrel;
                    e.y = ev.motion.yrel;
                } else {
                    e.type = InputEvent::Type::MouseMove;
                    ToDrawable(ev.motion.x, ev.motion.y, e.x, e.y);
                }
                out.push_back(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.button = ButtonIndex(ev.button.button);
                if (e.button >= 0) {
                    e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown
                                                            : InputEvent::Type::MouseUp;
                    out.push_back(e);
                }
                break;
            case SDL_MOUSEWHEEL:
                e.type = InputEvent::Type::Wheel;
                // One wheel step becomes 120, and two steps the other way become -240.
                e.wheel = ev.wheel.y * 120;
                out.push_back(e);
                break;
            default:
                // All event types not handled above go to the pads, along with whether the window
                // has input focus at this moment.
                if (pads) {
                    pads->Translate(ev, (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0, out);
                }
                break;
            }
        }
        // Whatever the events said (or left unsaid: a full-screen request no window manager
        // answers changes nothing but SDL's idea of the size), the size is the drawable's.
        const BackBufferDesc now = DrawableSize();
        if (now.width != reported.width || now.height != reported.height) {
            reported = now;
            resized = true;
        }
    }

    void Swap() override { SDL_GL_SwapWindow(window); }

    bool SetFullScreen(bool on) override {
        return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }

    bool ResizeWindow(int width, int height) override {
        // SDL returns no result here, so true means only that the request was made. PollEvents
        // notices the size that really comes of it.
        SDL_SetWindowSize(window, width, height);
        return true;
    }

    BackBufferDesc DrawableSize() const override {
        // The surface's own size wins when it can be had; SDL's figure is the fallback.
        if (std::optional<BackBufferDesc> real = SurfaceSize(window)) {
            return *real;
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {w, h};
    }

    // A point in the window's coordinates in drawable pixels (they differ on a display that
    // scales windows).
    void ToDrawable(int x, int y, int& outX, int& outY) const {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        // With a window 800 wide and a drawable 1600 wide, x = 100 becomes 200. Equal or zero
        // sizes pass the coordinate through, which also avoids dividing by zero, and the product
        // is taken in long long so that it cannot overflow an int.
        outX = w > 0 && pw > 0 && pw != w ? static_cast<int>(static_cast<long long>(x) * pw / w) : x;
        outY = h > 0 && ph > 0 && ph != h ? static_cast<int>(static_cast<long long>(y) * ph / h) : y;
    }

    Rect ClientRect() const override {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        // Screen coordinates in window units, not drawable pixels: an 800x600 window at (100, 50)
        // gives {100, 50, 900, 650}.
        return {x, y, x + w, y + h};
    }

    void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    void WarpCursor(int screenX, int screenY) override {
        // Moves the pointer only while this window has the keyboard focus, so it is not pulled
        // away from a user working in another window.
        if (SDL_GetKeyboardFocus() == window) {
            SDL_WarpMouseGlobal(screenX, screenY);
        }
    }

    void SetRelativeMouse(bool on) override {
        // PollEvents reads this flag when it handles a motion event, so events still queued are
        // reported in the new mode.
        relative = on;
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }

    std::string KeyLabel(int dik) const override {
        const SDL_Scancode scancode = SdlScancodeFromDik(dik);
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            return {};
        }
        // Goes through the current layout to get the label: on a French keyboard the key in the US
        // Q position is named A.
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(scancode));
        return name ? name : "";
    }

    void FeedPad(const InputEvent& e) override {
        // The pads exist only once CreateWindow has started SDL; input fed before that is ignored.
        if (pads) {
            pads->Feed(e);
        }
    }

  private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool started = false;
    bool relative = false;
    BackBufferDesc reported; // the drawable's size as last reported to the framework
    std::unique_ptr<SdlPads> pads;
};

} // namespace

// Touches nothing in SDL yet; that waits for CreateWindow.
std::unique_ptr<WindowBackend> MakeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

} // namespace platform
