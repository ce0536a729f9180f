// The dotted trace of laser shots: small glows in the colour of the shooter's side.
#pragma once

#include "ParticleManager.h"

namespace particles {

class LaserManager : public ParticleManager {
  public:
    static constexpr const char* TextureFile = "textures\\particle.bmp";
    static constexpr float HalfSize = 0.07f;

    explicit LaserManager(platform::Color colour) : colour(colour) {}

    platform::Result CreateDeviceObjects(platform::Device& device) override;

    const platform::Color colour; // ARGB of every dot
};

} // namespace particles
