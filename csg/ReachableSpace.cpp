/*
 * Cuts the world brushes into a tree, floods it once from an open leaf near the starting point,
 * and answers queries from what the flood reached. From does the building and flooding before it
 * hands over an object, so Holds and Leaks merely look up results.
 */
#include "ReachableSpace.h"

#include "ExactSpace.h"
#include "LeakCheck.h"
#include "WorldSolids.h"

#include <optional>

struct ReachableSpace::Parts {
    // Members are initialised in declaration order, so world must stay declared before space,
    // which is built from it.
    explicit Parts(WorldSolids solids) : world(std::move(solids)), space(world, LeakCheck::limit) {}
    WorldSolids world;
    ExactSpace space;
};

ReachableSpace::ReachableSpace(std::unique_ptr<Parts> parts) : parts(std::move(parts)) {}

ReachableSpace::~ReachableSpace() = default;

std::unique_ptr<ReachableSpace> ReachableSpace::From(const std::vector<MapEntity>& entities,
                                                     const Vector3& from) {
    std::optional<WorldSolids> world = WorldSolids::OfMap(entities);
    if (!world || world->OutsideBox(from) || world->Inside(from)) {
        return nullptr;
    }
    auto parts = std::make_unique<Parts>(std::move(*world));
    Vector3 start;
    const BrushTree::NodeId leaf = parts->space.EmptyLeafNear(from, start, LeakCheck::startReach);
    if (!parts->space.Complete() || leaf == BrushTree::none) {
        return nullptr;
    }
    parts->space.portals.FloodFromLeaf(leaf);
    // The constructor is private, so make_unique could not call it here.
    return std::unique_ptr<ReachableSpace>(new ReachableSpace(std::move(parts)));
}

bool ReachableSpace::Holds(const Vector3& point) const {
    const ExactSpace& space = parts->space;
    if (parts->world.OutsideBox(point)) {
        return space.portals.ReachedOutside();
    }
    const BrushTree::NodeId leaf = space.tree.LeafAt(point);
    return !space.tree.IsSolid(leaf) && space.portals.Reached(leaf);
}

bool ReachableSpace::Leaks() const {
    return parts->space.portals.ReachedOutside();
}
