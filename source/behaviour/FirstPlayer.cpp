#include "FirstPlayer.h"

#include "objects/GameObject.h"
#include "shell/World.h"

namespace behaviour {

objects::GameObject* FirstPlayer() {
    const objects::ObjectList& players = *shell::World::Get().Objects(objects::KindPlayer);
    return players.empty() ? nullptr : players.front().get();
}

} // namespace behaviour
