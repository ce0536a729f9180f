// The gravity beam's cloud: 200 particles appearing anywhere within 3.5 units of the origin
// over a tenth of a second and driven against `direction`, each living up to two seconds.
#pragma once

#include "ParticleSystem.h"

namespace particles {

class VeltSparkSystem : public ParticleSystem {
  public:
    static constexpr std::int32_t Count = 200;
    static constexpr float EmissionSpread = 0.1f;
    static constexpr float Reach = 3.5f; // farthest a particle appears from the origin

    VeltSparkSystem(const platform::Vec3& origin, const platform::Vec3& direction);
    bool Update(double time, float dt) override;

    platform::Vec3 origin;
    platform::Vec3 direction; // used as given; its length scales the push

  protected:
    // Within Reach of the origin, moving at 5 x -direction, a life of Random01 x 2 seconds.
    void Emit(Particle& p) override;
    void Live(Particle& p, float dt) override;
};

} // namespace particles
