// The compiled level (.cmf) as records: header, WAD names, texture names and entities with their
// pairs and polygons, read strictly from its bytes. The game's loader and lightbake both read a
// level through this; neither trusts a count the bytes do not hold.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace levelfile {

// Map units per world unit, the scale csg writes.
constexpr float CmfUnitScale = 128.0f;

struct CmfVertex {
    float x = 0, y = 0, z = 0; // world units, y up
    float u = 0, v = 0;        // texture repeats
};

struct CmfPolygon {
    std::uint32_t textureIndex = 0; // below the level's texture count (checked on reading)
    std::array<float, 4> plane{};   // a, b, c (unit normal, out of the solid), d
    std::vector<CmfVertex> vertices;
};

struct CmfEntity {
    std::string className;
    std::vector<std::string> keys;
    std::vector<std::string> values; // values[i] belongs to keys[i]
    std::vector<CmfPolygon> polygons;

    // The value of the first pair with this key, or null.
    const std::string* Find(const std::string& key) const;
};

struct CmfLevel {
    std::array<std::uint8_t, 4> magic{};
    float unitScale = CmfUnitScale;
    std::vector<std::string> wadNames;
    std::vector<std::string> textureNames;
    std::vector<CmfEntity> entities; // at least one: the world, whose polygons are drawn

    const std::vector<CmfPolygon>& WorldPolygons() const { return entities.front().polygons; }
};

// Reads every record. Throws FormatError, naming the fault, when the file is damaged: cut short,
// counts beyond its size, a unit scale that is not a finite number above 0, no entity at all, a
// texture index outside the list, a world polygon of fewer than three corners, or bytes after the
// last entity.
CmfLevel ReadCmf(std::span<const std::uint8_t> bytes);

} // namespace levelfile
