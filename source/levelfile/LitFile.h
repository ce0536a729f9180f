// The baked light of a compiled level (.lit), written by lightbake beside NAME.cmf and read by
// the game: the digest of the exact .cmf it belongs to, a light atlas of RGB half floats, and
// for every world polygon its rectangle in the atlas with the two axes that map a point of the
// polygon to its luxel. The README's table of fields is the format's definition for other tools.
#pragma once

#include "Sha256.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace levelfile {

constexpr std::array<std::uint8_t, 4> LitMagic = {'V', 'L', 'I', 'T'};
constexpr std::uint32_t LitVersion = 1;
// The largest atlas side: what every OpenGL driver the game runs on takes as one texture.
constexpr std::uint32_t LitMaxAtlasSide = 16384;
// Bytes before the face records, and per face record.
constexpr std::size_t LitHeaderSize = 56;
constexpr std::size_t LitFaceSize = 48;

// A world polygon's place in the atlas. A point p of the polygon (world units) lies at luxel
// (s, t) = (dot(p, sAxis) + sOffset, dot(p, tAxis) + tOffset), counted from the rectangle's
// corner; luxel (i, j) covers [i, i + 1) x [j, j + 1), so its centre is (i + 0.5, j + 0.5). The
// atlas texture coordinate of p is ((x + s) / atlasWidth, (y + t) / atlasHeight).
struct LitFace {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    std::array<float, 3> sAxis{};
    float sOffset = 0;
    std::array<float, 3> tAxis{};
    float tOffset = 0;
};

struct LitFile {
    Digest cmfDigest{};
    std::uint32_t atlasWidth = 0, atlasHeight = 0;
    // World units per luxel, as baked; the axes already carry it, readers need not.
    float luxelSize = 0;
    std::vector<LitFace> faces; // one per world polygon of the level, same order
    // atlasWidth x atlasHeight luxels, rows from the top, each R, G, B as half floats. A value of
    // 1 doubles the texture's colour: the game draws texture x light x 2, so 0.5 shows the
    // texture as it is and light can brighten beyond it.
    std::vector<std::uint16_t> atlas;

    // The light at luxel (x, y) as floats; x and y within the atlas.
    std::array<float, 3> Luxel(std::uint32_t x, std::uint32_t y) const;
};

std::vector<std::uint8_t> WriteLit(const LitFile& lit);

// Reads strictly: throws FormatError naming the fault when the magic or version is not this
// format's, the file is cut short or longer than its contents, an atlas side is 0 or above
// LitMaxAtlasSide, a face's rectangle is empty or leaves the atlas, or an axis or offset is not a
// finite number. `faceCount` is the world polygon count of the level it is meant for: another
// count is refused too.
LitFile ReadLit(std::span<const std::uint8_t> bytes, std::size_t faceCount);

} // namespace levelfile
