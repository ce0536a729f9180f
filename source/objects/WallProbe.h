// The enemies' level rays: where a ray meets a wall, pulled back off it by an object's size,
// and four such rays side by side that stand for the object's width. A ray that meets no
// polygon reports no hit, which callers treat as a wall infinitely far away.
#pragma once

#include "LevelPolygon.h"

#include "platform/Math.h"

namespace objects {

class GameObject;

struct WallHit {
    platform::Vec3 point;
    bool hit = false; // false: the level is open that way, and point means nothing
};

// BeamEndPoint's point for the ray, moved further off the wall it met by the object's extent
// (bounding-sphere radius times scale, per axis) along the wall's plane normal turned to the
// ray's side. Walls are met from either side.
WallHit RayToWall(LevelView level, const platform::Vec3& origin, const platform::Vec3& direction,
                  const GameObject& object);

// RayToWall for the object along the direction from four origins offset by its extent to either
// side and above and below the ray: the hit nearest to origin, the earlier probe on a tie (+side,
// -side, +up, -up). The side is horizontal, square to the direction; a vertical direction takes
// the world x axis as its side. A zero direction meets nothing.
WallHit WallProbe(LevelView level, const platform::Vec3& origin, const platform::Vec3& direction,
                  const GameObject& object);

} // namespace objects
