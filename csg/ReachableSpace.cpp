#include "ReachableSpace.h"

#include "Flood.h"
#include "LeakCheck.h"
#include "SpaceTree.h"
#include "WorldSolids.h"

#include <optional>

struct ReachableSpace::Parts {
    explicit Parts(WorldSolids solids)
        : world(std::move(solids)), tree(world.Solids(), world.Low(), world.High(), LeakCheck::boxLimit),
          flood(tree, world) {}
    WorldSolids world;
    SpaceTree tree;
    Flood flood;
};

ReachableSpace::ReachableSpace(std::unique_ptr<Parts> parts) : parts(std::move(parts)) {}

ReachableSpace::~ReachableSpace() = default;

std::unique_ptr<ReachableSpace> ReachableSpace::From(const std::vector<MapEntity>& entities,
                                                     const Vector3& from) {
    std::optional<WorldSolids> world = WorldSolids::OfMap(entities);
    if (!world || world->OutsideBox(from)) {
        return nullptr;
    }
    auto parts = std::make_unique<Parts>(std::move(*world));
    if (!parts->flood.SpreadFrom(from)) {
        return nullptr;
    }
    return std::unique_ptr<ReachableSpace>(new ReachableSpace(std::move(parts)));
}

bool ReachableSpace::Holds(const Vector3& point) {
    if (parts->world.OutsideBox(point)) {
        return parts->flood.ReachedOutside();
    }
    return parts->flood.Reached(point);
}

bool ReachableSpace::Leaks() const {
    return parts->flood.ReachedOutside();
}
