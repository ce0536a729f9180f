// Turns the entities of a loaded level into objects: "coin", "level_end" and "player_spawn"
// each make one object placed at its "origin"; "target" makes a red turret with its machine
// started, and each "origin" of a "watcher" makes a guard cluster there. Every other entity
// makes nothing: the world and unknown classes.
#pragma once

#include "objects/ObjectKind.h"

#include "platform/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace datamod {

class Level;

// An object the spawner made, so a load that fails later can take it back.
struct SpawnedObject {
    objects::ObjectKind kind;
    int id;
};

class EntitySpawner {
  public:
    // Walks the level's entities in file order and creates their objects in the World. Class
    // names match exactly. Every "origin" pair of an entity is applied in turn, so the last
    // decides; without one the object stays where its constructor put it.
    static std::vector<SpawnedObject> Spawn(const Level& level);

    // An "origin" value (map units, map axes: x, y, height) as a world position: (first,
    // third, second) / unitScale. Numbers missing or unreadable from the first bad one on
    // count as 0.
    static platform::Vec3 OriginToPosition(const std::string& value, float unitScale);
    // An "angle" value (degrees about the up axis, counter-clockwise seen from above the map,
    // 0 along map x) as the world direction a player_spawn faces; none when it is not a number.
    static std::optional<platform::Vec3> AngleToForward(const std::string& value);
};

} // namespace datamod
