// Prints a mesh file as the game sees it: read by the game's own .X reader (source/platform's
// XFileReader and XFileFlatten, the code the mesh loader runs), one block per subset, so the
// preview and the tests check the real reading path. A file the reader refuses gets its message.
// Build: g++ -std=c++20 -O1 -I source -o mesh_dump tools/meshgen/mesh_dump.cpp
//        source/platform/XFileTokens.cpp source/platform/XFileReader.cpp source/platform/XFileFlatten.cpp
#include "platform/XFileFlatten.h"
#include "platform/XFileReader.h"
#include "platform/XFileTokens.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mesh_dump FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mesh_dump: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    platform::FlatMesh mesh;
    try {
        mesh = platform::Flatten(platform::ReadXFile(bytes, argv[1]));
    } catch (const platform::XFileError& e) {
        std::fprintf(stderr, "mesh_dump: %s\n", e.what());
        return 1;
    }
    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
        const platform::XFileMaterial& m = mesh.materials[i];
        std::printf("material %zu %g %g %g %g %s\n", i, m.faceColor[0], m.faceColor[1], m.faceColor[2],
                    m.faceColor[3], m.textureFile.empty() ? "-" : m.textureFile.c_str());
    }
    for (const platform::FlatSubset& s : mesh.subsets) {
        std::printf("mesh %u %u %u %d %d\n", s.material, s.vertexCount, s.indexCount / 3,
                    mesh.normalsGiven ? 1 : 0, mesh.uvGiven ? 1 : 0);
        for (std::uint32_t v = s.firstVertex; v < s.firstVertex + s.vertexCount; ++v) {
            const platform::FlatVertex& x = mesh.vertices[v];
            std::printf("v %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", x.position[0], x.position[1],
                        x.position[2], x.normal[0], x.normal[1], x.normal[2], x.uv[0], x.uv[1]);
        }
        for (std::uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; i += 3) {
            std::printf("f %u %u %u\n", mesh.indices[i] - s.firstVertex, mesh.indices[i + 1] - s.firstVertex,
                        mesh.indices[i + 2] - s.firstVertex);
        }
    }
    return 0;
}
