// Where the menus' dialogs stand in a window of any size. Each dialog is laid out in design
// pixels, the pixels of a 1024 x 768 window; that frame is scaled by the smaller of the window's
// ratios to it and centred in the window, exactly as the 4:3 title picture is, so a dialog keeps
// its look and its place on the picture at every size. A dialog of its own height stands centred
// in the frame; the main menu keeps its place on the picture's lower part.
#pragma once

#include "platform/Device.h"

#include <algorithm>
#include <cmath>

namespace shell {

class DialogFrame {
  public:
    static constexpr int DesignWidth = 1024, DesignHeight = 768;

    explicit DialogFrame(const platform::BackBufferDesc& screen)
        : scale(screen.width > 0 && screen.height > 0
                    ? std::min(static_cast<float>(screen.width) / DesignWidth,
                               static_cast<float>(screen.height) / DesignHeight)
                    : 1.0f),
          left((static_cast<float>(screen.width) - DesignWidth * scale) / 2),
          top((static_cast<float>(screen.height) - DesignHeight * scale) / 2) {}

    float Scale() const { return scale; }
    // From now on design y 0 is the top of a dialog `height` design pixels tall, centred in the
    // frame (in whole design pixels, as the dialogs are laid out at 1024 x 768).
    void CentreDialog(int height) { dialogTop = (DesignHeight - height) / 2; }
    // From now on design y is counted from the frame's top.
    void AnchorToFrame() { dialogTop = 0; }

    // Window pixels of a design position or length.
    int X(int designX) const { return static_cast<int>(std::lround(left + designX * scale)); }
    int Y(int designY) const { return static_cast<int>(std::lround(top + (dialogTop + designY) * scale)); }
    int Length(int design) const { return std::max(1, static_cast<int>(std::lround(design * scale))); }

  private:
    float scale;
    float left, top; // the frame's corner in window pixels
    int dialogTop = 0;
};

} // namespace shell
