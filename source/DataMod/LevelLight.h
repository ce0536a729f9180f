// The baked light of a level that has it: the light file's faces and atlas, read strictly, and the
// atlas as a texture of the device. The Level makes it at its start and frees it with itself; a
// light file that is missing, stale or damaged leaves the level without one (drawn flat-lit).
// Depends on levelfile and the platform's device.
#pragma once

#include "levelfile/LitFile.h"

#include "platform/Device.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace datamod {

// The light file of a compiled level: beside it, named like it with the extension ".lit".
std::string LightFileFor(const std::string& levelPath);

class LevelLight {
  public:
    // Reads the light file for the level whose file holds `levelBytes` and has `polygonCount`
    // world polygons, and makes its atlas on the device (none when device is null). Null when
    // there is no such file; null too, after one line on standard error naming the file, when it
    // was baked for other bytes of the level (a level compiled since: "... was baked for another
    // version of the level; run lightbake"), when it is damaged (the reason is given) or when the
    // device cannot hold its atlas.
    static std::unique_ptr<LevelLight> Load(const std::string& lightPath,
                                            std::span<const std::uint8_t> levelBytes,
                                            std::size_t polygonCount, platform::Device* device);
    // The same from the light file's bytes; `lightPath` only names it in messages.
    static std::unique_ptr<LevelLight> FromBytes(const std::string& lightPath,
                                                 std::span<const std::uint8_t> lightBytes,
                                                 std::span<const std::uint8_t> levelBytes,
                                                 std::size_t polygonCount, platform::Device* device);

    const levelfile::LitFile& File() const { return lit; }
    // Owned; null when loaded without a device.
    platform::Texture* Atlas() const { return atlas.get(); }

    // Where a point of world polygon i lies in the atlas, as texture coordinates (0..1 across it
    // when inside; a point beyond the polygon's rectangle lies beyond it too).
    platform::Vec2 AtlasUv(std::size_t polygon, const platform::Vec3& point) const;
    // The light at a point of world polygon i: the atlas filtered between the four nearest luxels
    // as the renderer's sampler does, kept within the polygon's own rectangle. 0.5 shows a
    // texture as it is.
    platform::Vec3 LightAt(std::size_t polygon, const platform::Vec3& point) const;

    // The mean light of the atlas's luxels.
    platform::Vec3 MeanLight() const { return meanLight; }

  private:
    LevelLight() = default;

    levelfile::LitFile lit;
    platform::Vec3 meanLight;
    std::unique_ptr<platform::Texture> atlas;
};

} // namespace datamod
