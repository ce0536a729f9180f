/*
 * Turns the bytes of a compiled level into a CmfLevel in one forward pass. ReadCmf takes the
 * header with its three counts, then the WAD names, the texture names and the entities, calling
 * ReadPolygon for each polygon. The texture names must come before the entities because
 * ReadPolygon checks its index against them. Each count is tested against the bytes left before
 * its list is reserved or resized, and a failure leaves as an exception, so no partial level is
 * returned.
 */
#include "CmfFile.h"

#include "ByteReader.h"

#include <cmath>
#include <cstring>

namespace levelfile {

namespace {

// The smallest record of each kind, so that a count is checked against the bytes left before
// anything is allocated for it: an empty string is its zero byte; an entity is an empty class
// name and two counts; a pair two empty strings; a polygon its fixed part.
constexpr std::size_t MinString = 1;
constexpr std::size_t MinEntity = MinString + 4 + 4;
constexpr std::size_t MinPair = 2 * MinString;
// 24 bytes: texture index, four plane floats and vertex count. The vertices are left out because a
// polygon outside the world may have none; ReadPolygon checks them by their own count.
constexpr std::size_t MinPolygon = 4 + 4 * 4 + 4;
constexpr std::size_t VertexRecord = 5 * 4;

CmfPolygon ReadPolygon(ByteReader& in, const CmfLevel& level, std::uint32_t entity, std::uint32_t index) {
    CmfPolygon polygon;
    polygon.textureIndex = in.U32("the texture index");
    // With 3 textures listed, 0 to 2 pass and 3 is refused; an empty list refuses every polygon.
    if (polygon.textureIndex >= level.textureNames.size()) {
        in.Fail("Polygon " + std::to_string(index) + " of entity " + std::to_string(entity) +
                " uses texture " + std::to_string(polygon.textureIndex) + ", but the level lists " +
                std::to_string(level.textureNames.size()) + " textures");
    }
    for (float& value : polygon.plane) {
        value = in.F32("the plane");
    }
    const std::uint32_t vertexCount = in.U32("the vertex count");
    // The world is drawn as triangle fans and collided with as triangles.
    if (entity == 0 && vertexCount < 3) {
        in.Fail("World polygon " + std::to_string(index) + " has " + std::to_string(vertexCount) +
                " vertices; it needs at least 3");
    }
    in.CheckCount(vertexCount, VertexRecord, "vertices");
    polygon.vertices.resize(vertexCount);
    for (CmfVertex& v : polygon.vertices) {
        v.x = in.F32("a vertex");
        v.y = in.F32("a vertex");
        v.z = in.F32("a vertex");
        v.u = in.F32("a vertex");
        v.v = in.F32("a vertex");
    }
    return polygon;
}

} // namespace

const std::string* CmfEntity::Find(const std::string& key) const {
    // Stops at the shorter list, so a key with no partner in values is not found. The answer
    // points into values and may dangle once that vector is changed.
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        if (keys[i] == key) {
            return &values[i];
        }
    }
    return nullptr;
}

CmfLevel ReadCmf(std::span<const std::uint8_t> bytes) {
    CmfLevel level;
    ByteReader in(bytes, "Compiled level");
    in.where = "header";
    const auto magic = in.Raw(level.magic.size(), "the magic bytes");
    std::memcpy(level.magic.data(), magic.data(), magic.size());
    level.unitScale = in.F32("the unit scale");
    // Every origin is divided by the scale: a level built with an unusable one would place its
    // objects at infinity or not-a-number.
    if (!std::isfinite(level.unitScale) || level.unitScale <= 0) {
        in.Fail("Compiled level has the unit scale " + std::to_string(level.unitScale) +
                "; it must be a finite number above 0");
    }
    const std::uint32_t wadCount = in.U32("the WAD count");
    const std::uint32_t entityCount = in.U32("the entity count");
    const std::uint32_t textureCount = in.U32("the texture count");

    // The name lists belong to no record, so their messages carry no place; otherwise they would
    // still say header.
    in.where.clear();
    in.CheckCount(wadCount, MinString, "WAD names");
    level.wadNames.reserve(wadCount);
    for (std::uint32_t i = 0; i < wadCount; ++i) {
        level.wadNames.push_back(in.String("a WAD name"));
    }
    in.CheckCount(textureCount, MinString, "texture names");
    level.textureNames.reserve(textureCount);
    for (std::uint32_t i = 0; i < textureCount; ++i) {
        level.textureNames.push_back(in.String("a texture name"));
    }
    // WorldPolygons takes the first entity without a test, so a level returned from here must have
    // one.
    if (entityCount == 0) {
        in.Fail("Compiled level has no entities, not even the world");
    }
    in.CheckCount(entityCount, MinEntity, "entities");
    level.entities.reserve(entityCount);

    for (std::uint32_t e = 0; e < entityCount; ++e) {
        CmfEntity entity;
        in.where = "entity " + std::to_string(e);
        entity.className = in.String("the class name");
        const std::uint32_t pairCount = in.U32("the pair count");
        // A pair takes at least 2 bytes, so 1000 pairs with 1500 bytes left are refused before the
        // reserve.
        in.CheckCount(pairCount, MinPair, "pairs");
        entity.keys.reserve(pairCount);
        entity.values.reserve(pairCount);
        for (std::uint32_t p = 0; p < pairCount; ++p) {
            entity.keys.push_back(in.String("a key"));
            entity.values.push_back(in.String("a value"));
        }
        const std::uint32_t polygonCount = in.U32("the polygon count");
        in.CheckCount(polygonCount, MinPolygon, "polygons");
        entity.polygons.reserve(polygonCount);
        for (std::uint32_t k = 0; k < polygonCount; ++k) {
            in.where = "entity " + std::to_string(e) + ", polygon " + std::to_string(k);
            entity.polygons.push_back(ReadPolygon(in, level, e, k));
        }
        level.entities.push_back(std::move(entity));
    }
    // Every read can succeed while a count is too low; only the bytes left over show it.
    if (in.Remaining() != 0) {
        in.Fail("Compiled level has " + std::to_string(in.Remaining()) +
                " bytes after its last entity; its counts do not match its contents");
    }
    return level;
}

} // namespace levelfile
