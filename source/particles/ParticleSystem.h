// One burst: a fixed array of particles, each emitted after its own short delay, moved while it
// lives and then ended. A manager owns the system and deletes it once every particle has ended.
#pragma once

#include "Particle.h"

#include <cstdint>
#include <memory>

namespace particles {

class ParticleSystem {
  public:
    virtual ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Advances every particle by dt. False once every particle had ended before this call:
    // the update that ends the last one still answers true.
    virtual bool Update(double time, float dt) = 0;

    const std::int32_t count;
    // `count` particles, allocated once by the constructor; a burst never allocates again.
    const std::unique_ptr<Particle[]> particles;

  protected:
    explicit ParticleSystem(std::int32_t count);

    // Puts every particle in waiting with a delay of Random01 x emissionSpread, in array
    // order. Each kind's constructor calls it once its own fields are set.
    void Arm(float emissionSpread);
    // The walk every kind shares: a waiting particle whose delay runs out is emitted (and not
    // moved until the next update); an alive one takes its kind's step.
    bool Advance(float dt);
    // Places a particle that has just become alive and gives it its velocity and life.
    virtual void Emit(Particle& p) = 0;
    // One step of an alive particle; ending it means setting its phase to ended.
    virtual void Live(Particle& p, float dt) = 0;
    // Spends dt of the particle's life; false, with the particle ended, when none is left.
    static bool LifeGoesOn(Particle& p, float dt);
};

} // namespace particles
