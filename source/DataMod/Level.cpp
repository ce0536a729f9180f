#include "Level.h"

#include "EntitySpawner.h"

#include "objects/LevelIndex.h"
#include "objects/World.h"
#include "platform/StreamBytes.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace datamod {

using objects::LevelPolygon;
using objects::LevelVertex;

namespace {

// The smallest record of each kind, so that a count can be checked against the bytes left
// before anything is allocated for it: an empty string is its zero byte; an entity is an empty
// class name and two counts; a pair two empty strings; a polygon its fixed part.
constexpr std::size_t MinString = 1;
constexpr std::size_t MinEntity = MinString + 4 + 4;
constexpr std::size_t MinPair = 2 * MinString;
constexpr std::size_t MinPolygon = 4 + 4 * 4 + 4;
constexpr std::size_t VertexRecord = 5 * 4;

// Walks the file's bytes field by field, little-endian, and throws on any read past the end.
class CmfCursor {
  public:
    explicit CmfCursor(const std::vector<std::uint8_t>& bytes) : bytes(bytes) {}

    std::size_t Remaining() const { return bytes.size() - offset; }

    std::uint32_t U32(const char* what) {
        Require(4, what);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
        }
        offset += 4;
        return value;
    }

    float F32(const char* what) {
        std::uint32_t bits = U32(what);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::string String(const char* what) {
        if (Remaining() == 0) {
            Fail(what);
        }
        const auto* begin = bytes.data() + offset;
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, 0, Remaining()));
        if (!end) {
            Fail(what);
        }
        std::string text(begin, end);
        offset += text.size() + 1;
        return text;
    }

    void Raw(std::uint8_t* out, std::size_t size, const char* what) {
        Require(size, what);
        std::memcpy(out, bytes.data() + offset, size);
        offset += size;
    }

    // A count whose records cannot fit in what is left of the file is damage, not a level.
    void CheckCount(std::uint32_t count, std::size_t minBytesEach, const char* what) const {
        if (static_cast<std::uint64_t>(count) * minBytesEach > Remaining()) {
            DATAMOD_THROW("Compiled level counts " + std::to_string(count) + " " + what + Context() +
                          " but only " + std::to_string(Remaining()) + " bytes remain");
        }
    }

    // Where the reader is, for messages: set by the caller as it enters each record.
    std::string where;

  private:
    void Require(std::size_t size, const char* what) const {
        if (Remaining() < size) {
            Fail(what);
        }
    }
    [[noreturn]] void Fail(const char* what) const {
        DATAMOD_THROW(std::string("Compiled level ends early, reading ") + what + Context());
    }
    std::string Context() const { return where.empty() ? std::string() : " (" + where + ")"; }

    const std::vector<std::uint8_t>& bytes;
    std::size_t offset = 0;
};

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DATAMOD_THROW("Could not open cmf file");
    }
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadRemainingBytes(in, bytes)) {
        DATAMOD_THROW("Could not read cmf file");
    }
    return bytes;
}

// Takes objects a failed load made back out of the World.
void RemoveSpawned(const std::vector<SpawnedObject>& spawned) {
    objects::World& world = objects::World::Get();
    for (const SpawnedObject& s : spawned) {
        objects::ObjectList& list = *world.Objects(s.kind);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->id == s.id) {
                world.RemoveAt(s.kind, i);
                break;
            }
        }
    }
}

} // namespace

Level::Level(const std::string& path, platform::Device* device, const TextureLoader& loadTexture)
    : Level(ReadFile(path), device, loadTexture) {}

Level::Level(const std::vector<std::uint8_t>& bytes, platform::Device* device,
             const TextureLoader& loadTexture) {
    Read(bytes);
    if (!device && WorldPolygonCount() > 0) {
        DATAMOD_THROW("No device to hold the level's geometry");
    }
    if (!entities.empty()) {
        index = std::make_unique<objects::LevelIndex>(entities.front().polygons);
    }
    std::vector<SpawnedObject> spawned = EntitySpawner::Spawn(*this);
    try {
        if (device) {
            CreateVertexBuffers(*device);
        }
    } catch (const Exception&) {
        RemoveSpawned(spawned);
        throw;
    }
    LoadTextures(loadTexture);
}

Level::~Level() = default;

void Level::Check(const std::string& path) {
    Level level;
    level.Read(ReadFile(path));
}

void Level::Read(const std::vector<std::uint8_t>& bytes) {
    CmfCursor in(bytes);
    in.where = "header";
    in.Raw(magic.data(), magic.size(), "the magic bytes");
    unitScale = in.F32("the unit scale");
    // Every origin is divided by the scale: a level built with an unusable one would place
    // its objects at infinity or not-a-number.
    if (!std::isfinite(unitScale) || unitScale <= 0) {
        DATAMOD_THROW("Compiled level has the unit scale " + std::to_string(unitScale) +
                      "; it must be a finite number above 0");
    }
    wadCount = in.U32("the WAD count");
    entityCount = in.U32("the entity count");
    textureCount = in.U32("the texture count");

    in.where.clear();
    in.CheckCount(wadCount, MinString, "WAD names");
    for (std::uint32_t i = 0; i < wadCount; ++i) {
        wadNames.push_back(in.String("a WAD name"));
    }
    in.CheckCount(textureCount, MinString, "texture names");
    for (std::uint32_t i = 0; i < textureCount; ++i) {
        textureNames.push_back(in.String("a texture name"));
    }
    if (entityCount == 0) {
        DATAMOD_THROW("Compiled level has no entities, not even the world");
    }
    in.CheckCount(entityCount, MinEntity, "entities");
    entities.reserve(entityCount);

    for (std::uint32_t e = 0; e < entityCount; ++e) {
        LevelEntity entity;
        in.where = "entity " + std::to_string(e);
        entity.className = in.String("the class name");
        entity.propertyCount = in.U32("the pair count");
        in.CheckCount(entity.propertyCount, MinPair, "pairs");
        for (std::uint32_t p = 0; p < entity.propertyCount; ++p) {
            entity.keys.push_back(in.String("a key"));
            entity.values.push_back(in.String("a value"));
        }
        entity.polygonCount = in.U32("the polygon count");
        in.CheckCount(entity.polygonCount, MinPolygon, "polygons");
        entity.polygons.reserve(entity.polygonCount);

        for (std::uint32_t k = 0; k < entity.polygonCount; ++k) {
            LevelPolygon polygon;
            in.where = "entity " + std::to_string(e) + ", polygon " + std::to_string(k);
            const std::uint32_t textureIndex = in.U32("the texture index");
            if (textureIndex >= textureCount) {
                DATAMOD_THROW("Polygon " + std::to_string(k) + " of entity " + std::to_string(e) +
                              " uses texture " + std::to_string(textureIndex) + ", but the level lists " +
                              std::to_string(textureCount) + " textures");
            }
            polygon.textureIndex = static_cast<int>(textureIndex);
            for (float& value : polygon.plane) {
                value = in.F32("the plane");
            }
            polygon.vertexCount = in.U32("the vertex count");
            // The world is drawn as triangle fans and collided with as triangles.
            if (e == 0 && polygon.vertexCount < 3) {
                DATAMOD_THROW("World polygon " + std::to_string(k) + " has " +
                              std::to_string(polygon.vertexCount) + " vertices; it needs at least 3");
            }
            in.CheckCount(polygon.vertexCount, VertexRecord, "vertices");
            polygon.vertices.resize(polygon.vertexCount);
            for (LevelVertex& v : polygon.vertices) {
                v.x = in.F32("a vertex");
                v.y = in.F32("a vertex");
                v.z = in.F32("a vertex");
                v.u = in.F32("a vertex");
                v.v = in.F32("a vertex");
            }
            entity.polygons.push_back(std::move(polygon));
        }
        entities.push_back(std::move(entity));
    }
    if (in.Remaining() != 0) {
        DATAMOD_THROW("Compiled level has " + std::to_string(in.Remaining()) +
                      " bytes after its last entity; its counts do not match its contents");
    }
}

void Level::CreateVertexBuffers(platform::Device& device) {
    for (const LevelPolygon& polygon : WorldPolygons()) {
        const std::size_t size = polygon.vertices.size() * LevelVertexStride;
        auto buffer = device.CreateVertexBuffer(size, 0, 0, platform::Pool::Managed);
        void* data = nullptr;
        if (!buffer || platform::Failed(buffer->Lock(0, 0, &data))) {
            DATAMOD_THROW("Could not make a vertex buffer for the level's geometry");
        }
        auto* out = static_cast<std::uint8_t*>(data);
        for (const LevelVertex& v : polygon.vertices) {
            const float corner[8] = {v.x, v.y, v.z, polygon.plane[0], polygon.plane[1], polygon.plane[2],
                                     v.u, v.v};
            std::memcpy(out, corner, sizeof corner);
            out += sizeof corner;
        }
        buffer->Unlock();
        vertexBuffers.push_back(std::move(buffer));
    }
}

void Level::LoadTextures(const TextureLoader& loadTexture) {
    textures.reserve(textureNames.size());
    for (const std::string& name : textureNames) {
        textures.push_back(loadTexture ? loadTexture(name + ".png") : nullptr);
    }
}

std::size_t Level::WorldPolygonCount() const {
    return entities.empty() ? 0 : entities.front().polygons.size();
}

const LevelPolygon& Level::WorldPolygon(std::size_t i) const {
    return entities.front().polygons.at(i);
}

objects::LevelView Level::WorldPolygons() const {
    if (entities.empty()) {
        return {};
    }
    return {entities.front().polygons, indexUsed ? index.get() : nullptr};
}

} // namespace datamod
