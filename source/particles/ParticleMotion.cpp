/*
 * Changes a particle's velocity first, then moves it by the result.
 */
#include "ParticleMotion.h"

namespace particles {

namespace {

void DragAndMove(Particle& p, float dt) {
    // At dt 0.1 a speed of 5 loses 1, and the particle moves 0.4.
    p.velocity -= p.velocity * (2 * dt);
    p.position += p.velocity * dt;
}

} // namespace

void FallWithDrag(Particle& p, float dt) {
    p.velocity.y -= 5 * dt;
    DragAndMove(p, dt);
}

void DriveWithDrag(Particle& p, const platform::Vec3& direction, float dt) {
    p.velocity -= direction * (9 * dt);
    DragAndMove(p, dt);
}

} // namespace particles
