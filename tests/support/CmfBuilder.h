// Compiled level files made in tests, field by field, with every count open to being set
// wrong on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct CmfVertex {
    float x, y, z, u, v;
};

struct CmfPolygon {
    std::uint32_t textureIndex = 0;
    std::array<float, 4> plane{0, 1, 0, 0};
    std::vector<CmfVertex> vertices;
    std::optional<std::uint32_t> vertexCount; // written instead of vertices.size()
};

struct CmfEntity {
    std::string className;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<CmfPolygon> polygons;
    std::optional<std::uint32_t> propertyCount; // written instead of pairs.size()
    std::optional<std::uint32_t> polygonCount;  // written instead of polygons.size()
};

struct CmfBuilder {
    float unitScale = 128.0f;
    std::vector<std::string> wadNames{"veltrane.wad"};
    std::vector<std::string> textureNames{"floor_metal"};
    std::vector<CmfEntity> entities;
    std::optional<std::uint32_t> wadCount, entityCount, textureCount; // header overrides

    std::vector<std::uint8_t> Bytes() const;
    void Write(const std::filesystem::path& path) const;

    // A floor square of side 1 at height y, facing up, with the given texture.
    static CmfPolygon FloorQuad(float y, std::uint32_t textureIndex = 0);
    // A world entity holding the polygons.
    static CmfEntity World(std::vector<CmfPolygon> polygons);
    static CmfEntity Point(const std::string& className,
                           std::vector<std::pair<std::string, std::string>> pairs);
};

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace testing_support
