// The compiled-level loader in the running game: the real Game on the headless device, its object
// factories, and the level read from the input's bytes. A bad level must throw the loader's
// Exception and leave the World without objects of its own.
#include "GameHarness.h"

#include "DataMod/Level.h"
#include "DataMod/ObjectFactories.h"
#include "objects/World.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Kept to the end: the game outlives every input. Made before the first input, so that what the
// system's libraries keep from starting the game is not taken for a leak of that input.
testing_support::GameHarness* harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    datamod::RegisterObjectFactories();
    harness = new testing_support::GameHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    objects::World& world = harness->world();
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        datamod::Level level(bytes, &harness->device(), nullptr);
        if (level.VertexBuffers().size() != level.WorldPolygonCount()) {
            __builtin_trap();
        }
    } catch (const datamod::Exception&) {
        for (int k = 0; k < objects::KindCount; ++k) {
            if (!world.Objects(k)->empty()) {
                __builtin_trap(); // a refused level left an object behind
            }
        }
    }
    world.RemoveAll();
    return 0;
}
