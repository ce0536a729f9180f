// The puff of a destroyed object or an exploding bomb: 100 particles thrown out of one point
// over a fifth of a second, falling and slowing, each living up to a second.
#pragma once

#include "ParticleSystem.h"

namespace particles {

class SimpleSystem : public ParticleSystem {
  public:
    static constexpr std::int32_t Count = 100;
    static constexpr float EmissionSpread = 0.2f; // seconds over which the particles come out

    explicit SimpleSystem(const platform::Vec3& origin);
    bool Update(double time, float dt) override;

    platform::Vec3 origin;

  protected:
    // At the origin, speed 5 in a random direction, a life of Random01 seconds.
    void Emit(Particle& p) override;
    void Live(Particle& p, float dt) override;
};

} // namespace particles
