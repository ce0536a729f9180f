// No window at all: a null device of the requested size, no input but scripted input.
#include "WindowBackend.h"
#include "platform/NullDevice.h"

namespace platform {

namespace {

class HeadlessBackend : public WindowBackend {
  public:
    HeadlessBackend(int w, int h, bool keepDrawRecords) : size{w, h}, keepDrawRecords(keepDrawRecords) {}
    bool CreateWindow(const std::string&, int, int, bool) override { return true; }
    std::unique_ptr<Device> CreateDevice() override {
        auto device = std::make_unique<NullDevice>(size);
        device->SetKeepDraws(keepDrawRecords);
        return device;
    }
    void PollEvents(std::vector<InputEvent>&, bool& resized) override {
        resized = resizePending;
        resizePending = false;
    }
    void Swap() override {}
    bool SetFullScreen(bool on) override {
        // Without a screen, full screen keeps the size; the device events still happen.
        fullscreen = on;
        return true;
    }
    // The new size takes effect at once and is reported at the next poll, like a window system's.
    bool ResizeWindow(int width, int height) override {
        size = {width, height};
        resizePending = true;
        return true;
    }
    BackBufferDesc DrawableSize() const override { return size; }
    Rect ClientRect() const override { return {0, 0, size.width, size.height}; }
    void ShowCursor(bool) override {}
    void WarpCursor(int, int) override {}
    void SetRelativeMouse(bool) override {}

  private:
    BackBufferDesc size;
    bool fullscreen = false;
    bool resizePending = false;
    bool keepDrawRecords;
};

} // namespace

std::unique_ptr<WindowBackend> MakeHeadlessBackend(int width, int height, bool keepDrawRecords) {
    return std::make_unique<HeadlessBackend>(width, height, keepDrawRecords);
}

} // namespace platform
