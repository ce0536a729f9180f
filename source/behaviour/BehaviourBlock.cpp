/*
 * Makes an object's behaviour block on first request, starts machines pushed onto it and
 * dismantles it in order.
 */
#include "BehaviourBlock.h"

namespace behaviour {

BehaviourBlock::~BehaviourBlock() {
    // Left to itself, member destruction runs in reverse declaration order, so the satellite
    // record would go before the machines.
    for (auto& machine : machines) {
        machine.reset();
    }
    machines.clear();
    mover.reset();
    flock.reset();
    satellite.reset();
}

void BehaviourBlock::PushMachine(objects::PlayFrame& frame, std::unique_ptr<StateMachine> machine) {
    machines.push_back(std::move(machine));
    machines.back()->Start(frame);
}

BehaviourBlock& BlockOf(const objects::GameObject& object) {
    if (!object.behaviour) {
        auto block = std::make_unique<BehaviourBlock>();
        block->ownerId = object.id;
        object.behaviour = std::move(block);
    }
    // The cast holds only while every behaviour attached to an object is a BehaviourBlock.
    return static_cast<BehaviourBlock&>(*object.behaviour);
}

} // namespace behaviour
