// Small levels built in memory for the light compiler's tests: boxes of world polygons (a room
// seen from inside, a pillar seen from outside), light entities, and the level written as .cmf
// bytes field by field, so that the program can be run on a file.
#pragma once

#include "Vec3.h"

#include "levelfile/CmfFile.h"
#include "levelfile/LitFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lightbake_test {

using lightbake::Vec3;

// The world polygons of the box lo..hi (world units): facing into it for a room, out of it for
// a solid. Faces in the order -x, +x, -y (floor or underside), +y, -z, +z; without `bottom`, the
// -y face is left out.
void AddBox(levelfile::CmfLevel& level, const Vec3& lo, const Vec3& hi, bool room, std::uint32_t texture = 0,
            bool bottom = true);

// A room's floor at height lo.y cut round the footprint of a solid standing on it (footLo..footHi
// in x and z), as the compiler leaves it: four rectangles, none under the solid.
void AddFloorAround(levelfile::CmfLevel& level, const Vec3& lo, const Vec3& hi, const Vec3& footLo,
                    const Vec3& footHi);

// A level with the world entity (keys as given) and no polygons yet; texture 0 is "wall".
levelfile::CmfLevel EmptyLevel(std::vector<std::pair<std::string, std::string>> worldKeys = {});

// A light entity at a world point with the given keys besides its origin.
void AddLight(levelfile::CmfLevel& level, const Vec3& at,
              std::vector<std::pair<std::string, std::string>> keys);

// The index of the world polygon whose plane's normal is `normal` and which holds `point`.
std::size_t FaceAt(const levelfile::CmfLevel& level, const Vec3& point, const Vec3& normal);

// The baked light at a world point of face `face`: the luxel the file's axes map it to.
std::array<float, 3> LightAt(const levelfile::LitFile& lit, std::size_t face, const Vec3& point);
// The light's brightness there: the mean of the three channels.
float BrightnessAt(const levelfile::LitFile& lit, std::size_t face, const Vec3& point);

// The level as .cmf bytes, as csg writes them.
std::vector<std::uint8_t> CmfBytes(const levelfile::CmfLevel& level);

} // namespace lightbake_test
