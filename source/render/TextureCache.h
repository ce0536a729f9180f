// Every texture of the game, loaded once per device by file name from "textures\". The cache
// owns them until ReleaseAll (device destruction); callers keep plain pointers.
#pragma once

#include "platform/Device.h"

#include <map>
#include <memory>
#include <string>

namespace render {

class TextureCache {
  public:
    void SetDevice(platform::Device* device) { this->device = device; }

    // The texture of "textures\" + name, or null when it cannot be loaded; a failure is not
    // remembered, so a later call tries again. Names are compared exactly (case matters).
    platform::Texture* LoadTexture(const std::string& name);
    void ReleaseAll();
    std::size_t Size() const { return textures.size(); }

  private:
    platform::Device* device = nullptr;
    std::map<std::string, std::unique_ptr<platform::Texture>> textures;
};

} // namespace render
