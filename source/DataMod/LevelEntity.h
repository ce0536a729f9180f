// One entity of a compiled level: its class name, its key/value pairs in file order and its
// polygons. Only the first entity's polygons (the world's) are drawn and collided with.
#pragma once

#include "objects/LevelPolygon.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datamod {

struct LevelEntity {
    std::string className;
    std::uint32_t propertyCount = 0; // as read; equals keys.size()
    std::uint32_t polygonCount = 0;  // as read; equals polygons.size()
    std::vector<objects::LevelPolygon> polygons;
    std::vector<std::string> keys;
    std::vector<std::string> values; // values[i] belongs to keys[i]
};

} // namespace datamod
