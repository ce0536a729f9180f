// An independent reader of compiled level files, written from the layout alone, so that tests can
// check what the writer produced without trusting the writer's own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CmfPolygon {
    std::uint32_t textureIndex = 0;
    std::array<float, 4> plane{};
    std::vector<std::array<float, 5>> vertices; // x, y, z, u, v
};

struct CmfEntity {
    std::string className;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<CmfPolygon> polygons;
};

struct CmfFile {
    std::array<std::uint8_t, 4> magic{};
    float unitScale = 0.0f;
    std::vector<std::string> wads;
    std::vector<std::string> textures;
    std::vector<CmfEntity> entities;

    // Parses the bytes; throws std::runtime_error when they end early or run on past the last
    // entity record.
    static CmfFile Parse(const std::string& bytes);
};
