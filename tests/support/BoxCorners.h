// The corners of a box built by hand for the contact and physics tests, numbered as the game
// numbers a box's corners (objects/BoundingBox.h), so that the tests need not spell that out.
#pragma once

#include "platform/Math.h"

#include <array>

namespace testing_support {

// The eight corners of the box of half sizes `half` about the origin: corner k takes x from the
// positive side when bit 2 of k is set, y when bit 0 is, z when bit 1 is.
std::array<platform::Vec3, 8> BoxCorners(platform::Vec3 half);

} // namespace testing_support
