#include "ObjectLight.h"

#include "DataMod/Level.h"
#include "objects/LevelIndex.h"

#include <cstdint>
#include <limits>

namespace render {

namespace {

constexpr std::uint32_t NoPolygon = std::numeric_limits<std::uint32_t>::max();
// How far outside an edge (as a cross product's length, world units squared) a point still
// counts as on the polygon.
constexpr float EdgeTolerance = 1e-4f;

} // namespace

platform::Vec3 LightUnder(const datamod::Level& level, const platform::Vec3& position) {
    const datamod::LevelLight* light = level.Light();
    if (!light) {
        return {0.5f, 0.5f, 0.5f};
    }
    const objects::LevelView polygons = level.WorldPolygons();
    if (!platform::Finite(position)) {
        return light->MeanLight();
    }
    const platform::Vec3 down{0, -1, 0};
    float nearest = FloorSearchDepth;
    std::uint32_t floor = NoPolygon;
    auto consider = [&](std::uint32_t i) {
        const objects::LevelPolygon& polygon = polygons[i];
        // Only a surface the ray meets from its front: a floor, not the underside of a ledge.
        const platform::Vec3 normal{polygon.plane[0], polygon.plane[1], polygon.plane[2]};
        const float facing = platform::Dot(normal, down);
        if (!(facing < 0) || polygon.vertices.size() < 3) {
            return;
        }
        const float t = -(platform::Dot(normal, position) + polygon.plane[3]) / facing;
        if (!(t >= 0 && t <= nearest) || (t == nearest && i > floor)) {
            return;
        }
        // Inside or on the edge: an object over the seam of two polygons, or over the diagonal
        // of a square one, still has a floor.
        const platform::Vec3 p = position + down * t;
        bool below = false, above = false;
        for (std::size_t k = 0; k < polygon.vertices.size(); ++k) {
            const objects::LevelVertex& a = polygon.vertices[k];
            const objects::LevelVertex& b = polygon.vertices[(k + 1) % polygon.vertices.size()];
            const platform::Vec3 edge{b.x - a.x, b.y - a.y, b.z - a.z};
            const float side =
                platform::Dot(platform::Cross(edge, p - platform::Vec3{a.x, a.y, a.z}), normal);
            below |= side < -EdgeTolerance;
            above |= side > EdgeTolerance;
        }
        if (!(below && above)) {
            nearest = t;
            floor = i;
        }
    };
    if (const objects::LevelIndex* index = polygons.Index()) {
        index->AlongRay(position, down, nearest, consider);
    } else {
        for (std::uint32_t i = 0; i < polygons.size(); ++i) {
            consider(i);
        }
    }
    if (floor == NoPolygon) {
        return light->MeanLight();
    }
    return light->LightAt(floor, position + down * nearest);
}

} // namespace render
