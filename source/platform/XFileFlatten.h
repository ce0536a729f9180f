// Private to the platform: turns what a .X file holds into what the game draws from. Frames'
// transforms are baked into the vertices, every face corner becomes a vertex (position, normal,
// texture coordinates) and corners alike to the bit share one, faces become fans of triangles,
// and triangles are grouped into one subset per material. Plain C++; depends on XFileScene.
#pragma once

#include "XFileScene.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// The game's vertex layout, 32 bytes.
struct FlatVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal; // (0, 1, 0) for a mesh without normals
    std::array<float, 2> uv;     // (0, 0) for a mesh without texture coordinates
};

struct FlatSubset {
    std::uint32_t material = 0; // into FlatMesh::materials
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0; // a subset's triangles use only its own vertices
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0; // three per triangle
};

struct FlatMesh {
    std::vector<FlatVertex> vertices;
    std::vector<std::uint32_t> indices; // into `vertices`
    std::vector<FlatSubset> subsets;    // for each material with faces, in the order of `materials`
    // In the order the meshes' material lists first name them, a material listed but given no
    // face included; a mesh without a list draws with a grey one of its own.
    std::vector<XFileMaterial> materials;
    bool normalsGiven = true; // false when some mesh has no MeshNormals
    bool uvGiven = true;      // false when some mesh has no MeshTextureCoords
};

// Positions go through the product of the frames' transforms from the innermost frame out;
// normals through its inverse transpose, made unit length again. A mesh whose frames change
// nothing keeps its numbers to the bit, normals of any length included. A transform that mirrors
// keeps the file's winding, as a mirroring world transform would.
FlatMesh Flatten(const XFileScene& scene);

} // namespace platform
