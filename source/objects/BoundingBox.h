// An object's box: in its own mesh space on the body, in world space inside a rigid state.
// Corner k takes x from `max` when bit 2 of k is set, y when bit 0 is set, z when bit 1 is
// set, so corners k and k ^ 1, k ^ 2, k ^ 4 share an edge along y, z and x; the contact and
// rigid-body code walk the edges by that numbering.
#pragma once

#include "platform/Math.h"

#include <array>

namespace objects {

class BoundingBox {
  public:
    platform::Vec3 min;
    platform::Vec3 max;
    std::array<platform::Vec3, 3> axes{}; // unit edge directions; zero along a flat extent
    platform::Vec3 halfExtents;           // half the extent along each axis
    std::array<platform::Vec3, 8> corners{};
};

} // namespace objects
