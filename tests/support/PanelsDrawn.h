// Reads back the panels of the menus' look that a frame drew on the null device: the box of
// each panel's fill quad, and whether the screen was dimmed before it.
#pragma once

#include "platform/NullDevice.h"
#include "render/ScreenPanel.h"

#include <vector>

namespace testing_support {

struct DrawnPanel {
    render::PanelBox box;
    bool dimmedBehind = false; // a quad of the dimming colour came just before its edge
};

// The panels in draw order.
std::vector<DrawnPanel> PanelsDrawn(const std::vector<platform::DrawRecord>& draws);

} // namespace testing_support
