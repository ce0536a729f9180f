#include "Winding.h"

#include <cmath>

Winding Winding::OnPlane(const SpacePlane& plane, double reach) {
    const Vector3& n = plane.normal;
    // Any direction across the normal: the axis the normal leans on least, made square to it.
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    Vector3 across = ax <= ay && ax <= az ? Vector3{1, 0, 0} : ay <= az ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    const Vector3 u = (across - n * n.Dot(across)).Normalized() * reach;
    const Vector3 v = n.Cross(u);
    const Vector3 centre = n * plane.dist;
    // u, v and n are right-handed, so these corners go round n.
    return Winding({centre - u - v, centre + u - v, centre + u + v, centre - u + v});
}

namespace {

// Windings rarely have more corners than this; larger ones take the heap.
constexpr std::size_t usualCorners = 32;

// The distances of the corners from the plane and their sides (1 front, -1 behind, 0 on), with
// whether any lies in front and any behind.
struct Sides {
    double stackDistances[usualCorners];
    int stackSides[usualCorners];
    std::vector<double> heapDistances;
    std::vector<int> heapSides;
    double* distances;
    int* sides;
    bool anyFront = false;
    bool anyBack = false;

    Sides(const std::vector<Vector3>& points, const SpacePlane& plane, double epsilon) {
        const std::size_t n = points.size();
        if (n <= usualCorners) {
            distances = stackDistances;
            sides = stackSides;
        } else {
            heapDistances.resize(n);
            heapSides.resize(n);
            distances = heapDistances.data();
            sides = heapSides.data();
        }
        for (std::size_t i = 0; i < n; ++i) {
            distances[i] = plane.Distance(points[i]);
            sides[i] = distances[i] > epsilon ? 1 : distances[i] < -epsilon ? -1 : 0;
            anyFront = anyFront || sides[i] > 0;
            anyBack = anyBack || sides[i] < 0;
        }
    }
};

// Where the edge from corner i to corner j crosses the plane, computed from the corner in front
// so that both parts of a split get the same point; on an axial plane it lies on it exactly.
Vector3 Crossing(const std::vector<Vector3>& points, const Sides& s, std::size_t i, std::size_t j,
                 const SpacePlane& plane) {
    const bool fromFront = s.sides[i] > 0;
    const Vector3& a = fromFront ? points[i] : points[j];
    const Vector3& b = fromFront ? points[j] : points[i];
    const double da = fromFront ? s.distances[i] : s.distances[j];
    const double db = fromFront ? s.distances[j] : s.distances[i];
    Vector3 crossing = a + (b - a) * (da / (da - db));
    if (plane.normal.x == 1.0 || plane.normal.x == -1.0) {
        crossing.x = plane.dist * plane.normal.x;
    } else if (plane.normal.y == 1.0 || plane.normal.y == -1.0) {
        crossing.y = plane.dist * plane.normal.y;
    } else if (plane.normal.z == 1.0 || plane.normal.z == -1.0) {
        crossing.z = plane.dist * plane.normal.z;
    }
    return crossing;
}

bool FacesAlong(const std::vector<Vector3>& points, const Vector3& normal) {
    return (points[1] - points[0]).Cross(points[2] - points[0]).Dot(normal) >= 0.0;
}

} // namespace

Winding Winding::Clipped(const SpacePlane& plane, bool keepFront, double epsilon) const {
    const std::size_t n = points.size();
    if (n < 3) {
        return {};
    }
    const Sides s(points, plane, epsilon);
    const int keep = keepFront ? 1 : -1;
    // A winding on the plane itself belongs to both sides as far as clipping goes.
    if (!(keepFront ? s.anyBack : s.anyFront)) {
        return *this;
    }
    if (!(keepFront ? s.anyFront : s.anyBack)) {
        return {};
    }
    Winding kept;
    kept.points.reserve(n + 2);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        if (s.sides[i] != -keep) {
            kept.points.push_back(points[i]);
        }
        if (s.sides[i] != 0 && s.sides[j] != 0 && s.sides[i] != s.sides[j]) {
            kept.points.push_back(Crossing(points, s, i, j, plane));
        }
    }
    if (kept.points.size() < 3) {
        kept.points.clear();
    }
    return kept;
}

void Winding::Split(const SpacePlane& plane, double epsilon, Winding& front, Winding& back) const {
    front.points.clear();
    back.points.clear();
    const std::size_t n = points.size();
    if (n < 3) {
        return;
    }
    const Sides s(points, plane, epsilon);
    if (!s.anyFront && !s.anyBack) {
        // On the plane: with the side it faces.
        (FacesAlong(points, plane.normal) ? front : back).points = points;
        return;
    }
    if (!s.anyBack) {
        front.points = points;
        return;
    }
    if (!s.anyFront) {
        back.points = points;
        return;
    }
    front.points.reserve(n + 2);
    back.points.reserve(n + 2);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        if (s.sides[i] >= 0) {
            front.points.push_back(points[i]);
        }
        if (s.sides[i] <= 0) {
            back.points.push_back(points[i]);
        }
        if (s.sides[i] != 0 && s.sides[j] != 0 && s.sides[i] != s.sides[j]) {
            const Vector3 crossing = Crossing(points, s, i, j, plane);
            front.points.push_back(crossing);
            back.points.push_back(crossing);
        }
    }
    if (front.points.size() < 3) {
        front.points.clear();
    }
    if (back.points.size() < 3) {
        back.points.clear();
    }
}

Winding Winding::Reversed() const {
    return Winding(std::vector<Vector3>(points.rbegin(), points.rend()));
}

bool Winding::Tiny(double edge) const {
    int longEdges = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 d = points[i + 1 == points.size() ? 0 : i + 1] - points[i];
        if (d.Dot(d) > edge * edge && ++longEdges == 3) {
            return false;
        }
    }
    return true;
}

Vector3 Winding::Centre() const {
    Vector3 sum;
    for (const Vector3& p : points) {
        sum = sum + p;
    }
    return points.empty() ? sum : sum / static_cast<double>(points.size());
}
