// What every game object carries for its behaviour: the stack of state machines of which the
// top one is active, the mover that walks the object, the records that behaviours keep about
// it, and the id their messages use. The block owns everything it holds; it
// all goes with the object.
#pragma once

#include "FlockMember.h"
#include "Mover.h"
#include "SatelliteMember.h"
#include "StateMachine.h"

#include "objects/Behaviour.h"
#include "objects/GameObject.h"

#include <memory>
#include <vector>

namespace behaviour {

class BehaviourBlock : public objects::Behaviour {
  public:
    BehaviourBlock() = default;
    // Machines go first, bottom to top, so that a machine's destructor still finds
    // the object's satellite record; then the mover and the records.
    ~BehaviourBlock() override;
    BehaviourBlock(const BehaviourBlock&) = delete;
    BehaviourBlock& operator=(const BehaviourBlock&) = delete;

    // Takes the machine, makes it the top (the active one) and starts it within the frame: its
    // state 0 has had its enter event when this returns.
    void PushMachine(objects::PlayFrame& frame, std::unique_ptr<StateMachine> machine);
    // The active machine, or null when the object has none.
    StateMachine* TopMachine() const { return machines.empty() ? nullptr : machines.back().get(); }

    float lastDt = 0;     // dt of the latest behaviour pass that updated the object
    float orbitAngle = 0; // start angle of an orbiter
    std::vector<std::unique_ptr<StateMachine>> machines; // bottom first; the last is active
    std::unique_ptr<Mover> mover;                        // null until a spawner attaches behaviour
    std::unique_ptr<FlockMember> flock;                  // null unless the object is a watcher
    std::unique_ptr<SatelliteMember> satellite;          // null unless the object is in a satellite group
    int ownerId = 0;                                     // the object's id in the World
};

// The object's block, made on first use (also through a const object: the block is the
// behaviours' business, not the object's state).
BehaviourBlock& BlockOf(const objects::GameObject& object);

} // namespace behaviour
