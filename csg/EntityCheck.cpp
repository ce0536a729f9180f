/*
 * Collects warnings about entities in two passes. The first covers all entities and remembers the
 * first player_spawn and whether a level_end exists; what is missing is reported at the first
 * entity's line. The second skips the first entity, checks the class of each other one and tests
 * its origin against the solids from WorldSolids. Warnings therefore come with the map-wide ones
 * first, then in entity order.
 */
#include "EntityCheck.h"

#include "EntityClasses.h"
#include "EntityPairs.h"
#include "WorldSolids.h"

#include <cmath>
#include <optional>

namespace {

// The game takes an entity's class from its first pair, whatever the key; editors write the
// class name first.
std::string ClassOf(const MapEntity& entity) {
    return entity.properties.empty() ? std::string() : entity.properties.front().value;
}

// Halves round away from zero: 63.5 becomes "64" and -63.5 becomes "-64". For message text only;
// the position tests use the exact values.
std::string Rounded(const Vector3& point) {
    return std::to_string(std::lround(point.x)) + " " + std::to_string(std::lround(point.y)) + " " +
           std::to_string(std::lround(point.z));
}

// An entity without pairs needs its own text, because front() on an empty list is undefined.
std::string UnknownClass(const MapEntity& entity) {
    const std::string known = " (it knows " + EntityClasses::KnownList() + ")";
    if (entity.properties.empty()) {
        return "an entity without a class: the game makes nothing of it" + known;
    }
    const Property& first = entity.properties.front();
    std::string text = "the game knows no class \"" + first.value + "\"";
    // With a first pair "origin" "0 0 0", the class looked up is "0 0 0"; naming the key shows
    // where that odd class came from.
    if (first.key != "classname") {
        text +=
            " (the value of the entity's first pair, \"" + first.key + "\", which it takes for the class)";
    }
    return text + " and makes nothing of this entity" + known;
}

} // namespace

std::vector<EntityWarning> EntityCheck::Find(const std::vector<MapEntity>& entities) {
    std::vector<EntityWarning> warnings;
    if (entities.empty()) {
        return warnings;
    }
    const int worldLine = entities.front().line;
    // Points into `entities`, so the second pass can tell the first spawn from later ones by
    // address.
    const MapEntity* firstSpawn = nullptr;
    bool goal = false;
    for (const MapEntity& entity : entities) {
        const std::string className = ClassOf(entity);
        if (className == EntityClasses::playerSpawn && firstSpawn == nullptr) {
            firstSpawn = &entity;
        }
        goal = goal || className == EntityClasses::goal;
    }
    if (firstSpawn == nullptr) {
        warnings.push_back({worldLine, "no player_spawn: the level has no player, and the game is over as "
                                       "soon as it starts"});
    }
    if (!goal) {
        warnings.push_back({worldLine, "no level_end: the level has no goal, and nobody can complete it"});
    }

    // Without world solids only the position tests are skipped; the class checks still run.
    const std::optional<WorldSolids> world = WorldSolids::OfMap(entities);
    for (std::size_t i = 1; i < entities.size(); ++i) {
        const MapEntity& entity = entities[i];
        const std::string className = ClassOf(entity);
        if (!EntityClasses::IsKnown(className)) {
            warnings.push_back({entity.line, UnknownClass(entity)});
        } else if (className == EntityClasses::playerSpawn && &entity != firstSpawn) {
            // `firstSpawn` cannot be null here, since the first pass set it on meeting this same
            // class.
            warnings.push_back(
                {entity.line, "another player_spawn: the game plays from the first one, at line " +
                                  std::to_string(firstSpawn->line) +
                                  "; this one makes a second player the camera does not follow"});
        }
        // Independent of the class check above, so one entity can get two warnings, such as an
        // unknown class and a bad position.
        const std::optional<Vector3> at = EntityPairs::PointOrigin(entity);
        if (!world || !at) {
            continue;
        }
        // Quotes the origin as the map has it. The dereference relies on PointOrigin giving a
        // point only to an entity with an "origin" pair.
        const std::string what = (className.empty() ? std::string("entity") : className) + " at (" +
                                 *EntityPairs::Value(entity, "origin") + ")";
        // Tested before Inside, so an entity gets at most one warning about its position.
        if (world->OutsideBox(*at)) {
            warnings.push_back({entity.line, what + " lies outside the world's box, from (" +
                                                 Rounded(world->Low()) + ") to (" + Rounded(world->High()) +
                                                 ")"});
        } else if (world->Inside(*at)) {
            warnings.push_back({entity.line, what + " lies inside a world brush"});
        }
    }
    return warnings;
}
