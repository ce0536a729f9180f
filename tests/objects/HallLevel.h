// A generated level for the spatial index's equivalence test and the play-frame benchmark: a
// hall of 2,000 unit-sized quads (floor, ceiling, walls and pillars), in a fixed order.
#pragma once

#include "objects/LevelPolygon.h"

#include "platform/Math.h"

#include <vector>

namespace testing_support {

// A quad with the given corners in boundary order and the plane of the unit normal through a.
objects::LevelPolygon Quad(platform::Vec3 a, platform::Vec3 b, platform::Vec3 c, platform::Vec3 d,
                           platform::Vec3 normal);

// A 20 x 20 floor and ceiling of unit tiles about the origin (y 0 and 6, floor and ceiling tiles
// alternating), 200 wall panels round its sides, and 1,000 faces of 250 thin pillars.
std::vector<objects::LevelPolygon> HallLevel();

} // namespace testing_support
