// A convex polygon on a plane, in map units: a face of a piece of brush, or a portal between two
// cells of the brushes' tree. Its corners go round its plane's normal by the right-hand rule.
// Depends on Vector3 only.
#pragma once

#include "Vector3.h"

#include <vector>

// The plane normal . p = dist; the front is where normal . p > dist.
struct SpacePlane {
    Vector3 normal;
    double dist = 0.0;

    double Distance(const Vector3& p) const { return normal.Dot(p) - dist; }
    SpacePlane Flipped() const { return {normal * -1.0, -dist}; }
};

class Winding {
  public:
    Winding() = default;
    explicit Winding(std::vector<Vector3> corners) : points(std::move(corners)) {}

    // A square on the plane, centred on its point nearest the origin, reaching `reach` units from
    // that point along both of its sides.
    static Winding OnPlane(const SpacePlane& plane, double reach);

    // The part in front of the plane (or behind it, `keepFront` false); corners within `epsilon`
    // of the plane count as on it and stay. Empty when no part lies there.
    Winding Clipped(const SpacePlane& plane, bool keepFront, double epsilon) const;
    // The parts in front of and behind the plane, either empty; a winding on the plane goes to
    // the side its normal faces.
    void Split(const SpacePlane& plane, double epsilon, Winding& front, Winding& back) const;
    // The same corners the other way round, facing the other way.
    Winding Reversed() const;

    bool Empty() const { return points.size() < 3; }
    // True when fewer than three of its edges are longer than `edge`: a sliver that numbers made,
    // no real face.
    bool Tiny(double edge) const;
    Vector3 Centre() const;
    const std::vector<Vector3>& Points() const { return points; }

  private:
    std::vector<Vector3> points;
};
