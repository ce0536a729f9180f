#include "HullChecks.h"

#include "BoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace {

using Point = Vector3;

// Grid cells of 256 map units hold a few brushes of a real level each.
constexpr double cellSize = 2.0;
// How far outside a brush's box a point may lie and still be tested against the brush.
constexpr double boxMargin = 0.01;
// A sample at least this far outside a brush (in front of one of its faces) must be kept: well
// above the distance under which the union counts a corner as lying on a plane.
constexpr double clearlyOutside = 0.002;
// A sample this near a face's plane lies on it.
constexpr double onPlane = 1e-5;

Point Position(const std::array<float, 5>& v) {
    return {v[0], v[1], v[2]};
}
Point Normal(const CmfPolygon& p) {
    return {p.plane[0], p.plane[1], p.plane[2]};
}

std::vector<Point> Corners(const CmfPolygon& polygon) {
    std::vector<Point> corners;
    for (const auto& v : polygon.vertices) {
        corners.push_back(Position(v));
    }
    return corners;
}

std::vector<Point> Corners(const Polygon& polygon) {
    std::vector<Point> corners;
    for (const Vertex& v : polygon.vertices) {
        corners.push_back(v.position);
    }
    return corners;
}

Point Mean(const std::vector<Point>& corners) {
    Point sum;
    for (const Point& c : corners) {
        sum = sum + c;
    }
    return sum / static_cast<double>(corners.size());
}

Point Newell(const std::vector<Point>& corners) {
    Point sum;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        sum = sum + corners[k].Cross(corners[(k + 1) % corners.size()]);
    }
    return sum;
}

bool InBox(const Point& p, const Vector3& minimum, const Vector3& maximum, double margin) {
    return p.x >= minimum.x - margin && p.y >= minimum.y - margin && p.z >= minimum.z - margin &&
           p.x <= maximum.x + margin && p.y <= maximum.y + margin && p.z <= maximum.z + margin;
}

std::pair<Point, Point> BoxOf(const std::vector<Point>& corners) {
    Point lo = corners.front();
    Point hi = lo;
    for (const Point& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    return {lo, hi};
}

bool BoxesMeet(const std::pair<Point, Point>& a, const std::pair<Point, Point>& b) {
    return a.first.x <= b.second.x && b.first.x <= a.second.x && a.first.y <= b.second.y &&
           b.first.y <= a.second.y && a.first.z <= b.second.z && b.first.z <= a.second.z;
}

BoxGrid GridOf(const std::vector<Brush>& brushes) {
    BoxGrid grid(cellSize);
    const Vector3 margin{boxMargin, boxMargin, boxMargin};
    for (const Brush& brush : brushes) {
        grid.Add(brush.minimum - margin, brush.maximum + margin);
    }
    return grid;
}

// The overlap of two convex polygons lying in one plane with normal `n`.
std::vector<Point> Overlap(std::vector<Point> subject, const std::vector<Point>& clip, const Point& n) {
    for (std::size_t k = 0; k < clip.size() && !subject.empty(); ++k) {
        const Point a = clip[k];
        const Point edge = clip[(k + 1) % clip.size()] - a;
        const Point inward = n.Cross(edge); // corners go round n, so this points into the polygon
        std::vector<Point> kept;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const Point p = subject[i];
            const Point q = subject[(i + 1) % subject.size()];
            const double dp = inward.Dot(p - a);
            const double dq = inward.Dot(q - a);
            if (dp >= 0) {
                kept.push_back(p);
            }
            if ((dp >= 0) != (dq >= 0)) {
                kept.push_back(p + (q - p) * (dp / (dp - dq)));
            }
        }
        subject = kept;
    }
    return subject;
}

// How thick an overlap is at most on average: its area over its longest extent.
double MeanWidth(const std::vector<Point>& region, const Point& n) {
    if (region.size() < 3) {
        return 0.0;
    }
    double area = Newell(region).Dot(n) / 2;
    double extent = 0.0;
    for (const Point& a : region) {
        for (const Point& b : region) {
            extent = std::max(extent, (a - b).Length());
        }
    }
    return extent > 0.0 ? area / extent : 0.0;
}

// Flat, convex, wound round its normal, on a brush face with its facing, nothing inside a brush.
void ExpectCleanPolygon(const CmfPolygon& polygon, const std::vector<Brush>& brushes, const BoxGrid& grid) {
    const std::vector<Point> corners = Corners(polygon);
    ASSERT_GE(corners.size(), 3u);
    const Point n = Normal(polygon);
    const Point mean = Mean(corners);
    ASSERT_NEAR(n.Length(), 1.0, 1e-5);
    for (const Point& c : corners) {
        ASSERT_NEAR(n.Dot(c) + polygon.plane[3], 0.0, 1e-3) << "not planar";
    }
    // Newell's normal of the stored corner order agrees with the stored normal.
    Point newell = Newell(corners);
    ASSERT_GT(newell.Dot(n), 0.0);
    ASSERT_GT(newell.Normalized().Dot(n), 0.99);
    // Convex: every turn goes the same way round the normal.
    for (std::size_t k = 0; k < corners.size(); ++k) {
        Point e1 = corners[(k + 1) % corners.size()] - corners[k];
        Point e2 = corners[(k + 2) % corners.size()] - corners[(k + 1) % corners.size()];
        ASSERT_GE(e1.Cross(e2).Dot(n), -1e-4 * std::max(1.0, e1.Length() * e2.Length())) << "not convex";
    }
    // Outward: it lies on a face of one of the entity's brushes, facing the same way. Its mean
    // lies in that brush, so brushes whose boxes do not hold the mean are passed over.
    std::vector<std::size_t> near;
    grid.Candidates(mean, near);
    bool onBrushFace = std::any_of(near.begin(), near.end(), [&](std::size_t b) {
        const Brush& brush = brushes[b];
        if (!InBox(mean, brush.minimum, brush.maximum, boxMargin)) {
            return false;
        }
        bool inOrOn = std::all_of(brush.polygons.begin(), brush.polygons.end(),
                                  [&](const Polygon& f) { return f.plane.Value(mean) < 1e-3; });
        return inOrOn && std::any_of(brush.polygons.begin(), brush.polygons.end(), [&](const Polygon& f) {
                   return std::fabs(f.plane.Value(mean)) < 1e-3 && f.plane.Normal().Dot(n) > 0.9999;
               });
    });
    ASSERT_TRUE(onBrushFace) << "polygon on no brush face with its facing";
    // No part strictly inside any brush of the entity: a point inside a brush lies in its box.
    std::vector<Point> samples{mean};
    for (const Point& c : corners) {
        samples.push_back(c + (mean - c) * 0.05);
    }
    for (const Point& s : samples) {
        grid.Candidates(s, near);
        for (std::size_t b : near) {
            const Brush& brush = brushes[b];
            if (!InBox(s, brush.minimum, brush.maximum, 0.0)) {
                continue;
            }
            bool inside = std::all_of(brush.polygons.begin(), brush.polygons.end(),
                                      [&](const Polygon& f) { return f.plane.Value(s) < -2e-3; });
            ASSERT_FALSE(inside) << "part inside brush " << b;
        }
    }
}

bool Drawable(const Polygon& polygon) {
    return polygon.vertices.size() >= 3 && polygon.planeValid;
}

// In the convex polygon, up to `tolerance` beyond its edges, and on its plane.
bool Covers(const Polygon& polygon, const Point& s, double tolerance) {
    const Point n = polygon.plane.Normal();
    if (std::fabs(polygon.plane.Value(s)) > 1e-3) {
        return false;
    }
    const std::vector<Vertex>& c = polygon.vertices;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const Point edge = c[(k + 1) % c.size()].position - c[k].position;
        // Corners listed twice, or computed a hair apart from nearly parallel planes, leave
        // edges too short to have a direction; the neighbouring edges bound the polygon there.
        if (edge.Length() < 1e-5) {
            continue;
        }
        if (edge.Cross(s - c[k].position).Dot(n) < -tolerance * edge.Length()) {
            return false;
        }
    }
    return true;
}

// Points spread over a face: its mean, points near and halfway to each corner, and points near
// the middle of each edge.
std::vector<Point> FaceSamples(const Polygon& face) {
    const std::vector<Point> corners = Corners(face);
    const Point mean = Mean(corners);
    std::vector<Point> samples{mean};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Point& c = corners[k];
        const Point middle = (c + corners[(k + 1) % corners.size()]) * 0.5;
        samples.push_back(c + (mean - c) * 0.1);
        samples.push_back(c + (mean - c) * 0.5);
        samples.push_back(middle + (mean - middle) * 0.1);
    }
    return samples;
}

// Whether a point of a face with outward normal `n` is still on the united surface as far as
// another brush is concerned: clearly outside it, or on one of its faces that faces the same way
// (coincident faces are kept once) and well inside that face. Faces without area add nothing to
// a convex solid, so they are left out.
bool StaysOnSurface(const Point& s, const Point& n, const Brush& other) {
    if (!InBox(s, other.minimum, other.maximum, clearlyOutside)) {
        return true;
    }
    bool sharedFace = false;
    for (const Polygon& f : other.polygons) {
        if (!Drawable(f)) {
            continue;
        }
        const double value = f.plane.Value(s);
        if (value > clearlyOutside) {
            return true;
        }
        if (std::fabs(value) < onPlane && f.plane.Normal().Dot(n) > 0.9999) {
            sharedFace = true;
        } else if (value > -clearlyOutside) {
            return false; // too near one of its planes to tell
        }
    }
    return sharedFace;
}

} // namespace

void ExpectCleanHull(const CmfFile& file, const std::vector<MapEntity>& entities) {
    ASSERT_EQ(file.entities.size(), entities.size());
    // Stops at the first polygon that fails, as an assertion would; failures of earlier checks
    // of the same test do not count.
    const bool failedBefore = ::testing::Test::HasFatalFailure();
    std::size_t checked = 0;
    for (std::size_t e = 0; e < file.entities.size(); ++e) {
        const std::vector<CmfPolygon>& polygons = file.entities[e].polygons;
        const std::vector<Brush>& brushes = entities[e].brushes;
        const BoxGrid grid = GridOf(brushes);
        std::map<std::tuple<long, long, long, long>, std::vector<std::size_t>> byPlane;
        for (std::size_t p = 0; p < polygons.size(); ++p) {
            SCOPED_TRACE("entity " + std::to_string(e) + " polygon " + std::to_string(p));
            ExpectCleanPolygon(polygons[p], brushes, grid);
            if (!failedBefore && ::testing::Test::HasFatalFailure()) {
                return;
            }
            const Point n = Normal(polygons[p]);
            byPlane[{std::lround(n.x * 1000), std::lround(n.y * 1000), std::lround(n.z * 1000),
                     std::lround(polygons[p].plane[3] * 1000)}]
                .push_back(p);
            ++checked;
        }
        // Coincident faces are kept once: polygons on one plane with one facing do not overlap,
        // except for slivers thinner than the distance under which the union counts a corner as
        // lying on a plane (off-grid brushes with nearly equal slopes leave such slivers).
        // Polygons whose boxes are apart cannot overlap, so only pairs whose boxes meet are
        // clipped against each other.
        for (const auto& [plane, members] : byPlane) {
            std::vector<std::vector<Point>> corners;
            std::vector<std::pair<Point, Point>> boxes;
            for (std::size_t p : members) {
                corners.push_back(Corners(polygons[p]));
                boxes.push_back(BoxOf(corners.back()));
            }
            for (std::size_t i = 0; i < members.size(); ++i) {
                for (std::size_t j = i + 1; j < members.size(); ++j) {
                    if (!BoxesMeet(boxes[i], boxes[j])) {
                        continue;
                    }
                    const Point n = Normal(polygons[members[i]]);
                    double width = MeanWidth(Overlap(corners[i], corners[j], n), n);
                    ASSERT_LT(width, 1e-3) << "entity " << e << " polygons " << members[i] << " and "
                                           << members[j] << " overlap";
                }
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

void ExpectOutsideSurfaceKept(const std::vector<MapEntity>& entities) {
    std::size_t sampled = 0;
    std::size_t lost = 0;
    std::vector<std::size_t> near;
    for (std::size_t e = 0; e < entities.size(); ++e) {
        const MapEntity& entity = entities[e];
        const BoxGrid brushGrid = GridOf(entity.brushes);
        BoxGrid polygonGrid(cellSize);
        const Vector3 margin{boxMargin, boxMargin, boxMargin};
        for (const Polygon& polygon : entity.polygons) {
            const auto [lo, hi] = BoxOf(Corners(polygon));
            polygonGrid.Add(lo - margin, hi + margin);
        }
        for (std::size_t b = 0; b < entity.brushes.size(); ++b) {
            const Brush& brush = entity.brushes[b];
            for (std::size_t f = 0; f < brush.polygons.size(); ++f) {
                const Polygon& face = brush.polygons[f];
                if (!Drawable(face)) {
                    continue;
                }
                const Point n = face.plane.Normal();
                for (const Point& s : FaceSamples(face)) {
                    brushGrid.Candidates(s, near);
                    const bool onSurface = std::all_of(near.begin(), near.end(), [&](std::size_t o) {
                        return o == b || StaysOnSurface(s, n, entity.brushes[o]);
                    });
                    if (!onSurface) {
                        continue;
                    }
                    ++sampled;
                    polygonGrid.Candidates(s, near);
                    const bool covered = std::any_of(near.begin(), near.end(), [&](std::size_t p) {
                        const Polygon& polygon = entity.polygons[p];
                        return polygon.plane.Normal().Dot(n) > 0.9999 && Covers(polygon, s, 1e-4);
                    });
                    if (!covered && ++lost <= 5) {
                        ADD_FAILURE() << "entity " << e << " brush " << b << " face " << f << ": point "
                                      << s.x * 128 << " " << s.z * 128 << " " << s.y * 128
                                      << " (map units) is on the surface but on no polygon";
                    }
                }
            }
        }
    }
    EXPECT_EQ(lost, 0u) << "of " << sampled << " points on the surface";
    EXPECT_GT(sampled, 0u);
}
