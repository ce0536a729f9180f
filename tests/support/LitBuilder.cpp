/*
 * Makes a light file from a compiled level in two passes over its world polygons. The first gives
 * each polygon a rectangle in the atlas and the mapping from world position to luxel, and so finds
 * the size of the atlas. The second works back from each luxel to a point in the world, asks the
 * light function for its value there and stores it as three half floats. Faces and grids share the
 * order of the world polygons, since the second pass matches all three by index.
 */
#include "LitBuilder.h"

#include "CmfBuilder.h"

#include "levelfile/CmfFile.h"
#include "levelfile/HalfFloat.h"
#include "levelfile/Sha256.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

namespace {

// The index (0 x, 1 y, 2 z) of the axis a plane's normal leans on most.
int MainAxis(const std::array<float, 4>& plane) {
    const float ax = std::abs(plane[0]), ay = std::abs(plane[1]), az = std::abs(plane[2]);
    // On a tie y wins over x and z, and x over z: a normal of (0.7, 0.7, 0) gives 1.
    return ay >= ax && ay >= az ? 1 : (ax >= az ? 0 : 2);
}

float Component(const levelfile::CmfVertex& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

levelfile::LitFile BakeLight(const std::vector<std::uint8_t>& cmfBytes, float luxel,
                             const LightField& light) {
    const levelfile::CmfLevel level = levelfile::ReadCmf(cmfBytes);
    levelfile::LitFile lit;
    lit.cmfDigest = levelfile::Sha256(cmfBytes);
    lit.luxelSize = luxel;
    struct Grid {
        int sAxis, tAxis;
        float sMin, tMin;
    };
    std::vector<Grid> grids;
    std::uint32_t x = 0;
    for (const levelfile::CmfPolygon& polygon : level.WorldPolygons()) {
        const int main = MainAxis(polygon.plane);
        // The grid takes the two axes other than the main one: y and z for 0, x and z for 1, x and
        // y for 2. The minima start huge so that the first vertex replaces them.
        Grid g{main == 0 ? 1 : 0, main == 2 ? 1 : 2, 1e30f, 1e30f};
        float sMax = -1e30f, tMax = -1e30f;
        for (const levelfile::CmfVertex& v : polygon.vertices) {
            g.sMin = std::min(g.sMin, Component(v, g.sAxis));
            g.tMin = std::min(g.tMin, Component(v, g.tAxis));
            sMax = std::max(sMax, Component(v, g.sAxis));
            tMax = std::max(tMax, Component(v, g.tAxis));
        }
        levelfile::LitFace face;
        face.x = x;
        face.y = 0;
        // For s from 2 to 7 and a luxel of 2, ceil(2.5) + 2 makes 5 luxels: three to cover the
        // polygon and one to spare at each end.
        face.width = static_cast<std::uint32_t>(std::ceil((sMax - g.sMin) / luxel)) + 2;
        face.height = static_cast<std::uint32_t>(std::ceil((tMax - g.tMin) / luxel)) + 2;
        face.sAxis[g.sAxis] = 1 / luxel;
        // Puts the lowest s at luxel coordinate 1, just past the spare one. In the same example
        // the offset is 1 - 2 / 2 = 0, so s = 2 lands on 1 and s = 7 on 3.5.
        face.sOffset = 1 - g.sMin / luxel;
        face.tAxis[g.tAxis] = 1 / luxel;
        face.tOffset = 1 - g.tMin / luxel;
        x += face.width;
        lit.faces.push_back(face);
        grids.push_back(g);
    }
    // A level without world polygons still gets an atlas of 1 by 1.
    lit.atlasWidth = std::max<std::uint32_t>(x, 1);
    lit.atlasHeight = 1;
    for (const levelfile::LitFace& face : lit.faces) {
        lit.atlasHeight = std::max(lit.atlasHeight, face.height);
    }
    // The atlas is as high as its tallest face, so the luxels under shorter faces keep this zero.
    lit.atlas.assign(static_cast<std::size_t>(lit.atlasWidth) * lit.atlasHeight * 3, 0);
    for (std::size_t f = 0; f < lit.faces.size(); ++f) {
        const levelfile::LitFace& face = lit.faces[f];
        const levelfile::CmfPolygon& polygon = level.WorldPolygons()[f];
        const platform::Vec3 normal{polygon.plane[0], polygon.plane[1], polygon.plane[2]};
        // The centre of luxel i lies (i - 0.5) luxels from the polygon's lowest s: one luxel
        // spare, then half a luxel to the centre.
        for (std::uint32_t j = 0; j < face.height; ++j) {
            for (std::uint32_t i = 0; i < face.width; ++i) {
                // The luxel's centre, put on the polygon's plane along its main axis.
                float p[3] = {0, 0, 0};
                p[grids[f].sAxis] = grids[f].sMin + (static_cast<float>(i) - 0.5f) * luxel;
                p[grids[f].tAxis] = grids[f].tMin + (static_cast<float>(j) - 0.5f) * luxel;
                // The three axis indices add up to 3, so the remaining one is the main axis: s = 0
                // and t = 2 leave 1.
                const int main = 3 - grids[f].sAxis - grids[f].tAxis;
                const float n[3] = {normal.x, normal.y, normal.z};
                // Solves n·p + d = 0 for the missing coordinate. The main axis has the normal's
                // largest component, so the divisor is not zero unless the whole normal is.
                p[main] = -(polygon.plane[3] + n[grids[f].sAxis] * p[grids[f].sAxis] +
                            n[grids[f].tAxis] * p[grids[f].tAxis]) /
                          n[main];
                const platform::Vec3 value = light({p[0], p[1], p[2]});
                // Three values to a luxel, row by row across the whole atlas: with a width of 10,
                // a face at x = 5, j = 1 and i = 2, the index is (10 + 5 + 2) * 3 = 51.
                const std::size_t at =
                    ((static_cast<std::size_t>(face.y) + j) * lit.atlasWidth + face.x + i) * 3;
                lit.atlas[at] = levelfile::FloatToHalf(value.x);
                lit.atlas[at + 1] = levelfile::FloatToHalf(value.y);
                lit.atlas[at + 2] = levelfile::FloatToHalf(value.z);
            }
        }
    }
    return lit;
}

LightField EvenLight(float r, float g, float b) {
    return [=](const platform::Vec3&) { return platform::Vec3{r, g, b}; };
}

void WriteLitFile(const std::filesystem::path& path, const levelfile::LitFile& lit) {
    WriteBytes(path, levelfile::WriteLit(lit));
}

} // namespace testing_support
