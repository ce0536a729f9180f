// The drop-down developer console: four history lines and an input line with a prompt and a
// blinking caret, on a panel of the menus' look that spans the screen and slides in from the
// top. Typed on with virtual-key codes; runs "QUIT", "MENU", "GN", "GA", "FPS" and "POS"
// (exact, case-sensitive).
#pragma once

#include "platform/DevicePart.h"
#include "platform/Font.h"
#include "render/ScreenPanel.h"

#include <array>
#include <memory>
#include <string>

namespace shell {

class Console : public platform::DevicePart {
  public:
    static constexpr float ClosedSlide = -100.0f;
    static constexpr const char* Prompt = "> ";
    static constexpr const char* Caret = "_";
    static constexpr int FontHeight = 32;
    // The panel's sides keep this far from the screen's; its text this far from its edges.
    static constexpr int SideInset = 16;
    static constexpr int Padding = 10;

    void Toggle() { open = !open; }
    bool IsOpen() const { return open; }
    // Key-down events; ignored while closed.
    void Key(int vk);

    platform::Result Create(platform::Device& device) override;
    void Reset(platform::Device& device, const platform::BackBufferDesc& desc) override;
    void Lost() override;
    void Destroy() override;
    // Moves the panel a tenth of the way to its target and draws it, unless it is out of sight.
    // The caret shows in the first half of every second of `time`.
    void Render(platform::Device& device, double time, float elapsed) override;

    // The input line is the last, without the prompt.
    const std::array<std::string, 5>& Lines() const { return lines; }
    float Slide() const { return slide; }
    // Null before Create; a missing face falls back to another.
    platform::Font* GetFont() const { return font.get(); }

  private:
    void Execute();

    std::array<std::string, 5> lines; // four history lines, then the line being typed
    // How far the panel is out, in hundredths of its height above the screen's top: 0 open,
    // ClosedSlide closed; eases towards the one or the other.
    float slide = ClosedSlide;
    bool open = false;
    render::ScreenPanel panel;
    std::unique_ptr<platform::Font> font;
};

} // namespace shell
