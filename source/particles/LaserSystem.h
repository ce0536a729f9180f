// The dotted trace of a laser shot: 50 particles flashing up at random points of the beam over
// a tenth of a second, each for the one frame it appears in.
#pragma once

#include "ParticleSystem.h"

namespace particles {

class LaserSystem : public ParticleSystem {
  public:
    static constexpr std::int32_t Count = 50;
    static constexpr float EmissionSpread = 0.1f;

    LaserSystem(const platform::Vec3& beamStart, const platform::Vec3& beamEnd);
    bool Update(double time, float dt) override;

    platform::Vec3 beamStart;
    platform::Vec3 beamEnd;
    platform::Vec3 beamDelta; // beamEnd - beamStart

  protected:
    // At a random point of the beam, with a velocity of 1 unit/s along it.
    void Emit(Particle& p) override;
    // Ends a dot that is not past beamEnd, which is every dot the beam placed: it shows for
    // the one frame between its emission and its first step. Only a dot past the end moves on.
    void Live(Particle& p, float dt) override;
};

} // namespace particles
