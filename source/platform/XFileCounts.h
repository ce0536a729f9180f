// A look at a text .X file before Assimp reads it. Assimp sizes its arrays by the counts the file
// states, so a file of a few hundred bytes that states a billion vertices makes it allocate and
// clear gigabytes; and its .X reader (5.2) reads through a null pointer when a face names a
// vertex of a mesh that has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// False when a text .X file holds a whole number (outside names, strings, GUIDs and comments)
// larger than the file's size in bytes: every element a count counts takes at least a byte, and
// every index points below a count. True for anything else, binary .X files included.
bool XFileCountsFitSize(std::span<const std::uint8_t> bytes);

// False when a Mesh object of a text .X file has a face that names a vertex beyond the mesh's
// vertex count. True for anything else, binary .X files included.
bool XFileMeshFacesInRange(std::span<const std::uint8_t> bytes);

} // namespace platform
