// The .X mesh path: our reader takes the bytes from memory, the mesh is built from what it read
// onto the headless device, and every subset is drawn. What it accepts must keep its own promises
// (textures are looked for in an empty folder): corner indices within the vertices, subsets within
// the indices and materials. What it refuses must say where: the message starts with the file's
// name and a line.
#include "FuzzFolder.h"

#include "platform/Mesh.h"
#include "platform/NullDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::NullDevice device(platform::BackBufferDesc{64, 64});
    platform::Mesh mesh("fuzz");
    std::string errors;
    if (platform::Failed(mesh.CreateFromMemory(device, std::vector<std::uint8_t>(data, data + size),
                                               fuzz::FuzzFolder().string(), &errors))) {
        if (errors.rfind("fuzz:", 0) != 0 || errors.size() < 8 || mesh.NumVertices() != 0) {
            __builtin_trap();
        }
        return 0;
    }
    for (std::uint32_t index : mesh.Indices()) {
        if (index >= mesh.NumVertices()) {
            __builtin_trap();
        }
    }
    for (std::size_t s = 0; s < mesh.Subsets().size(); ++s) {
        const platform::MeshSubset& subset = mesh.Subsets()[s];
        if (subset.material >= mesh.Materials().size() ||
            std::size_t(subset.firstIndex) + subset.indexCount > mesh.Indices().size()) {
            __builtin_trap();
        }
        mesh.DrawSubset(device, s);
    }
    return 0;
}
