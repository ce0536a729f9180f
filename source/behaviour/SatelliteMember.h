// A member of a satellite group: a guard and the orbiters that shield it. Every member carries
// the group's shield count; the guard's decides whether it can be damaged. Owned by the
// member's behaviour block; when it goes, the satellite registry forgets the member.
#pragma once

namespace objects {
class GameObject;
}

namespace behaviour {

class SatelliteMember {
  public:
    SatelliteMember() = default;
    // Takes the owner out of the registry's groups.
    ~SatelliteMember();
    SatelliteMember(const SatelliteMember&) = delete;
    SatelliteMember& operator=(const SatelliteMember&) = delete;

    int ring = 0;                         // orbit plane 0..2 of an orbiter; unused for the guard
    objects::GameObject* owner = nullptr; // the member's object, not owned
    int remaining = 0;                    // orbiters still shielding the group's guard
    bool isCenter = false;                // true for the guard
    int groupIndex = 0;                   // in the satellite registry
    int memberIndex = 0;                  // place in the group when it joined
};

} // namespace behaviour
