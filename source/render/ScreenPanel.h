// The menus' panel look, shared by every screen that lays something over a picture: a dark
// translucent panel with a thin light edge, over the picture behind it dimmed or not (the title
// behind the setup, credits and options dialogs, play behind the pause menu, the level behind
// its tally, whatever is behind the console). Depends on the platform's device only.
#pragma once

#include "platform/Color.h"
#include "platform/Device.h"
#include "platform/Gui.h"

#include <memory>

namespace render {

// A rectangle in back-buffer pixels; right and bottom are outside it.
struct PanelBox {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const PanelBox&) const = default;
};

class ScreenPanel {
  public:
    static constexpr platform::Color Dimming = platform::MakeArgb(150, 0, 0, 0);
    static constexpr platform::Color Edge = platform::MakeArgb(200, 90, 170, 230);
    static constexpr platform::Color Fill = platform::MakeArgb(200, 12, 18, 48);
    static constexpr float EdgeWidth = 2;      // outside the box
    static constexpr float DialogMarginX = 40; // between a dialog's controls and its panel's sides
    static constexpr float DialogMarginY = 26;
    static constexpr float ScreenInset = 4; // a panel's edge stays this far inside the back buffer

    // The box round every control of the dialog with the dialog margins, as wide on either
    // side of the back buffer's middle and kept within it; an empty box for a dialog without
    // controls.
    static PanelBox Around(const platform::Dialog& dialog, const platform::BackBufferDesc& screen);

    platform::Result Create(platform::Device& device);
    void Destroy();
    // Draws the panel over the whole back buffer dimmed first when `dimBehind`. At most once a
    // frame: its corners go into one buffer, which a draw may still read after the call returns.
    // The device's blend, depth and cull states, stage-0 texture and vertex format are as
    // before afterwards. Nothing before Create.
    void Draw(platform::Device& device, const PanelBox& box, bool dimBehind);

  private:
    // The dimming's quad, the edge's ring as a strip of two corners a side and one to close it,
    // and the panel's quad.
    static constexpr int MaxVertices = 4 + 10 + 4;

    std::unique_ptr<platform::VertexBuffer> buffer;
};

} // namespace render
