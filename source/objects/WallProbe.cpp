/*
 * Finds where an object moving along a ray would be stopped by the level. WallProbe sends four
 * offset rays through RayToWall, which traces each one and backs its end point off the wall. The
 * nearest of those points to the unshifted origin wins.
 */
#include "WallProbe.h"

#include "Collision.h"
#include "GameObject.h"

#include <limits>

namespace objects {

using platform::Vec3;

namespace {

Vec3 Extent(const GameObject& object) {
    const float r = object.body.radius;
    return {r * object.scale.x, r * object.scale.y, r * object.scale.z};
}

Vec3 PerAxis(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

} // namespace

WallHit RayToWall(LevelView level, const Vec3& origin, const Vec3& direction, const GameObject& object) {
    const BeamTrace trace = TraceBeam(level, direction, origin);
    if (!trace.hit) {
        return {};
    }
    // With an extent of 0.5 and a facing of (0, 0, -1), an end at z = 10 becomes z = 9.5.
    return {trace.end + PerAxis(Extent(object), trace.facing), true};
}

WallHit WallProbe(LevelView level, const Vec3& origin, const Vec3& direction, const GameObject& object) {
    const Vec3 dir = platform::Normalize(direction);
    if (platform::LengthSq(dir) == 0) {
        return {};
    }
    const Vec3 ext = Extent(object);
    Vec3 side = platform::Normalize({dir.z, 0, -dir.x});
    if (platform::LengthSq(side) == 0) {
        side = {1, 0, 0};
    }
    const Vec3 sideOffset = PerAxis(ext, side);
    // For direction (0, 0, 1) and extent (1, 2, 1), the side offset is (1, 0, 0) and this one is
    // (0, 2, 0).
    const Vec3 upOffset = PerAxis(ext, platform::Normalize(platform::Cross(dir, sideOffset)));
    WallHit nearest;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const Vec3& start :
         {origin + sideOffset, origin - sideOffset, origin + upOffset, origin - upOffset}) {
        const WallHit h = RayToWall(level, start, dir, object);
        if (!h.hit) {
            continue;
        }
        const float distance = platform::Length(h.point - origin);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = h;
        }
    }
    return nearest;
}

} // namespace objects
