// A brush as the leak check sees it: a convex solid in map units and the map's own axis order
// (z up), with the exact tests the flood fill needs: against an axis-aligned box, a point and a
// segment. Touching is not overlapping: a box that only shares a face, an edge or a corner with
// the solid, or cuts into it by less than `tolerance`, lies outside it.
#pragma once

#include "Brush.h"
#include "Vector3.h"

#include <optional>
#include <vector>

class ConvexSolid {
  public:
    // How far a box or point may reach into a solid and still count as outside it. The corners
    // the reader computes from plane triples are off by far less; a real wall is at least one
    // unit thick.
    static constexpr double tolerance = 0.01;

    enum class Relation { Outside, Overlaps, Contains };

    // The solid of a brush as read (world units, y and z swapped), or nothing when fewer than
    // four of its faces have an area: such a brush encloses no volume.
    static std::optional<ConvexSolid> FromBrush(const Brush& brush);
    // The solid behind the planes normals[i] . p = offsets[i] (outward unit normals), whose
    // corners are `corners`.
    ConvexSolid(std::vector<Vector3> normals, std::vector<double> offsets, std::vector<Vector3> corners);

    // Where the closed box between `low` and `high` lies against the solid's interior.
    Relation Classify(const Vector3& low, const Vector3& high) const;
    // True when the point lies inside the solid by more than the tolerance.
    bool ContainsPoint(const Vector3& point) const;
    // True when some part of the segment lies inside the solid by more than the tolerance.
    bool CrossedBy(const Vector3& from, const Vector3& to) const;

    const Vector3& Low() const { return low; }
    const Vector3& High() const { return high; }
    // The faces: a point p is inside when Normals()[i] . p < Offsets()[i] for every i.
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<double>& Offsets() const { return offsets; }

  private:
    // An axis that may separate a box from the solid and the solid's extent along it.
    struct Axis {
        Vector3 direction;
        double minimum;
        double maximum;
    };

    // A face: points p inside satisfy normal . p <= offset.
    std::vector<Vector3> normals;
    std::vector<double> offsets;
    // Cross products of the box's edges with the solid's slanted edges: with the face normals of
    // both, these are all the axes that can separate two convex solids.
    std::vector<Axis> edgeAxes;
    Vector3 low;
    Vector3 high;
    // Every face is perpendicular to an axis: the bounding box is the solid, the other tests add
    // nothing.
    bool boxShaped = true;
};
