#include "LaserSystem.h"

#include "ParticleRandom.h"

namespace particles {

LaserSystem::LaserSystem(const platform::Vec3& beamStart, const platform::Vec3& beamEnd)
    : ParticleSystem(Count), beamStart(beamStart), beamEnd(beamEnd), beamDelta(beamEnd - beamStart) {
    Arm(EmissionSpread);
}

bool LaserSystem::Update(double, float dt) {
    return Advance(dt);
}

void LaserSystem::Emit(Particle& p) {
    const float a = Random01();
    p.position = beamStart * (1 - a) + beamEnd * a;
    p.velocity = platform::Normalize(beamDelta);
    p.timer = 1.0f;
}

void LaserSystem::Live(Particle& p, float dt) {
    // A shot is a flash: dots that crept along the beam at 1 unit/s would hang in the air for
    // seconds after it, as long as the beam is long.
    if (platform::Dot(beamEnd - p.position, beamDelta) < 0) {
        p.position += p.velocity * dt;
    } else {
        p.phase = ParticlePhase::Ended;
    }
}

} // namespace particles
