#include "Bomb.h"

#include "World.h"

namespace objects {

std::unique_ptr<GameObject> Bomb::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Bomb>(id, meshes);
}

Bomb::Bomb(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("sphere.X", ObjectEffect::GlowLighting, meshes);
    position = {};
    scale = {0.2f, 0.2f, 0.2f};
}

void Bomb::Update(PlayFrame& frame) {
    // Gone off and waiting for the sweep: no second blast, no second sound.
    if (dead) {
        return;
    }
    bool touched = false;
    const ObjectList& enemies = *frame.world->Objects(KindEnemy);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // Two enemies touched at once still make a single blast.
        if (Touches(*enemies[i], *this) && !touched) {
            Explode(frame);
            touched = true;
        }
    }
    if (touched) {
        return;
    }
    fuse -= frame.dt;
    if (fuse <= 0) {
        Explode(frame);
        frame.PlaySound(SoundExplosion);
    }
}

void Bomb::Explode(PlayFrame& frame) {
    frame.Burst(PlayEventKind::Puff, position);
    if (GameObject* blast = frame.world->CreateObject("Blast", KindBlast)) {
        blast->position = position;
    }
    dead = true;
}

} // namespace objects
