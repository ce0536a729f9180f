#include "RedTarget.h"

#include "TargetSpin.h"

#include "platform/Random.h"

namespace objects {

std::unique_ptr<GameObject> RedTarget::Factory::Create(int id) {
    return std::make_unique<RedTarget>(id);
}

RedTarget::RedTarget(int id) : GameObject(id) {
    UseMesh("spikyball.X", ObjectEffect::BasicLighting);
    position = {};
    scale = {0.1f, 0.1f, 0.1f};
    spinMode = platform::Rand() % TargetSpinModes;
}

void RedTarget::Update(double time, float) {
    rotation = TargetSpin(spinMode, static_cast<float>(time));
}

} // namespace objects
