// Private to the platform: reading DDS cube maps of 32-bit BGRA texels for the device backends.
#pragma once

#include "Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DdsCube {
    int edge = 0;
    int levels = 0;     // mip levels per face, 1 when the file has none
    bool alpha = false; // false for X8R8G8B8: the fourth byte means nothing
    // Face after face (+x, -x, +y, -y, +z, -z), each with its levels from the largest,
    // rows from the top, texels as B, G, R, A bytes. Empty unless the texels were asked for.
    std::vector<std::uint8_t> texels;

    // Where a face's level starts in `texels`.
    std::size_t Offset(int face, int level) const;
    static std::size_t LevelBytes(int edge, int level);
};

// NotFound for a file that cannot be opened; InvalidData for anything but an uncompressed
// 32-bit cube map with all six faces, or a file shorter than its header promises.
Result ReadDdsCube(const std::string& path, DdsCube& out, bool withTexels);
// The same from the whole file's bytes.
Result ReadDdsCubeFromMemory(std::span<const std::uint8_t> bytes, DdsCube& out, bool withTexels);

} // namespace platform
