// Whether a point entity can reach the outside of the world brushes through open space: a level
// that is not sealed, out of which the player can fall.
//
// The space is a tree of boxes over the world brushes' box and a margin (SpaceTree), in which a
// box is open only when it overlaps no brush at all, tested exactly against each convex brush: a
// way through open boxes is a real way, and no wall, however thin or slanted, lets a false one
// through. Boxes are only cut where a flood looks, so the cost follows the surfaces the floods
// meet, not the volume of the map. Floods run over face-sharing open boxes (Flood): from the first
// point entity and from the outside of the world box by turns on a coarse grid, then from the
// outside alone on the finest grid, after which an entity leaks when the outside reached it.
#pragma once

#include "MapEntity.h"
#include "Vector3.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct Leak {
    // The entity's index among all entities, its class and its "origin" value as written.
    std::size_t entity = 0;
    std::string className;
    std::string origin;
    // Map units, from the entity's origin to a point outside the world brushes' box; every
    // straight piece between two points runs through open space.
    std::vector<Vector3> path;
};

class LeakCheck {
  public:
    struct Result {
        // The first leak, when one was found.
        std::optional<Leak> leak;
        // False when the map was too large to look at in full: no leak found then is no proof
        // that the level is sealed.
        bool complete = true;
    };

    // Boxes the check cuts the space into at most: about 300 MB, ten times what the largest
    // real map we know needs (islesofdread1, under 400,000). A map far larger than any editor
    // draws, or with slanted faces over kilometres, would otherwise take all the memory there is.
    static constexpr std::size_t boxLimit = 4'000'000;

    // The first point entity, in file order, that reaches the outside, and the way it takes; no
    // leak when the level is sealed. The first entity's brushes (MapEntity::brushes, kept by the
    // reader) are the world; a point entity is one with an "origin" and no brush. An entity
    // inside a brush, or with no open box within Flood::startReach of its origin, is passed
    // over, and so is every entity when the world has no brush. An entity outside the world
    // brushes' box leaks where it stands.
    static Result Find(const std::vector<MapEntity>& entities, std::size_t boxLimit = LeakCheck::boxLimit);
};
