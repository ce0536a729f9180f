/*
 * Sorts watchers into groups in order of joining. Newcomers fill the open group; once full it
 * moves to the closed groups, at the place its members' groupIndex names. A member's destructor
 * takes its owner out again.
 */
#include "FlockRegistry.h"

#include "BehaviourBlock.h"
#include "FlockMember.h"

#include "objects/GameObject.h"

#include <algorithm>

namespace behaviour {

std::unique_ptr<FlockMember> FlockRegistry::Join(objects::GameObject* owner) {
    auto member = std::make_unique<FlockMember>();
    member->owner = owner;
    member->fullSteer = true;
    member->alert = false;
    member->leader = openCount == 0;
    member->slot = openCount;
    member->groupIndex = groupCount;
    openGroup.push_back(owner);
    // The owner is already in the list, so front() is valid and a group's first member gathers at
    // its own position.
    member->target = openGroup.front()->position;
    if (member->slot < GroupSize - 1) {
        ++openCount;
    } else {
        ++groupCount;
        openCount = 0;
        groups.push_back(std::move(openGroup));
        openGroup.clear();
    }
    return member;
}

void FlockRegistry::SetFlags(const FlockMember& member, bool fullSteer, bool alert) {
    // Members of the still open group have an index equal to groups.size(), so the call changes
    // nothing for them.
    if (member.groupIndex < 0 || member.groupIndex >= static_cast<int>(groups.size())) {
        return;
    }
    for (objects::GameObject* o : groups[member.groupIndex]) {
        if (FlockMember* flock = BlockOf(*o).flock.get()) {
            flock->fullSteer = fullSteer;
            flock->alert = alert;
        }
    }
}

void FlockRegistry::Forget(const objects::GameObject* owner) {
    std::erase(openGroup, owner);
    // An emptied group keeps its place, since removing it would shift the groups that later
    // indices name.
    for (auto& group : groups) {
        std::erase(group, owner);
    }
}

std::unique_ptr<FlockMember> JoinFlock(objects::GameObject* owner) {
    return FlockRegistry::Get().Join(owner);
}

FlockMember::~FlockMember() {
    if (owner) {
        FlockRegistry::Get().Forget(owner);
    }
}

} // namespace behaviour
