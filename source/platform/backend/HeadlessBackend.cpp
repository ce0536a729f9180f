// No window at all: a null device of the requested size, no input but scripted input.
#include "WindowBackend.h"
#include "platform/NullDevice.h"
#include "platform/Options.h"

namespace platform {

namespace {

class HeadlessBackend : public WindowBackend {
  public:
    explicit HeadlessBackend(const Options& o)
        : windowSize{o.width, o.height}, screen{o.screenWidth, o.screenHeight},
          keepDrawRecords(o.keepDrawRecords) {
        if (screen.width <= 0 || screen.height <= 0) {
            screen = {};
        }
    }
    bool CreateWindow(const std::string&, int, int, bool fullscreenAtStart) override {
        fullscreen = fullscreenAtStart;
        return true;
    }
    std::unique_ptr<Device> CreateDevice() override {
        auto device = std::make_unique<NullDevice>(DrawableSize());
        device->SetKeepDraws(keepDrawRecords);
        return device;
    }
    void PollEvents(std::vector<InputEvent>& out, bool& resized) override {
        resized = resizePending;
        resizePending = false;
        out.insert(out.end(), padEvents.begin(), padEvents.end());
        padEvents.clear();
    }
    void Swap() override {}
    // Full screen covers the screen; without one it keeps the window's size. The device events
    // happen either way.
    bool SetFullScreen(bool on) override {
        fullscreen = on;
        return true;
    }
    // The new size takes effect at once and is reported at the next poll, like a window system's;
    // a full-screen window keeps the screen's size and takes this one when it leaves full screen.
    bool ResizeWindow(int width, int height) override {
        windowSize = {width, height};
        resizePending = true;
        return true;
    }
    BackBufferDesc DrawableSize() const override {
        return fullscreen && screen.width > 0 ? screen : windowSize;
    }
    Rect ClientRect() const override {
        const BackBufferDesc size = DrawableSize();
        return {0, 0, size.width, size.height};
    }
    void ShowCursor(bool) override {}
    void WarpCursor(int, int) override {}
    void SetRelativeMouse(bool) override {}
    // Without SDL the script's pad is the pad: its events come back as they are.
    void FeedPad(const InputEvent& e) override {
        padEvents.push_back(e);
        padEvents.back().fromScript = true;
    }

  private:
    std::vector<InputEvent> padEvents;
    BackBufferDesc windowSize;
    BackBufferDesc screen;
    bool fullscreen = false;
    bool resizePending = false;
    bool keepDrawRecords;
};

} // namespace

std::unique_ptr<WindowBackend> MakeHeadlessBackend(const Options& options) {
    return std::make_unique<HeadlessBackend>(options);
}

} // namespace platform
