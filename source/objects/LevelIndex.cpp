#include "LevelIndex.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <numeric>

namespace objects {

using platform::Vec3;

namespace {

constexpr std::uint32_t LeafSize = 4;
// The largest relative error of one float operation.
constexpr double Roundoff = std::numeric_limits<float>::epsilon() / 2;

using Vec3d = std::array<double, 3>;

Vec3d ToDouble(const LevelVertex& v) {
    return {v.x, v.y, v.z};
}
Vec3d Sub(const Vec3d& a, const Vec3d& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double DotD(const Vec3d& a, const Vec3d& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3d CrossD(const Vec3d& a, const Vec3d& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double LengthD(const Vec3d& a) {
    return std::sqrt(DotD(a, a));
}

bool SameCorner(const LevelVertex& a, const LevelVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

enum class Reach {
    Boxed,    // every point at which a query can find the polygon hit lies in its box
    Anywhere, // no box can be worked out: every query visits it
    Nowhere,  // no query can find it hit
};

// Every query puts its point p on a plane along the polygon's stored normal n (through the first
// corner A, or the stored plane itself) and accepts it when the barycentric coordinates u, v of
// p - A along a fan triangle's edges e1, e2 (p projected onto the triangle) pass u, v >= 0 and
// u + v <= 1, computed in float through the 2 x 2 system of dot products. Two things put an
// accepted point off the triangle:
// - the rounding of that solve. With l1, l2 the lengths of e1, e2, s the sine of their angle
//   and h the height below, the worst case moves u by 34 eps (l1 + l2 + h / 2) / (l1 s^2) and v
//   likewise with l2, for points with coordinates within about 1 (farther ones cannot pass once
//   both are below 1/100). The accepted points then lie in the triangle widened to u >= -au,
//   v >= -av, u + v <= 1 + au + av, with au and av twice those bounds. A triangle for which
//   either is above 1/100 is too thin to be boxed;
// - its height above the triangle, along the triangle's normal m: at most the distance from A
//   to the stored plane plus the distance from A times the sine of the angle between n and m,
//   divided by that angle's cosine (below 1/2 the polygon is not boxed).
// A fan triangle with two equal corners accepts no point (its coordinates come out
// not-a-number or infinite).
Reach HitBox(const LevelPolygon& polygon, double (&boxLo)[3], double (&boxHi)[3]) {
    const auto& v = polygon.vertices;
    double size = 0;
    Vec3d lo{}, hi{};
    lo.fill(std::numeric_limits<double>::infinity());
    hi.fill(-std::numeric_limits<double>::infinity());
    for (const LevelVertex& corner : v) {
        const Vec3d c = ToDouble(corner);
        for (int a = 0; a < 3; ++a) {
            if (!std::isfinite(c[a])) {
                return Reach::Anywhere;
            }
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
            size = std::max(size, std::fabs(c[a]));
        }
    }
    for (float f : polygon.plane) {
        if (!std::isfinite(f)) {
            return Reach::Anywhere;
        }
    }
    const Vec3d n{polygon.plane[0], polygon.plane[1], polygon.plane[2]};
    const double nLength = LengthD(n);
    // Far from unit length the float arithmetic of the queries under- or overflows.
    if (!(nLength > 1e-6 && nLength < 1e6)) {
        return Reach::Anywhere;
    }
    const double diameter = LengthD(Sub(hi, lo));
    const Vec3d a = ToDouble(v[0]);
    const double offPlane = std::fabs(DotD(n, a) + polygon.plane[3]) / nLength;
    lo.fill(std::numeric_limits<double>::infinity());
    hi.fill(-std::numeric_limits<double>::infinity());
    for (std::size_t j = 2; j < v.size(); ++j) {
        if (SameCorner(v[j - 1], v[0]) || SameCorner(v[j], v[0]) || SameCorner(v[j - 1], v[j])) {
            continue;
        }
        const Vec3d e1 = Sub(ToDouble(v[j - 1]), a), e2 = Sub(ToDouble(v[j]), a);
        const double l1 = LengthD(e1), l2 = LengthD(e2);
        const Vec3d m = CrossD(e1, e2);
        const double mLength = LengthD(m);
        const double sine = mLength / (l1 * l2);
        if (!(sine > 0)) {
            return Reach::Anywhere;
        }
        const double cosTilt = std::fabs(DotD(n, m)) / (nLength * mLength);
        const double sinTilt = LengthD(CrossD(n, m)) / (nLength * mLength);
        if (!(cosTilt >= 0.5)) {
            return Reach::Anywhere;
        }
        const double height = (sinTilt * 1.1 * (l1 + l2) + offPlane) / cosTilt;
        const double solve = 2 * 34 * Roundoff * (l1 + l2 + height / 2) / (sine * sine);
        const double au = solve / l1, av = solve / l2;
        if (!(au <= 0.01 && av <= 0.01)) {
            return Reach::Anywhere;
        }
        auto at = [&](double s, double t) {
            return Vec3d{a[0] + s * e1[0] + t * e2[0], a[1] + s * e1[1] + t * e2[1],
                         a[2] + s * e1[2] + t * e2[2]};
        };
        const Vec3d widened[3] = {at(-au, -av), at(1 + au + 2 * av, -av), at(-au, 1 + 2 * au + av)};
        for (int k = 0; k < 3; ++k) {
            const double lift = height * std::fabs(m[k]) / mLength;
            for (const Vec3d& c : widened) {
                lo[k] = std::min(lo[k], c[k] - lift);
                hi[k] = std::max(hi[k], c[k] + lift);
            }
        }
    }
    if (!(lo[0] <= hi[0])) {
        return Reach::Nowhere;
    }
    // The rounding of the corners' differences and of the normal's length, with room to spare.
    const double pad = 1e-5 * diameter + 1e-6 * (1 + size);
    for (int k = 0; k < 3; ++k) {
        boxLo[k] = lo[k] - pad;
        boxHi[k] = hi[k] + pad;
    }
    return Reach::Boxed;
}

double MaxAbs(const Vec3& a, const Vec3& b) {
    return std::max(
        {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
}

} // namespace

LevelIndex::LevelIndex(std::span<const LevelPolygon> polygons) {
    const auto count = static_cast<std::uint32_t>(polygons.size());
    runEnds.resize(count);
    std::vector<Vec3> normals(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto& plane = polygons[i].plane;
        normals[i] = platform::Normalize({plane[0], plane[1], plane[2]});
    }
    for (std::uint32_t i = count; i-- > 0;) {
        runEnds[i] = i + 1 < count && normals[i + 1] == normals[i] ? runEnds[i + 1] : i;
    }

    std::vector<Box> boxes(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Every query passes over a polygon with fewer than three corners.
        if (polygons[i].vertices.size() < 3) {
            continue;
        }
        Box& b = boxes[i];
        const Reach where = HitBox(polygons[i], b.lo, b.hi);
        if (where == Reach::Anywhere) {
            unboxed.push_back(i);
        }
        if (where != Reach::Boxed) {
            continue;
        }
        order.push_back(i);
        for (int a = 0; a < 3; ++a) {
            reach = std::max({reach, std::fabs(b.lo[a]), std::fabs(b.hi[a])});
        }
    }
    if (!order.empty()) {
        nodes.resize(1);
        Build(0, 0, static_cast<std::uint32_t>(order.size()), boxes);
    }
    for (std::uint32_t i : order) {
        orderBoxes.push_back(boxes[i]);
    }
}

void LevelIndex::Build(std::uint32_t node, std::uint32_t first, std::uint32_t count,
                       const std::vector<Box>& boxes) {
    Box box = boxes[order[first]];
    Box centres{};
    for (int a = 0; a < 3; ++a) {
        centres.lo[a] = centres.hi[a] = box.lo[a] + box.hi[a];
    }
    for (std::uint32_t k = first; k < first + count; ++k) {
        const Box& b = boxes[order[k]];
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::min(box.lo[a], b.lo[a]);
            box.hi[a] = std::max(box.hi[a], b.hi[a]);
            centres.lo[a] = std::min(centres.lo[a], b.lo[a] + b.hi[a]);
            centres.hi[a] = std::max(centres.hi[a], b.lo[a] + b.hi[a]);
        }
    }
    nodes[node].box = box;
    if (count <= LeafSize) {
        nodes[node].first = first;
        nodes[node].count = count;
        return;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (centres.hi[a] - centres.lo[a] > centres.hi[axis] - centres.lo[axis]) {
            axis = a;
        }
    }
    const std::uint32_t half = count / 2;
    std::nth_element(order.begin() + first, order.begin() + first + half, order.begin() + first + count,
                     [&](std::uint32_t p, std::uint32_t q) {
                         const double cp = boxes[p].lo[axis] + boxes[p].hi[axis];
                         const double cq = boxes[q].lo[axis] + boxes[q].hi[axis];
                         return cp < cq || (cp == cq && p < q);
                     });
    const auto children = static_cast<std::uint32_t>(nodes.size());
    nodes.resize(nodes.size() + 2);
    nodes[node].first = children;
    nodes[node].count = 0;
    Build(children, first, half, boxes);
    Build(children + 1, first + half, count - half, boxes);
}

// The queries' own rounding moves a point they compute by a few float epsilons of the sizes
// involved (the query's coordinates, the level's, the distance along a ray); this allows for
// well over fifty times that.
double LevelIndex::Margin(double queryReach) const {
    return 1e-4 * (1 + queryReach + reach);
}

void LevelIndex::Near(const Vec3& lo, const Vec3& hi, std::vector<std::uint32_t>& out) const {
    out.clear();
    if (!Finite(lo) || !Finite(hi)) {
        out.resize(runEnds.size());
        std::iota(out.begin(), out.end(), 0u);
        return;
    }
    const double margin = Margin(MaxAbs(lo, hi));
    const double qlo[3] = {lo.x - margin, lo.y - margin, lo.z - margin};
    const double qhi[3] = {hi.x + margin, hi.y + margin, hi.z + margin};
    auto meets = [&](const Box& b) {
        for (int a = 0; a < 3; ++a) {
            if (b.lo[a] > qhi[a] || b.hi[a] < qlo[a]) {
                return false;
            }
        }
        return true;
    };
    if (!nodes.empty()) {
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes[stack[--top]];
            if (!meets(node.box)) {
                continue;
            }
            if (node.count > 0) {
                for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
                    if (meets(orderBoxes[k])) {
                        out.push_back(order[k]);
                    }
                }
            } else {
                assert(top + 2 <= 64);
                stack[top++] = node.first;
                stack[top++] = node.first + 1;
            }
        }
    }
    out.insert(out.end(), unboxed.begin(), unboxed.end());
    std::sort(out.begin(), out.end());
}

void LevelIndex::WalkRay(const Vec3& origin, const Vec3& direction, const float& limit, void* visitor,
                         void (*visit)(void*, std::uint32_t)) const {
    for (std::uint32_t i : unboxed) {
        visit(visitor, i);
    }
    if (nodes.empty()) {
        return;
    }
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double margin = Margin(MaxAbs(origin, origin));
    // Where the ray enters the box (widened by the margin) between 0 and the limit; false when it
    // misses it there. A zero component keeps that coordinate of every point at the origin's.
    auto enter = [&](const Box& b, double& entry) {
        double t0 = 0, t1 = limit;
        for (int a = 0; a < 3; ++a) {
            const double lo = b.lo[a] - margin, hi = b.hi[a] + margin;
            if (d[a] == 0) {
                if (o[a] < lo || o[a] > hi) {
                    return false;
                }
                continue;
            }
            double ta = (lo - o[a]) / d[a], tb = (hi - o[a]) / d[a];
            if (ta > tb) {
                std::swap(ta, tb);
            }
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) {
                return false;
            }
        }
        entry = t0;
        return true;
    };
    struct Pending {
        std::uint32_t node;
        double entry;
    };
    Pending stack[64];
    int top = 0;
    double entry = 0;
    if (enter(nodes[0].box, entry)) {
        stack[top++] = {0, entry};
    }
    while (top > 0) {
        const Pending p = stack[--top];
        if (p.entry > limit) {
            continue;
        }
        const Node& node = nodes[p.node];
        if (node.count > 0) {
            for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
                if (enter(orderBoxes[k], entry)) {
                    visit(visitor, order[k]);
                }
            }
            continue;
        }
        double nearEntry = 0, farEntry = 0;
        std::uint32_t nearNode = node.first, farNode = node.first + 1;
        bool nearHit = enter(nodes[nearNode].box, nearEntry);
        bool farHit = enter(nodes[farNode].box, farEntry);
        if (farHit && (!nearHit || farEntry < nearEntry)) {
            std::swap(nearNode, farNode);
            std::swap(nearEntry, farEntry);
            std::swap(nearHit, farHit);
        }
        assert(top + 2 <= 64);
        if (farHit) {
            stack[top++] = {farNode, farEntry};
        }
        if (nearHit) {
            stack[top++] = {nearNode, nearEntry};
        }
    }
}

} // namespace objects
