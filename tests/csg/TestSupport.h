// Helpers shared by the csg tests: scratch folders, tiny WAD3 archives written byte by byte,
// brush text for inline maps, and running the compiler in-process.
#pragma once

#include "MapEntity.h"
#include "TextureTable.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::filesystem::path path;
};

struct WadEntry {
    std::string name;
    std::uint32_t width = 64;
    std::uint32_t height = 64;
    std::uint8_t type = 0x43;
};

// The opening lines of a worldspawn that names "tex.wad", up to its first brush or key.
extern const std::string worldStart;

// A WAD3 archive whose lumps hold just the 24-byte lump start (name, width, height).
std::string TinyWad(const std::vector<WadEntry>& entries);

// A box brush between two map-space corners, written the way editors write it: outward-facing
// point order, one texture, valve axes, no trailing space unless asked.
std::string BoxBrush(double x0, double y0, double z0, double x1, double y1, double z1,
                     const std::string& texture = "stone");

// The textures every inline-map test can use: stone 64 x 64, metal 32 x 32, Brick 128 x 64,
// zero 0 x 16 (for the refusal of sizeless textures).
std::string StandardWad();

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the compiler in-process with `directory` standing for the current folder.
RunResult RunCompiler(const std::filesystem::path& directory, const std::vector<std::string>& arguments);
// Writes the map as "level.map" beside StandardWad() as "tex.wad" and compiles it there.
RunResult CompileLevel(const ScratchDir& dir, const std::string& map);

struct LoadedMap {
    bool ok = false;
    std::vector<MapEntity> entities;
    TextureTable textures;
    std::string out;
    std::string err;
};

// Reads map text with archives looked up in `directory`, keeping the brushes as read.
LoadedMap LoadMapText(const std::filesystem::path& directory, const std::string& text);

std::string ReadBinaryFile(const std::filesystem::path& path);
