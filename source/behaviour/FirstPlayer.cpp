/*
 * Looks the player up afresh on each call; the pointer returned does not own the object.
 */
#include "FirstPlayer.h"

#include "objects/GameObject.h"
#include "objects/World.h"

namespace behaviour {

objects::GameObject* FirstPlayer(const objects::World& world) {
    const objects::ObjectList& players = *world.Objects(objects::KindPlayer);
    return players.empty() ? nullptr : players.front().get();
}

} // namespace behaviour
