// How objects get their meshes: by file name ("cylinder.X"), from a cache that owns them. The
// game hands one to the World, which hands it to every object it makes; without one (a test's
// object) the object has no mesh.
#pragma once

#include "platform/Mesh.h"

#include <functional>
#include <string>

namespace objects {

// Null when the mesh does not load; the mesh stays the cache's.
using MeshLoader = std::function<platform::Mesh*(const std::string& fileName)>;

} // namespace objects
