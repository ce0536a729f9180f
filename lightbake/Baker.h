// The bake: every world polygon's luxels lit by the level's lights with shadows, dirt (ambient
// occlusion) and one bounce, packed into the light atlas of a .lit. Works on a level in memory;
// reading and writing files is the program's part.
#pragma once

#include "Lights.h"
#include "RayScene.h"
#include "TextureColors.h"

#include "levelfile/CmfFile.h"
#include "levelfile/LitFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lightbake {

struct BakeOptions {
    int supersample = 2;                // each luxel is the mean of supersample x supersample points
    unsigned threads = 0;               // 0: one a processor core
    std::optional<float> lightmapScale; // map units per luxel, over the worldspawn's
    bool dirt = false;                  // on whatever the worldspawn says
    bool bounce = false;                // likewise
    // Called now and then from the calling thread: a stage ("lighting", "bouncing") and how many
    // of its faces are done.
    std::function<void(const char* stage, std::size_t done, std::size_t total)> progress;
    // Shown every batch of rays the bake traces, before it is traced: shadow rays (occlusion) or
    // dirt and bounce rays (nearest hit). Called from the working threads at once, so it must be
    // safe for that; the benchmark records the rays to time the ray engine alone on them.
    std::function<void(bool occlusion, std::span<const Ray> rays)> traced;
};

struct BakeStats {
    std::size_t lights = 0;   // point and spot lights, lamp panels' lights included
    std::uint64_t luxels = 0; // in the faces' rectangles
    std::uint64_t rays = 0;
    double seconds = 0;
};

struct BakeResult {
    levelfile::LitFile lit;
    BakeStats stats;
};

// Whether the level asks for any light at all: a light entity, a lamp panel or a minimum light.
bool HasLight(const levelfile::CmfLevel& level, const LightSetup& setup);

// True for a texture that makes its face a lamp panel.
bool IsLampTexture(const std::string& name);

// Bakes the level (its world polygons and the setup's lights); `colors` gives the textures'
// average colours (grey for those it lacks). Throws std::runtime_error when the level's luxels
// do not fit one atlas or the ray engine fails.
BakeResult Bake(const levelfile::CmfLevel& level, const levelfile::Digest& digest, const LightSetup& setup,
                const ColorTable& colors, const BakeOptions& options);

} // namespace lightbake
