#include "LevelPolygons.h"

namespace testing_support {

objects::LevelPolygon PolygonOf(const std::vector<platform::Vec3>& corners, platform::Vec3 normal, float d) {
    objects::LevelPolygon p;
    p.plane = {normal.x, normal.y, normal.z, d};
    for (const platform::Vec3& c : corners) {
        p.vertices.push_back({c.x, c.y, c.z, 0, 0});
    }
    p.vertexCount = static_cast<std::uint32_t>(p.vertices.size());
    return p;
}

objects::LevelPolygon TestFloor(float y) {
    return PolygonOf({{-5, y, -7}, {-5, y, 5}, {6, y, 5}, {6, y, -7}}, {0, 1, 0}, 0.0f - y);
}

} // namespace testing_support
