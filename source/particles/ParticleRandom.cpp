#include "ParticleRandom.h"

#include "platform/Random.h"

namespace particles {

float Random01() {
    return static_cast<float>(platform::Rand() % 1001) / 1000.0f;
}

platform::Vec3 RandomDirection() {
    // Three statements, so the draws go to x, y and z in that order on every compiler.
    const float x = static_cast<float>(platform::Rand() - 16383);
    const float y = static_cast<float>(platform::Rand() - 16383);
    const float z = static_cast<float>(platform::Rand() - 16383);
    return platform::Normalize({x, y, z});
}

} // namespace particles
