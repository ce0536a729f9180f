#include "LevelLight.h"

#include "levelfile/FormatError.h"
#include "levelfile/HalfFloat.h"
#include "levelfile/Sha256.h"

#include "platform/DisplayPath.h"
#include "platform/StreamBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace datamod {

namespace {

// Where the digest of the level lies in a light file: after the magic and the version.
constexpr std::size_t DigestOffset = 8;

void SayUnused(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "Veltrane: cannot use %s: %s; the level is drawn without its baked light\n",
                 platform::DisplayPath(path).c_str(), why.c_str());
}

// Whether the bytes start as a light file of this version that names another level's digest.
bool BakedForOtherBytes(std::span<const std::uint8_t> bytes, const levelfile::Digest& levelDigest) {
    if (bytes.size() < DigestOffset + levelDigest.size() ||
        !std::equal(levelfile::LitMagic.begin(), levelfile::LitMagic.end(), bytes.begin())) {
        return false;
    }
    const std::uint32_t version =
        bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<std::uint32_t>(bytes[7]) << 24);
    return version == levelfile::LitVersion &&
           !std::equal(levelDigest.begin(), levelDigest.end(), bytes.begin() + DigestOffset);
}

// A half float that no bake writes: not a number, infinite, or below zero (minus zero passes).
bool IsLightValue(std::uint16_t half) {
    return (half & 0x7C00) != 0x7C00 && ((half & 0x8000) == 0 || (half & 0x7FFF) == 0);
}

// The reason the atlas cannot be drawn from, or nothing.
std::optional<std::string> AtlasFault(const levelfile::LitFile& lit) {
    for (std::size_t i = 0; i < lit.atlas.size(); ++i) {
        if (!IsLightValue(lit.atlas[i])) {
            const std::size_t luxel = i / 3;
            return "its atlas holds a sample that is no light (not a number, infinite or below zero) at "
                   "luxel " +
                   std::to_string(luxel % lit.atlasWidth) + ", " + std::to_string(luxel / lit.atlasWidth);
        }
    }
    return std::nullopt;
}

// Over every luxel of the atlas once (the little space packing leaves between rectangles is
// dark and counts too): a light file with many faces over one large rectangle costs no more.
platform::Vec3 MeanOfAtlas(const levelfile::LitFile& lit) {
    double sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < lit.atlas.size(); ++i) {
        sum[i % 3] += levelfile::HalfToFloat(lit.atlas[i]);
    }
    const double n = static_cast<double>(lit.atlas.size() / 3);
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)};
}

} // namespace

std::string LightFileFor(const std::string& levelPath) {
    return std::filesystem::path(levelPath).replace_extension(".lit").string();
}

std::unique_ptr<LevelLight> LevelLight::Load(const std::string& lightPath,
                                             std::span<const std::uint8_t> levelBytes,
                                             std::size_t polygonCount, platform::Device* device) {
    std::error_code error;
    if (!std::filesystem::exists(lightPath, error)) {
        return nullptr;
    }
    std::ifstream in(lightPath, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (!in || std::filesystem::is_directory(lightPath, error) || !platform::ReadRemainingBytes(in, bytes)) {
        SayUnused(lightPath, "it cannot be read");
        return nullptr;
    }
    return FromBytes(lightPath, bytes, levelBytes, polygonCount, device);
}

std::unique_ptr<LevelLight> LevelLight::FromBytes(const std::string& lightPath,
                                                  std::span<const std::uint8_t> lightBytes,
                                                  std::span<const std::uint8_t> levelBytes,
                                                  std::size_t polygonCount, platform::Device* device) {
    const levelfile::Digest levelDigest = levelfile::Sha256(levelBytes);
    // Looked at before the rest: a level compiled since has other polygons, and the file then
    // fails the strict reading for that, when the advice it needs is to bake again.
    if (BakedForOtherBytes(lightBytes, levelDigest)) {
        std::fprintf(stderr, "Veltrane: %s was baked for another version of the level; run lightbake\n",
                     platform::DisplayPath(lightPath).c_str());
        return nullptr;
    }
    std::unique_ptr<LevelLight> light(new LevelLight);
    try {
        light->lit = levelfile::ReadLit(lightBytes, polygonCount);
    } catch (const levelfile::FormatError& e) {
        SayUnused(lightPath, e.what());
        return nullptr;
    }
    if (std::optional<std::string> fault = AtlasFault(light->lit)) {
        SayUnused(lightPath, *fault);
        return nullptr;
    }
    light->meanLight = MeanOfAtlas(light->lit);
    if (device) {
        const levelfile::LitFile& lit = light->lit;
        light->atlas = device->CreateHalfFloatTexture(static_cast<int>(lit.atlasWidth),
                                                      static_cast<int>(lit.atlasHeight), lit.atlas);
        if (!light->atlas) {
            SayUnused(lightPath, "its atlas of " + std::to_string(lit.atlasWidth) + " x " +
                                     std::to_string(lit.atlasHeight) +
                                     " luxels is larger than this device's textures (" +
                                     std::to_string(device->MaxTextureSide()) + " a side)");
            return nullptr;
        }
    }
    return light;
}

platform::Vec2 LevelLight::AtlasUv(std::size_t polygon, const platform::Vec3& p) const {
    const levelfile::LitFace& f = lit.faces.at(polygon);
    const float s = p.x * f.sAxis[0] + p.y * f.sAxis[1] + p.z * f.sAxis[2] + f.sOffset;
    const float t = p.x * f.tAxis[0] + p.y * f.tAxis[1] + p.z * f.tAxis[2] + f.tOffset;
    return {(static_cast<float>(f.x) + s) / static_cast<float>(lit.atlasWidth),
            (static_cast<float>(f.y) + t) / static_cast<float>(lit.atlasHeight)};
}

platform::Vec3 LevelLight::LightAt(std::size_t polygon, const platform::Vec3& p) const {
    const levelfile::LitFace& f = lit.faces.at(polygon);
    // Luxel centres sit at half steps; the four around the point are blended by its place among
    // them, and a point beyond the rectangle takes its edge.
    float s = p.x * f.sAxis[0] + p.y * f.sAxis[1] + p.z * f.sAxis[2] + f.sOffset - 0.5f;
    float t = p.x * f.tAxis[0] + p.y * f.tAxis[1] + p.z * f.tAxis[2] + f.tOffset - 0.5f;
    if (!std::isfinite(s) || !std::isfinite(t)) {
        s = 0.5f * static_cast<float>(f.width - 1);
        t = 0.5f * static_cast<float>(f.height - 1);
    }
    s = std::clamp(s, 0.0f, static_cast<float>(f.width - 1));
    t = std::clamp(t, 0.0f, static_cast<float>(f.height - 1));
    const auto i0 = static_cast<std::uint32_t>(s), j0 = static_cast<std::uint32_t>(t);
    const std::uint32_t i1 = std::min(i0 + 1, f.width - 1), j1 = std::min(j0 + 1, f.height - 1);
    const float a = s - static_cast<float>(i0), b = t - static_cast<float>(j0);
    const auto at = [&](std::uint32_t i, std::uint32_t j) {
        const std::array<float, 3> l = lit.Luxel(f.x + i, f.y + j);
        return platform::Vec3{l[0], l[1], l[2]};
    };
    return (at(i0, j0) * (1 - a) + at(i1, j0) * a) * (1 - b) + (at(i0, j1) * (1 - a) + at(i1, j1) * a) * b;
}

} // namespace datamod
