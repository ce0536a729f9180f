// Every mesh of the game, loaded once per device by file name from "meshes\". The cache owns
// them until ReleaseAll (device destruction); callers keep plain pointers.
#pragma once

#include "platform/Device.h"
#include "platform/Mesh.h"

#include <map>
#include <memory>
#include <string>

namespace render {

class MeshCache {
  public:
    void SetDevice(platform::Device* device) { this->device = device; }

    // The mesh of "meshes\" + name, or null when it cannot be loaded (a later call tries
    // again). A newly loaded mesh's materials get their ambient colour set to the diffuse one,
    // so objects lit only by ambient light still show their colour.
    platform::Mesh* LoadMesh(const std::string& name);
    void ReleaseAll();
    std::size_t Size() const { return meshes.size(); }

  private:
    platform::Device* device = nullptr;
    std::map<std::string, std::unique_ptr<platform::Mesh>> meshes;
};

} // namespace render
