/*
 * Bursts sparks from one point with the same throw and fall as SimpleSystem but shorter lives.
 */
#include "SparkSystem.h"

#include "ParticleMotion.h"
#include "ParticleRandom.h"

namespace particles {

SparkSystem::SparkSystem(const platform::Vec3& origin) : ParticleSystem(Count), origin(origin) {
    Arm(EmissionSpread);
}

bool SparkSystem::Update(double, float dt) {
    return Advance(dt);
}

void SparkSystem::Emit(Particle& p) {
    p.position = origin;
    p.velocity = RandomDirection() * 5.0f;
    // A draw of 0.6 gives 0.3 seconds of life.
    p.timer = Random01() * 0.5f;
}

void SparkSystem::Live(Particle& p, float dt) {
    if (LifeGoesOn(p, dt)) {
        FallWithDrag(p, dt);
    }
}

} // namespace particles
