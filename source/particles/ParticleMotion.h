// The motion steps alive particles take, shared by the kinds of burst. Each works on one
// particle for one frame of dt seconds.
#pragma once

#include "Particle.h"

namespace particles {

// Pulls the velocity down by 5 units/s^2, takes away twice the velocity per second as drag,
// then moves by the new velocity.
void FallWithDrag(Particle& p, float dt);
// Pushes the velocity against `direction` by 9 units/s^2 per unit of its length, takes away
// twice the velocity per second as drag, then moves by the new velocity.
void DriveWithDrag(Particle& p, const platform::Vec3& direction, float dt);

} // namespace particles
