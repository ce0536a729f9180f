// The baked light of a level in the running game: the real Game on the headless device, a level
// and its light file read from the input, which is a little-endian 32-bit length N, N bytes of the
// compiled level, then the light file. Whatever light the game takes must give every corner of
// every polygon a place in the atlas and a light that is a finite number, not below zero, at the
// corners and under every object.
#include "FuzzFolder.h"
#include "GameHarness.h"

#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/World.h"
#include "render/ObjectLight.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Kept to the end: the game outlives every input. Made before the first input, so that what the
// system's libraries keep from starting the game is not taken for a leak of that input.
testing_support::GameHarness* harness = nullptr;

bool IsLight(const platform::Vec3& l) {
    return platform::Finite(l) && l.x >= 0 && l.y >= 0 && l.z >= 0;
}

void Check(const datamod::Level& level) {
    const datamod::LevelLight* light = level.Light();
    if (!light) {
        return;
    }
    if (!light->Atlas() || level.VertexStride() != datamod::LitLevelVertexStride) {
        __builtin_trap(); // taken, but not drawable
    }
    for (std::size_t i = 0; i < level.WorldPolygonCount(); ++i) {
        for (const objects::LevelVertex& v : level.WorldPolygon(i).vertices) {
            if (!IsLight(light->LightAt(i, {v.x, v.y, v.z}))) {
                __builtin_trap();
            }
        }
    }
    for (int k = 0; k < objects::KindCount; ++k) {
        for (const auto& object : *harness->world().Objects(k)) {
            if (!IsLight(render::LightUnder(level, object->position))) {
                __builtin_trap();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    datamod::RegisterObjectFactories();
    harness = new testing_support::GameHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return -1; // not kept in the corpus
    }
    const std::uint32_t levelSize =
        static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    if (levelSize > size - 4) {
        return -1;
    }
    const std::vector<std::uint8_t> levelBytes(data + 4, data + 4 + levelSize);
    const std::filesystem::path lightPath = fuzz::FuzzFolder() / "fuzz.lit";
    fuzz::WriteWholeFile(lightPath, data + 4 + levelSize, size - 4 - levelSize);
    try {
        datamod::Level level(levelBytes, &harness->device(), nullptr, lightPath.string());
        Check(level);
    } catch (const datamod::Exception&) {
        // A damaged level is the level fuzzer's business.
    }
    harness->world().RemoveAll();
    return 0;
}
