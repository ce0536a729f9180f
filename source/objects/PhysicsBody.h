// The physical side of every object: its mesh-space bounds, mass and inertia, the two rigid
// states bombs are simulated in, and the player's gravity frame and point-mass motion.
#pragma once

#include "BoundingBox.h"
#include "RigidState.h"

#include "platform/Math.h"

#include <array>

namespace objects {

class PhysicsBody {
  public:
    // Mass 10, restitution 0.3, a unit-cube inertia, identity orientation in the first state,
    // up (0, 1, 0), forward (0, 0, 1), right (1, 0, 0); every other field zero. The bounds
    // stay zero until the object measures its mesh.
    PhysicsBody();

    BoundingBox box;             // mesh space
    platform::Vec3 sphereCenter; // mesh space; sphere tests centre on the object's position
    float radius = 0;
    float mass = 10.0f;
    float inverseMass = 0.1f; // not kept in step with mass
    platform::Matrix inertia;
    platform::Matrix inverseInertia;
    float restitution = 0.3f;
    std::array<RigidState, 2> states{};
    platform::Vec3 up{0, 1, 0}; // gravity pulls along -up
    platform::Vec3 previousUp{0, 1, 0};
    platform::Vec3 previousForward{0, 0, 1};
    float upBlend = 0; // 0..1 from previousUp to up
    platform::Vec3 forward{0, 0, 1};
    platform::Vec3 right{1, 0, 0};
    bool onGround = false;
    platform::Vec3 force;
    platform::Vec3 velocity;
    platform::Vec3 acceleration;
};

} // namespace objects
