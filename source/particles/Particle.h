// One dot of a particle burst: where it is, how it moves and how far along its short life it
// is. Plain data; the system that owns it moves it.
#pragma once

#include "platform/Math.h"

#include <cstdint>

namespace particles {

// A particle goes from waiting to alive to ended once; nothing brings it back.
namespace ParticlePhase {
constexpr std::int32_t Waiting = 0; // not yet emitted; `timer` holds the delay left
constexpr std::int32_t Alive = 1;   // drawn and moved; `timer` holds the life left
constexpr std::int32_t Ended = 2;
} // namespace ParticlePhase

struct Particle {
    platform::Vec3 position;
    platform::Vec3 velocity; // world units per second
    float timer = 0;
    std::int32_t phase = ParticlePhase::Waiting;
};

} // namespace particles
