// The DDS cube-map reader: what it accepts must hold all six faces' texels it promises.
#include "platform/Dds.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::DdsCube cube;
    if (platform::Succeeded(platform::ReadDdsCubeFromMemory(std::span(data, size), cube, true))) {
        if (cube.edge <= 0 || cube.levels <= 0 || cube.texels.size() != cube.Offset(6, 0)) {
            __builtin_trap();
        }
    }
    return 0;
}
