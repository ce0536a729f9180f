/*
 * Sets up a small spinning target whose rotation is recomputed from the frame's clock on every
 * update, so no angle builds up between frames.
 */
#include "RedTarget.h"

#include "TargetSpin.h"

#include "platform/Random.h"

namespace objects {

std::unique_ptr<GameObject> RedTarget::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<RedTarget>(id, meshes);
}

RedTarget::RedTarget(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("spikyball.X", ObjectEffect::BasicLighting, meshes);
    position = {};
    scale = {0.1f, 0.1f, 0.1f};
    // Constructing a target advances the shared random sequence by one draw.
    spinMode = platform::Rand() % TargetSpinModes;
}

void RedTarget::Update(PlayFrame& frame) {
    rotation = TargetSpin(spinMode, static_cast<float>(frame.time));
}

} // namespace objects
