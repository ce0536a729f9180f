// Finds the boxes that may hold a point without testing every box of a large level: each box is
// filed under the cells of a uniform grid that it touches. Boxes touching too many cells, or not
// finite, are kept aside and returned for every point.
#pragma once

#include "Vector3.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class BoxGrid {
  public:
    // `cell` is the edge of a grid cell, in world units.
    explicit BoxGrid(double cell) : cell(cell) {}

    // Files the box between the two corners under the next index (0 for the first box added).
    void Add(const Vector3& minimum, const Vector3& maximum);

    // Replaces `found` by the indices of the boxes that may hold `point`: every box that does is
    // among them, in no particular order.
    void Candidates(const Vector3& point, std::vector<std::size_t>& found) const;

  private:
    static constexpr double maxCellsPerBox = 512;

    std::int64_t CellOf(double coordinate) const;
    static std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z);

    double cell;
    std::size_t count = 0;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
    std::vector<std::size_t> everywhere;
};
