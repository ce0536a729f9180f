/*
 * Throws particles out of one point and lets them fall under drag until their life runs out.
 */
#include "SimpleSystem.h"

#include "ParticleMotion.h"
#include "ParticleRandom.h"

namespace particles {

SimpleSystem::SimpleSystem(const platform::Vec3& origin) : ParticleSystem(Count), origin(origin) {
    Arm(EmissionSpread);
}

bool SimpleSystem::Update(double, float dt) {
    return Advance(dt);
}

void SimpleSystem::Emit(Particle& p) {
    p.position = origin;
    p.velocity = RandomDirection() * 5.0f;
    // A draw of 0 is possible: that particle ends at its first step without moving.
    p.timer = Random01();
}

void SimpleSystem::Live(Particle& p, float dt) {
    if (LifeGoesOn(p, dt)) {
        FallWithDrag(p, dt);
    }
}

} // namespace particles
