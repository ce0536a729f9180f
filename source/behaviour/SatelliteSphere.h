// The guard's machine: it does nothing while the guard lives. Its going lowers the group's
// shield count like an orbiter's.
#pragma once

#include "StateMachine.h"

namespace behaviour {

class SatelliteSphere : public StateMachine {
  public:
    static constexpr int SatelliteIdle = 0;

    using StateMachine::StateMachine;
    // Every member of the guard's group gets the guard's own count - 1.
    ~SatelliteSphere() override;

    bool HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                     float dt) override;
};

} // namespace behaviour
