// Every satellite group since start-up: a guard joins first with the cluster's count n, its
// 3n orbiters join with 3n, and the last of them closes the group. Members leave when their
// objects are destroyed; the groups themselves are never forgotten.
#pragma once

#include "platform/Math.h"
#include "platform/Replaceable.h"

#include <memory>
#include <vector>

namespace objects {
class GameObject;
}

namespace behaviour {

class SatelliteMember;

class SatelliteRegistry : public platform::Replaceable<SatelliteRegistry> {
  public:
    struct Group {
        std::vector<objects::GameObject*> members; // live members, joining order; not owned
        platform::Vec3 lastCenter;                 // what GroupCenter last answered
    };

    // A new member record for the object; the caller stores it in the object's behaviour
    // block. The member closes the open group when its declared count equals the number of
    // members already in it.
    std::unique_ptr<SatelliteMember> Join(objects::GameObject* owner, bool isCenter, int declaredCount);
    // The position of the first live member of the member's group (the guard while it lives).
    // A group with no member left answers the last centre it gave; a group not closed yet, its
    // first member's position (the origin when it has none).
    platform::Vec3 GroupCenter(const SatelliteMember& member);
    // The live members of a closed group, or null.
    const std::vector<objects::GameObject*>* Members(int groupIndex) const;
    // Sets the shield count of every live member of the member's group (nothing for a group
    // not closed yet).
    void SetGroupRemaining(const SatelliteMember& member, int remaining);
    // Takes the object out of whichever group lists it.
    void Forget(const objects::GameObject* owner);

    int OpenCount() const { return openCount; }
    std::size_t GroupCount() const { return groups.size(); }

  private:
    std::vector<objects::GameObject*> openGroup;
    int openCount = 0;
    std::vector<Group> groups;
};

// Enters a new member in the current registry (see Join).
std::unique_ptr<SatelliteMember> JoinSatelliteGroup(objects::GameObject* owner, bool isCenter,
                                                    int declaredCount);
// GroupCenter of the current registry.
platform::Vec3 GroupCenter(const SatelliteMember& member);

} // namespace behaviour
