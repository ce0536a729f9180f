// Private to the platform: what the framework needs of a windowing system. One
// implementation on SDL2 + OpenGL, one without any window.
#pragma once

#include "platform/Device.h"
#include "platform/InputEvent.h"
#include "platform/Rect.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Options;

class WindowBackend {
  public:
    virtual ~WindowBackend() = default;
    virtual bool CreateWindow(const std::string& title, int width, int height, bool fullscreen) = 0;
    virtual std::unique_ptr<Device> CreateDevice() = 0;
    // Input since the last call. A window resize is reported through `resized`.
    virtual void PollEvents(std::vector<InputEvent>& out, bool& resized) = 0;
    virtual void Swap() = 0;
    virtual bool SetFullScreen(bool on) = 0;
    // Asks for a new window size; a later PollEvents reports the resize once it happened.
    virtual bool ResizeWindow(int width, int height) = 0;
    virtual BackBufferDesc DrawableSize() const = 0;
    virtual Rect ClientRect() const = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual void WarpCursor(int screenX, int screenY) = 0;
    virtual void SetRelativeMouse(bool on) = 0;
    // A pad event of an input script: it comes back from a later PollEvents as the pad's own,
    // marked fromScript (on SDL through a virtual joystick, so SDL's own game controller layer
    // carries it).
    virtual void FeedPad(const InputEvent& e) = 0;
    // What the keyboard's layout calls the key at a scan code's position ("Z" for W's on a French
    // keyboard); empty where the backend does not know.
    virtual std::string KeyLabel(int) const { return {}; }
};

std::unique_ptr<WindowBackend> MakeSdlBackend();
// `keepDrawRecords` and the screen's size: see Options.
std::unique_ptr<WindowBackend> MakeHeadlessBackend(const Options& options);

} // namespace platform
