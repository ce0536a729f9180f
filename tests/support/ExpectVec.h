// A vector checked against the one expected, component by component within a tolerance: the tests
// of positions, velocities and normals share it instead of each keeping a copy.
#pragma once

#include "platform/Math.h"

namespace testing_support {

// Adds a failure for each component of `got` farther than `tolerance` from `want`'s; the failure
// names the component and `what`.
void ExpectVec(const platform::Vec3& got, const platform::Vec3& want, float tolerance = 1e-5f,
               const char* what = "");

} // namespace testing_support
