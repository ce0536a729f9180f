// Which of a level's polygons a ray or a box could meet: a bounding-volume hierarchy over one
// box per polygon, built once per level, so that the ray and contact queries visit a few
// polygons instead of all of them and still answer exactly as a walk over all of them would.
// Depends only on the level polygon and the platform's vectors.
#pragma once

#include "LevelPolygon.h"

#include "platform/Math.h"

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace objects {

class LevelIndex {
  public:
    // Builds the hierarchy for these polygons; it keeps no reference to them, but answers in
    // their indices, so it belongs with exactly this list.
    explicit LevelIndex(std::span<const LevelPolygon> polygons);

    std::size_t PolygonCount() const { return runEnds.size(); }
    // Polygons whose fan triangles are too thin, too far from the stored plane or not finite
    // for a box to be worked out: every query visits them.
    std::size_t UnboxedCount() const { return unboxed.size(); }

    // Replaces `out` with the indices, ascending, of every polygon that a ray or contact query
    // could find hit at a point inside [lo, hi] (the box is widened here for the rounding of
    // the queries' arithmetic). A box that is not finite names every polygon.
    void Near(const platform::Vec3& lo, const platform::Vec3& hi, std::vector<std::uint32_t>& out) const;

    // Calls visit(i) once for every polygon i that a query could find hit at origin + t x
    // direction for some 0 <= t <= limit, nearer boxes first, not in polygon order. `limit` is
    // read again before each box, so the caller may lower it as hits come in. Origin and
    // direction must be finite.
    template <class Visit>
    void AlongRay(const platform::Vec3& origin, const platform::Vec3& direction, const float& limit,
                  Visit&& visit) const {
        using V = std::remove_reference_t<Visit>;
        WalkRay(origin, direction, limit, &visit, [](void* v, std::uint32_t i) { (*static_cast<V*>(v))(i); });
    }

    // The last polygon of the run that starts at polygon i and goes on while the next polygon's
    // unit normal equals polygon i's exactly.
    std::uint32_t RunEnd(std::uint32_t i) const { return runEnds[i]; }

  private:
    struct Box {
        double lo[3], hi[3];
    };
    // A leaf names order[first, first + count); an inner node (count 0) has its two children at
    // nodes[first] and nodes[first + 1].
    struct Node {
        Box box;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    void Build(std::uint32_t node, std::uint32_t first, std::uint32_t count, const std::vector<Box>& boxes);
    // The rounding allowance of a query whose coordinates reach `reach` in size.
    double Margin(double reach) const;
    void WalkRay(const platform::Vec3& origin, const platform::Vec3& direction, const float& limit,
                 void* visitor, void (*visit)(void*, std::uint32_t)) const;

    std::vector<std::uint32_t> runEnds;
    std::vector<std::uint32_t> unboxed;
    std::vector<std::uint32_t> order; // the boxed polygons, as the leaves name them
    std::vector<Box> orderBoxes;      // their boxes, in the same order
    std::vector<Node> nodes;
    double reach = 0; // the largest coordinate of any polygon's box
};

} // namespace objects
