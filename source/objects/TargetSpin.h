// The turning of the target turrets: seven ways to spin, picked at random per target.
#pragma once

#include "platform/Math.h"

namespace objects {

constexpr int TargetSpinModes = 7;

// Rotation of spin mode 0..6 at an angle in radians: about x, y, z, then x·y, x·z, y·z and
// x·y·z (applied in that order). Any other mode gives identity.
platform::Matrix TargetSpin(int spinMode, float angle);

} // namespace objects
