// A convex, planar polygon of a compiled level, corners in boundary order so it draws as a
// triangle fan from its first corner; and the read-only view of the level's world polygons
// that the ray and contact queries read.
#pragma once

#include "LevelVertex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace objects {

struct LevelPolygon {
    int textureIndex = 0;          // into the level's texture names; checked on loading
    std::array<float, 4> plane{};  // a, b, c (unit normal, out of the solid) and d
    std::uint32_t vertexCount = 0; // as read; equals vertices.size()
    std::vector<LevelVertex> vertices;
};

class LevelIndex;

// The world geometry in file order, with the spatial index built for exactly these polygons
// when there is one; the queries then visit only the polygons the index names and answer as a
// walk over all of them would. Without an index (a test's few polygons) they walk all of them.
// Neither the polygons nor the index are owned.
class LevelView {
  public:
    LevelView() = default;
    LevelView(const std::vector<LevelPolygon>& polygons) : polygons(polygons) {}
    LevelView(std::span<const LevelPolygon> polygons, const LevelIndex* index = nullptr)
        : polygons(polygons), index(index) {}

    auto begin() const { return polygons.begin(); }
    auto end() const { return polygons.end(); }
    std::size_t size() const { return polygons.size(); }
    bool empty() const { return polygons.empty(); }
    const LevelPolygon& operator[](std::size_t i) const { return polygons[i]; }

    std::span<const LevelPolygon> Polygons() const { return polygons; }
    // Null when the queries walk every polygon.
    const LevelIndex* Index() const { return index; }

  private:
    std::span<const LevelPolygon> polygons;
    const LevelIndex* index = nullptr;
};

} // namespace objects
