/*
 * Writes a light file to bytes and reads it back with checks. Both directions use one layout:
 * header, then one record per face, then the atlas samples to the end of the file, so WriteLit and
 * ReadLit must change together, field by field. Reading refuses a file whose face count differs
 * from the caller's, whose rectangles leave the atlas or whose size does not match the atlas;
 * writing takes the LitFile as it stands. Samples stay as half-float bits both ways, and Luxel
 * converts them on demand.
 */
#include "LitFile.h"

#include "ByteReader.h"
#include "HalfFloat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace levelfile {

namespace {

// The counterpart of ByteReader: it appends each number lowest byte first, so the result does not
// depend on the host's byte order.
class ByteWriter {
  public:
    void U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void U16(std::uint16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void F32(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    void Raw(std::span<const std::uint8_t> run) { bytes.insert(bytes.end(), run.begin(), run.end()); }

    std::vector<std::uint8_t> bytes;
};

// The caller sets in.where beforehand, since the message quotes it. Infinity and not-a-number are
// both refused.
float FiniteF32(ByteReader& in, const char* what) {
    const float value = in.F32(what);
    if (!std::isfinite(value)) {
        in.Fail("Light file has " + std::string(what) + " " + std::to_string(value) + " (" + in.where +
                "); it must be a finite number");
    }
    return value;
}

} // namespace

std::array<float, 3> LitFile::Luxel(std::uint32_t x, std::uint32_t y) const {
    // Three samples a luxel, row by row: in an atlas 4 wide, x 1 and y 2 give (2 * 4 + 1) * 3 =
    // 27, so samples 27 to 29. The caller keeps x and y inside the atlas.
    const std::size_t at = (static_cast<std::size_t>(y) * atlasWidth + x) * 3;
    return {HalfToFloat(atlas[at]), HalfToFloat(atlas[at + 1]), HalfToFloat(atlas[at + 2])};
}

std::vector<std::uint8_t> WriteLit(const LitFile& lit) {
    ByteWriter out;
    // Two bytes a sample. The reserve only saves regrowth; the file's length comes from what is
    // written.
    out.bytes.reserve(LitHeaderSize + lit.faces.size() * LitFaceSize + lit.atlas.size() * 2);
    out.Raw(LitMagic);
    out.U32(LitVersion);
    out.Raw(lit.cmfDigest);
    out.U32(lit.atlasWidth);
    out.U32(lit.atlasHeight);
    out.U32(static_cast<std::uint32_t>(lit.faces.size()));
    out.F32(lit.luxelSize);
    for (const LitFace& face : lit.faces) {
        out.U32(face.x);
        out.U32(face.y);
        out.U32(face.width);
        out.U32(face.height);
        for (float a : face.sAxis) {
            out.F32(a);
        }
        out.F32(face.sOffset);
        for (float a : face.tAxis) {
            out.F32(a);
        }
        out.F32(face.tOffset);
    }
    for (std::uint16_t sample : lit.atlas) {
        out.U16(sample);
    }
    return out.bytes;
}

LitFile ReadLit(std::span<const std::uint8_t> bytes, std::size_t faceCount) {
    LitFile lit;
    ByteReader in(bytes, "Light file");
    in.where = "header";
    const auto magic = in.Raw(LitMagic.size(), "the magic bytes");
    if (!std::equal(magic.begin(), magic.end(), LitMagic.begin())) {
        in.Fail("Not a light file: it does not start with VLIT");
    }
    // Tested before the rest is read, because another version may lay out the following fields
    // differently.
    const std::uint32_t version = in.U32("the version");
    if (version != LitVersion) {
        in.Fail("Light file has version " + std::to_string(version) + "; this game reads version " +
                std::to_string(LitVersion));
    }
    const auto digest = in.Raw(lit.cmfDigest.size(), "the level's digest");
    std::memcpy(lit.cmfDigest.data(), digest.data(), digest.size());
    lit.atlasWidth = in.U32("the atlas width");
    lit.atlasHeight = in.U32("the atlas height");
    for (std::uint32_t side : {lit.atlasWidth, lit.atlasHeight}) {
        if (side == 0 || side > LitMaxAtlasSide) {
            in.Fail("Light file has an atlas of " + std::to_string(lit.atlasWidth) + " x " +
                    std::to_string(lit.atlasHeight) + " luxels; each side must be 1 to " +
                    std::to_string(LitMaxAtlasSide));
        }
    }
    const std::uint32_t count = in.U32("the face count");
    if (count != faceCount) {
        in.Fail("Light file has " + std::to_string(count) + " faces, but the level has " +
                std::to_string(faceCount) + " world polygons");
    }
    lit.luxelSize = FiniteF32(in, "the luxel size");
    // The count already equals the level's, but the bytes may still be too few; this throws before
    // the resize.
    in.CheckCount(count, LitFaceSize, "faces");
    lit.faces.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        in.where = "face " + std::to_string(i);
        LitFace& face = lit.faces[i];
        // The rectangle may touch the atlas's far edges: in an atlas 64 wide, x 60 with width 4
        // passes and width 5 is refused.
        face.x = in.U32("a face's rectangle");
        face.y = in.U32("a face's rectangle");
        face.width = in.U32("a face's rectangle");
        face.height = in.U32("a face's rectangle");
        // Compared in 64 bits: x + width must not wrap past the atlas.
        if (face.width == 0 || face.height == 0 ||
            static_cast<std::uint64_t>(face.x) + face.width > lit.atlasWidth ||
            static_cast<std::uint64_t>(face.y) + face.height > lit.atlasHeight) {
            in.Fail("Light file's face " + std::to_string(i) + " has the rectangle " +
                    std::to_string(face.x) + ", " + std::to_string(face.y) + " of " +
                    std::to_string(face.width) + " x " + std::to_string(face.height) +
                    ", which is empty or leaves the atlas of " + std::to_string(lit.atlasWidth) + " x " +
                    std::to_string(lit.atlasHeight));
        }
        for (float& a : face.sAxis) {
            a = FiniteF32(in, "an axis");
        }
        face.sOffset = FiniteF32(in, "an offset");
        for (float& a : face.tAxis) {
            a = FiniteF32(in, "an axis");
        }
        face.tOffset = FiniteF32(in, "an offset");
    }
    in.where = "atlas";
    const std::uint64_t samples = static_cast<std::uint64_t>(lit.atlasWidth) * lit.atlasHeight * 3;
    // Must match exactly, so a short atlas and trailing bytes are both refused here. An atlas of 4
    // x 2 luxels has 24 samples and needs 48 bytes.
    if (samples * 2 != in.Remaining()) {
        in.Fail("Light file's atlas of " + std::to_string(lit.atlasWidth) + " x " +
                std::to_string(lit.atlasHeight) + " luxels needs " + std::to_string(samples * 2) +
                " bytes, but " + std::to_string(in.Remaining()) + " follow the faces");
    }
    lit.atlas.resize(samples);
    const auto raw = in.Raw(samples * 2, "the atlas");
    for (std::size_t i = 0; i < samples; ++i) {
        // Joined byte by byte rather than copied whole, so the samples come out right on a host of
        // either byte order.
        lit.atlas[i] = static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    }
    return lit;
}

} // namespace levelfile
