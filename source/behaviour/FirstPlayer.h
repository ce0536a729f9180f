// The player the enemies watch: the first object of the World's player list.
#pragma once

namespace objects {
class GameObject;
class World;
} // namespace objects

namespace behaviour {

// Null when the level holds no player (it died, or the level has none).
objects::GameObject* FirstPlayer(const objects::World& world);

} // namespace behaviour
