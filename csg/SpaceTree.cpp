/*
 * Sorts the space round a set of convex solids into a binary tree of boxes that are open, solid or
 * mixed, cutting a mixed box only when a query touches it. The constructor makes just the root;
 * queries then hand a box test to Collect, which descends, has Split cut on the way and gathers
 * leaves. Split asks ChooseCut for a plane, and Add classifies both halves against the parent's
 * solids. Boxes and their lists of solids sit in two growing pools, so ids and indexes stay good
 * where references may not.
 */
#include "SpaceTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double& At(Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double At(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The coarsest line of a grid of `grid`-unit cubes strictly inside (low, high): the multiple of
// the largest power-of-two number of cubes. False when the range lies within one cube.
bool CoarsestGridLine(double low, double high, double grid, double& line) {
    const double tolerance = ConvexSolid::tolerance;
    double step = grid;
    // The first multiple of step above low; the tolerance at both ends keeps a cut from shaving
    // off a sliver.
    double candidate = (std::floor((low + tolerance) / step) + 1.0) * step;
    if (!(candidate < high - tolerance)) {
        return false;
    }
    line = candidate;
    // A multiple of the doubled step is also a multiple of the step before, so the first miss ends
    // the search. Tolerance aside, low 10, high 200 and grid 16 move the line through 16, 32, 64
    // and 128; 256 is too far, so 128 stays.
    for (int doubling = 0; doubling < 40; ++doubling) {
        step *= 2.0;
        candidate = (std::floor((low + tolerance) / step) + 1.0) * step;
        if (!(candidate < high - tolerance)) {
            break;
        }
        line = candidate;
    }
    return true;
}

// The boxes that overlap a region in more than a face.
struct OverlapsRegion {
    Vector3 low;
    Vector3 high;
    bool operator()(const Vector3& boxLow, const Vector3& boxHigh) const {
        return boxLow.x < high.x && boxLow.y < high.y && boxLow.z < high.z && boxHigh.x > low.x &&
               boxHigh.y > low.y && boxHigh.z > low.z;
    }
};

// The closed boxes that hold a point.
struct HoldsPoint {
    Vector3 point;
    bool operator()(const Vector3& boxLow, const Vector3& boxHigh) const {
        return boxLow.x <= point.x && boxLow.y <= point.y && boxLow.z <= point.z && boxHigh.x >= point.x &&
               boxHigh.y >= point.y && boxHigh.z >= point.z;
    }
};

// The boxes just beyond one face of a box: across the plane at `plane` on `axis`, on the side
// `positive` says, and overlapping the face in more than an edge.
struct BeyondFace {
    int axis;
    bool positive;
    double plane;
    Vector3 faceLow;
    Vector3 faceHigh;
    bool operator()(const Vector3& boxLow, const Vector3& boxHigh) const {
        // The strict comparison makes the box that owns the face fail its own test, while a larger
        // box spanning the plane passes, so that the descent can go on to its children.
        const bool across = positive ? At(boxLow, axis) <= plane && At(boxHigh, axis) > plane
                                     : At(boxLow, axis) < plane && At(boxHigh, axis) >= plane;
        if (!across) {
            return false;
        }
        for (int other = 0; other < 3; ++other) {
            if (other != axis &&
                (At(boxLow, other) >= At(faceHigh, other) || At(boxHigh, other) <= At(faceLow, other))) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

SpaceTree::SpaceTree(const std::vector<ConvexSolid>& solids, const Vector3& low, const Vector3& high,
                     std::size_t boxLimit)
    : solids(solids), innerLow(low), innerHigh(high), boxLimit(boxLimit) {
    // The root's candidates are all the solids, placed at the front of the pool; Add appends the
    // root's own list behind them.
    for (std::uint32_t i = 0; i < solids.size(); ++i) {
        overlaps.push_back(i);
    }
    Box root;
    root.low = low - Vector3{margin, margin, margin};
    root.high = high + Vector3{margin, margin, margin};
    Add(root, 0, static_cast<std::uint32_t>(solids.size()));
}

void SpaceTree::SetGridDoublings(int count) {
    // Split stamps a box it leaves uncut with doublings + 1, so changing the count lets such boxes
    // be tried again. A count of 3 makes the grid 8 times gridCube.
    doublings = count;
    grid = std::ldexp(gridCube, count);
}

bool SpaceTree::IsOutside(BoxId id) const {
    // Touching the inner box still counts as outside, but a box that straddles one of its faces
    // does not.
    const Box& box = boxes[id];
    return box.high.x <= innerLow.x || box.high.y <= innerLow.y || box.high.z <= innerLow.z ||
           box.low.x >= innerHigh.x || box.low.y >= innerHigh.y || box.low.z >= innerHigh.z;
}

// Classifies a box and appends it to the pool. The candidates are the parent's list, since a solid
// that misses the parent cannot meet its child, so lists shrink down the tree.
void SpaceTree::Add(Box box, std::uint32_t candidatesBegin, std::uint32_t candidatesCount) {
    const std::uint32_t begin = static_cast<std::uint32_t>(overlaps.size());
    box.state = State::Open;
    for (std::uint32_t k = 0; k < candidatesCount; ++k) {
        // Fetched by index each time, because the push_back below may move the pool that holds the
        // candidates.
        const std::uint32_t solid = overlaps[candidatesBegin + k];
        const ConvexSolid::Relation relation = solids[solid].Classify(box.low, box.high);
        // One solid must hold the whole box; a box that two solids cover jointly stays mixed until
        // it is cut further.
        if (relation == ConvexSolid::Relation::Contains) {
            box.state = State::Solid;
            break;
        }
        if (relation == ConvexSolid::Relation::Overlaps) {
            overlaps.push_back(solid);
        }
    }
    const std::uint32_t count = static_cast<std::uint32_t>(overlaps.size()) - begin;
    if (box.state == State::Open && count > 0) {
        box.state = State::Mixed;
        box.first = begin;
        box.count = count;
    } else {
        // Open and solid boxes keep no list, so entries gathered before a containing solid turned
        // up are dropped.
        overlaps.resize(begin);
    }
    boxes.push_back(box);
}

// Needs a box with at least one solid in its list, as a mixed box has; with none, lowest and
// highest would stay infinite.
bool SpaceTree::ChooseCut(const Box& box, int& axis, double& at) const {
    const double tolerance = ConvexSolid::tolerance;
    const Vector3 size = box.high - box.low;
    const std::uint32_t end = box.first + box.count;
    // A slab clear of every bounding box is open at once; the largest goes first.
    double largest = 0.0;
    for (int a = 0; a < 3; ++a) {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        for (std::uint32_t k = box.first; k < end; ++k) {
            lowest = std::min(lowest, At(solids[overlaps[k]].Low(), a));
            highest = std::max(highest, At(solids[overlaps[k]].High(), a));
        }
        // Volume over side length gives the cross-section, so the products below are slab volumes.
        // On a side from 0 to 100 with solids spanning 30 to 60, the slabs are 30 and 40 thick,
        // and the cut falls at 60.
        const double area = size.x * size.y * size.z / At(size, a);
        const double below = lowest - At(box.low, a);
        const double above = At(box.high, a) - highest;
        if (below > tolerance && below * area > largest) {
            largest = below * area;
            axis = a;
            at = lowest;
        }
        if (above > tolerance && above * area > largest) {
            largest = above * area;
            axis = a;
            at = highest;
        }
    }
    if (largest > 0.0) {
        return true;
    }
    // Then a face of a bounding box, the one nearest the middle for the box's size, so that the
    // tree stays shallow; an axis-aligned brush ends up fitted by boxes of its own.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::uint32_t k = box.first; k < end; ++k) {
        for (int a = 0; a < 3; ++a) {
            for (double face : {At(solids[overlaps[k]].Low(), a), At(solids[overlaps[k]].High(), a)}) {
                if (face <= At(box.low, a) + tolerance || face >= At(box.high, a) - tolerance) {
                    continue;
                }
                // Dividing by the side makes axes of different length comparable: a face at 40 on
                // a side from 0 to 100 scores 0.1, one at 2 on a side from 0 to 10 scores 0.3, and
                // the first wins.
                const double offCentre =
                    std::fabs(face - (At(box.low, a) + At(box.high, a)) * 0.5) / At(size, a);
                if (offCentre < nearest) {
                    nearest = offCentre;
                    axis = a;
                    at = face;
                }
            }
        }
    }
    if (nearest < std::numeric_limits<double>::infinity()) {
        return true;
    }
    // Only slanted faces are left inside: the grid, across the longest side that it cuts.
    double longest = 0.0;
    for (int a = 0; a < 3; ++a) {
        double line = 0.0;
        // The longest side is updated only when a grid line crosses it, so a long side without one
        // gives way to a shorter one. With no line on any axis the box stays whole.
        if (At(size, a) > longest && CoarsestGridLine(At(box.low, a), At(box.high, a), grid, line)) {
            longest = At(size, a);
            axis = a;
            at = line;
        }
    }
    return longest > 0.0;
}

void SpaceTree::Split(BoxId id) {
    int axis = 0;
    double at = 0.0;
    // A cut adds two boxes, so both must fit under the limit. A refused box stays mixed and is
    // stamped against another try at this grid; stopped records that the limit, not the grid, was
    // the reason.
    const bool full = boxes.size() + 2 > boxLimit;
    if (full || !ChooseCut(boxes[id], axis, at)) {
        boxes[id].keptAt = static_cast<std::uint8_t>(doublings + 1);
        stopped = stopped || full;
        return;
    }
    Box lower;
    lower.low = boxes[id].low;
    lower.high = boxes[id].high;
    lower.parent = id;
    Box upper = lower;
    At(lower.high, axis) = at;
    At(upper.low, axis) = at;
    const std::uint32_t begin = boxes[id].first;
    const std::uint32_t count = boxes[id].count;
    const BoxId first = static_cast<BoxId>(boxes.size());
    Add(lower, begin, count);
    Add(upper, begin, count);
    // Taken only after both Adds, which append to boxes and could leave an earlier reference
    // dangling.
    Box& box = boxes[id];
    box.state = State::Split;
    // For a split box, first is no longer an index into overlaps but the id of the lower half; the
    // upper half is first + 1.
    box.first = first;
    box.count = 0;
}

// A test must accept a box whenever it accepts some part of it, or whole branches with matching
// leaves would be skipped. Leaves may be mixed where Split refused to cut.
template <class Meets> void SpaceTree::Collect(BoxId id, const Meets& meets, std::vector<BoxId>& leaves) {
    if (!meets(boxes[id].low, boxes[id].high)) {
        return;
    }
    if (boxes[id].state == State::Mixed && boxes[id].keptAt != doublings + 1) {
        Split(id);
    }
    if (boxes[id].state == State::Split) {
        const BoxId first = boxes[id].first;
        Collect(first, meets, leaves);
        Collect(first + 1, meets, leaves);
        return;
    }
    leaves.push_back(id);
}

// The test is closed, so a point on a cut lies in the boxes on both sides, and an open one is
// preferred. The point must lie within the root, or found is empty and front() has nothing to
// return.
SpaceTree::BoxId SpaceTree::Locate(const Vector3& point) {
    std::vector<BoxId> found;
    Collect(0, HoldsPoint{point}, found);
    for (BoxId box : found) {
        if (IsOpen(box)) {
            return box;
        }
    }
    return found.front();
}

void SpaceTree::LeavesIn(const Vector3& low, const Vector3& high, std::vector<BoxId>& leaves) {
    leaves.clear();
    Collect(0, OverlapsRegion{low, high}, leaves);
}

void SpaceTree::LeavesOutside(std::vector<BoxId>& leaves) {
    leaves.clear();
    // Copied, because the LeavesIn calls below may split boxes and grow the pool.
    const Vector3 rootLow = boxes[0].low;
    const Vector3 rootHigh = boxes[0].high;
    std::vector<BoxId> slab;
    // The margin's slab on each side; where two slabs cross, a box is taken once.
    for (int axis = 0; axis < 3; ++axis) {
        for (bool upper : {false, true}) {
            Vector3 low = rootLow;
            Vector3 high = rootHigh;
            if (upper) {
                At(low, axis) = At(innerHigh, axis);
            } else {
                At(high, axis) = At(innerLow, axis);
            }
            LeavesIn(low, high, slab);
            for (BoxId box : slab) {
                if (IsOutside(box) && std::find(leaves.begin(), leaves.end(), box) == leaves.end()) {
                    leaves.push_back(box);
                }
            }
        }
    }
}

void SpaceTree::Neighbours(BoxId id, std::vector<BoxId>& neighbours) {
    neighbours.clear();
    for (int axis = 0; axis < 3; ++axis) {
        for (bool positive : {false, true}) {
            const Box& box = boxes[id];
            // Holds copies of the plane and corners, so it stays valid while Collect cuts
            // neighbours and adds boxes.
            const BeyondFace beyond{axis, positive, positive ? At(box.high, axis) : At(box.low, axis),
                                    box.low, box.high};
            // The search starts from the nearest box that reaches across this face, not the root.
            BoxId from = id;
            auto reachesAcross = [&](BoxId b) {
                return positive ? At(boxes[b].high, axis) > beyond.plane
                                : At(boxes[b].low, axis) < beyond.plane;
            };
            // The first ancestor extending past the face contains all that touches it from beyond.
            // If even the root ends at the face, there is nothing across it: in a root from 0 to
            // 100, a box from 0 to 50 has no neighbour at 0.
            while (from != 0 && !reachesAcross(from)) {
                from = boxes[from].parent;
            }
            if (reachesAcross(from)) {
                Collect(from, beyond, neighbours);
            }
        }
    }
}
