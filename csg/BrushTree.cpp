/*
 * Cuts a set of convex brushes into a binary tree of cells whose leaves are marked solid or empty.
 * The constructor does all the work: it turns the solids into pieces, closed sets of windings,
 * registering their face planes in one shared table, then works through a stack of tasks that pair
 * a node with the pieces in its cell. For each task Grow asks ChoosePlane for a cut, has Split
 * sort the pieces to its two sides and queues both children. The plane table is complete before
 * the first cut, so plane ids stay fixed while the tree grows.
 */
#include "BrushTree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Planes closer than these are one plane: faces of two brushes that touch meet on it.
constexpr double normalTolerance = 1e-6;
// Distances this close share a plane, as 64.2 and 64.2004 do when the normals match. It must stay
// below 1, because FindPlane looks only in the buckets next to its own.
constexpr double distTolerance = 1e-3;
// A node with more pieces than this is cut on a plane along an axis, chosen by the pieces' boxes
// among those nearest the middle of the planes on offer: weighing every plane against every piece
// would cost the square of a large map's brushes.
constexpr std::size_t largeNode = 32;
// Taken on each side of the middle plane, so at most 8 + 1 + 8 = 17 planes are weighed per axis.
constexpr std::ptrdiff_t candidatesAround = 8;

double At(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The axis a plane's normal lies along, -1 for a slanted plane.
int AxisOf(const Vector3& n) {
    // Comparing with exactly 1.0 works because FindPlane has already snapped nearly axial normals.
    return std::fabs(n.x) == 1.0 ? 0 : std::fabs(n.y) == 1.0 ? 1 : std::fabs(n.z) == 1.0 ? 2 : -1;
}

} // namespace

BrushTree::BrushTree(const std::vector<ConvexSolid>& solids, const Vector3& low, const Vector3& high,
                     std::size_t pieceLimit)
    : low(low), high(high), pieceLimit(pieceLimit) {
    // Needed before the first AddBrush, which sizes its starting windings by it. A box of 200 by
    // 300 by 600 has a diagonal of 700 and gives 701.
    reach = (high - low).Length() + 1.0;
    std::vector<Piece> pieces;
    for (const ConvexSolid& solid : solids) {
        AddBrush(solid, pieces);
    }
    // The root must be node 0 before a task names it. Without any pieces it simply stays an empty
    // leaf.
    nodes.push_back({});
    std::vector<Task> tasks;
    tasks.push_back({0, std::move(pieces)});
    // The explicit stack keeps a deep tree off the call stack. Each task is moved out before Grow
    // runs, since Grow pushes onto the same vector. Once Grow clears `complete`, the tasks still
    // waiting are dropped.
    while (!tasks.empty() && complete) {
        Task task = std::move(tasks.back());
        tasks.pop_back();
        Grow(std::move(task), tasks);
    }
}

std::uint32_t BrushTree::FindPlane(Vector3 normal, double dist) {
    normal = normal.Normalized();
    const double components[3] = {normal.x, normal.y, normal.z};
    int largest = 0;
    for (int axis = 1; axis < 3; ++axis) {
        if (std::fabs(components[axis]) > std::fabs(components[largest])) {
            largest = axis;
        }
    }
    // A normal this close to an axis is that axis, so that the faces of boxes meet exactly.
    if (std::fabs(components[largest]) > 1.0 - 1e-12) {
        const double sign = components[largest] > 0 ? 1.0 : -1.0;
        normal = {largest == 0 ? sign : 0.0, largest == 1 ? sign : 0.0, largest == 2 ? sign : 0.0};
    }
    if (std::fabs(dist - std::round(dist)) < 1e-6) {
        dist = std::round(dist);
    }
    // Both facings of a plane are stored under one form. Normal (-1, 0, 0) with distance -64
    // becomes (1, 0, 0) with 64, and the caller gets the odd id of the pair.
    const bool flip = components[largest] < 0;
    const Vector3 even = flip ? normal * -1.0 : normal;
    const double evenDist = flip ? -dist : dist;
    const long long key = std::isfinite(evenDist) && std::fabs(evenDist) < 1e15
                              ? static_cast<long long>(std::floor(evenDist))
                              : LLONG_MIN;
    // Neighbouring buckets are searched too, since nearly equal distances can round down
    // differently: 63.9996 has key 63 and 64.0002 has key 64.
    for (long long k : {key - 1, key, key + 1}) {
        if (key == LLONG_MIN && k != key) {
            continue;
        }
        const auto [first, last] = planeIndex.equal_range(k);
        for (auto it = first; it != last; ++it) {
            const SpacePlane& p = planes[it->second];
            if (std::fabs(p.normal.x - even.x) < normalTolerance &&
                std::fabs(p.normal.y - even.y) < normalTolerance &&
                std::fabs(p.normal.z - even.z) < normalTolerance &&
                std::fabs(p.dist - evenDist) < distTolerance) {
                // The stored plane replaces the caller's numbers, so brushes that share a face are
                // cut by exactly the same plane.
                return it->second + (flip ? 1 : 0);
            }
        }
    }
    // Planes are added two at a time, so this index is even. The expressions `plane ^ 1`, `plane |
    // 1` and `even / 2` elsewhere depend on that.
    const std::uint32_t index = static_cast<std::uint32_t>(planes.size());
    planes.push_back({even, evenDist});
    planes.push_back(planes.back().Flipped());
    planeIndex.emplace(key, index);
    // One entry per pair. Zero means not seen yet, because ChoosePlane raises `pass` before it
    // compares.
    seen.push_back(0);
    return index + (flip ? 1 : 0);
}

bool BrushTree::AddBrush(const ConvexSolid& solid, std::vector<Piece>& pieces) {
    const std::vector<Vector3>& normals = solid.Normals();
    const std::vector<double>& offsets = solid.Offsets();
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const std::uint32_t id = FindPlane(normals[i], offsets[i]);
        // A face given twice bounds the brush once.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    Piece piece;
    for (std::uint32_t id : ids) {
        // Starts from an oversized polygon on the face's plane and cuts it down by every other
        // face. A face that the others make redundant ends up empty and is left out.
        Winding winding = Winding::OnPlane(planes[id], reach);
        for (std::uint32_t other : ids) {
            if (other != id && !winding.Empty()) {
                winding = winding.Clipped(planes[other], false, 0.0);
            }
        }
        if (!winding.Empty() && !winding.Tiny(epsilon)) {
            piece.sides.push_back({id, std::move(winding)});
        }
    }
    // A closed solid needs at least four faces, as a tetrahedron has; anything less encloses no
    // volume.
    if (piece.sides.size() < 4) {
        return false;
    }
    Bound(piece);
    pieces.push_back(std::move(piece));
    return true;
}

void BrushTree::Bound(Piece& piece) {
    // Needs at least one side with a corner; both callers make sure of four sides first.
    piece.low = piece.high = piece.sides.front().winding.Points().front();
    for (const Side& side : piece.sides) {
        for (const Vector3& p : side.winding.Points()) {
            piece.low = {std::min(piece.low.x, p.x), std::min(piece.low.y, p.y), std::min(piece.low.z, p.z)};
            piece.high = {std::max(piece.high.x, p.x), std::max(piece.high.y, p.y),
                          std::max(piece.high.z, p.z)};
        }
    }
}

int BrushTree::Classify(const Piece& piece, std::uint32_t plane, int& facing) const {
    const SpacePlane& p = planes[plane];
    for (const Side& side : piece.sides) {
        // Adds to the caller's count without resetting it, so ChoosePlane can total it over all
        // pieces. Setting the low bit makes either facing match.
        facing += (side.plane | 1) == (plane | 1);
    }
    const int axis = AxisOf(p.normal);
    if (axis >= 0) {
        // With a normal along -x, the box range 2 to 5 becomes -5 to -2, so the ends swap as well
        // as change sign.
        const double sign = At(p.normal, axis);
        const double lowest = sign > 0 ? At(piece.low, axis) : -At(piece.high, axis);
        const double highest = sign > 0 ? At(piece.high, axis) : -At(piece.low, axis);
        return lowest >= p.dist - epsilon ? 1 : highest <= p.dist + epsilon ? -1 : 0;
    }
    // The box round the piece decides where it lies clear of the plane.
    const double boxLowest = std::min(p.normal.x * piece.low.x, p.normal.x * piece.high.x) +
                             std::min(p.normal.y * piece.low.y, p.normal.y * piece.high.y) +
                             std::min(p.normal.z * piece.low.z, p.normal.z * piece.high.z) - p.dist;
    // Taking the larger product on each axis finds the farthest box corner without trying all
    // eight. For normal (0.6, -0.8, 0) and a box from 0 to 10 the highest is 6 and the lowest -8,
    // before the distance is taken off.
    const double boxHighest = std::max(p.normal.x * piece.low.x, p.normal.x * piece.high.x) +
                              std::max(p.normal.y * piece.low.y, p.normal.y * piece.high.y) +
                              std::max(p.normal.z * piece.low.z, p.normal.z * piece.high.z) - p.dist;
    if (boxLowest >= -epsilon) {
        return 1;
    }
    if (boxHighest <= epsilon) {
        return -1;
    }
    // The box is looser than the piece, so a box that straddles the plane proves nothing and the
    // corners decide.
    bool front = false, back = false;
    for (const Side& side : piece.sides) {
        for (const Vector3& point : side.winding.Points()) {
            const double d = p.Distance(point);
            front = front || d > epsilon;
            back = back || d < -epsilon;
            if (front && back) {
                return 0;
            }
        }
    }
    return back ? -1 : 1;
}

std::uint32_t BrushTree::ChoosePlane(const std::vector<Piece>& pieces) {
    ++pass;
    std::vector<std::uint32_t> candidates;
    for (const Piece& piece : pieces) {
        for (const Side& side : piece.sides) {
            // Both facings of a plane make the same cut, so they count as one candidate.
            const std::uint32_t even = side.plane & ~std::uint32_t{1};
            if (!side.onNode && seen[even / 2] != pass) {
                seen[even / 2] = pass;
                candidates.push_back(even);
            }
        }
    }
    if (candidates.empty()) {
        return noPlane;
    }
    std::uint32_t best = noPlane;
    long long bestScore = LLONG_MIN;
    if (pieces.size() > largeNode) {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<std::pair<double, std::uint32_t>> along;
            for (std::uint32_t c : candidates) {
                if (AxisOf(planes[c].normal) == axis) {
                    along.push_back({planes[c].dist, c});
                }
            }
            if (along.empty()) {
                continue;
            }
            std::sort(along.begin(), along.end());
            const std::ptrdiff_t middle = static_cast<std::ptrdiff_t>(along.size()) / 2;
            const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, middle - candidatesAround);
            const std::ptrdiff_t to = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(along.size()),
                                                               middle + candidatesAround + 1);
            for (std::ptrdiff_t k = from; k < to; ++k) {
                const double at = along[k].first;
                long long front = 0, back = 0, split = 0;
                for (const Piece& piece : pieces) {
                    // Candidates are even planes, whose axial normals point in the positive
                    // direction, so the distance is itself the coordinate to compare with the box.
                    if (At(piece.low, axis) >= at - epsilon) {
                        ++front;
                    } else if (At(piece.high, axis) <= at + epsilon) {
                        ++back;
                    } else {
                        ++split;
                    }
                }
                // With 20 pieces in front, 14 behind and 3 split this gives -15 - 6 = -21: one
                // split costs as much as an imbalance of five.
                const long long score = -5 * split - std::llabs(front - back);
                if (score > bestScore) {
                    bestScore = score;
                    best = along[k].second;
                }
            }
        }
        if (best != noPlane) {
            return best;
        }
    }
    for (std::uint32_t c : candidates) {
        long long front = 0, back = 0, split = 0;
        int facing = 0;
        for (const Piece& piece : pieces) {
            const int side = Classify(piece, c, facing);
            front += side > 0;
            back += side < 0;
            split += side == 0;
        }
        // Two sides on the plane, one split, 4 in front, 2 behind and an axial normal give 10 - 5
        // - 2 + 5 = 8. On a tie the earlier candidate stays.
        const long long score =
            5 * facing - 5 * split - std::llabs(front - back) + (AxisOf(planes[c].normal) >= 0 ? 5 : 0);
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

void BrushTree::Split(Piece piece, std::uint32_t plane, std::vector<Piece>& front, std::vector<Piece>& back) {
    const SpacePlane& p = planes[plane];
    double lowest = 0.0, highest = 0.0;
    bool first = true;
    for (const Side& side : piece.sides) {
        for (const Vector3& point : side.winding.Points()) {
            const double d = p.Distance(point);
            lowest = first ? d : std::min(lowest, d);
            highest = first ? d : std::max(highest, d);
            first = false;
        }
    }
    auto whole = [&](std::vector<Piece>& to) {
        for (Side& side : piece.sides) {
            // Marks sides lying on the cut, so that ChoosePlane does not offer this plane again on
            // their account.
            side.onNode = side.onNode || (side.plane | 1) == (plane | 1);
        }
        to.push_back(std::move(piece));
    };
    if (highest <= epsilon) {
        whole(back);
        return;
    }
    if (lowest >= -epsilon) {
        whole(front);
        return;
    }
    // Builds the new face where the plane passes through the piece, by clipping the plane's own
    // winding with all the piece's sides.
    Winding middle = Winding::OnPlane(p, reach);
    for (const Side& side : piece.sides) {
        middle = middle.Clipped(planes[side.plane], false, 0.0);
        if (middle.Empty()) {
            break;
        }
    }
    if (middle.Empty() || middle.Tiny(epsilon)) {
        // It reaches across by a sliver the numbers made: it stays whole on its larger side.
        whole(highest > -lowest ? front : back);
        return;
    }
    Piece parts[2];
    for (Side& side : piece.sides) {
        Winding ahead, behind;
        side.winding.Split(p, epsilon, ahead, behind);
        if (!ahead.Empty()) {
            parts[0].sides.push_back({side.plane, std::move(ahead), side.onNode});
        }
        if (!behind.Empty()) {
            parts[1].sides.push_back({side.plane, std::move(behind), side.onNode});
        }
    }
    // Each half is closed by the cut face turned outward, so the front half gets the opposite
    // plane. The reversed copy must be taken before `middle` is moved away.
    parts[0].sides.push_back({plane ^ 1, middle.Reversed(), true});
    parts[1].sides.push_back({plane, std::move(middle), true});
    for (int k = 0; k < 2; ++k) {
        if (parts[k].sides.size() >= 4) {
            Bound(parts[k]);
            (k == 0 ? front : back).push_back(std::move(parts[k]));
            ++piecesMade;
        }
    }
}

void BrushTree::Grow(Task task, std::vector<Task>& tasks) {
    const std::uint32_t plane = ChoosePlane(task.pieces);
    if (plane == noPlane) {
        // With no plane left to cut on, a remaining piece fills the whole cell, so its mere
        // presence makes the leaf solid.
        nodes[task.node].solid = !task.pieces.empty();
        return;
    }
    std::vector<Piece> front, back;
    for (Piece& piece : task.pieces) {
        Split(std::move(piece), plane, front, back);
    }
    // Children are named by index, since adding nodes may move the array. They always come after
    // their parent, so LeafAt cannot loop.
    const NodeId frontId = static_cast<NodeId>(nodes.size());
    nodes.push_back({});
    nodes.push_back({});
    nodes[task.node].plane = plane;
    nodes[task.node].children[0] = frontId;
    nodes[task.node].children[1] = frontId + 1;
    if (nodes.size() + piecesMade > pieceLimit) {
        complete = false;
        return;
    }
    tasks.push_back({frontId, std::move(front)});
    tasks.push_back({frontId + 1, std::move(back)});
}

BrushTree::NodeId BrushTree::LeafAt(const Vector3& point) const {
    NodeId node = Root();
    while (!IsLeaf(node)) {
        node = nodes[node].children[PlaneOf(node).Distance(point) >= 0.0 ? 0 : 1];
    }
    return node;
}
