#include "WorldSolids.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double step = 0.25;

} // namespace

WorldSolids::WorldSolids(std::vector<ConvexSolid> list) : solids(std::move(list)) {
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
    const int samples = static_cast<int>(std::ceil((to - from).Length() / step));
    for (int k = 0; k <= samples; ++k) {
        if (Buried(from + (to - from) * (samples == 0 ? 0.0 : static_cast<double>(k) / samples), near)) {
            return false;
        }
    }
    return true;
}
