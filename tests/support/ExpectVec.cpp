/*
 * Uses non-fatal checks, so one call can report all three components and the calling test carries
 * on afterwards.
 */
#include "ExpectVec.h"

#include <gtest/gtest.h>

namespace testing_support {

void ExpectVec(const platform::Vec3& got, const platform::Vec3& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << " (x)";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << " (y)";
    EXPECT_NEAR(got.z, want.z, tolerance) << what << " (z)";
}

} // namespace testing_support
