// The watchers' machine: each walks slowly toward a destination, waits 0.2 s on arrival and
// picks the next one, its flock's gathering point plus four unit steering terms (wander, speed
// alignment, attraction, cohesion) worked out from the other enemies of the level. A full
// flock whose leader comes within 2.5 of the player turns alert and stops re-planning; keys 1
// and 2 held make every watcher re-plan anyway.
#pragma once

#include "StateMachine.h"

namespace objects {
class World;
}

namespace behaviour {

class Watcher : public StateMachine {
  public:
    static constexpr int WatcherStart = 0;
    static constexpr int WatcherRoam = 3;

    using StateMachine::StateMachine;

    bool HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                     float dt) override;

    // Steering terms for the watcher's own object. Each is a unit vector, or zero where it has
    // no direction (no other enemy, equal speeds, no frame time yet): a zero term adds nothing.
    platform::Vec3 Wander() const;
    // The terms other than Wander read the World's other enemies.
    platform::Vec3 SpeedAlignment(const objects::World& world) const;
    platform::Vec3 Attraction(const objects::World& world) const;
    platform::Vec3 Cohesion(const objects::World& world) const;
    // The mean position of all enemies, the watcher included; the origin when there are none.
    platform::Vec3 Centroid(const objects::World& world) const;
    bool NearPlayer(const objects::World& world) const;

    platform::Vec3 destination;
    double wanderScale = 0; // 2 once roaming
};

// Creates a watcher in the frame's World's enemy list at the origin, joins it to the open flock
// and starts it; it sets off at once toward the mean position of all enemies. Nothing when
// every id is in use.
void SpawnWatcher(objects::PlayFrame& frame);

} // namespace behaviour
