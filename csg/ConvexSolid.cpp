#include "ConvexSolid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The reader keeps positions in world units (a map unit is 1/128) with y and z swapped.
constexpr double worldToMap = 128.0;

Vector3 ToMap(const Vector3& world) {
    return {world.x * worldToMap, world.z * worldToMap, world.y * worldToMap};
}

// Directions and normals this close to an axis count as that axis: a box's own faces and edges
// already test them.
bool AlongAnAxis(const Vector3& d) {
    constexpr double off = 1e-9;
    int zero = (std::fabs(d.x) < off) + (std::fabs(d.y) < off) + (std::fabs(d.z) < off);
    return zero >= 2;
}

// How far a box with these half extents reaches along `direction` from its centre.
double Reach(const Vector3& half, const Vector3& direction) {
    return half.x * std::fabs(direction.x) + half.y * std::fabs(direction.y) +
           half.z * std::fabs(direction.z);
}

// Narrows [enter, leave] to the part of the segment where value(t) = start + t * (end - start)
// stays below zero. Returns false when nothing is left.
bool KeepBelow(double start, double end, double& enter, double& leave) {
    if (start >= 0.0 && end >= 0.0) {
        return false;
    }
    if (start < 0.0 && end < 0.0) {
        return true;
    }
    const double t = start / (start - end);
    if (start >= 0.0) {
        enter = std::max(enter, t);
    } else {
        leave = std::min(leave, t);
    }
    return enter < leave;
}

} // namespace

ConvexSolid::ConvexSolid(std::vector<Vector3> normalList, std::vector<double> offsetList,
                         std::vector<Vector3> corners)
    : normals(std::move(normalList)), offsets(std::move(offsetList)) {
    if (!corners.empty()) {
        low = high = corners.front();
    }
    for (const Vector3& p : corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    boxShaped = std::all_of(normals.begin(), normals.end(), AlongAnAxis);
    if (boxShaped) {
        return;
    }
    // Two corners whose midpoint lies on two faces are joined by an edge (or lie on one edge's
    // line, which gives the same axis). A face given twice makes its diagonals count too: that
    // only adds axes, and whatever axis separates a box from the solid proves them apart.
    std::vector<Vector3> directions;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            Vector3 d = corners[j] - corners[i];
            if (d.Length() < 1e-6 || AlongAnAxis(d)) {
                continue;
            }
            const Vector3 middle = (corners[i] + corners[j]) * 0.5;
            int faces = 0;
            for (std::size_t f = 0; f < normals.size(); ++f) {
                faces += std::fabs(normals[f].Dot(middle) - offsets[f]) < tolerance;
            }
            if (faces < 2) {
                continue;
            }
            d = d.Normalized();
            bool known = std::any_of(directions.begin(), directions.end(),
                                     [&](const Vector3& e) { return e.Cross(d).Length() < 1e-9; });
            if (!known) {
                directions.push_back(d);
            }
        }
    }
    const Vector3 boxEdges[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vector3& d : directions) {
        for (const Vector3& e : boxEdges) {
            Vector3 axis = e.Cross(d);
            if (axis.Length() < 1e-9) {
                continue;
            }
            axis = axis.Normalized();
            Axis extent{axis, axis.Dot(corners.front()), axis.Dot(corners.front())};
            for (const Vector3& p : corners) {
                extent.minimum = std::min(extent.minimum, axis.Dot(p));
                extent.maximum = std::max(extent.maximum, axis.Dot(p));
            }
            edgeAxes.push_back(extent);
        }
    }
}

std::optional<ConvexSolid> ConvexSolid::FromBrush(const Brush& brush) {
    std::vector<Vector3> normals;
    std::vector<double> offsets;
    std::vector<Vector3> corners;
    for (const Polygon& polygon : brush.polygons) {
        for (const Vertex& v : polygon.vertices) {
            corners.push_back(ToMap(v.position));
        }
        // A face that only touches the solid in a corner or an edge bounds nothing.
        if (!polygon.planeValid || polygon.vertices.size() < 3) {
            continue;
        }
        const Vector3 normal = ToMap(polygon.plane.Normal()).Normalized();
        // Through the outermost corner of the face, so that no corner of the brush lies outside.
        double offset = normal.Dot(ToMap(polygon.vertices.front().position));
        for (const Vertex& v : polygon.vertices) {
            offset = std::max(offset, normal.Dot(ToMap(v.position)));
        }
        normals.push_back(normal);
        offsets.push_back(offset);
    }
    if (normals.size() < 4) {
        return std::nullopt;
    }
    auto before = [](const Vector3& a, const Vector3& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    };
    std::sort(corners.begin(), corners.end(), before);
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return ConvexSolid(std::move(normals), std::move(offsets), std::move(corners));
}

ConvexSolid::Relation ConvexSolid::Classify(const Vector3& boxLow, const Vector3& boxHigh) const {
    if (boxHigh.x <= low.x + tolerance || boxLow.x >= high.x - tolerance || boxHigh.y <= low.y + tolerance ||
        boxLow.y >= high.y - tolerance || boxHigh.z <= low.z + tolerance || boxLow.z >= high.z - tolerance) {
        return Relation::Outside;
    }
    const bool withinBounds = boxLow.x >= low.x - tolerance && boxHigh.x <= high.x + tolerance &&
                              boxLow.y >= low.y - tolerance && boxHigh.y <= high.y + tolerance &&
                              boxLow.z >= low.z - tolerance && boxHigh.z <= high.z + tolerance;
    if (boxShaped) {
        return withinBounds ? Relation::Contains : Relation::Overlaps;
    }
    const Vector3 centre = (boxLow + boxHigh) * 0.5;
    const Vector3 half = (boxHigh - boxLow) * 0.5;
    bool inside = withinBounds;
    for (std::size_t f = 0; f < normals.size(); ++f) {
        const double distance = normals[f].Dot(centre) - offsets[f];
        const double reach = Reach(half, normals[f]);
        if (distance - reach >= -tolerance) {
            return Relation::Outside;
        }
        inside = inside && distance + reach <= tolerance;
    }
    if (inside) {
        return Relation::Contains;
    }
    for (const Axis& axis : edgeAxes) {
        const double middle = axis.direction.Dot(centre);
        const double reach = Reach(half, axis.direction);
        if (middle - reach >= axis.maximum - tolerance || middle + reach <= axis.minimum + tolerance) {
            return Relation::Outside;
        }
    }
    return Relation::Overlaps;
}

bool ConvexSolid::ContainsPoint(const Vector3& p) const {
    if (p.x <= low.x + tolerance || p.x >= high.x - tolerance || p.y <= low.y + tolerance ||
        p.y >= high.y - tolerance || p.z <= low.z + tolerance || p.z >= high.z - tolerance) {
        return false;
    }
    for (std::size_t f = 0; f < normals.size(); ++f) {
        if (normals[f].Dot(p) - offsets[f] >= -tolerance) {
            return false;
        }
    }
    return true;
}

bool ConvexSolid::CrossedBy(const Vector3& from, const Vector3& to) const {
    double enter = 0.0;
    double leave = 1.0;
    // The bounding box first: it also closes a solid whose faces alone would leave it open.
    const double starts[3] = {from.x, from.y, from.z};
    const double ends[3] = {to.x, to.y, to.z};
    const double lows[3] = {low.x, low.y, low.z};
    const double highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (!KeepBelow(lows[axis] + tolerance - starts[axis], lows[axis] + tolerance - ends[axis], enter,
                       leave) ||
            !KeepBelow(starts[axis] - highs[axis] + tolerance, ends[axis] - highs[axis] + tolerance, enter,
                       leave)) {
            return false;
        }
    }
    for (std::size_t f = 0; f < normals.size(); ++f) {
        if (!KeepBelow(normals[f].Dot(from) - offsets[f] + tolerance,
                       normals[f].Dot(to) - offsets[f] + tolerance, enter, leave)) {
            return false;
        }
    }
    return true;
}
