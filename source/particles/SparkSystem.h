// The sparks where a laser shot hits: 50 particles out of one point over a tenth of a second,
// falling and slowing like a puff but living at most half a second.
#pragma once

#include "ParticleSystem.h"

namespace particles {

class SparkSystem : public ParticleSystem {
  public:
    static constexpr std::int32_t Count = 50;
    static constexpr float EmissionSpread = 0.1f;

    explicit SparkSystem(const platform::Vec3& origin);
    bool Update(double time, float dt) override;

    platform::Vec3 origin;

  protected:
    // At the origin, speed 5 in a random direction, a life of Random01 x 0.5 seconds.
    void Emit(Particle& p) override;
    void Live(Particle& p, float dt) override;
};

} // namespace particles
