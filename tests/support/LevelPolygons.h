// Level polygons built by hand for the query, contact and reticle tests.
#pragma once

#include "objects/LevelPolygon.h"

#include "platform/Math.h"

#include <vector>

namespace testing_support {

// A polygon from its corners in fan order and its stored plane: normal n and offset d
// (n·p + d = 0 on the plane); texture coordinates 0.
objects::LevelPolygon PolygonOf(const std::vector<platform::Vec3>& corners, platform::Vec3 normal, float d);

// The floor the contact tests stand on: 11 by 12 at height y, facing up. Its fan diagonal runs
// from (-5, -7) to (6, 5) in x, z, away from the corners of a unit box standing at the origin.
objects::LevelPolygon TestFloor(float y = 0);

// The six outward faces of the solid box lo..hi, as a compiled level holds a lone brush.
std::vector<objects::LevelPolygon> SolidBox(platform::Vec3 lo, platform::Vec3 hi);

// A closed room: the open space lo..hi inside floor, ceiling and four walls `wall` thick, every
// face of each slab kept (the few faces where slabs meet lie out of a player's reach).
std::vector<objects::LevelPolygon> ClosedRoom(platform::Vec3 lo, platform::Vec3 hi, float wall);

} // namespace testing_support
