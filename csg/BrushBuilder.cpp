/*
 * Turns the face planes of a convex brush into textured polygons and the box around them. Corners
 * come from intersecting the faces three at a time; each polygon's corners are then ordered round
 * its normal and given texture coordinates. BuildBrushPolygons fills in corners only, and
 * FinishBrush does the rest, pairing polygon k with face k, so both need the faces in the same
 * order.
 */
#include "BrushBuilder.h"

#include "DegeneratePolygonError.h"
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Returns one polygon per face, even for fewer than three faces, when all stay empty. A cube has
// 20 triples of faces: 12 contain an opposite pair and give no point, the other 8 give the
// corners, four to each face.
std::vector<Polygon> BrushBuilder::BuildBrushPolygons(const std::vector<Face>& faces) {
    const std::size_t n = faces.size();
    std::vector<Polygon> polygons(n);
    if (n < 3) {
        return polygons;
    }
    for (std::size_t i = 0; i + 2 < n; ++i) {
        for (std::size_t j = i + 1; j + 1 < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                std::optional<Vector3> point =
                    Geometry::IntersectPlanes(faces[i].plane, faces[j].plane, faces[k].plane);
                if (!point) {
                    continue;
                }
                // Positive values lie outside a face. The point is also tested against its own
                // three planes, where rounding can leave a tiny positive value, hence the
                // tolerance.
                bool outside = std::any_of(faces.begin(), faces.end(), [&](const Face& f) {
                    return f.plane.Value(*point) > Geometry::epsilon;
                });
                if (outside) {
                    continue;
                }
                Vertex corner{*point, 0.0, 0.0};
                polygons[i].vertices.push_back(corner);
                polygons[j].vertices.push_back(corner);
                polygons[k].vertices.push_back(corner);
            }
        }
    }
    return polygons;
}

// A selection sort by angle: each pass moves the nearest following corner into place i + 1. The
// polygon's plane must already be set, as its normal is the axis.
void BrushBuilder::SortVertices(Polygon& polygon) const {
    std::vector<Vertex>& corners = polygon.vertices;
    const std::size_t n = corners.size();
    const Vector3 centre = Geometry::Centre(polygon);
    const Vector3 normal = polygon.plane.Normal();
    for (std::size_t i = 0; i + 2 < n; ++i) {
        Vector3 toCorner = (corners[i].position - centre).Normalized();
        // Separates the corners that follow corner i going round the normal from those before it.
        Plane side = Geometry::PlaneFromPoints(corners[i].position, centre, centre + normal);
        std::size_t best = n;
        // The largest cosine is the smallest angle. As the comparison is strict, a corner exactly
        // opposite corner i, with cosine -1, is never chosen.
        double bestCosine = -1.0;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (side.Value(corners[j].position) < -Geometry::epsilon) {
                continue;
            }
            double cosine = toCorner.Dot((corners[j].position - centre).Normalized());
            if (cosine > bestCosine) {
                bestCosine = cosine;
                best = j;
            }
        }
        if (best == n) {
            out << "Error: Degenerate polygon!\n" << std::flush;
            throw DegeneratePolygonError();
        }
        std::swap(corners[best], corners[i + 1]);
    }
    // Kept because the plane is recalculated from the sorted corners; opposed normals mean the
    // corners run the wrong way round.
    Plane oldPlane = polygon.plane;
    Geometry::CalculatePlane(polygon, out);
    if (polygon.plane.Normal().Dot(oldPlane.Normal()) < 0.0) {
        std::reverse(corners.begin(), corners.end());
    }
}

namespace {

// Whole repeats toward zero: 3.25 -> 3, -3.25 -> -3, 0.5 -> 0.
double TowardZero(double t) {
    return t > 1.0 ? std::floor(t) : std::ceil(t);
}

} // namespace

void BrushBuilder::ComputeTextureCoordinates(Polygon& polygon, const Face& face) {
    const double w = static_cast<double>(face.textureWidth);
    const double h = static_cast<double>(face.textureHeight);
    const Vector3& ua = face.uAxis.direction;
    const Vector3& va = face.vAxis.direction;
    for (Vertex& v : polygon.vertices) {
        const Vector3& p = v.position;
        // The offset is in texels and is not scaled: 128 along the axis with width 64, scale 0.5
        // and offset 16 gives 128 / 64 / 0.5 + 16 / 64 = 4.25.
        v.u = (p.x * ua.x + p.y * ua.y + p.z * ua.z) / w / face.uScale + face.uAxis.offset / w;
        v.v = (p.x * va.x + p.y * va.y + p.z * va.z) / h / face.vScale + face.vAxis.offset / h;
    }
    if (polygon.vertices.empty()) {
        return;
    }
    // A shift is only safe when no corner sits within one repeat of zero: shifting then could
    // not bring the coordinates closer to zero without crossing it.
    bool shiftU = true;
    bool shiftV = true;
    for (const Vertex& v : polygon.vertices) {
        if (v.u > -1.0 && v.u < 1.0) {
            shiftU = false;
        }
        if (v.v > -1.0 && v.v < 1.0) {
            shiftV = false;
        }
    }
    if (!shiftU && !shiftV) {
        return;
    }
    // Finds the whole shift of the corner nearest zero: u of 5.25, 3.25 and 4.75 starts at 5,
    // drops to 3 and leaves 2.25, 0.25 and 1.75. All corners move by the same whole number, so a
    // repeating texture looks unchanged.
    double amountU = TowardZero(polygon.vertices.front().u);
    double amountV = TowardZero(polygon.vertices.front().v);
    for (const Vertex& v : polygon.vertices) {
        if (std::fabs(amountU) > std::fabs(v.u)) {
            amountU = TowardZero(v.u);
        }
        if (std::fabs(amountV) > std::fabs(v.v)) {
            amountV = TowardZero(v.v);
        }
    }
    for (Vertex& v : polygon.vertices) {
        if (shiftU) {
            v.u -= amountU;
        }
        if (shiftV) {
            v.v -= amountV;
        }
    }
}

// The first corner seeds both limits. Without corners it returns false and leaves the box
// untouched.
bool BrushBuilder::ComputeBounds(Brush& brush) {
    bool any = false;
    for (const Polygon& polygon : brush.polygons) {
        for (const Vertex& v : polygon.vertices) {
            const Vector3& p = v.position;
            if (!any) {
                brush.minimum = p;
                brush.maximum = p;
                any = true;
                continue;
            }
            brush.minimum = {std::min(brush.minimum.x, p.x), std::min(brush.minimum.y, p.y),
                             std::min(brush.minimum.z, p.z)};
            brush.maximum = {std::max(brush.maximum.x, p.x), std::max(brush.maximum.y, p.y),
                             std::max(brush.maximum.z, p.z)};
        }
    }
    return any;
}

// An error thrown while sorting leaves the later polygons unfinished and the box not computed.
void BrushBuilder::FinishBrush(Brush& brush, const std::vector<Face>& faces) const {
    for (std::size_t k = 0; k < faces.size() && k < brush.polygons.size(); ++k) {
        Polygon& polygon = brush.polygons[k];
        polygon.plane = faces[k].plane;
        polygon.textureId = faces[k].textureId;
        SortVertices(polygon);
        ComputeTextureCoordinates(polygon, faces[k]);
    }
    ComputeBounds(brush);
}
