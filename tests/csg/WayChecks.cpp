#include "WayChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The reader keeps world units (a map unit is 1/128) with y and z swapped.
Vector3 ToWorld(const Vector3& map) {
    return {map.x / 128.0, map.z / 128.0, map.y / 128.0};
}

// Inside by more than `depth` map units, behind every face that has an area.
bool InsideBrush(const Brush& brush, const Vector3& mapPoint, double depth) {
    const Vector3 p = ToWorld(mapPoint);
    if (p.x < brush.minimum.x || p.y < brush.minimum.y || p.z < brush.minimum.z || p.x > brush.maximum.x ||
        p.y > brush.maximum.y || p.z > brush.maximum.z) {
        return false;
    }
    int faces = 0;
    for (const Polygon& polygon : brush.polygons) {
        if (!polygon.planeValid || polygon.vertices.size() < 3) {
            continue;
        }
        ++faces;
        if (polygon.plane.Value(p) * 128.0 > -depth) {
            return false;
        }
    }
    return faces >= 4;
}

// True when some part of the straight piece lies inside the brush by more than `depth` map units:
// exact, so that no brush thinner than the samples' spacing hides between two of them.
bool PieceEntersBrush(const Brush& brush, const Vector3& mapFrom, const Vector3& mapTo, double depth) {
    const Vector3 from = ToWorld(mapFrom);
    const Vector3 to = ToWorld(mapTo);
    double enter = 0.0, leave = 1.0;
    int faces = 0;
    for (const Polygon& polygon : brush.polygons) {
        if (!polygon.planeValid || polygon.vertices.size() < 3) {
            continue;
        }
        ++faces;
        // In map units, negative deeper inside than `depth`.
        const double a = polygon.plane.Value(from) * 128.0 + depth;
        const double b = polygon.plane.Value(to) * 128.0 + depth;
        if (a >= 0.0 && b >= 0.0) {
            return false;
        }
        if (a < 0.0 && b < 0.0) {
            continue;
        }
        const double t = a / (a - b);
        if (a >= 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter >= leave) {
            return false;
        }
    }
    return faces >= 4;
}

// Inside a brush, or where brushes meet with brush all round: a face two brushes share is on the
// surface of each, but no way runs along it.
bool InSolid(const std::vector<Brush>& world, const Vector3& p) {
    auto insideAny = [&](const Vector3& q, double depth) {
        return std::any_of(world.begin(), world.end(),
                           [&](const Brush& b) { return InsideBrush(b, q, depth); });
    };
    if (insideAny(p, 0.02)) {
        return true;
    }
    const double aside = 0.05;
    for (double dx : {-aside, aside}) {
        for (double dy : {-aside, aside}) {
            for (double dz : {-aside, aside}) {
                if (!insideAny(p + Vector3{dx, dy, dz}, 0.01)) {
                    return false;
                }
            }
        }
    }
    return true;
}

std::string Text(const Vector3& p) {
    std::ostringstream text;
    text << "(" << p.x << " " << p.y << " " << p.z << ")";
    return text.str();
}

} // namespace

std::vector<Vector3> ParsePointFile(const std::string& text) {
    std::vector<Vector3> points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream numbers(line);
        Vector3 p;
        std::string rest;
        if (!(numbers >> p.x >> p.y >> p.z) || (numbers >> rest)) {
            ADD_FAILURE() << "not a point: \"" << line << "\"";
            continue;
        }
        points.push_back(p);
    }
    return points;
}

void ExpectWayThroughOpenSpace(const std::vector<Vector3>& way, const std::vector<Brush>& world,
                               const Vector3& origin, double startReach) {
    ASSERT_FALSE(way.empty());
    ASSERT_FALSE(world.empty());
    EXPECT_LE((way.front() - origin).Length(), startReach) << "starts at " << Text(way.front());

    // The box in map units, from the brushes' world-unit boxes.
    Vector3 low = world.front().minimum;
    Vector3 high = world.front().maximum;
    for (const Brush& brush : world) {
        low = {std::min(low.x, brush.minimum.x), std::min(low.y, brush.minimum.y),
               std::min(low.z, brush.minimum.z)};
        high = {std::max(high.x, brush.maximum.x), std::max(high.y, brush.maximum.y),
                std::max(high.z, brush.maximum.z)};
    }
    const Vector3 mapLow{low.x * 128.0, low.z * 128.0, low.y * 128.0};
    const Vector3 mapHigh{high.x * 128.0, high.z * 128.0, high.y * 128.0};
    const Vector3& end = way.back();
    const bool outside = end.x < mapLow.x || end.y < mapLow.y || end.z < mapLow.z || end.x > mapHigh.x ||
                         end.y > mapHigh.y || end.z > mapHigh.z;
    EXPECT_TRUE(outside) << "ends at " << Text(end) << " inside the world box " << Text(mapLow) << " - "
                         << Text(mapHigh);

    int reported = 0;
    for (std::size_t i = 0; i < way.size(); ++i) {
        const Vector3 from = way[i];
        const Vector3 to = i + 1 < way.size() ? way[i + 1] : way[i];
        for (const Brush& brush : world) {
            if (PieceEntersBrush(brush, from, to, 0.02) && reported++ < 5) {
                ADD_FAILURE() << "the way from " << Text(from) << " to " << Text(to) << " crosses a brush";
            }
        }
        const int samples = std::max(1, static_cast<int>(std::ceil((to - from).Length() / 0.5)));
        for (int k = 0; k <= samples; ++k) {
            const Vector3 p = from + (to - from) * (static_cast<double>(k) / samples);
            if (InSolid(world, p) && reported++ < 5) {
                ADD_FAILURE() << "the way from " << Text(from) << " to " << Text(to)
                              << " runs through solid at " << Text(p);
            }
        }
    }
}
