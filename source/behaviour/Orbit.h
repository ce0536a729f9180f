// The blue orbiters' machine: the orbiter steps around a circle of radius 0.5 about its
// group's centre, in the plane of its ring, pausing 0.2 s at each point while its angle grows,
// and fires its laser at a player closer than 10 and in sight, at most once a second of
// framework time.
#pragma once

#include "StateMachine.h"

#include <limits>
#include <memory>

namespace objects {
class EnemyLaser;
}

namespace behaviour {

class Orbit : public StateMachine {
  public:
    static constexpr int OrbitStart = 0;
    static constexpr int OrbitCircle = 1;

    explicit Orbit(objects::GameObject* owner);
    // Lowers the shield count of every member of the orbiter's group to its own count - 1.
    ~Orbit() override;

    bool HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                     float dt) override;

    // The point of the circle at the current angle about the group's centre; the origin for a
    // ring other than 0..2 or an orbiter outside any group.
    platform::Vec3 OrbitPoint() const;
    bool PlayerNear(const objects::PlayFrame& frame) const;
    bool PlayerVisible(const objects::PlayFrame& frame) const;

    platform::Vec3 destination;
    float angle = 0;       // radians, wrapped once past 2 pi
    float orbitRadius = 0; // 0.5 once started
    std::unique_ptr<objects::EnemyLaser> weapon;
    double nextFireTime = -std::numeric_limits<double>::infinity(); // framework seconds; it may fire at once
};

} // namespace behaviour
