#include "BehaviourBlock.h"

namespace behaviour {

BehaviourBlock::~BehaviourBlock() {
    for (auto& machine : machines) {
        machine.reset();
    }
    machines.clear();
    mover.reset();
    flock.reset();
    satellite.reset();
    kindRecord.reset();
}

void BehaviourBlock::PushMachine(std::unique_ptr<StateMachine> machine) {
    machines.push_back(std::move(machine));
    machines.back()->Start();
}

} // namespace behaviour
