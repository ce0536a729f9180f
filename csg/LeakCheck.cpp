#include "LeakCheck.h"

#include "EntityPairs.h"
#include "Flood.h"
#include "SpaceTree.h"
#include "WorldSolids.h"

#include <algorithm>

namespace {

// The coarse grid's cubes: the finest grid's doubled this many times (32 units).
constexpr int coarseDoublings = 2;

struct PointEntity {
    std::size_t index;
    Vector3 origin;
    // Outside the world box, where nothing can seal it in.
    bool inVoid;
};

// The point entities in file order, but those inside the world's brushes.
std::vector<PointEntity> PointEntities(const std::vector<MapEntity>& entities, const WorldSolids& world) {
    std::vector<PointEntity> points;
    for (std::size_t i = 1; i < entities.size(); ++i) {
        const std::optional<Vector3> at = EntityPairs::PointOrigin(entities[i]);
        if (!at || world.Inside(*at)) {
            continue;
        }
        points.push_back({i, *at, world.OutsideBox(*at)});
    }
    return points;
}

Leak MakeLeak(const std::vector<MapEntity>& entities, const PointEntity& point, std::vector<Vector3> path) {
    const MapEntity& entity = entities[point.index];
    const std::string* className = EntityPairs::Value(entity, "classname");
    return Leak{point.index, className ? *className : "entity " + std::to_string(point.index),
                *EntityPairs::Value(entity, "origin"), std::move(path)};
}

} // namespace

LeakCheck::Result LeakCheck::Find(const std::vector<MapEntity>& entities, std::size_t boxLimit) {
    const std::optional<WorldSolids> map = WorldSolids::OfMap(entities);
    if (!map) {
        return {};
    }
    const WorldSolids& world = *map;
    const std::vector<PointEntity> points = PointEntities(entities, world);
    if (points.empty()) {
        return {};
    }
    SpaceTree tree(world.Solids(), world.Low(), world.High(), boxLimit);

    // The first entity is tried on a coarse grid first: a way through open boxes of any grid is
    // a way out, and where a level leaks its first entity mostly leaks too, through openings far
    // wider than the finest grid. That costs a fraction of the finest grid where slanted faces
    // are many, and the boxes it cuts serve the finest grid after it.
    const PointEntity& first = points.front();
    if (!first.inVoid) {
        tree.SetGridDoublings(coarseDoublings);
        if (std::optional<std::vector<Vector3>> way = Flood(tree, world).WayOut(first.origin)) {
            return {MakeLeak(entities, first, std::move(*way))};
        }
        tree.SetGridDoublings(0);
    }
    // On the finest grid the outside is flooded whole first: where a level is sealed, its outside
    // is mostly smaller than its inside, and every entity is then answered by the label of its box.
    Flood flood(tree, world);
    flood.SpreadOutside();
    for (const PointEntity& point : points) {
        std::optional<std::vector<Vector3>> way =
            point.inVoid ? std::vector<Vector3>{point.origin} : flood.WayOut(point.origin);
        if (way) {
            return {MakeLeak(entities, point, std::move(*way))};
        }
    }
    return {std::nullopt, !tree.Stopped()};
}
