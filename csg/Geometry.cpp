/*
 * Computes planes from points and corners, and points from planes, in the form a*x + b*y + c*z + d
 * = 0 with a unit normal. Inputs that define no plane or no single point are told apart by small
 * thresholds, which the callers see as a false or empty result.
 */
#include "Geometry.h"

#include <cmath>

Plane Geometry::PlaneFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    // The corner order decides the side: (0,1,0), (0,0,0), (1,0,0) give the normal (0,0,1), and
    // the reverse order gives (0,0,-1).
    Vector3 n = (p2 - p1).Cross(p0 - p1).Normalized();
    return {n.x, n.y, n.z, -n.Dot(p0)};
}

bool Geometry::IsDegenerateTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    // Editors write face points at least one map unit apart; their cross product is then about
    // 6e-5 in world units, so this only catches points that really lie on one line.
    double length = (p2 - p1).Cross(p0 - p1).Length();
    // Written as a negated "greater than" so that a length that is not a number counts as
    // degenerate too.
    return !(length > 1e-12);
}

std::optional<Vector3> Geometry::IntersectPlanes(const Plane& p, const Plane& q, const Plane& r) {
    Vector3 pn = p.Normal();
    Vector3 qn = q.Normal();
    Vector3 rn = r.Normal();
    Vector3 qr = qn.Cross(rn);
    double det = pn.Dot(qr);
    if (std::fabs(det) < epsilon) {
        return std::nullopt;
    }
    // Cramer's rule. For the planes x = 2, y = 3 and z = 4, the d values are -2, -3 and -4 and det
    // is 1; the sum is (-2,-3,-4), and the sign change gives (2,3,4).
    Vector3 sum = qr * p.d + rn.Cross(pn) * q.d + pn.Cross(qn) * r.d;
    return sum * -1.0 / det;
}

Vector3 Geometry::Centre(const Polygon& polygon) {
    Vector3 sum;
    if (polygon.vertices.empty()) {
        return sum;
    }
    for (const Vertex& v : polygon.vertices) {
        sum = sum + v.position;
    }
    return sum / static_cast<double>(polygon.vertices.size());
}

bool Geometry::CalculatePlane(Polygon& polygon, std::ostream& out) {
    const std::size_t n = polygon.vertices.size();
    if (n < 3) {
        out << "Polygon has less than 3 vertices!\n" << std::flush;
        polygon.planeValid = false;
        return false;
    }
    Plane& plane = polygon.plane;
    plane.a = 0.0;
    plane.b = 0.0;
    plane.c = 0.0;
    for (std::size_t k = 1; k <= n; ++k) {
        const Vector3& p = polygon.vertices[k - 1].position;
        // The modulo closes the ring by joining the last corner to the first.
        const Vector3& q = polygon.vertices[k % n].position;
        plane.a += (q.z + p.z) * (p.y - q.y);
        plane.b += (p.z - q.z) * (q.x + p.x);
        plane.c += (p.x - q.x) * (q.y + p.y);
    }
    Vector3 normal = plane.Normal();
    // The sums are not normalised yet and grow with the area (a unit square in the xy plane gives
    // c = 2 or -2), so this also rejects very small polygons.
    if (std::fabs(normal.x) < epsilon && std::fabs(normal.y) < epsilon && std::fabs(normal.z) < epsilon) {
        polygon.planeValid = false;
        return false;
    }
    double length = normal.Length();
    if (length < epsilon) {
        polygon.planeValid = false;
        return false;
    }
    normal = normal / length;
    plane.a = normal.x;
    plane.b = normal.y;
    plane.c = normal.z;
    // Passing the plane through the mean spreads the error when the corners are not quite flat. On
    // the failing returns above, d keeps its old value.
    plane.d = -normal.Dot(Centre(polygon));
    polygon.planeValid = true;
    return true;
}
