#include "Goal.h"

#include "objects/World.h"
#include "shell/Game.h"

namespace objects {

std::unique_ptr<GameObject> Goal::Factory::Create(int id) {
    return std::make_unique<Goal>(id);
}

Goal::Goal(int id) : GameObject(id) {
    UseMesh("sphere.X", ObjectEffect::GoalLighting);
    position = {};
    scale = {0.2f, 0.2f, 0.2f};
}

void Goal::Update(double, float) {
    const objects::ObjectList& players = *objects::World::Get().Objects(objects::KindPlayer);
    if (!players.empty() && Touches(*players.front(), *this)) {
        shell::Game::Get().SetState(shell::GameState::EnterLevelComplete);
    }
}

} // namespace objects
