/*
 * Narrows down which boxes may hold a point by dividing space into cubic cells. Add numbers the
 * boxes in the order they come and files each number under the cells the box overlaps, or in one
 * common list when the box is too large or too far out. Candidates joins that list with the
 * point's cell, so the caller still has to test the boxes it gets.
 */
#include "BoxGrid.h"

#include <cmath>

namespace {

// Cell coordinates are kept within 21 bits each; levels are far smaller than that.
constexpr std::int64_t cellRange = std::int64_t{1} << 20;

} // namespace

std::int64_t BoxGrid::CellOf(double coordinate) const {
    // Rounds down, not toward zero: with a cell of 1, -0.5 falls in cell -1 and not in cell 0
    // beside 0.5.
    return static_cast<std::int64_t>(std::floor(coordinate / cell));
}

std::uint64_t BoxGrid::Key(std::int64_t x, std::int64_t y, std::int64_t z) {
    // The added range makes negative coordinates positive, so the three 21-bit fields cannot
    // overlap.
    return static_cast<std::uint64_t>(x + cellRange) << 42 | static_cast<std::uint64_t>(y + cellRange) << 21 |
           static_cast<std::uint64_t>(z + cellRange);
}

void BoxGrid::Add(const Vector3& minimum, const Vector3& maximum) {
    const std::size_t index = count++;
    const double lo[3] = {minimum.x, minimum.y, minimum.z};
    const double hi[3] = {maximum.x, maximum.y, maximum.z};
    double cellsTouched = 1.0;
    for (int a = 0; a < 3; ++a) {
        const double limit = static_cast<double>(cellRange - 1) * cell;
        // Written as a negation so that NaN also lands in the common list and does not reach the
        // integer conversion.
        if (!(std::fabs(lo[a]) < limit && std::fabs(hi[a]) < limit)) {
            everywhere.push_back(index);
            return;
        }
        cellsTouched *= static_cast<double>(CellOf(hi[a]) - CellOf(lo[a]) + 1);
    }
    if (cellsTouched > maxCellsPerBox) {
        everywhere.push_back(index);
        return;
    }
    for (std::int64_t x = CellOf(lo[0]); x <= CellOf(hi[0]); ++x) {
        for (std::int64_t y = CellOf(lo[1]); y <= CellOf(hi[1]); ++y) {
            for (std::int64_t z = CellOf(lo[2]); z <= CellOf(hi[2]); ++z) {
                cells[Key(x, y, z)].push_back(index);
            }
        }
    }
}

void BoxGrid::Candidates(const Vector3& point, std::vector<std::size_t>& found) const {
    // Assigning replaces whatever the caller's vector held before.
    found = everywhere;
    const double limit = static_cast<double>(cellRange - 1) * cell;
    if (!(std::fabs(point.x) < limit && std::fabs(point.y) < limit && std::fabs(point.z) < limit)) {
        // Outside the grid only the boxes kept aside can reach.
        return;
    }
    auto entry = cells.find(Key(CellOf(point.x), CellOf(point.y), CellOf(point.z)));
    if (entry != cells.end()) {
        found.insert(found.end(), entry->second.begin(), entry->second.end());
    }
}
