/*
 * Tests the first player's scaled sphere against its own on each update and reports the goal
 * reached through the frame; with no player nothing happens.
 */
#include "Goal.h"

#include "World.h"

namespace objects {

std::unique_ptr<GameObject> Goal::Factory::Create(int id, const MeshLoader& meshes) {
    return std::make_unique<Goal>(id, meshes);
}

Goal::Goal(int id, const MeshLoader& meshes) : GameObject(id) {
    UseMesh("sphere.X", ObjectEffect::GoalLighting, meshes);
    position = {};
    scale = {0.2f, 0.2f, 0.2f};
}

void Goal::Update(PlayFrame& frame) {
    const ObjectList& players = *frame.world->Objects(KindPlayer);
    if (!players.empty() && Touches(*players.front(), *this)) {
        frame.ReachGoal();
    }
}

} // namespace objects
