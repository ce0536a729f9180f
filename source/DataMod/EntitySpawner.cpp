#include "EntitySpawner.h"

#include "EntityClasses.h"
#include "Level.h"

#include "behaviour/BehaviourBlock.h"
#include "behaviour/SatelliteCluster.h"
#include "behaviour/Target.h"
#include "objects/PlayFrame.h"
#include "objects/World.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

namespace datamod {

namespace {

// Applies the value of each pair of the entity with that key, in file order.
template <typename Apply> void ForEachValue(const LevelEntity& entity, std::string_view key, Apply apply) {
    for (std::size_t i = 0; i < entity.keys.size() && i < entity.values.size(); ++i) {
        if (entity.keys[i] == key) {
            apply(entity.values[i]);
        }
    }
}

// Applies each "origin" pair of the entity in file order.
template <typename Apply> void ForEachOrigin(const LevelEntity& entity, float unitScale, Apply apply) {
    ForEachValue(entity, entity_key::origin,
                 [&](const std::string& value) { apply(EntitySpawner::OriginToPosition(value, unitScale)); });
}

// Turns the player to its "angle", the last one given; it keeps the facing it was made with when
// there is none or it is not a number. The view starts out settled on that facing.
void FaceAlongAngle(const LevelEntity& entity, objects::GameObject& player) {
    ForEachValue(entity, entity_key::angle, [&](const std::string& value) {
        if (std::optional<platform::Vec3> forward = EntitySpawner::AngleToForward(value)) {
            objects::PhysicsBody& body = player.body;
            body.forward = body.previousForward = *forward;
            body.right = platform::Cross(body.up, *forward);
        }
    });
}

} // namespace

std::optional<platform::Vec3> EntitySpawner::AngleToForward(const std::string& value) {
    std::istringstream in(value);
    float degrees = 0;
    if (!(in >> degrees) || !std::isfinite(degrees)) {
        return std::nullopt;
    }
    // Map x stays world x and map y becomes world z, so the editor's 0 (east, +x) and 90
    // (north, +y) face world +x and +z.
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    return platform::Vec3{static_cast<float>(std::cos(radians)), 0, static_cast<float>(std::sin(radians))};
}

platform::Vec3 EntitySpawner::OriginToPosition(const std::string& value, float unitScale) {
    std::istringstream in(value);
    float n[3] = {0, 0, 0};
    for (float& number : n) {
        if (!(in >> number)) {
            number = 0;
            break;
        }
    }
    return platform::Vec3{n[0], n[2], n[1]} / unitScale;
}

std::vector<SpawnedObject> EntitySpawner::Spawn(const Level& level) {
    objects::World& world = objects::World::Get();
    // The machines started here have their first enter events in a frame of the spawn's own,
    // over the level being loaded. Starting a machine reads the level but causes nothing the
    // game hears about (no shot, sound or burst), so nothing is left in this frame to hand on.
    objects::PlayFrame start(world);
    start.level = level.WorldPolygons();
    const float unitScale = level.UnitScale();
    std::vector<SpawnedObject> spawned;
    auto create = [&](const char* className, objects::ObjectKind kind) {
        objects::GameObject* object = world.CreateObject(className, kind);
        if (object) {
            spawned.push_back({kind, object->id});
        }
        return object;
    };

    for (const LevelEntity& entity : level.Entities()) {
        if (entity.className == entity_class::coin) {
            if (objects::GameObject* coin = create("Coin", objects::KindCoin)) {
                coin->scale = {0.1f, 0.1f, 0.1f};
                ForEachOrigin(entity, unitScale, [&](platform::Vec3 p) { coin->position = p; });
            }
        } else if (entity.className == entity_class::levelEnd) {
            if (objects::GameObject* goal = create("Goal", objects::KindGoal)) {
                goal->scale = {3.0f, 3.0f, 3.0f};
                ForEachOrigin(entity, unitScale, [&](platform::Vec3 p) { goal->position = p; });
            }
        } else if (entity.className == entity_class::playerSpawn) {
            if (objects::GameObject* player = create("Player", objects::KindPlayer)) {
                player->opensDoors = true;
                ForEachOrigin(entity, unitScale, [&](platform::Vec3 p) {
                    player->position = p;
                    player->respawnPoint = p;
                });
                FaceAlongAngle(entity, *player);
            }
        } else if (entity.className == entity_class::target) {
            if (objects::GameObject* turret = create("RedTarget", objects::KindEnemy)) {
                turret->scale = {0.01f, 0.01f, 0.01f};
                behaviour::BlockOf(*turret).mover = std::make_unique<behaviour::Mover>(turret);
                behaviour::BlockOf(*turret).PushMachine(start, std::make_unique<behaviour::Target>(turret));
                // Placed only after its machine started, which therefore saw where the
                // constructor put it.
                ForEachOrigin(entity, unitScale, [&](platform::Vec3 p) { turret->position = p; });
            }
        } else if (entity.className == entity_class::watcher) {
            ForEachOrigin(entity, unitScale, [&](platform::Vec3 p) {
                const std::size_t before = world.Objects(objects::KindEnemy)->size();
                behaviour::SpawnSatelliteCluster(start, p, 2);
                const objects::ObjectList& enemies = *world.Objects(objects::KindEnemy);
                for (std::size_t i = before; i < enemies.size(); ++i) {
                    spawned.push_back({objects::KindEnemy, enemies[i]->id});
                }
            });
        }
    }
    return spawned;
}

} // namespace datamod
