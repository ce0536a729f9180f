/*
 * Spins a pickup and, on the first listed player's touch, credits a doughnut and flags itself
 * dead.
 */
#include "Coin.h"

#include "World.h"

namespace objects {

namespace {
constexpr float FullTurn = 6.2831855f;
}

std::unique_ptr<GameObject> Coin::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Coin>(id, meshes);
}

Coin::Coin(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("coin.X", ObjectEffect::CubeMapLighting, meshes);
    position = {};
    scale = {0.1f, 0.1f, 0.1f};
}

void Coin::Update(PlayFrame& frame) {
    angle += frame.dt * FullTurn;
    // One subtraction suffices for frames up to a second: 6.2 plus 0.1 wraps to about 0.017.
    if (angle >= FullTurn) {
        angle -= FullTurn;
    }
    rotation = platform::MatrixRotationY(angle);
    const ObjectList& players = *frame.world->Objects(KindPlayer);
    // Emptiness is tested first because front() needs an element.
    if (!players.empty() && Touches(*players.front(), *this)) {
        frame.AddDoughnut();
        dead = true;
        frame.PlaySound(SoundCoin);
    }
}

} // namespace objects
