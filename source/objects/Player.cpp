#include "Player.h"

namespace objects {

std::unique_ptr<GameObject> Player::Factory::Create(int id) {
    return std::make_unique<Player>(id);
}

Player::Player(int id) : GameObject(id) {
    UseMesh("cylinder.X", ObjectEffect::BasicLighting);
    position = {};
    scale = {1, 1.6f, 1};
    health = 100.0f;
    body.mass = 100.0f;
}

void Player::Update(double, float) {}

} // namespace objects
