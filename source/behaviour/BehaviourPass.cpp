#include "BehaviourPass.h"

#include "BehaviourBlock.h"
#include "MessageRouter.h"

#include "objects/PlayFrame.h"
#include "objects/World.h"

namespace behaviour {

void UpdateBehaviours(objects::PlayFrame& frame) {
    const float dt = frame.dt;
    const objects::ObjectList& enemies = *frame.world->Objects(objects::KindEnemy);
    // By index: a handler that creates an enemy must not leave the walk on a moved list.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        BehaviourBlock& block = BlockOf(*enemies[i]);
        if (block.machines.empty()) {
            continue;
        }
        block.TopMachine()->Update(frame, dt);
        block.TopMachine()->Update(frame, dt);
        block.lastDt = dt;
        if (block.mover) {
            block.mover->Update(dt);
        }
    }
    MessageRouter::Get().DeliverDue(frame);
}

} // namespace behaviour
