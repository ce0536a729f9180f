// The drop-down developer console: four history lines and an input line in a half-transparent
// panel that slides in from the top. Typed on with virtual-key codes; runs "QUIT", "MENU",
// "GN", "GA", "FPS" and "POS" (exact, case-sensitive).
#pragma once

#include "platform/DevicePart.h"
#include "platform/Font.h"

#include <array>
#include <memory>
#include <string>

namespace shell {

class Console : public platform::DevicePart {
  public:
    static constexpr float ClosedSlide = -100.0f;

    void Toggle() { open = !open; }
    bool IsOpen() const { return open; }
    // Key-down events; ignored while closed.
    void Key(int vk);

    platform::Result Create(platform::Device& device) override;
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override;
    void Destroy() override;
    // Moves the panel a tenth of the way to its target and draws it.
    void Render(platform::Device& device, double time, float elapsed) override;

    const std::array<std::string, 5>& Lines() const { return lines; }
    float Slide() const { return slide; }

  private:
    void Execute();

    std::array<std::string, 5> lines; // four history lines, then the line being typed
    float slide = ClosedSlide;        // top of the panel in pixels; eases towards 0 or ClosedSlide
    bool open = false;
    std::unique_ptr<platform::VertexBuffer> panel;
    std::unique_ptr<platform::Font> font;
};

} // namespace shell
