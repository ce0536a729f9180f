// Union of the brushes of one entity: removes every polygon part inside another brush and keeps
// one of two coincident faces (the later brush's), so the entity ends as one hull.
#pragma once

#include "Brush.h"
#include "Plane.h"
#include "Polygon.h"

#include <ostream>
#include <vector>

class BrushUnion {
  public:
    enum class Side { Front, Back, On, Spanning };

    // Below this distance a corner counts as lying on the plane when whole polygons are classified.
    static constexpr double classifyEpsilon = 0.001;

    // `out` receives "Polygon has less than 3 vertices!" for split parts without area.
    explicit BrushUnion(std::ostream& out) : out(out) {}

    // The polygons of all brushes after clipping each against every other, concatenated in brush
    // order. The brushes themselves are left unchanged (they serve as the clipping solids).
    std::vector<Polygon> UnionBrushes(const std::vector<Brush>& brushes) const;

    static bool BoundsOverlap(const Brush& a, const Brush& b);
    static Side ClassifyPolygon(const Plane& plane, const Polygon& polygon);
    // Where the edge p-q crosses the plane, and how far along the edge (0 at p, 1 at q).
    // Returns false for an edge (nearly) parallel to the plane.
    static bool IntersectEdge(const Plane& plane, const Vertex& p, const Vertex& q, Vector3& point,
                              double& fraction);
    // Splits the polygon by the plane into the part in front and the part behind; corners on the
    // plane go to both. Both parts get their planes recomputed.
    void SplitPolygon(const Plane& plane, const Polygon& polygon, Polygon& front, Polygon& back) const;
    // The parts of `polygon` outside the brush whose polygons are `solid`, testing planes from
    // `first` onward. `clipOnPlane` decides whether a part lying on a face with the same facing
    // is removed (true) or kept (false).
    std::vector<Polygon> ClipPolygon(const std::vector<Polygon>& solid, std::size_t first,
                                     const Polygon& polygon, bool clipOnPlane) const;
    // Replaces the polygons of `target` by their parts outside `solid`.
    void ClipToBrush(Brush& target, const Brush& solid, bool clipOnPlane) const;

    // For every brush, the other brushes whose boxes overlap its box (BoundsOverlap), in
    // increasing order. Equivalent to testing every pair, but only pairs that share a cell of a
    // coarse grid are tested.
    static std::vector<std::vector<std::size_t>> OverlappingBrushes(const std::vector<Brush>& brushes);

  private:
    enum class Clip { Whole, Removed, Parts };
    // ClipPolygon without copying: Whole means the polygon stays as it is, Parts that the parts
    // outside were appended to `parts`.
    Clip ClipInto(const std::vector<Polygon>& solid, std::size_t first, const Polygon& polygon,
                  bool clipOnPlane, std::vector<Polygon>& parts) const;

    std::ostream& out;
    mutable std::vector<int> sides; // per-corner sides of the polygon being split
};
