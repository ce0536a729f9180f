/*
 * Collects joining objects in one open group and moves it to the closed list when a declared count
 * is met. A member finds its group by index, for the centre and for the shared shield count, so
 * emptied groups stay in place to keep the indices valid. A member record's destructor calls
 * Forget, which takes its object out of the lists.
 */
#include "SatelliteRegistry.h"

#include "BehaviourBlock.h"
#include "SatelliteMember.h"

#include "objects/GameObject.h"

#include <algorithm>

namespace behaviour {

std::unique_ptr<SatelliteMember> SatelliteRegistry::Join(objects::GameObject* owner, bool isCenter,
                                                         int declaredCount) {
    auto member = std::make_unique<SatelliteMember>();
    member->owner = owner;
    member->remaining = declaredCount;
    owner->shielded = declaredCount != 0;
    member->isCenter = isCenter;
    // The open group will take this place in groups when it closes, so the index is right in
    // advance.
    member->groupIndex = static_cast<int>(groups.size());
    openGroup.push_back(owner);
    member->memberIndex = openCount;
    // For a cluster of n = 2 the guard declares 2 and finds 0 members; the orbiters declare 6 and
    // find 1 to 6, so the sixth closes the group.
    if (declaredCount != openCount) {
        ++openCount;
    } else {
        groups.push_back(Group{std::move(openGroup), {}});
        openGroup.clear();
        openCount = 0;
    }
    return member;
}

platform::Vec3 SatelliteRegistry::GroupCenter(const SatelliteMember& member) {
    if (member.groupIndex < 0 || member.groupIndex >= static_cast<int>(groups.size())) {
        return openGroup.empty() ? platform::Vec3{} : openGroup.front()->position;
    }
    Group& group = groups[member.groupIndex];
    if (!group.members.empty()) {
        // Remembered on each call, so that a centre is still known after the last member has gone.
        group.lastCenter = group.members.front()->position;
    }
    return group.lastCenter;
}

const std::vector<objects::GameObject*>* SatelliteRegistry::Members(int groupIndex) const {
    if (groupIndex < 0 || groupIndex >= static_cast<int>(groups.size())) {
        return nullptr;
    }
    // Points into groups, so it must not be kept across a Join, which may move the storage.
    return &groups[groupIndex].members;
}

void SatelliteRegistry::SetGroupRemaining(const SatelliteMember& member, int remaining) {
    if (const auto* members = Members(member.groupIndex)) {
        for (objects::GameObject* o : *members) {
            if (SatelliteMember* satellite = BlockOf(*o).satellite.get()) {
                satellite->remaining = remaining;
                o->shielded = remaining != 0;
            }
        }
    }
}

void SatelliteRegistry::Forget(const objects::GameObject* owner) {
    std::erase(openGroup, owner);
    for (Group& group : groups) {
        std::erase(group.members, owner);
    }
}

std::unique_ptr<SatelliteMember> JoinSatelliteGroup(objects::GameObject* owner, bool isCenter,
                                                    int declaredCount) {
    return SatelliteRegistry::Get().Join(owner, isCenter, declaredCount);
}

platform::Vec3 GroupCenter(const SatelliteMember& member) {
    return SatelliteRegistry::Get().GroupCenter(member);
}

SatelliteMember::~SatelliteMember() {
    if (owner) {
        SatelliteRegistry::Get().Forget(owner);
    }
}

} // namespace behaviour
