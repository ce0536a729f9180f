/*
 * Reads the three bits of each corner number as signs on the half sizes: corner 5 is (+x, +y, -z).
 */
#include "BoxCorners.h"

namespace testing_support {

std::array<platform::Vec3, 8> BoxCorners(platform::Vec3 half) {
    std::array<platform::Vec3, 8> corners;
    for (int k = 0; k < 8; ++k) {
        corners[k] = {(k & 4) ? half.x : -half.x, (k & 1) ? half.y : -half.y, (k & 2) ? half.z : -half.z};
    }
    return corners;
}

} // namespace testing_support
