/*
 * Clips each brush's polygons against the brushes it overlaps and gathers what remains outside
 * them. UnionBrushes gets the neighbour lists from OverlappingBrushes, which finds them through a
 * hashed grid, and passes a copy of each brush through ClipToBrush once per neighbour. ClipInto
 * does the cutting: it walks the solid's face planes, and SplitPolygon divides a polygon that
 * spans one. A part in front of any plane is outside, and what lies behind all of them is removed,
 * which relies on brushes being convex with their planes facing outward.
 */
#include "BrushUnion.h"

#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

// Boxes that merely touch count as overlapping. They have to, because touching brushes can have
// coincident faces that still need clipping.
bool BrushUnion::BoundsOverlap(const Brush& a, const Brush& b) {
    if (b.maximum.x < a.minimum.x || a.maximum.x < b.minimum.x) {
        return false;
    }
    if (b.maximum.y < a.minimum.y || a.maximum.y < b.minimum.y) {
        return false;
    }
    if (b.maximum.z < a.minimum.z || a.maximum.z < b.minimum.z) {
        return false;
    }
    return true;
}

// A polygon counts as On when no corner leaves the tolerance band, which includes a polygon
// without corners.
BrushUnion::Side BrushUnion::ClassifyPolygon(const Plane& plane, const Polygon& polygon) {
    bool front = false;
    bool back = false;
    for (const Vertex& v : polygon.vertices) {
        double value = plane.Value(v.position);
        if (value > classifyEpsilon) {
            front = true;
        } else if (value < -classifyEpsilon) {
            back = true;
        }
        if (front && back) {
            return Side::Spanning;
        }
    }
    if (front) {
        return Side::Front;
    }
    return back ? Side::Back : Side::On;
}

bool BrushUnion::IntersectEdge(const Plane& plane, const Vertex& p, const Vertex& q, Vector3& point,
                               double& fraction) {
    Vector3 edge = q.position - p.position;
    Vector3 dir = edge.Normalized();
    double den = plane.Normal().Dot(dir);
    if (std::fabs(den) < Geometry::epsilon) {
        return false;
    }
    // Since `dir` has unit length, t is a distance along the edge. An edge of length 4 running
    // straight through the plane from value 3 to -1 has den = -1, so t = 3 and the fraction is
    // 0.75.
    double t = -plane.Value(p.position) / den;
    point = p.position + dir * t;
    fraction = t / edge.Length();
    return true;
}

void BrushUnion::SplitPolygon(const Plane& plane, const Polygon& polygon, Polygon& front,
                              Polygon& back) const {
    enum { OnPlane, InFront, Behind };
    const std::size_t n = polygon.vertices.size();
    // This buffer is reused between calls to save allocations, so one BrushUnion must not split
    // polygons on two threads at once. The recursion in ClipInto is unaffected, as each split
    // finishes before the next begins.
    sides.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        double value = plane.Value(polygon.vertices[k].position);
        sides[k] = value > Geometry::epsilon ? InFront : (value < -Geometry::epsilon ? Behind : OnPlane);
    }
    front = Polygon{{}, polygon.plane, polygon.textureId, polygon.planeValid};
    back = Polygon{{}, polygon.plane, polygon.textureId, polygon.planeValid};
    // A convex polygon that is cut loses at least one corner on each side and gains two, hence n +
    // 1: a square with one corner cut off leaves five.
    front.vertices.reserve(n + 1);
    back.vertices.reserve(n + 1);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t m = (k + 1) % n;
        const Vertex& corner = polygon.vertices[k];
        if (sides[k] != Behind) {
            front.vertices.push_back(corner);
        }
        if (sides[k] != InFront) {
            back.vertices.push_back(corner);
        }
        // An edge with an end on the plane needs no new corner, because that end already went to
        // both parts.
        if (sides[k] == OnPlane || sides[m] == OnPlane || sides[k] == sides[m]) {
            continue;
        }
        const Vertex& next = polygon.vertices[m];
        Vector3 point;
        double fraction = 0.0;
        // An edge that crosses the plane at a grazing angle has no usable crossing point; the
        // parts then simply lack it, which at worst leaves a zero-area sliver that is not written.
        if (!IntersectEdge(plane, corner, next, point, fraction)) {
            continue;
        }
        // Texture coordinates follow the same fraction as the position: u running from 0 to 8
        // gives 6 at 0.75. The cut goes to both parts right after the corner before it, which
        // keeps their corner order.
        Vertex cut{point, corner.u + (next.u - corner.u) * fraction,
                   corner.v + (next.v - corner.v) * fraction};
        front.vertices.push_back(cut);
        back.vertices.push_back(cut);
    }
    Geometry::CalculatePlane(front, out);
    Geometry::CalculatePlane(back, out);
}

// Whole and Removed leave `parts` at the size it had on entry; only Parts adds to it. Callers rely
// on this to collect the results of many polygons in one vector.
BrushUnion::Clip BrushUnion::ClipInto(const std::vector<Polygon>& solid, std::size_t first,
                                      const Polygon& polygon, bool clipOnPlane,
                                      std::vector<Polygon>& parts) const {
    for (std::size_t s = first; s < solid.size(); ++s) {
        const Plane& plane = solid[s].plane;
        const bool last = s + 1 == solid.size();
        Side side = ClassifyPolygon(plane, polygon);
        if (side == Side::Front) {
            // Being in front of a single plane is enough to be outside a convex brush, so the
            // remaining planes need no test.
            return Clip::Whole;
        }
        if (side == Side::On) {
            bool sameFacing = std::fabs(plane.Normal().Dot(polygon.plane.Normal()) - 1.0) < Geometry::epsilon;
            if (sameFacing && !clipOnPlane) {
                return Clip::Whole;
            }
            // A coincident face that is not kept is treated as lying behind the plane. The
            // remaining planes still decide whether it falls within the brush's face or beyond its
            // edges. Faces that meet with opposite facing always take this path, so they go from
            // both brushes.
            side = Side::Back;
        }
        if (side == Side::Back) {
            if (last) {
                return Clip::Removed;
            }
            continue;
        }
        Polygon front;
        Polygon back;
        SplitPolygon(plane, polygon, front, back);
        // Behind the last plane means behind them all, so the back part is inside the brush and is
        // dropped.
        if (last) {
            parts.push_back(std::move(front));
            return Clip::Parts;
        }
        const std::size_t mark = parts.size();
        parts.push_back(std::move(front));
        // Only the back part can still be inside. Along one axis, a polygon from -2 to 6 against a
        // solid from 0 to 4 first gives up 4 to 6, then -2 to 0, and the rest, 0 to 4, is removed.
        Clip rest = ClipInto(solid, s + 1, back, clipOnPlane, parts);
        // A back part that came through the remaining planes untouched lies outside the brush
        // as well: the cut was needless and the polygon stays whole.
        if (rest == Clip::Whole ||
            (rest == Clip::Parts && parts.size() == mark + 2 && parts.back().SameShape(back))) {
            parts.resize(mark);
            return Clip::Whole;
        }
        return Clip::Parts;
    }
    // Only reached for a solid without polygons: nothing can be inside it.
    return Clip::Whole;
}

std::vector<Polygon> BrushUnion::ClipPolygon(const std::vector<Polygon>& solid, std::size_t first,
                                             const Polygon& polygon, bool clipOnPlane) const {
    std::vector<Polygon> parts;
    if (ClipInto(solid, first, polygon, clipOnPlane, parts) == Clip::Whole) {
        return {polygon};
    }
    return parts;
}

// `target` and `solid` must be different brushes, because polygons are moved out of the target
// while the solid's planes are still being read. The target's bounding box is left as it was.
void BrushUnion::ClipToBrush(Brush& target, const Brush& solid, bool clipOnPlane) const {
    std::vector<Polygon> clipped;
    clipped.reserve(target.polygons.size());
    for (Polygon& polygon : target.polygons) {
        if (ClipInto(solid.polygons, 0, polygon, clipOnPlane, clipped) == Clip::Whole) {
            clipped.push_back(std::move(polygon));
        }
    }
    target.polygons = std::move(clipped);
}

namespace {

// Brushes covering more grid cells than this are tested against every brush instead.
constexpr double maxCellsPerBrush = 64;

bool FiniteBox(const Brush& b) {
    return std::isfinite(b.minimum.x) && std::isfinite(b.minimum.y) && std::isfinite(b.minimum.z) &&
           std::isfinite(b.maximum.x) && std::isfinite(b.maximum.y) && std::isfinite(b.maximum.z);
}

// Cells far apart may share a key; that only adds candidates, which the exact box test removes.
std::uint64_t CellKey(std::int64_t x, std::int64_t y, std::int64_t z) {
    // Each coordinate keeps 21 bits, so the three fit in 63. Negative cells wrap, -1 becoming
    // 2097151, and cells 2097152 apart on an axis share a key.
    const std::uint64_t mask = (1u << 21) - 1;
    return (static_cast<std::uint64_t>(x) & mask) << 42 | (static_cast<std::uint64_t>(y) & mask) << 21 |
           (static_cast<std::uint64_t>(z) & mask);
}

} // namespace

std::vector<std::vector<std::size_t>> BrushUnion::OverlappingBrushes(const std::vector<Brush>& brushes) {
    const std::size_t n = brushes.size();
    std::vector<std::vector<std::size_t>> result(n);

    // Cells about twice the typical brush size keep each brush in a few cells and each cell
    // holding a few brushes.
    std::vector<double> extents;
    for (const Brush& b : brushes) {
        if (FiniteBox(b)) {
            extents.push_back(
                std::max({b.maximum.x - b.minimum.x, b.maximum.y - b.minimum.y, b.maximum.z - b.minimum.z}));
        }
    }
    double cell = 0.0;
    if (!extents.empty()) {
        // The median keeps a few huge brushes from inflating the cells: sizes 32, 64 and 4096 give
        // a cell of 128. If no box is finite or the median is zero, `cell` fails the test below
        // and all pairs are compared.
        std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2),
                         extents.end());
        cell = 2.0 * extents[extents.size() / 2];
    }

    struct Range {
        std::int64_t lo[3];
        std::int64_t hi[3];
    };
    std::vector<Range> ranges(n);
    // Brushes with boxes too large (or not finite) for the grid are paired with every brush.
    std::vector<bool> everywhere(n, true);
    std::vector<std::size_t> large;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
    for (std::size_t i = 0; i < n; ++i) {
        const Brush& b = brushes[i];
        if (cell > 0.0 && FiniteBox(b)) {
            const double lo[3] = {b.minimum.x / cell, b.minimum.y / cell, b.minimum.z / cell};
            const double hi[3] = {b.maximum.x / cell, b.maximum.y / cell, b.maximum.z / cell};
            // Counted as a double so that a huge box cannot overflow it. With cells of 128, a box
            // from 100 to 300 covers cells 0 to 2, three on that axis.
            double count = 1.0;
            bool inRange = true;
            for (int a = 0; a < 3; ++a) {
                // The limit is checked before the conversion to integers below, which needs values
                // that fit.
                inRange = inRange && std::fabs(lo[a]) < 1e9 && std::fabs(hi[a]) < 1e9;
                count *= std::floor(hi[a]) - std::floor(lo[a]) + 1.0;
            }
            if (inRange && count <= maxCellsPerBrush) {
                everywhere[i] = false;
                for (int a = 0; a < 3; ++a) {
                    ranges[i].lo[a] = static_cast<std::int64_t>(std::floor(lo[a]));
                    ranges[i].hi[a] = static_cast<std::int64_t>(std::floor(hi[a]));
                }
            }
        }
        if (everywhere[i]) {
            large.push_back(i);
            continue;
        }
        const Range& r = ranges[i];
        for (std::int64_t x = r.lo[0]; x <= r.hi[0]; ++x) {
            for (std::int64_t y = r.lo[1]; y <= r.hi[1]; ++y) {
                for (std::int64_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                    cells[CellKey(x, y, z)].push_back(i);
                }
            }
        }
    }

    // Holds the last brush i that looked at j, with n meaning none yet. Two brushes may share
    // several cells, and without this mark j would be listed more than once.
    std::vector<std::size_t> seenBy(n, n);
    auto consider = [&](std::size_t i, std::size_t j) {
        if (j != i && seenBy[j] != i) {
            seenBy[j] = i;
            if (BoundsOverlap(brushes[i], brushes[j])) {
                result[i].push_back(j);
            }
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (everywhere[i]) {
            for (std::size_t j = 0; j < n; ++j) {
                consider(i, j);
            }
        } else {
            const Range& r = ranges[i];
            for (std::int64_t x = r.lo[0]; x <= r.hi[0]; ++x) {
                for (std::int64_t y = r.lo[1]; y <= r.hi[1]; ++y) {
                    for (std::int64_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                        auto found = cells.find(CellKey(x, y, z));
                        if (found != cells.end()) {
                            for (std::size_t j : found->second) {
                                consider(i, j);
                            }
                        }
                    }
                }
            }
            // Large brushes are in no cell, so they have to be offered here for the pair to be
            // found from both ends.
            for (std::size_t j : large) {
                consider(i, j);
            }
        }
        // Cells yield neighbours in no useful order, while UnionBrushes clips in map order.
        std::sort(result[i].begin(), result[i].end());
    }
    return result;
}

std::vector<Polygon> BrushUnion::UnionBrushes(const std::vector<Brush>& brushes) const {
    const std::vector<std::vector<std::size_t>> overlapping = OverlappingBrushes(brushes);
    std::vector<Polygon> result;
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        // Clipping works on a copy because the original must remain a complete solid for the other
        // brushes. If two brushes have coincident tops, the copy of the first loses its top to the
        // second, and the copy of the second keeps its own.
        Brush copy = brushes[i];
        // Brushes that do not overlap change nothing, so only the overlapping ones are visited,
        // in map order; a later brush removes coincident faces, an earlier one keeps them.
        for (std::size_t j : overlapping[i]) {
            ClipToBrush(copy, brushes[j], j > i);
        }
        for (Polygon& polygon : copy.polygons) {
            result.push_back(std::move(polygon));
        }
    }
    return result;
}
