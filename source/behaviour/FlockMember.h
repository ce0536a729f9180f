// A watcher's place in its flock: which group, which slot, whether it leads, and the flags the
// leader sets for the whole group. Owned by the watcher's behaviour block; when it goes, the
// flock registry forgets the watcher.
#pragma once

#include "platform/Math.h"

namespace objects {
class GameObject;
}

namespace behaviour {

class FlockMember {
  public:
    FlockMember() = default;
    // Takes the owner out of the registry's groups, so no later join or flag change touches it.
    ~FlockMember();
    FlockMember(const FlockMember&) = delete;
    FlockMember& operator=(const FlockMember&) = delete;

    bool leader = false;                  // first member of its group
    int groupIndex = 0;                   // among all groups made since start-up
    int slot = 0;                         // 0..31 in its group
    objects::GameObject* owner = nullptr; // not owned
    bool alert = false;                   // the leader has seen the player: no more re-plans on arrival
    bool fullSteer = true;                // all four steering terms, else wander and cohesion only
    platform::Vec3 target;                // the group's gathering point
};

} // namespace behaviour
