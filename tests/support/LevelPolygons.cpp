/*
 * Builds level geometry in three layers: a polygon from its corners and plane, a box from six
 * polygons, a room from six boxes. The lowest layer stores the plane as it is given and does not
 * compare it with the corners, so the layers above must pass an offset that fits.
 */
#include "LevelPolygons.h"

#include <utility>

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
    // On the plane y = 2 the offset is -2, as 1 * 2 - 2 = 0. Subtracting from 0.0f gives plain
    // zero at height 0, where negating y would give -0.
    return PolygonOf({{-5, y, -7}, {-5, y, 5}, {6, y, 5}, {6, y, -7}}, {0, 1, 0}, 0.0f - y);
}

std::vector<objects::LevelPolygon> SolidBox(platform::Vec3 lo, platform::Vec3 hi) {
    using platform::Vec3;
    auto face = [](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        // Any corner of the face gives the same offset: a face at x = -1 with normal (-1, 0, 0)
        // gets d = -1.
        return PolygonOf({a, b, c, d}, n, -platform::Dot(n, a));
    };
    // In each face the cross product of the first two edges points along its outward normal; keep
    // that order when changing corners.
    return {
        face({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}),
        face({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {-1, 0, 0}),
        face({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {0, 1, 0}),
        face({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {0, -1, 0}),
        face({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 1}),
        face({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}),
    };
}

std::vector<objects::LevelPolygon> ClosedRoom(platform::Vec3 lo, platform::Vec3 hi, float wall) {
    using platform::Vec3;
    const float w = wall;
    // Floor and ceiling cover the whole outer footprint, west and east run the outer depth between
    // them, and south and north fill what is left, so the slabs touch without overlapping.
    const std::vector<std::pair<Vec3, Vec3>> slabs{
        {{lo.x - w, lo.y - w, lo.z - w}, {hi.x + w, lo.y, hi.z + w}}, // floor
        {{lo.x - w, hi.y, lo.z - w}, {hi.x + w, hi.y + w, hi.z + w}}, // ceiling
        {{lo.x - w, lo.y, lo.z - w}, {lo.x, hi.y, hi.z + w}},         // west
        {{hi.x, lo.y, lo.z - w}, {hi.x + w, hi.y, hi.z + w}},         // east
        {{lo.x, lo.y, lo.z - w}, {hi.x, hi.y, lo.z}},                 // south
        {{lo.x, lo.y, hi.z}, {hi.x, hi.y, hi.z + w}},                 // north
    };
    std::vector<objects::LevelPolygon> polygons;
    for (const auto& [a, b] : slabs) {
        for (objects::LevelPolygon& p : SolidBox(a, b)) {
            polygons.push_back(std::move(p));
        }
    }
    return polygons;
}

} // namespace testing_support
