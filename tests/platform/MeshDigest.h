// Counts and checksums of what the mesh loader made of a file, down to the bits of every float. A
// digest of the shipped meshes is committed, so a change of reader that moves a single vertex, a
// normal or a colour by one bit fails a test instead of slipping into the game's pictures.
// Depends on the platform's Mesh only.
#pragma once

#include "platform/Mesh.h"

#include <string>

namespace testing_support {

// Lines of text: the vertex count with a checksum each of positions, normals and texture
// coordinates in vertex order, the index count with a checksum of the indices, then one line per
// subset and one per material (its colours and power as float bits, its texture name as
// written). Two loads digest alike only when they are the same to the bit.
std::string MeshDigest(const platform::Mesh& mesh);

} // namespace testing_support
