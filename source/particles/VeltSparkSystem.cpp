/*
 * Scatters particles around a point and drives them all against one direction until their lives
 * run out.
 */
#include "VeltSparkSystem.h"

#include "ParticleMotion.h"
#include "ParticleRandom.h"

namespace particles {

VeltSparkSystem::VeltSparkSystem(const platform::Vec3& origin, const platform::Vec3& direction)
    : ParticleSystem(Count), origin(origin), direction(direction) {
    Arm(EmissionSpread);
}

bool VeltSparkSystem::Update(double, float dt) {
    return Advance(dt);
}

void VeltSparkSystem::Emit(Particle& p) {
    // The direction is drawn before the distance along it.
    const platform::Vec3 away = RandomDirection();
    p.position = origin + away * (Random01() * Reach);
    p.velocity = -direction * 5.0f;
    p.timer = Random01() * 2.0f;
}

void VeltSparkSystem::Live(Particle& p, float dt) {
    if (LifeGoesOn(p, dt)) {
        // Push and drag balance near 4.5 times the direction's length (9 / 2), so the starting 5
        // eases off only slightly.
        DriveWithDrag(p, direction, dt);
    }
}

} // namespace particles
