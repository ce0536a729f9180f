/*
 * Draws a spin mode at random on construction; from then on the clock alone decides the rotation.
 */
#include "BlueTarget.h"

#include "TargetSpin.h"

#include "platform/Random.h"

namespace objects {

std::unique_ptr<GameObject> BlueTarget::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<BlueTarget>(id, meshes);
}

BlueTarget::BlueTarget(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("btarget.X", ObjectEffect::BasicLighting, meshes);
    position = {};
    scale = {0.1f, 0.1f, 0.1f};
    spinMode = platform::Rand() % TargetSpinModes;
}

void BlueTarget::Update(PlayFrame& frame) {
    // Set from the time rather than added up, so uneven frames cause no drift.
    rotation = TargetSpin(spinMode, static_cast<float>(frame.time));
}

} // namespace objects
