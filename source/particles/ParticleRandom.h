// The random numbers bursts are made of, drawn from the game-wide generator so that a seeded
// run replays the same bursts.
#pragma once

#include "platform/Math.h"

namespace particles {

// 0 to 1 in steps of 0.001.
float Random01();
// A unit vector from three draws, each component centred on the middle of the generator's
// range. Not uniform over the sphere: directions towards the cube's corners come up more often.
platform::Vec3 RandomDirection();

} // namespace particles
