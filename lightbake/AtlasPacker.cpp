#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace lightbake {

namespace {

// Packs into rows no wider than `side`; the height used, or more than maxSide when it overflows.
std::uint64_t Shelves(const std::vector<std::uint32_t>& widths, const std::vector<std::uint32_t>& heights,
                      const std::vector<std::size_t>& order, std::uint32_t side, AtlasPlacement& out) {
    std::uint32_t x = 0;
    std::uint64_t y = 0, rowHeight = 0;
    for (std::size_t i : order) {
        if (x + widths[i] > side) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        out.x[i] = x;
        out.y[i] = static_cast<std::uint32_t>(std::min<std::uint64_t>(y, UINT32_MAX));
        x += widths[i];
        rowHeight = std::max<std::uint64_t>(rowHeight, heights[i]);
    }
    return y + rowHeight;
}

} // namespace

AtlasPlacement PackAtlas(const std::vector<std::uint32_t>& widths, const std::vector<std::uint32_t>& heights,
                         std::uint32_t maxSide) {
    AtlasPlacement placement;
    const std::size_t count = widths.size();
    placement.x.resize(count);
    placement.y.resize(count);
    std::uint64_t area = 0;
    std::uint32_t widest = 1;
    for (std::size_t i = 0; i < count; ++i) {
        area += static_cast<std::uint64_t>(widths[i]) * heights[i];
        widest = std::max(widest, widths[i]);
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Tallest first, then widest: each row's height is set by its first rectangle. The index
    // breaks ties, so the same level always packs the same way.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return heights[a] != heights[b] ? heights[a] > heights[b] : widths[a] > widths[b];
    });
    // Start from a near-square side and widen until the height fits within the width (or, at
    // the largest side, within the largest side).
    const std::uint64_t squareSide =
        static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(area) * 1.1)));
    std::uint64_t side = std::max<std::uint64_t>(widest, squareSide);
    if (widest > maxSide) {
        side = maxSide + 1ull;
    }
    side = std::min<std::uint64_t>(side, maxSide);
    while (widest <= maxSide) {
        const std::uint64_t used =
            Shelves(widths, heights, order, static_cast<std::uint32_t>(side), placement);
        if (used <= side || (side == maxSide && used <= maxSide)) {
            placement.width = static_cast<std::uint32_t>(side);
            placement.height = static_cast<std::uint32_t>(std::max<std::uint64_t>(used, 1));
            return placement;
        }
        if (side == maxSide) {
            break;
        }
        side = std::min<std::uint64_t>(maxSide, side + side / 8 + 1);
    }
    throw std::runtime_error("the level's " + std::to_string(area) + " luxels do not fit in one atlas of " +
                             std::to_string(maxSide) + " x " + std::to_string(maxSide) +
                             "; raise _lightmap_scale");
}

} // namespace lightbake
