#include "LeakCheck.h"

#include "ConvexSolid.h"
#include "Flood.h"
#include "SpaceTree.h"
#include "WorldSolids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The coarse grid's cubes: the finest grid's doubled this many times (32 units).
constexpr int coarseDoublings = 2;

const std::string* Value(const MapEntity& entity, const std::string& key) {
    for (const Property& property : entity.properties) {
        if (property.key == key) {
            return &property.value;
        }
    }
    return nullptr;
}

// Three finite numbers, as editors write an origin; anything else is no place to start from.
std::optional<Vector3> ParseOrigin(const std::string& text) {
    double values[3];
    const char* at = text.c_str();
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        if (end == at || !std::isfinite(value)) {
            return std::nullopt;
        }
        at = end;
    }
    return Vector3{values[0], values[1], values[2]};
}

struct PointEntity {
    std::size_t index;
    Vector3 origin;
    // Outside the world box, where nothing can seal it in.
    bool inVoid;
};

// The point entities in file order, but those inside the world's brushes.
std::vector<PointEntity> PointEntities(const std::vector<MapEntity>& entities, const WorldSolids& world) {
    std::vector<PointEntity> points;
    const Vector3& low = world.Low();
    const Vector3& high = world.High();
    for (std::size_t i = 1; i < entities.size(); ++i) {
        const std::string* origin = Value(entities[i], "origin");
        if (origin == nullptr || !entities[i].brushes.empty() || !entities[i].polygons.empty()) {
            continue;
        }
        const std::optional<Vector3> at = ParseOrigin(*origin);
        if (!at || world.Inside(*at)) {
            continue;
        }
        const bool inVoid = at->x < low.x || at->y < low.y || at->z < low.z || at->x > high.x ||
                            at->y > high.y || at->z > high.z;
        points.push_back({i, *at, inVoid});
    }
    return points;
}

Leak MakeLeak(const std::vector<MapEntity>& entities, const PointEntity& point, std::vector<Vector3> path) {
    const MapEntity& entity = entities[point.index];
    const std::string* className = Value(entity, "classname");
    return Leak{point.index, className ? *className : "entity " + std::to_string(point.index),
                *Value(entity, "origin"), std::move(path)};
}

} // namespace

LeakCheck::Result LeakCheck::Find(const std::vector<MapEntity>& entities, std::size_t boxLimit) {
    if (entities.empty()) {
        return {};
    }
    std::vector<ConvexSolid> solids;
    for (const Brush& brush : entities.front().brushes) {
        if (std::optional<ConvexSolid> solid = ConvexSolid::FromBrush(brush)) {
            solids.push_back(std::move(*solid));
        }
    }
    if (solids.empty()) {
        return {};
    }
    const WorldSolids world(std::move(solids));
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
