#include "LeakCheck.h"

#include "EntityPairs.h"
#include "ExactSpace.h"
#include "Flood.h"
#include "SpaceTree.h"
#include "WorldSolids.h"

namespace {

// The first pass's grid: the finest grid's cubes doubled this many times (32 units).
constexpr int coarseDoublings = 2;
// How far beyond the box a way out ends once a straight line leaves it, in map units.
constexpr double beyondBox = 4.0;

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

// The first pass: the first entity's way out through boxes of a coarse grid, if it finds one.
std::optional<std::vector<Vector3>> CoarseWayOut(const WorldSolids& world, const Vector3& origin,
                                                 std::size_t limit) {
    SpaceTree tree(world.Solids(), world.Low(), world.High(), limit);
    tree.SetGridDoublings(coarseDoublings);
    return Flood(tree, world).WayOut(origin);
}

} // namespace

LeakCheck::Result LeakCheck::Find(const std::vector<MapEntity>& entities, std::size_t limit) {
    const std::optional<WorldSolids> map = WorldSolids::OfMap(entities);
    if (!map) {
        return {};
    }
    const WorldSolids& world = *map;
    const std::vector<PointEntity> points = PointEntities(entities, world);
    if (points.empty()) {
        return {};
    }
    // Where a level leaks, its first entity mostly leaks too, through an opening far wider than a
    // coarse grid's boxes.
    const PointEntity& first = points.front();
    if (first.inVoid) {
        return {MakeLeak(entities, first, {first.origin})};
    }
    if (std::optional<std::vector<Vector3>> way = CoarseWayOut(world, first.origin, limit)) {
        return {MakeLeak(entities, first, std::move(*way))};
    }
    ExactSpace space(world, limit);
    if (!space.Complete()) {
        return {std::nullopt, false};
    }
    space.portals.FloodFromOutside();
    for (const PointEntity& point : points) {
        if (point.inVoid) {
            return {MakeLeak(entities, point, {point.origin})};
        }
        Vector3 start;
        const BrushTree::NodeId leaf = space.EmptyLeafNear(point.origin, start, startReach);
        if (leaf != BrushTree::none && space.portals.Reached(leaf)) {
            std::vector<Vector3> way = space.portals.WayOut(start, leaf);
            if (!(start == point.origin)) {
                way.insert(way.begin(), point.origin);
            }
            world.CutShortAtFirstClearLine(way, beyondBox);
            return {MakeLeak(entities, point, std::move(way))};
        }
    }
    return {};
}
