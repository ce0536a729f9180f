#include "Bomb.h"

#include "objects/World.h"
#include "particles/SimpleSystem.h"
#include "shell/Game.h"
#include "shell/SoundSystem.h"

namespace objects {

std::unique_ptr<GameObject> Bomb::Factory::Create(int id) {
    return std::make_unique<Bomb>(id);
}

Bomb::Bomb(int id) : GameObject(id) {
    UseMesh("sphere.X", ObjectEffect::GlowLighting);
    position = {};
    scale = {0.2f, 0.2f, 0.2f};
}

void Bomb::Update(double, float dt) {
    // Gone off and waiting for the sweep: no second blast, no second sound.
    if (dead) {
        return;
    }
    bool touched = false;
    const objects::ObjectList& enemies = *objects::World::Get().Objects(objects::KindEnemy);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // Two enemies touched at once still make a single blast.
        if (Touches(*enemies[i], *this) && !touched) {
            Explode();
            touched = true;
        }
    }
    if (touched) {
        return;
    }
    fuse -= dt;
    if (fuse <= 0) {
        Explode();
        shell::SoundSystem::Get().Play(shell::SoundExplosion);
    }
}

void Bomb::Explode() {
    shell::Game::Get().SimpleParticles().AddSystem(std::make_unique<particles::SimpleSystem>(position));
    if (GameObject* blast = objects::World::Get().CreateObject("Blast", objects::KindBlast)) {
        blast->position = position;
    }
    dead = true;
}

} // namespace objects
