// Private to the platform: what the reader takes out of a text .X file, still in the file's own
// terms (meshes with their frames, corners that index their own lists, materials as objects).
// Every index in it has been checked against the list it names. Plain C++.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform {

// Row-major, for row vectors: a point p goes to p * m, translation in the last row.
using XMatrix = std::array<float, 16>;
constexpr XMatrix XIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct XFileMaterial {
    std::array<float, 4> faceColor{};
    float power = 0;
    std::array<float, 3> specular{};
    std::array<float, 3> emissive{};
    std::string textureFile; // as written, but a run of backslashes is one; empty without a texture
};

struct XFileFrame {
    static constexpr std::size_t NoParent = std::numeric_limits<std::size_t>::max();
    std::size_t parent = NoParent; // an earlier frame: parents come before their children
    XMatrix transform = XIdentity; // from the frame to its parent
};

struct XFileMesh {
    std::size_t frame = XFileFrame::NoParent; // the innermost frame around the mesh, if any
    std::vector<std::array<float, 3>> positions;
    std::vector<std::uint32_t> faceSizes;   // corners of each face, three or more
    std::vector<std::uint32_t> faceCorners; // positions' indices, face after face
    std::vector<std::array<float, 3>> normals;
    std::vector<std::uint32_t> normalCorners; // normals' indices, one per corner; empty without normals
    std::vector<std::array<float, 2>> uv;     // one per position; empty without texture coordinates
    std::vector<std::size_t> materials;       // the mesh's material list: indices into the scene's materials
    std::vector<std::uint32_t> faceMaterials; // into `materials`, one per face; empty without a list
};

struct XFileScene {
    std::vector<XFileFrame> frames;
    std::vector<XFileMesh> meshes;        // in the file's order
    std::vector<XFileMaterial> materials; // every Material object, in the file's order
};

} // namespace platform
