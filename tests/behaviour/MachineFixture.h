// A World, a game clock and a message router of the test's own, and a scripted machine on an
// enemy object: the handlers a test writes run inside the real dispatch, and every call of
// HandleEvent is logged as "event state/substate".
#pragma once

#include "behaviour/Events.h"
#include "behaviour/GameClock.h"
#include "behaviour/MessageRouter.h"
#include "behaviour/StateMachine.h"
#include "objects/PlayFrame.h"
#include "objects/World.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class ScriptMachine : public behaviour::StateMachine {
  public:
    using Script =
        std::function<bool(ScriptMachine&, int event, behaviour::Message*, int state, int substate)>;
    using StateMachine::StateMachine;

    bool HandleEvent(objects::PlayFrame& frame, int event, behaviour::Message* message, int state,
                     int substate, float dt) override;

    Script script;                // runs for every call; answers whether the handler took it
    std::vector<std::string> log; // "enter 0/-1", "update 2/-1", "message 1/-1 name 5 payload 7", ...
    std::vector<float> updateDts; // the dt of every update call
};

class MachineWorld {
  public:
    MachineWorld();
    ~MachineWorld();

    // A "Probe" enemy with a mover and a scripted machine pushed (and so started) on it.
    ScriptMachine& AddMachine(ScriptMachine::Script script, objects::GameObject** objectOut = nullptr);
    // Puts the game clock at this many seconds after its start.
    void SetClock(float seconds);

    platform::ScopedCurrent<objects::World> world;
    objects::PlayFrame frame{world.get()}; // over world, no level, time 0
    platform::ScopedCurrent<behaviour::MessageRouter> router;
    behaviour::GameClock clock;
    behaviour::GameClock* previousClock;
};

// Log lines of a machine that are not updates.
std::vector<std::string> WithoutUpdates(const std::vector<std::string>& log);

} // namespace testing_support
