/*
 * Finds panels in a frame's draw records by the shape and colour of each draw, then looks back in
 * the list to see whether the screen was dimmed first.
 */
#include "PanelsDrawn.h"

#include "platform/ScreenVertex.h"

#include <cstring>
#include <optional>

namespace testing_support {

namespace {

// The box and colour of an untextured quad in screen pixels, if the draw is one.
struct Quad {
    render::PanelBox box;
    platform::Color colour;
};

std::optional<Quad> ScreenQuad(const platform::DrawRecord& d) {
    // The size check comes last but still guards the copy below, which reads four whole vertices.
    if (d.texture || d.stride != sizeof(platform::ScreenVertex) ||
        d.type != platform::PrimitiveType::TriangleFan || d.primitiveCount != 2 ||
        d.vertices.size() < 4 * sizeof(platform::ScreenVertex)) {
        return std::nullopt;
    }
    platform::ScreenVertex v[4];
    std::memcpy(v, d.vertices.data(), sizeof v);
    // Vertices 0 and 2 of the fan are opposite corners, which is enough for the box; the first
    // vertex's colour stands for the whole quad.
    return Quad{{v[0].x, v[0].y, v[2].x, v[2].y}, v[0].color};
}

} // namespace

std::vector<DrawnPanel> PanelsDrawn(const std::vector<platform::DrawRecord>& draws) {
    std::vector<DrawnPanel> panels;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const std::optional<Quad> quad = ScreenQuad(draws[i]);
        if (!quad || quad->colour != render::ScreenPanel::Fill) {
            continue;
        }
        // The edge lies between dimming and fill: for a fill at index 5, the edge is 4 and the
        // dimming 3. A fill at index 0 or 1 has no room for both.
        std::optional<Quad> dimming = i >= 2 ? ScreenQuad(draws[i - 2]) : std::nullopt;
        panels.push_back({quad->box, dimming && dimming->colour == render::ScreenPanel::Dimming});
    }
    return panels;
}

} // namespace testing_support
