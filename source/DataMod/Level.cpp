/*
 * Loads a level from its bytes and gives it what play needs: baked light, an index over its
 * polygons, spawned objects, vertex buffers and textures. Read fills the plain data first, and the
 * later steps build on it in a fixed order. The first entity's polygons are the world; the index,
 * the buffers and the WorldPolygon methods work on those alone. A file that cannot be opened or
 * parsed ends in an Exception.
 */
#include "Level.h"

#include "EntitySpawner.h"

#include "levelfile/CmfFile.h"
#include "levelfile/FormatError.h"
#include "objects/LevelIndex.h"
#include "objects/World.h"
#include "platform/StreamBytes.h"

#include <cstring>
#include <fstream>

namespace datamod {

using objects::LevelPolygon;
using objects::LevelVertex;

namespace {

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
    // Looks objects up by id, because positions in a list shift with each removal. An id no longer
    // in its list is passed over.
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
    : Level(ReadFile(path), device, loadTexture, LightFileFor(path)) {}

Level::Level(const std::vector<std::uint8_t>& bytes, platform::Device* device,
             const TextureLoader& loadTexture, const std::string& lightPath) {
    Read(bytes);
    // A level without world polygons needs no buffers, so it may load without a device.
    if (!device && WorldPolygonCount() > 0) {
        DATAMOD_THROW("No device to hold the level's geometry");
    }
    // Has to come before CreateVertexBuffers, which writes a larger vertex when there is light.
    if (!lightPath.empty()) {
        light = LevelLight::Load(lightPath, bytes, WorldPolygonCount(), device);
    }
    // Made before Spawn, because the machines started there already read the level through
    // WorldPolygons().
    if (!entities.empty()) {
        index = std::make_unique<objects::LevelIndex>(entities.front().polygons);
    }
    std::vector<SpawnedObject> spawned = EntitySpawner::Spawn(*this);
    try {
        if (device) {
            CreateVertexBuffers(*device);
        }
    } catch (const Exception&) {
        // The objects live in the World, not in this Level, and a constructor that throws gets no
        // destructor call, so they must be taken out here.
        RemoveSpawned(spawned);
        throw;
    }
    LoadTextures(loadTexture);
}

Level::~Level() = default;

// Runs the reading step alone: no objects, buffers or textures are made, and a bad file throws as
// it would in a real load.
void Level::Check(const std::string& path) {
    Level level;
    level.Read(ReadFile(path));
}

void Level::Read(const std::vector<std::uint8_t>& bytes) {
    levelfile::CmfLevel cmf;
    try {
        cmf = levelfile::ReadCmf(bytes);
    } catch (const levelfile::FormatError& e) {
        // Turns the parser's error into the loader's own type, so callers have one kind to catch.
        DATAMOD_THROW(e.what());
    }
    magic = cmf.magic;
    unitScale = cmf.unitScale;
    // The counts are taken before the moves below, which empty the vectors they come from. The
    // same order matters for the keys of each entity.
    wadCount = static_cast<std::uint32_t>(cmf.wadNames.size());
    entityCount = static_cast<std::uint32_t>(cmf.entities.size());
    textureCount = static_cast<std::uint32_t>(cmf.textureNames.size());
    wadNames = std::move(cmf.wadNames);
    textureNames = std::move(cmf.textureNames);
    entities.reserve(cmf.entities.size());
    for (levelfile::CmfEntity& record : cmf.entities) {
        LevelEntity entity;
        entity.className = std::move(record.className);
        entity.propertyCount = static_cast<std::uint32_t>(record.keys.size());
        entity.keys = std::move(record.keys);
        entity.values = std::move(record.values);
        entity.polygonCount = static_cast<std::uint32_t>(record.polygons.size());
        entity.polygons.reserve(record.polygons.size());
        for (const levelfile::CmfPolygon& source : record.polygons) {
            LevelPolygon polygon;
            polygon.textureIndex = static_cast<int>(source.textureIndex);
            polygon.plane = source.plane;
            polygon.vertexCount = static_cast<std::uint32_t>(source.vertices.size());
            polygon.vertices.reserve(source.vertices.size());
            for (const levelfile::CmfVertex& v : source.vertices) {
                polygon.vertices.push_back({v.x, v.y, v.z, v.u, v.v});
            }
            entity.polygons.push_back(std::move(polygon));
        }
        entities.push_back(std::move(entity));
    }
}

void Level::CreateVertexBuffers(platform::Device& device) {
    const objects::LevelView polygons = WorldPolygons();
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const LevelPolygon& polygon = polygons[i];
        // VertexStride() must equal the bytes written per corner below: eight floats make 32, and
        // the atlas position of a lit level adds two more, for 40.
        const std::size_t size = polygon.vertices.size() * VertexStride();
        auto buffer = device.CreateVertexBuffer(size, 0, 0, platform::Pool::Managed);
        void* data = nullptr;
        if (!buffer || platform::Failed(buffer->Lock(0, 0, &data))) {
            DATAMOD_THROW("Could not make a vertex buffer for the level's geometry");
        }
        auto* out = static_cast<std::uint8_t*>(data);
        for (const LevelVertex& v : polygon.vertices) {
            // All corners carry the polygon's plane normal, so the face is shaded flat.
            const float corner[8] = {v.x, v.y, v.z, polygon.plane[0], polygon.plane[1], polygon.plane[2],
                                     v.u, v.v};
            std::memcpy(out, corner, sizeof corner);
            out += sizeof corner;
            if (light) {
                const platform::Vec2 atlas = light->AtlasUv(i, {v.x, v.y, v.z});
                const float place[2] = {atlas.x, atlas.y};
                std::memcpy(out, place, sizeof place);
                out += sizeof place;
            }
        }
        buffer->Unlock();
        // One buffer is added per world polygon, in order, so buffer i belongs to WorldPolygon(i).
        vertexBuffers.push_back(std::move(buffer));
    }
}

void Level::LoadTextures(const TextureLoader& loadTexture) {
    textures.reserve(textureNames.size());
    for (const std::string& name : textureNames) {
        // Without a loader the slot is still filled, with null, so texture i keeps matching
        // textureNames[i].
        textures.push_back(loadTexture ? loadTexture(name + ".png") : nullptr);
    }
}

std::size_t Level::WorldPolygonCount() const {
    return entities.empty() ? 0 : entities.front().polygons.size();
}

// The level must have at least one entity, as front() is not checked; an index past the last
// polygon throws std::out_of_range.
const LevelPolygon& Level::WorldPolygon(std::size_t i) const {
    return entities.front().polygons.at(i);
}

objects::LevelView Level::WorldPolygons() const {
    if (entities.empty()) {
        return {};
    }
    // With indexUsed off, the view carries the same polygons and a null index.
    return {entities.front().polygons, indexUsed ? index.get() : nullptr};
}

} // namespace datamod
