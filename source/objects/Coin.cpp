#include "Coin.h"

#include "objects/World.h"
#include "shell/Game.h"
#include "shell/SoundSystem.h"

namespace objects {

namespace {
constexpr float FullTurn = 6.2831855f;
}

std::unique_ptr<GameObject> Coin::Factory::Create(int id) {
    return std::make_unique<Coin>(id);
}

Coin::Coin(int id) : GameObject(id) {
    UseMesh("coin.X", ObjectEffect::CubeMapLighting);
    position = {};
    scale = {0.1f, 0.1f, 0.1f};
}

void Coin::Update(double, float dt) {
    angle += dt * FullTurn;
    if (angle >= FullTurn) {
        angle -= FullTurn;
    }
    rotation = platform::MatrixRotationY(angle);
    const objects::ObjectList& players = *objects::World::Get().Objects(objects::KindPlayer);
    if (!players.empty() && Touches(*players.front(), *this)) {
        shell::Game::Get().AddDoughnut();
        dead = true;
        shell::SoundSystem::Get().Play(shell::SoundCoin);
    }
}

} // namespace objects
