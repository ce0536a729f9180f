#include "Guard.h"

namespace objects {

std::unique_ptr<GameObject> Guard::Factory::Create(int id) {
    return std::make_unique<Guard>(id);
}

Guard::Guard(int id) : GameObject(id) {
    UseMesh("GuardMesh.X", ObjectEffect::BasicLighting);
    position = {};
    scale = {0.3f, 0.3f, 0.3f};
}

void Guard::Update(double, float) {}

void Guard::TakeDamage(float amount) {
    if (shielded) {
        return;
    }
    GameObject::TakeDamage(amount);
}

} // namespace objects
