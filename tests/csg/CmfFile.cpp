/*
 * Turns the bytes of a compiled level into plain structs in one pass from front to back. A cursor
 * holds the read position; each successful read moves it past one field, so fields must be read in
 * exactly the order in which they lie. The header counts come as archives, entities, textures, but
 * the lists follow as archives, textures, entities. A shortfall or leftover bytes throw, so the
 * caller gets a whole file or an exception.
 */
#include "CmfFile.h"

#include <cstring>
#include <stdexcept>

namespace {

class Cursor {
  public:
    explicit Cursor(const std::string& bytes) : bytes(bytes) {}

    std::uint32_t U32() {
        Need(4);
        std::uint32_t value = 0;
        // Starts from the last byte because the lowest is stored first: 00 00 00 43 gives
        // 0x43000000 whatever the host's byte order.
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        }
        at += 4;
        return value;
    }
    float F32() {
        std::uint32_t bits = U32();
        float value = 0.0f;
        // Copies the bit pattern; a cast would convert the number instead. 0x43000000 becomes
        // 128.0f.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string String() {
        std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) {
            throw std::runtime_error("string runs past the end of the file");
        }
        std::string text = bytes.substr(at, end - at);
        at = end + 1;
        return text;
    }
    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(bytes[at++]);
    }
    // Counts come from the file; a damaged count must not make the reader allocate wildly.
    std::uint32_t Count(std::size_t smallestRecord) {
        std::uint32_t count = U32();
        // The product is formed in 64 bits so that a huge 32-bit count cannot wrap to a small one.
        if (static_cast<std::uint64_t>(count) * smallestRecord > bytes.size() - at) {
            throw std::runtime_error("count larger than the rest of the file");
        }
        return count;
    }
    bool AtEnd() const { return at == bytes.size(); }

  private:
    void Need(std::size_t n) const {
        if (bytes.size() - at < n) {
            throw std::runtime_error("file ends inside a field");
        }
    }

    // Only a reference, so the string must outlive the cursor.
    const std::string& bytes;
    std::size_t at = 0;
};

} // namespace

CmfFile CmfFile::Parse(const std::string& bytes) {
    Cursor in(bytes);
    CmfFile file;
    for (std::uint8_t& b : file.magic) {
        b = in.Byte();
    }
    file.unitScale = in.F32();
    std::uint32_t wadCount = in.U32();
    std::uint32_t entityCount = in.U32();
    std::uint32_t textureCount = in.U32();
    for (std::uint32_t i = 0; i < wadCount; ++i) {
        file.wads.push_back(in.String());
    }
    for (std::uint32_t i = 0; i < textureCount; ++i) {
        file.textures.push_back(in.String());
    }
    for (std::uint32_t e = 0; e < entityCount; ++e) {
        CmfEntity entity;
        entity.className = in.String();
        // The smallest pair is two empty strings, that is two zero bytes.
        std::uint32_t pairCount = in.Count(2);
        for (std::uint32_t i = 0; i < pairCount; ++i) {
            std::string key = in.String();
            std::string value = in.String();
            entity.pairs.emplace_back(std::move(key), std::move(value));
        }
        // 24 bytes is a polygon without corners: 4 for the texture index, 16 for the plane, 4 for
        // the vertex count.
        std::uint32_t polygonCount = in.Count(24);
        for (std::uint32_t p = 0; p < polygonCount; ++p) {
            CmfPolygon polygon;
            polygon.textureIndex = in.U32();
            for (float& f : polygon.plane) {
                f = in.F32();
            }
            std::uint32_t vertexCount = in.Count(20);
            for (std::uint32_t v = 0; v < vertexCount; ++v) {
                std::array<float, 5> vertex{};
                for (float& f : vertex) {
                    f = in.F32();
                }
                polygon.vertices.push_back(vertex);
            }
            entity.polygons.push_back(std::move(polygon));
        }
        file.entities.push_back(std::move(entity));
    }
    if (!in.AtEnd()) {
        throw std::runtime_error("bytes after the last entity record");
    }
    return file;
}
