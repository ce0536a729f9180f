// A member of a satellite group: a guard and the orbiters that shield it. The guard's own
// record carries the group's shield count, which decides whether it can be damaged.
#pragma once

namespace objects {
class GameObject;
}

namespace behaviour {

class SatelliteMember {
  public:
    int ring = 0;                         // orbit plane 0..2 of an orbiter; unused for the guard
    objects::GameObject* owner = nullptr; // the member's object, not owned
    int remaining = 0;                    // orbiters still shielding the group's guard
    bool isCenter = false;                // true for the guard
    int groupIndex = 0;
    int memberIndex = 0;
};

} // namespace behaviour
