// Writes the compiled level file: header, archive names, texture names, then one record per entity
// with its pairs and polygons. All fields little-endian, written one by one.
#pragma once

#include "MapEntity.h"
#include "TextureTable.h"

#include <filesystem>
#include <string>
#include <vector>

class CmfWriter {
  public:
    enum class Result { Written, NoWadPair, WriteFailed };

    // The whole file in memory. Returns false, leaving `bytes` empty, when the first entity has no
    // "wad" pair (or there is no entity).
    static bool Serialize(const std::vector<MapEntity>& entities, const TextureTable& textures,
                          std::vector<unsigned char>& bytes);

    // Serializes and writes to `path` through a temporary file in the same folder, renamed over
    // `path` only when everything reached the disk, so a failure never leaves a partial file or
    // damages an earlier one. On WriteFailed, `error` holds the system's text.
    static Result Write(const std::vector<MapEntity>& entities, const TextureTable& textures,
                        const std::filesystem::path& path, std::string& error);
};
