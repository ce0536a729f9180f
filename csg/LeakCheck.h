// Whether a point entity can reach the outside of the world brushes through open space: a level
// that is not sealed, out of which the player can fall.
//
// Two passes. The first, for the first point entity only, floods boxes of space on a coarse grid
// (SpaceTree, Flood): a box is open only when it overlaps no brush at all, so a way it finds is a
// real way, and where a level leaks through a wide hole it finds it at a fraction of the cost. The
// second is exact: the brushes' own face planes cut space into a tree of cells that are wholly
// solid or wholly empty (BrushTree), and a flood from the void over the portals between empty
// cells (TreePortals) reaches every entity that any opening joins to it, however narrow (wider
// than BrushTree::epsilon) and however slanted.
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

    // How many pieces of space the check may make at most: boxes of the first pass, and nodes
    // with pieces of brush, and portals, of the exact one each. Twenty times what the largest real
    // map we know needs (NewDeralia: 20,771 nodes, 47,544 portals), a few hundred megabytes: a map
    // far larger than any editor draws would otherwise take all the memory there is.
    static constexpr std::size_t limit = 1'000'000;

    // The first point entity, in file order, that reaches the outside, and the way it takes; no
    // leak when the level is sealed. The first entity's brushes (MapEntity::brushes, kept by the
    // reader) are the world; a point entity is one with an "origin" and no brush. An entity
    // inside a brush, or with no open space within startReach of its origin, is passed over,
    // and so is every entity when the world has no brush. An entity outside the world brushes'
    // box leaks where it stands.
    static Result Find(const std::vector<MapEntity>& entities, std::size_t limit = LeakCheck::limit);

    // How far from an origin that lies in no empty cell (on a brush's face) the check looks for
    // open space to start from, in map units.
    static constexpr double startReach = 16.0;
};
