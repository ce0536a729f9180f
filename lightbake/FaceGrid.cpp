#include "FaceGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lightbake {

namespace {

// The world axis pair closest to the plane: floors and ceilings take x and z, walls facing
// along x take z and y, the rest x and y.
void BaseAxes(const Vec3& n, Vec3& s, Vec3& t) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ay >= ax && ay >= az) {
        s = {1, 0, 0};
        t = {0, 0, 1};
    } else if (ax >= az) {
        s = {0, 0, 1};
        t = {0, 1, 0};
    } else {
        s = {1, 0, 0};
        t = {0, 1, 0};
    }
}

} // namespace

FaceGrid LayOutFace(const levelfile::CmfPolygon& polygon, float luxel) {
    FaceGrid grid;
    grid.normal = Normalize({polygon.plane[0], polygon.plane[1], polygon.plane[2]});
    Vec3 s, t;
    BaseAxes(grid.normal, s, t);
    grid.sDirection = Normalize(s - grid.normal * Dot(grid.normal, s));
    grid.tDirection = Normalize(Cross(grid.normal, grid.sDirection));

    float sLow = std::numeric_limits<float>::max(), sHigh = -sLow, tLow = sLow, tHigh = -sLow;
    for (const auto& v : polygon.vertices) {
        const Vec3 p{v.x, v.y, v.z};
        sLow = std::min(sLow, Dot(p, grid.sDirection));
        sHigh = std::max(sHigh, Dot(p, grid.sDirection));
        tLow = std::min(tLow, Dot(p, grid.tDirection));
        tHigh = std::max(tHigh, Dot(p, grid.tDirection));
    }
    // Two luxels of the width are the spare ring; a face wider than the grid allows gets luxels
    // large enough to fit.
    const float extent = std::max(sHigh - sLow, tHigh - tLow);
    grid.luxel = std::max(luxel, extent / static_cast<float>(MaxFaceLuxels - 3));

    grid.sMin = std::floor(sLow / grid.luxel) - 1;
    grid.tMin = std::floor(tLow / grid.luxel) - 1;
    grid.width = static_cast<std::uint32_t>(std::ceil(sHigh / grid.luxel) - grid.sMin + 1);
    grid.height = static_cast<std::uint32_t>(std::ceil(tHigh / grid.luxel) - grid.tMin + 1);
    // The plane's point nearest the world's origin, then along the axes to the corner.
    const float d = polygon.plane[3];
    grid.origin =
        grid.normal * (-d) + (grid.sDirection * grid.sMin + grid.tDirection * grid.tMin) * grid.luxel;

    for (const auto& v : polygon.vertices) {
        const Vec3 p{v.x, v.y, v.z};
        grid.cornerS.push_back(Dot(p, grid.sDirection) / grid.luxel - grid.sMin);
        grid.cornerT.push_back(Dot(p, grid.tDirection) / grid.luxel - grid.tMin);
        grid.centreS += grid.cornerS.back();
        grid.centreT += grid.cornerT.back();
    }
    grid.centreS /= static_cast<float>(polygon.vertices.size());
    grid.centreT /= static_cast<float>(polygon.vertices.size());
    return grid;
}

void FaceGrid::ClampToPolygon(float& s, float& t) const {
    const std::size_t n = cornerS.size();
    // The corners wind one way or the other in (s, t); the centre tells which side is inside.
    bool inside = true;
    for (std::size_t i = 0; i < n && inside; ++i) {
        const std::size_t j = (i + 1) % n;
        const float es = cornerS[j] - cornerS[i], et = cornerT[j] - cornerT[i];
        const float sideOfCentre = es * (centreT - cornerT[i]) - et * (centreS - cornerS[i]);
        const float side = es * (t - cornerT[i]) - et * (s - cornerS[i]);
        if (side * sideOfCentre < 0) {
            inside = false;
        }
    }
    if (inside) {
        return;
    }
    float bestS = s, bestT = t, best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const float es = cornerS[j] - cornerS[i], et = cornerT[j] - cornerT[i];
        const float lengthSquared = es * es + et * et;
        float f = lengthSquared > 0 ? ((s - cornerS[i]) * es + (t - cornerT[i]) * et) / lengthSquared : 0;
        f = std::clamp(f, 0.0f, 1.0f);
        const float ps = cornerS[i] + f * es, pt = cornerT[i] + f * et;
        const float distance = (ps - s) * (ps - s) + (pt - t) * (pt - t);
        if (distance < best) {
            best = distance;
            bestS = ps;
            bestT = pt;
        }
    }
    // A hair towards the centre, so the point is on the polygon and not on its neighbour's edge.
    s = bestS + (centreS - bestS) * 0.01f;
    t = bestT + (centreT - bestT) * 0.01f;
}

levelfile::LitFace FaceGrid::Record(std::uint32_t x, std::uint32_t y) const {
    levelfile::LitFace face;
    face.x = x;
    face.y = y;
    face.width = width;
    face.height = height;
    const Vec3 sAxis = sDirection * (1.0f / luxel);
    const Vec3 tAxis = tDirection * (1.0f / luxel);
    face.sAxis = {sAxis.x, sAxis.y, sAxis.z};
    face.tAxis = {tAxis.x, tAxis.y, tAxis.z};
    face.sOffset = -sMin;
    face.tOffset = -tMin;
    return face;
}

} // namespace lightbake
