// Builds WAD3 archives of miptex lumps: each texture with four mip levels and its own 256-colour
// palette, as Half-Life editors expect them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes, rows top to bottom
};

class WadWriter {
  public:
    // Longest texture name: the lump name field is 16 bytes and editors want it zero-terminated.
    static constexpr std::size_t maxNameLength = 15;

    // Adds a texture. The name must have 1 to 15 characters and the sizes must be positive
    // multiples of 16 (every mip level then has whole pixels). Names starting with '{' are
    // transparent textures: pixels with alpha below 128 get palette entry 255, pure blue.
    // Throws std::invalid_argument for a bad name, size or pixel buffer.
    void AddTexture(const std::string& name, const RgbaImage& image);

    // The archive: header, the lumps in the order added, then the directory.
    std::vector<std::uint8_t> Bytes() const;
    // Writes Bytes() to `path`; returns false with the system's text in `error` on failure.
    bool Save(const std::filesystem::path& path, std::string& error) const;

    // The miptex lump of one texture (name, sizes, mip offsets, four mips, palette).
    static std::vector<std::uint8_t> MiptexLump(const std::string& name, const RgbaImage& image);

  private:
    struct Lump {
        std::string name;
        std::vector<std::uint8_t> data;
    };
    std::vector<Lump> lumps;
};
