// DDS files as written by the DirectX tools: "DDS ", a 124-byte header with a pixel format,
// then every face with its mip chain. Read field by field in little-endian order.
#include "Dds.h"

#include "StreamBytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr std::uint32_t HeaderSize = 124, PixelFormatSize = 32;
constexpr std::uint32_t FlagMipCount = 0x20000;
constexpr std::uint32_t PfAlphaPixels = 0x1, PfFourCc = 0x4, PfRgb = 0x40;
constexpr std::uint32_t Caps2Cube = 0x200, Caps2AllFaces = 0xFC00;
// Some writers name the format by its Direct3D number instead of by masks.
constexpr std::uint32_t D3dA8R8G8B8 = 21, D3dX8R8G8B8 = 22;

// Assembled from single bytes, so neither the host's byte order nor the pointer's alignment
// matters: 44 44 53 20 gives 0x20534444.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

// The edge halves per level but stays at least 1, at four bytes a texel: edge 8 gives 256, 64, 16
// and 4 bytes.
std::size_t DdsCube::LevelBytes(int edge, int level) {
    std::size_t e = std::max(1, edge >> level);
    return e * e * 4;
}

// Skips whole faces, then the larger levels of the wanted face. With edge 4 and 3 levels a face
// takes 64 + 16 + 4 = 84 bytes, so face 2, level 1 starts at 168 + 64 = 232.
std::size_t DdsCube::Offset(int face, int level) const {
    std::size_t perFace = 0;
    for (int l = 0; l < levels; ++l) {
        perFace += LevelBytes(edge, l);
    }
    std::size_t at = perFace * face;
    for (int l = 0; l < level; ++l) {
        at += LevelBytes(edge, l);
    }
    return at;
}

Result ReadDdsCube(const std::string& path, DdsCube& out, bool withTexels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result::NotFound;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadRemainingBytes(in, bytes)) {
        return Result::InvalidData;
    }
    return ReadDdsCubeFromMemory(bytes, out, withTexels);
}

Result ReadDdsCubeFromMemory(std::span<const std::uint8_t> bytes, DdsCube& out, bool withTexels) {
    constexpr std::size_t headerBytes = 4 + HeaderSize;
    // Every fixed offset read below lies inside these 128 bytes, so the field reads need no checks
    // of their own.
    if (bytes.size() < headerBytes) {
        return Result::InvalidData;
    }
    const unsigned char* h = bytes.data();
    if (U32(h) != 0x20534444 || U32(h + 4) != HeaderSize) {
        return Result::InvalidData;
    }
    const unsigned char* hd = h + 4;
    std::uint32_t flags = U32(hd + 4);
    std::uint32_t height = U32(hd + 8);
    std::uint32_t width = U32(hd + 12);
    std::uint32_t mips = U32(hd + 24);
    const unsigned char* pf = hd + 72;
    std::uint32_t pfFlags = U32(pf + 4);
    std::uint32_t fourCc = U32(pf + 8);
    std::uint32_t bits = U32(pf + 12);
    std::uint32_t r = U32(pf + 16), g = U32(pf + 20), b = U32(pf + 24), a = U32(pf + 28);
    std::uint32_t caps2 = U32(hd + 108);

    if (U32(pf) != PixelFormatSize || (caps2 & Caps2Cube) == 0 || (caps2 & Caps2AllFaces) != Caps2AllFaces) {
        return Result::InvalidData;
    }
    // The upper limit also bounds the size sums: the largest level of one face is at most 1 GiB.
    if (width == 0 || width != height || width > 16384) {
        return Result::InvalidData;
    }
    bool alpha;
    if (pfFlags & PfFourCc) {
        if (fourCc != D3dA8R8G8B8 && fourCc != D3dX8R8G8B8) {
            return Result::InvalidData; // compressed or otherwise foreign
        }
        alpha = fourCc == D3dA8R8G8B8;
    } else {
        if (!(pfFlags & PfRgb) || bits != 32 || r != 0x00FF0000 || g != 0x0000FF00 || b != 0x000000FF ||
            (a != 0xFF000000 && a != 0)) {
            return Result::InvalidData;
        }
        // An alpha mask without the alpha flag counts as no alpha.
        alpha = (pfFlags & PfAlphaPixels) && a == 0xFF000000;
    }
    int maxLevels = 1;
    // Counts the halvings down to 1: edge 256 allows 9 levels, edge 100 allows 7.
    while ((width >> maxLevels) > 0) {
        ++maxLevels;
    }
    // Compared before the narrowing: a count above the largest int would turn negative and pass.
    if ((flags & FlagMipCount) && mips > static_cast<std::uint32_t>(maxLevels)) {
        return Result::InvalidData;
    }
    // A flagged count of zero is read as a single level.
    int levels = (flags & FlagMipCount) && mips > 0 ? static_cast<int>(mips) : 1;

    DdsCube cube;
    cube.edge = static_cast<int>(width);
    cube.levels = levels;
    cube.alpha = alpha;
    // Face 6 is one past the last, so its offset is the size of all six faces.
    std::size_t total = cube.Offset(6, 0);
    // The subtraction cannot wrap after the size check above. Bytes beyond the total are ignored,
    // and the length is checked even when no texels are wanted.
    if (bytes.size() - headerBytes < total) {
        return Result::InvalidData;
    }
    if (withTexels) {
        cube.texels.assign(bytes.begin() + headerBytes, bytes.begin() + headerBytes + total);
    }
    // Assigned only after every check has passed, so a failure leaves the caller's cube as it was.
    out = std::move(cube);
    return Result::Ok;
}

} // namespace platform
