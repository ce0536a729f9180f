// Walks an object toward a target point at a set speed, one step per behaviour pass. Owned by
// the object's behaviour block; the behaviours set its speed and target.
#pragma once

#include "platform/Math.h"

namespace objects {
class GameObject;
}

namespace behaviour {

class Mover {
  public:
    explicit Mover(objects::GameObject* owner) : owner(owner) {}

    // Within 0.1 of the target nothing moves; otherwise the owner steps speed x dt toward it,
    // unclamped, so a long step overshoots and later steps walk back.
    void Update(float dt);

    objects::GameObject* owner; // not owned; outlived by nothing that uses the mover
    float speed = 0;            // world units per second
    platform::Vec3 target;      // world point to walk to

    static constexpr float RestDistance = 0.1f;
};

} // namespace behaviour
