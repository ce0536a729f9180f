/*
 * Sets up a crate that then stays inert, as its updates do nothing.
 */
#include "Box.h"

namespace objects {

std::unique_ptr<GameObject> Box::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Box>(id, meshes);
}

Box::Box(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("Cube.X", ObjectEffect::CubeMapLighting, meshes);
    position = {};
    scale = {1, 1, 1};
    health = 10.0f;
}

void Box::Update(PlayFrame&) {}

// Empty, so a hit leaves health as it was.
void Box::TakeDamage(PlayFrame&, float) {}

} // namespace objects
