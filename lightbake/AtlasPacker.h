// Places the faces' luxel rectangles in one atlas: rows of rectangles sorted by height ("shelf"
// packing), which wastes little for the many small, similar faces of brush levels.
#pragma once

#include <cstdint>
#include <vector>

namespace lightbake {

struct AtlasPlacement {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> x, y; // per rectangle, in the order given
};

// Throws std::runtime_error when the rectangles cannot fit in an atlas of maxSide x maxSide.
AtlasPlacement PackAtlas(const std::vector<std::uint32_t>& widths, const std::vector<std::uint32_t>& heights,
                         std::uint32_t maxSide);

} // namespace lightbake
