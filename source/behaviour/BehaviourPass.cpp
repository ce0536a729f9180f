#include "BehaviourPass.h"

#include "BehaviourBlock.h"
#include "MessageRouter.h"

#include "objects/World.h"

namespace behaviour {

void UpdateBehaviours(float dt) {
    const objects::ObjectList& enemies = *objects::World::Get().Objects(objects::KindEnemy);
    // By index: a handler that creates an enemy must not leave the walk on a moved list.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        BehaviourBlock& block = BlockOf(*enemies[i]);
        if (block.machines.empty()) {
            continue;
        }
        block.TopMachine()->Update(dt);
        block.TopMachine()->Update(dt);
        block.lastDt = dt;
        if (block.mover) {
            block.mover->Update(dt);
        }
    }
    MessageRouter::Get().DeliverDue();
}

} // namespace behaviour
