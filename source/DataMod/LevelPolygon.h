// A convex, planar polygon of a compiled level, corners in boundary order so it draws as a
// triangle fan from its first corner.
#pragma once

#include "LevelVertex.h"

#include <array>
#include <cstdint>
#include <vector>

namespace datamod {

struct LevelPolygon {
    int textureIndex = 0;          // into the level's texture names; checked on loading
    std::array<float, 4> plane{};  // a, b, c (unit normal, out of the solid) and d
    std::uint32_t vertexCount = 0; // as read; equals vertices.size()
    std::vector<LevelVertex> vertices;
};

} // namespace datamod
