// What the particle managers draw their bursts with in the game: the camera's matrices and the
// scene's particle effect, all owned by the game, which hands this to its managers.
#pragma once

#include "platform/Effect.h"
#include "platform/Math.h"

#include <functional>

namespace particles {

struct ParticleView {
    const platform::Matrix* view = nullptr;
    const platform::Matrix* projection = nullptr;
    std::function<platform::Effect*()> effect; // null while the scene has no particle effect
};

} // namespace particles
