#include "BrushUnion.h"

#include "Geometry.h"

#include <cmath>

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
    double t = -plane.Value(p.position) / den;
    point = p.position + dir * t;
    fraction = t / edge.Length();
    return true;
}

void BrushUnion::SplitPolygon(const Plane& plane, const Polygon& polygon, Polygon& front,
                              Polygon& back) const {
    enum { OnPlane, InFront, Behind };
    const std::size_t n = polygon.vertices.size();
    std::vector<int> sides(n);
    for (std::size_t k = 0; k < n; ++k) {
        double value = plane.Value(polygon.vertices[k].position);
        sides[k] = value > Geometry::epsilon ? InFront : (value < -Geometry::epsilon ? Behind : OnPlane);
    }
    front = Polygon{{}, polygon.plane, polygon.textureId, polygon.planeValid};
    back = Polygon{{}, polygon.plane, polygon.textureId, polygon.planeValid};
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
        Vertex cut{point, corner.u + (next.u - corner.u) * fraction,
                   corner.v + (next.v - corner.v) * fraction};
        front.vertices.push_back(cut);
        back.vertices.push_back(cut);
    }
    Geometry::CalculatePlane(front, out);
    Geometry::CalculatePlane(back, out);
}

std::vector<Polygon> BrushUnion::ClipPolygon(const std::vector<Polygon>& solid, std::size_t first,
                                             const Polygon& polygon, bool clipOnPlane) const {
    for (std::size_t s = first; s < solid.size(); ++s) {
        const Plane& plane = solid[s].plane;
        const bool last = s + 1 == solid.size();
        Side side = ClassifyPolygon(plane, polygon);
        if (side == Side::Front) {
            return {polygon};
        }
        if (side == Side::On) {
            bool sameFacing = std::fabs(plane.Normal().Dot(polygon.plane.Normal()) - 1.0) < Geometry::epsilon;
            if (sameFacing && !clipOnPlane) {
                return {polygon};
            }
            side = Side::Back;
        }
        if (side == Side::Back) {
            if (last) {
                return {};
            }
            continue;
        }
        Polygon front;
        Polygon back;
        SplitPolygon(plane, polygon, front, back);
        if (last) {
            return {std::move(front)};
        }
        std::vector<Polygon> rest = ClipPolygon(solid, s + 1, back, clipOnPlane);
        if (rest.empty()) {
            return {std::move(front)};
        }
        // The back part came through the remaining planes untouched, so it lies outside the
        // brush as well: the cut was needless and the polygon stays whole.
        if (rest.size() == 1 && rest.front().SameShape(back)) {
            return {polygon};
        }
        std::vector<Polygon> result;
        result.reserve(rest.size() + 1);
        result.push_back(std::move(front));
        for (Polygon& part : rest) {
            result.push_back(std::move(part));
        }
        return result;
    }
    // Only reached for a solid without polygons: nothing can be inside it.
    return {polygon};
}

void BrushUnion::ClipToBrush(Brush& target, const Brush& solid, bool clipOnPlane) const {
    std::vector<Polygon> clipped;
    clipped.reserve(target.polygons.size());
    for (const Polygon& polygon : target.polygons) {
        for (Polygon& part : ClipPolygon(solid.polygons, 0, polygon, clipOnPlane)) {
            clipped.push_back(std::move(part));
        }
    }
    target.polygons = std::move(clipped);
}

std::vector<Polygon> BrushUnion::UnionBrushes(const std::vector<Brush>& brushes) const {
    const std::size_t n = brushes.size();
    std::vector<Polygon> result;
    for (std::size_t i = 0; i < n; ++i) {
        Brush copy = brushes[i];
        bool clipOnPlane = false;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) {
                clipOnPlane = true;
                continue;
            }
            if (BoundsOverlap(copy, brushes[j])) {
                ClipToBrush(copy, brushes[j], clipOnPlane);
            }
        }
        for (Polygon& polygon : copy.polygons) {
            result.push_back(std::move(polygon));
        }
    }
    return result;
}
