// The blue cloud of the gravity beam: soft round glows.
#pragma once

#include "ParticleManager.h"

namespace particles {

class VeltSparkManager : public ParticleManager {
  public:
    static constexpr const char* TextureFile = "textures\\particle.bmp";
    static constexpr float HalfSize = 0.1f;
    static constexpr platform::Color Colour = platform::MakeArgb(255, 64, 128, 255);

    platform::Result CreateDeviceObjects(platform::Device& device) override;
};

} // namespace particles
