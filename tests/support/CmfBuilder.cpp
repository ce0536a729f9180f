/*
 * Serialises a level description held in memory into the bytes of a compiled level file, and
 * writes such bytes to disk. Bytes puts down a four-byte signature, the unit scale, three counts,
 * the wad and texture names, and then each entity with its properties and polygons nested inside
 * it. The static helpers make ready entities and polygons to put into the builder before Bytes or
 * Write is called.
 */
#include "CmfBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

struct Sink {
    std::vector<std::uint8_t>& out;
    // Lowest byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void F32(float f) {
        std::uint32_t bits;
        // Copies the bit pattern instead of converting the value, so 1.0f goes out as 0x3F800000.
        std::memcpy(&bits, &f, sizeof bits);
        U32(bits);
    }
    void Str(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
};

std::uint32_t Count(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

} // namespace

std::vector<std::uint8_t> CmfBuilder::Bytes() const {
    std::vector<std::uint8_t> bytes;
    Sink s{bytes};
    for (char c : {'C', 'M', 'F', '\x04'}) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    s.F32(unitScale);
    // An override changes only the number written. The loops below still emit every real item, so
    // a count of 5 over one name gives a file that disagrees with itself.
    s.U32(wadCount.value_or(Count(wadNames.size())));
    s.U32(entityCount.value_or(Count(entities.size())));
    s.U32(textureCount.value_or(Count(textureNames.size())));
    for (const auto& name : wadNames) {
        s.Str(name);
    }
    for (const auto& name : textureNames) {
        s.Str(name);
    }
    for (const CmfEntity& e : entities) {
        s.Str(e.className);
        s.U32(e.propertyCount.value_or(Count(e.pairs.size())));
        for (const auto& [key, value] : e.pairs) {
            s.Str(key);
            s.Str(value);
        }
        s.U32(e.polygonCount.value_or(Count(e.polygons.size())));
        for (const CmfPolygon& p : e.polygons) {
            s.U32(p.textureIndex);
            for (float f : p.plane) {
                s.F32(f);
            }
            s.U32(p.vertexCount.value_or(Count(p.vertices.size())));
            for (const CmfVertex& v : p.vertices) {
                for (float f : {v.x, v.y, v.z, v.u, v.v}) {
                    s.F32(f);
                }
            }
        }
    }
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Throws so that a test stops here instead of going on to read a file that was not written.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void CmfBuilder::Write(const std::filesystem::path& path) const {
    WriteBytes(path, Bytes());
}

CmfPolygon CmfBuilder::FloorQuad(float y, std::uint32_t textureIndex) {
    CmfPolygon p;
    p.textureIndex = textureIndex;
    // The plane is normal and distance with n·p + d = 0, so a floor at y = 2 gets d = -2.
    p.plane = {0, 1, 0, -y};
    // The order matters: the first edge runs along +z and the next along +x, and their cross
    // product is +y, matching the plane's normal. The texture coordinates equal x and z.
    p.vertices = {{0, y, 0, 0, 0}, {0, y, 1, 0, 1}, {1, y, 1, 1, 1}, {1, y, 0, 1, 0}};
    return p;
}

CmfEntity CmfBuilder::World(std::vector<CmfPolygon> polygons) {
    CmfEntity e;
    e.className = "worldspawn";
    e.pairs = {{"wad", "veltrane.wad"}};
    e.polygons = std::move(polygons);
    return e;
}

CmfEntity CmfBuilder::Point(const std::string& className,
                            std::vector<std::pair<std::string, std::string>> pairs) {
    CmfEntity e;
    e.className = className;
    e.pairs = std::move(pairs);
    return e;
}

} // namespace testing_support
