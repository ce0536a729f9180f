// The luxel grid laid on one world polygon: two unit axes in its plane taken from the world axes
// nearest to it (so neighbouring faces of one plane line up), the luxel size, and the rectangle
// of luxels that covers the polygon with one luxel to spare on every side. The spare ring is lit
// like the polygon's edge, so filtering in the game never reaches into a neighbour's light.
#pragma once

#include "Vec3.h"

#include "levelfile/CmfFile.h"
#include "levelfile/LitFile.h"

#include <cstdint>
#include <vector>

namespace lightbake {

// The widest a face's grid gets; a larger face gets coarser luxels instead.
constexpr std::uint32_t MaxFaceLuxels = 512;

struct FaceGrid {
    Vec3 normal;
    float luxel = 0; // world units
    Vec3 sDirection, tDirection;
    float sMin = 0, tMin = 0; // the rectangle's corner, in luxels along the axes
    std::uint32_t width = 0, height = 0;
    Vec3 origin; // the point of the plane at the rectangle's corner
    // The polygon's corners in luxels from the rectangle's corner, and its centre.
    std::vector<float> cornerS, cornerT;
    float centreS = 0, centreT = 0;

    // The point of the plane at (s, t) luxels from the rectangle's corner.
    Vec3 PointAt(float s, float t) const { return origin + (sDirection * s + tDirection * t) * luxel; }
    // The nearest point of the polygon to (s, t), in the same luxels; (s, t) itself when inside.
    void ClampToPolygon(float& s, float& t) const;
    // The face's record in the light file, placed at (x, y) in the atlas.
    levelfile::LitFace Record(std::uint32_t x, std::uint32_t y) const;
};

// `luxel` in world units. The polygon is convex with at least three corners.
FaceGrid LayOutFace(const levelfile::CmfPolygon& polygon, float luxel);

} // namespace lightbake
