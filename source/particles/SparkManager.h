// Sparks where a laser shot hits: small star shapes in the colour of the shooter's side.
#pragma once

#include "ParticleManager.h"

namespace particles {

class SparkManager : public ParticleManager {
  public:
    static constexpr const char* TextureFile = "textures\\reticle.png";
    static constexpr float HalfSize = 0.07f;

    explicit SparkManager(platform::Color colour) : colour(colour) {}

    platform::Result CreateDeviceObjects(platform::Device& device) override;

    const platform::Color colour; // ARGB of every spark
};

} // namespace particles
