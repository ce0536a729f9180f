#include "Box.h"

namespace objects {

std::unique_ptr<GameObject> Box::Factory::Create(int id) {
    return std::make_unique<Box>(id);
}

Box::Box(int id) : GameObject(id) {
    UseMesh("Cube.X", ObjectEffect::CubeMapLighting);
    position = {};
    scale = {1, 1, 1};
    health = 10.0f;
}

void Box::Update(double, float) {}

void Box::TakeDamage(float) {}

} // namespace objects
