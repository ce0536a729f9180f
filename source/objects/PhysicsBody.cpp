/*
 * Fills the inertia diagonal before inverting it, and gives only the first state an identity
 * orientation.
 */
#include "PhysicsBody.h"

namespace objects {

PhysicsBody::PhysicsBody() {
    const float diagonal = 0.8333333f;
    inertia.m[0][0] = inertia.m[1][1] = inertia.m[2][2] = diagonal;
    inertia.m[3][3] = 1.0f;
    platform::MatrixInverse(inertia, inverseInertia);
    states[0].orientation = platform::Matrix::Identity();
}

} // namespace objects
