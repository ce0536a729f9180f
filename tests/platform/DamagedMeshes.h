// Small .X texts at the edges of what the mesh loader takes: the damaged files the fuzzer found
// (each once crashed or stopped the program inside Assimp, the .X reader the game had before its
// own), counts and indices beyond their lists, and the exporters' harmless variations. The mesh
// tests load each one, and scripts/fuzz starts the mesh target from them (damaged_mesh_seeds).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct DamagedMesh {
    std::string what;
    std::string text; // a whole .X file
    // Empty for a file that loads as one triangle; else a part of the refusal's message, from
    // the file name on ("tri.x:LINE: expected ..."): the file is written as tri.x.
    std::string refusal;
};

const std::vector<DamagedMesh>& DamagedMeshes();

} // namespace testing_support
