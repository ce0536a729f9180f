// A compiled level in memory: its entities with their pairs and polygons, the texture names,
// one vertex buffer per world polygon and one texture per name. The World holds the current
// Level; the Level owns its lists and vertex buffers, the texture cache owns the textures, and
// the World owns the objects its entities became.
#pragma once

#include "Exception.h"
#include "LevelEntity.h"
#include "LevelLight.h"
#include "objects/LevelPolygon.h"

#include "platform/Device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace datamod {

// A corner in a world polygon's vertex buffer: position, the polygon's normal, texture
// coordinates, eight floats.
constexpr unsigned LevelVertexStride = 32;
constexpr std::uint32_t LevelVertexFvf = platform::Fvf::Xyz | platform::Fvf::Normal | platform::Fvf::Tex1;
// The same followed by the corner's place in the light atlas, in a level with baked light.
constexpr unsigned LitLevelVertexStride = 40;
constexpr std::uint32_t LitLevelVertexFvf = platform::Fvf::Xyz | platform::Fvf::Normal | platform::Fvf::Tex2;

// Gives the texture of an image file name ("wall.png"), owned elsewhere; null when it does not
// load.
using TextureLoader = std::function<platform::Texture*(const std::string& fileName)>;

class Level {
  public:
    // Reads the file, turns its entities into objects in the World, puts every world polygon
    // in a vertex buffer of the device (32 bytes a corner: position, the polygon's normal,
    // texture coordinates) and asks loadTexture for name + ".png" of every texture (an entry
    // stays null when the image does not load or no loader is given). Without a device a level
    // may hold no world polygon. Throws Exception: "Could not open cmf file" when the file does
    // not open; a message naming the fault when the file is damaged (cut short, counts beyond
    // its size, a unit scale that is not a finite number above 0, a texture index outside the
    // list, a world polygon of fewer than three corners, bytes after the last entity) or the
    // geometry cannot be put on the device. After a throw no object of this level is left in
    // the World. The level's baked light comes from the light file beside it (LightFileFor);
    // without one, or when that file cannot be used (see LevelLight::Load), it has none.
    Level(const std::string& path, platform::Device* device, const TextureLoader& loadTexture);
    // The same from the file's bytes already in memory, with the baked light of the light file
    // at lightPath (none when empty).
    Level(const std::vector<std::uint8_t>& bytes, platform::Device* device, const TextureLoader& loadTexture,
          const std::string& lightPath = {});
    ~Level();
    Level(const Level&) = delete;
    // Reads the file as loading it would and throws the same Exception when it does not open or
    // is damaged; makes no object and touches no device.
    static void Check(const std::string& path);
    Level& operator=(const Level&) = delete;

    const std::array<std::uint8_t, 4>& Magic() const { return magic; }
    float UnitScale() const { return unitScale; }
    std::uint32_t WadCount() const { return wadCount; }
    std::uint32_t EntityCount() const { return entityCount; }
    std::uint32_t TextureCount() const { return textureCount; }
    const std::vector<std::string>& WadNames() const { return wadNames; }
    const std::vector<std::string>& TextureNames() const { return textureNames; }
    const std::vector<LevelEntity>& Entities() const { return entities; }

    // The world geometry: the first entity's polygons, in file order. The view carries the
    // level's spatial index over them, built on loading.
    std::size_t WorldPolygonCount() const;
    const objects::LevelPolygon& WorldPolygon(std::size_t i) const;
    objects::LevelView WorldPolygons() const;
    // Off: the view carries no index and every query walks all polygons, with the same answers
    // (benchmarks compare the two). On after loading.
    void SetIndexUsed(bool used) { indexUsed = used; }

    // One buffer per world polygon, same order; owned by the level. Their corners have the
    // layout of VertexFvf(), VertexStride() bytes each: with baked light, the atlas coordinates
    // follow the texture coordinates.
    const std::vector<std::unique_ptr<platform::VertexBuffer>>& VertexBuffers() const {
        return vertexBuffers;
    }
    unsigned VertexStride() const { return light ? LitLevelVertexStride : LevelVertexStride; }
    std::uint32_t VertexFvf() const { return light ? LitLevelVertexFvf : LevelVertexFvf; }
    // One entry per texture name, same order; owned by the texture cache, null when missing.
    const std::vector<platform::Texture*>& Textures() const { return textures; }
    // The baked light, owned by the level; null when the level is drawn flat-lit.
    const LevelLight* Light() const { return light.get(); }

  private:
    Level() = default;
    void Read(const std::vector<std::uint8_t>& bytes);
    void CreateVertexBuffers(platform::Device& device);
    void LoadTextures(const TextureLoader& loadTexture);

    std::array<std::uint8_t, 4> magic{};
    float unitScale = 0;
    std::uint32_t wadCount = 0;
    std::uint32_t entityCount = 0;
    std::uint32_t textureCount = 0;
    std::vector<std::string> wadNames;
    std::vector<std::string> textureNames;
    std::vector<LevelEntity> entities;
    std::vector<std::unique_ptr<platform::VertexBuffer>> vertexBuffers;
    std::vector<platform::Texture*> textures;
    std::unique_ptr<LevelLight> light;
    std::unique_ptr<objects::LevelIndex> index; // over the world polygons
    bool indexUsed = true;
};

} // namespace datamod
