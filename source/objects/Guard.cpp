/*
 * An object whose own update does nothing and which adds one gate to damage: while shielded is set
 * a hit is dropped whole, not saved up for later.
 */
#include "Guard.h"

namespace objects {

std::unique_ptr<GameObject> Guard::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Guard>(id, meshes);
}

Guard::Guard(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("GuardMesh.X", ObjectEffect::BasicLighting, meshes);
    position = {};
    scale = {0.3f, 0.3f, 0.3f};
}

void Guard::Update(PlayFrame&) {}

void Guard::TakeDamage(PlayFrame& frame, float amount) {
    if (shielded) {
        return;
    }
    GameObject::TakeDamage(frame, amount);
}

} // namespace objects
