/*
 * Tells whether points and straight lines are blocked by the union of the map's convex solids. The
 * box round them is taken once, at construction. Inside and Clear first have Near pick the solids
 * close by, test each of these alone, and then use Buried for places where solids meet.
 * CutShortAtFirstClearLine rests on Clear for the lines it tries.
 */
#include "WorldSolids.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double step = 0.25;

} // namespace

WorldSolids::WorldSolids(std::vector<ConvexSolid> list) : solids(std::move(list)) {
    // Starting from the first solid's box keeps the origin out of it: with solids only between x
    // 100 and 200, low.x is 100, not 0.
    low = solids.front().Low();
    high = solids.front().High();
    for (const ConvexSolid& s : solids) {
        low = {std::min(low.x, s.Low().x), std::min(low.y, s.Low().y), std::min(low.z, s.Low().z)};
        high = {std::max(high.x, s.High().x), std::max(high.y, s.High().y), std::max(high.z, s.High().z)};
    }
}

std::optional<WorldSolids> WorldSolids::OfMap(const std::vector<MapEntity>& entities) {
    if (entities.empty()) {
        return std::nullopt;
    }
    std::vector<ConvexSolid> solids;
    for (const Brush& brush : entities.front().brushes) {
        if (std::optional<ConvexSolid> solid = ConvexSolid::FromBrush(brush)) {
            solids.push_back(std::move(*solid));
        }
    }
    // The constructor reads the first solid, so an empty list must stop here.
    if (solids.empty()) {
        return std::nullopt;
    }
    return WorldSolids(std::move(solids));
}

bool WorldSolids::OutsideBox(const Vector3& point) const {
    return point.x < low.x || point.y < low.y || point.z < low.z || point.x > high.x || point.y > high.y ||
           point.z > high.z;
}

std::vector<const ConvexSolid*> WorldSolids::Near(const Vector3& from, const Vector3& to) const {
    // Buried looks lookAside away from a point along each axis, so the search must reach farther
    // than that, or a solid holding only one of those corners would be missed.
    const double reach = 2 * lookAside;
    const Vector3 nearLow{std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                          std::min(from.z, to.z) - reach};
    const Vector3 nearHigh{std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach,
                           std::max(from.z, to.z) + reach};
    std::vector<const ConvexSolid*> near;
    for (const ConvexSolid& s : solids) {
        if (s.Low().x < nearHigh.x && s.Low().y < nearHigh.y && s.Low().z < nearHigh.z &&
            s.High().x > nearLow.x && s.High().y > nearLow.y && s.High().z > nearLow.z) {
            near.push_back(&s);
        }
    }
    return near;
}

bool WorldSolids::Buried(const Vector3& point, const std::vector<const ConvexSolid*>& near) {
    // The bits of corner choose the signs: 5 is binary 101, so it looks towards +x, -y, +z.
    // Different corners may lie in different solids; one that lies in none shows the point is
    // open, as happens at once when near is empty.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 aside =
            point + Vector3{corner & 1 ? lookAside : -lookAside, corner & 2 ? lookAside : -lookAside,
                            corner & 4 ? lookAside : -lookAside};
        if (std::none_of(near.begin(), near.end(),
                         [&](const ConvexSolid* s) { return s->ContainsPoint(aside); })) {
            return false;
        }
    }
    return true;
}

bool WorldSolids::Inside(const Vector3& point) const {
    const std::vector<const ConvexSolid*> near = Near(point, point);
    return std::any_of(near.begin(), near.end(),
                       [&](const ConvexSolid* s) { return s->ContainsPoint(point); }) ||
           Buried(point, near);
}

bool WorldSolids::Clear(const Vector3& from, const Vector3& to) const {
    const std::vector<const ConvexSolid*> near = Near(from, to);
    if (std::any_of(near.begin(), near.end(), [&](const ConvexSolid* s) { return s->CrossedBy(from, to); })) {
        return false;
    }
    // A point is buried only where two solids meet: the line is looked at only where it runs
    // within the look's reach of two solids' boxes, which keeps a line across a vast, nearly empty
    // box (a hostile map's) from taking millions of looks.
    const double reach = 2 * lookAside;
    std::vector<std::pair<double, int>> events;
    for (const ConvexSolid* solid : near) {
        // Fractions of the line, 0 at from and 1 at to, between which it is within this solid's
        // grown box. Each axis narrows them: going from x 0 to 10 past a box of 2 to 4 leaves 0.2
        // to 0.4.
        double enter = 0.0, leave = 1.0;
        const double starts[3] = {from.x, from.y, from.z};
        const double ends[3] = {to.x, to.y, to.z};
        const double lows[3] = {solid->Low().x - reach, solid->Low().y - reach, solid->Low().z - reach};
        const double highs[3] = {solid->High().x + reach, solid->High().y + reach, solid->High().z + reach};
        for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
            const double d = ends[axis] - starts[axis];
            // Without movement along this axis there is no d to divide by: the line is between the
            // two sides all the way, or it misses the box, which enter > leave records.
            if (d == 0.0) {
                if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) {
                    enter = 1.0;
                    leave = 0.0;
                }
                continue;
            }
            const double a = (lows[axis] - starts[axis]) / d;
            const double b = (highs[axis] - starts[axis]) / d;
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        if (enter <= leave) {
            events.push_back({enter, 1});
            events.push_back({leave, -1});
        }
    }
    // At equal t entries sort before exits, so boxes that only touch still count as two: 0 to 0.5
    // and 0.5 to 1 give a stretch from 0.5 to 0.5.
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    const double length = (to - from).Length();
    // Past this many looks along one line they spread out, so that no line costs more.
    constexpr double mostLooks = 65536;
    int covering = 0;
    double since = 0.0;
    std::vector<std::pair<double, double>> stretches;
    double covered = 0.0;
    for (const auto& [t, change] : events) {
        if (covering < 2 && covering + change >= 2) {
            since = t;
        } else if (covering >= 2 && covering + change < 2) {
            stretches.push_back({since, t});
            covered += t - since;
        }
        covering += change;
    }
    // 65536 looks a quarter unit apart span 16,384 units; with 32,768 units covered the spacing
    // grows to 0.5.
    const double spacing = std::max(step, covered * length / mostLooks);
    for (const auto& [a, b] : stretches) {
        // Rounding up keeps looks no farther apart than spacing: 1.1 units at 0.25 make 4.4, so 5
        // gaps and 6 looks, both ends included. A stretch without length gets a single look, at a.
        const int samples = static_cast<int>(std::ceil((b - a) * length / spacing));
        for (int k = 0; k <= samples; ++k) {
            const double t = samples == 0 ? a : a + (b - a) * static_cast<double>(k) / samples;
            ++looksTaken;
            if (Buried(from + (to - from) * t, near)) {
                return false;
            }
        }
    }
    return true;
}

void WorldSolids::CutShortAtFirstClearLine(std::vector<Vector3>& way, double beyond) const {
    // The last point is not tried, being beyond the box already. When no point has a clear line,
    // the way stays as it was.
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const Vector3 p = way[i];
        const Vector3 ends[6] = {{low.x - beyond, p.y, p.z}, {high.x + beyond, p.y, p.z},
                                 {p.x, low.y - beyond, p.z}, {p.x, high.y + beyond, p.z},
                                 {p.x, p.y, low.z - beyond}, {p.x, p.y, high.z + beyond}};
        const Vector3* nearest = nullptr;
        for (const Vector3& end : ends) {
            // Distance is compared first, so the costlier Clear runs only for an end that would
            // beat the best so far.
            if ((nearest == nullptr || (end - p).Length() < (*nearest - p).Length()) && Clear(p, end)) {
                nearest = &end;
            }
        }
        if (nearest != nullptr) {
            way.resize(i + 1);
            way.push_back(*nearest);
            return;
        }
    }
}
