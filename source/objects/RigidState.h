// One simulation state of a rigid body. The body keeps two: the current one and the one the
// next step is built in.
#pragma once

#include "BoundingBox.h"

#include "platform/Math.h"

namespace objects {

class RigidState {
  public:
    platform::Vec3 position;
    platform::Matrix orientation; // rows 0..2 are the body's axes in world space
    platform::Vec3 force;
    platform::Vec3 torque;
    platform::Vec3 velocity;
    platform::Vec3 angularVelocity;
    platform::Vec3 angularMomentum;
    BoundingBox worldBox;
    platform::Vec3 sphereCenter;
    float radius = 0;
    platform::Matrix inverseWorldInertia;
};

} // namespace objects
