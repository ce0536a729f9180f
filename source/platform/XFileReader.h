// Private to the platform: reads a text .X file into its meshes, frames and materials. It reads
// the part of the format that meshes are made of (frames with their transforms, Mesh with
// MeshNormals, MeshTextureCoords and MeshMaterialList, Material with TextureFilename; templates,
// comments and a Header object pass) and refuses everything else by name, with the line. Every
// count is held against the data that follows it, and nothing is sized by a count before that
// data is there. Plain C++; depends on XFileTokens.
#pragma once

#include "XFileScene.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Throws XFileError "FILE:LINE: expected WHAT, found WORD" for a text file it does not read, and
// one that says so for a binary or compressed .X file; `fileName` names the file in messages.
// The scene holds at least one mesh.
XFileScene ReadXFile(std::span<const std::uint8_t> bytes, const std::string& fileName);

} // namespace platform
