// Plane arithmetic shared by the per-brush steps and the union.
#pragma once

#include "Plane.h"
#include "Polygon.h"
#include "Vector3.h"

#include <optional>
#include <ostream>

class Geometry {
  public:
    // Below this, determinants, normals, distances and cosines count as zero.
    static constexpr double epsilon = 0.00001;

    // Plane through three points; with the corner order editors write, its normal points out of
    // the brush. Collinear points give a zero normal (callers check IsDegenerateTriangle first).
    static Plane PlaneFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    // True when the three points span no plane at all.
    static bool IsDegenerateTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    // The common point of three planes, or nothing when they do not meet in one point.
    static std::optional<Vector3> IntersectPlanes(const Plane& p, const Plane& q, const Plane& r);
    // Mean of the corner positions; the origin for a polygon without corners.
    static Vector3 Centre(const Polygon& polygon);
    // Newell's plane of the corner sequence, through the corners' mean. Prints a line on `out` when
    // there are fewer than three corners (plane left as it was). Returns false, and clears
    // planeValid, when no plane can be computed; the plane then holds the raw Newell sums.
    static bool CalculatePlane(Polygon& polygon, std::ostream& out);
};
