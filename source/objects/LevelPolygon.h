// A convex, planar polygon of a compiled level, corners in boundary order so it draws as a
// triangle fan from its first corner; and the read-only view of the level's world polygons
// that the ray and contact queries walk.
#pragma once

#include "LevelVertex.h"

#include <array>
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

// The world geometry in file order; queries walk all of it. Tests pass a few polygons.
using LevelView = std::span<const LevelPolygon>;

} // namespace objects
