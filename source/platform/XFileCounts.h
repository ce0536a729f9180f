// A look at a text .X file before Assimp reads it. Assimp sizes its arrays by the counts the file
// states, so a file of a few hundred bytes that states a billion vertices makes it allocate and
// clear gigabytes; and its .X reader (5.2) reads through a null pointer when a face names a
// vertex, a normal or a material that the mesh does not have, and stops the program on a face
// without corners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// False when a text .X file holds a word that is a whole number (outside comments) larger than the file's size in bytes: every element a count counts takes at least a byte, and
// every index points below a count. True for anything else, binary .X files included.
bool XFileCountsFitSize(std::span<const std::uint8_t> bytes);

// False when the data of a Mesh or MeshNormals object of a text .X file does not follow its
// layout (a count, that many vectors, a face count, faces), when a face has no corner or names a
// vertex or a normal beyond their count, when a mesh's normals do not follow its faces corner for
// corner, when a mesh has more than one material list or its list has another number of face
// indices than the mesh has faces (one for all of them aside) or one beyond the materials it
// holds, or when a texture's file name holds a brace. True for anything else, binary .X files
// included.
bool XFileMeshDataConsistent(std::span<const std::uint8_t> bytes);

} // namespace platform
