// Every watcher flock since start-up: the group being filled and the closed groups of 32. The
// 32nd member to join closes its group, and only a closed group can be set alert. Members
// leave when their objects are destroyed; the groups themselves are never forgotten.
#pragma once

#include "platform/Replaceable.h"

#include <memory>
#include <vector>

namespace objects {
class GameObject;
}

namespace behaviour {

class FlockMember;

class FlockRegistry : public platform::Replaceable<FlockRegistry> {
  public:
    static constexpr int GroupSize = 32;

    // A new member record for the object, entered in the open group; the group's gathering
    // point is where its first live member stands now. The caller stores the record in the
    // object's behaviour block.
    std::unique_ptr<FlockMember> Join(objects::GameObject* owner);
    // Sets both flags on every member of the member's group when that group is closed;
    // nothing happens while it is still open.
    void SetFlags(const FlockMember& member, bool fullSteer, bool alert);
    // Takes the object out of whichever group lists it.
    void Forget(const objects::GameObject* owner);

    const std::vector<objects::GameObject*>& OpenGroup() const { return openGroup; }
    int OpenCount() const { return openCount; }
    int GroupCount() const { return groupCount; }
    const std::vector<std::vector<objects::GameObject*>>& Groups() const { return groups; }

  private:
    std::vector<objects::GameObject*> openGroup; // not owned, joining order
    int openCount = 0;                           // joins into the open group so far
    int groupCount = 0;
    std::vector<std::vector<objects::GameObject*>> groups;
};

// Enters a new watcher object in the current registry (see Join).
std::unique_ptr<FlockMember> JoinFlock(objects::GameObject* owner);

} // namespace behaviour
