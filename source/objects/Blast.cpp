#include "Blast.h"

#include "objects/World.h"

namespace objects {

std::unique_ptr<GameObject> Blast::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Blast>(id, meshes);
}

Blast::Blast(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("sphere.X", ObjectEffect::GoalLighting, meshes);
    position = {};
    scale = {2.0f, 2.0f, 2.0f};
}

void Blast::Update(PlayFrame& frame) {
    // Indexed: damage creates objects, and an index stays valid should a list grow.
    const ObjectList& enemies = *frame.world->Objects(KindEnemy);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        if (Touches(*enemies[i], *this)) {
            enemies[i]->TakeDamage(frame, 1.0f);
        }
    }
    lifetime -= frame.dt;
    if (lifetime <= 0) {
        dead = true;
    }
}

} // namespace objects
