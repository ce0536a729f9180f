// The player the enemies watch: the first object of the World's player list.
#pragma once

namespace objects {
class GameObject;
}

namespace behaviour {

// Null when the level holds no player (it died, or the level has none).
objects::GameObject* FirstPlayer();

} // namespace behaviour
