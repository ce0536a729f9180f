// The orange puffs of destroyed objects and exploding bombs: soft round glows.
#pragma once

#include "ParticleManager.h"

namespace particles {

class SimpleManager : public ParticleManager {
  public:
    static constexpr const char* TextureFile = "textures\\particle.bmp";
    static constexpr float HalfSize = 0.1f;
    static constexpr platform::Color Colour = platform::MakeArgb(255, 255, 128, 0);

    platform::Result CreateDeviceObjects(platform::Device& device) override;
};

} // namespace particles
