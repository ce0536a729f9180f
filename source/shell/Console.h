// The drop-down developer console: four history lines and an input line in a half-transparent
// panel that slides in from the top. Typed on with virtual-key codes; runs "QUIT", "MENU",
// "GN", "GA", "FPS" and "POS" (exact, case-sensitive).
#pragma once

#include "platform/Device.h"
#include "platform/Font.h"

#include <array>
#include <memory>
#include <string>

namespace shell {

class Console {
  public:
    static constexpr float ClosedSlide = -100.0f;

    void Toggle() { open = !open; }
    bool IsOpen() const { return open; }
    // Key-down events; ignored while closed.
    void Key(int vk);

    platform::Result Create(platform::Device& device);
    void Reset();
    void Lost();
    void Destroy();
    // Moves the panel a tenth of the way to its target and draws it.
    void Render(platform::Device& device);

    const std::array<std::string, 5>& Lines() const { return lines; }
    float Slide() const { return slide; }

  private:
    void Execute();

    std::array<std::string, 5> lines;
    float slide = ClosedSlide;
    bool open = false;
    std::unique_ptr<platform::VertexBuffer> panel;
    std::unique_ptr<platform::Font> font;
};

} // namespace shell
