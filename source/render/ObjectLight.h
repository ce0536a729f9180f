// The baked light an object stands in: the light of the floor under it, found by a ray straight
// down to the nearest world polygon that faces it, read from that polygon's luxels. So a turret in
// a dark corner is drawn dark and one under a lamp bright. Depends on the level and its light.
#pragma once

#include "platform/Math.h"

namespace datamod {
class Level;
}

namespace render {

// How far below an object its floor is looked for, in world units.
constexpr float FloorSearchDepth = 64.0f;

// The light under `position` in a level with baked light (0.5 shows a surface as it is). Where no
// polygon facing up lies within FloorSearchDepth below (an object over a pit, or outside the
// level), the mean light of the level's atlas. A level without baked light gives 0.5.
platform::Vec3 LightUnder(const datamod::Level& level, const platform::Vec3& position);

} // namespace render
