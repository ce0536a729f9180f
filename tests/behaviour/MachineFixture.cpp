/*
 * Runs scripted state machines in a small world and records what the dispatch hands them.
 * MachineWorld puts its own clock in place of the current one for its lifetime, and AddMachine
 * gives a new enemy a mover and a machine. Each event then reaches HandleEvent, which logs it
 * first and only afterwards lets a handler answer.
 */
#include "MachineFixture.h"
#include "behaviour/BehaviourBlock.h"

#include "ProbeObject.h"

#include "behaviour/Mover.h"

#include <cmath>
#include <memory>

namespace testing_support {

namespace {

std::string EventName(int event) {
    switch (event) {
    case behaviour::EventUpdate:
        return "update";
    case behaviour::EventMessage:
        return "message";
    case behaviour::EventEnter:
        return "enter";
    case behaviour::EventExit:
        return "exit";
    default:
        return "event" + std::to_string(event);
    }
}

} // namespace

bool ScriptMachine::HandleEvent(objects::PlayFrame&, int event, behaviour::Message* message, int state,
                                int substate, float dt) {
    std::string line = EventName(event) + " " + std::to_string(state) + "/" + std::to_string(substate);
    if (message) {
        line += " name " + std::to_string(message->name) + " payload " + std::to_string(message->payload);
    }
    log.push_back(line);
    if (event == behaviour::EventUpdate) {
        updateDts.push_back(dt);
    }
    // State -1 offers the event to HandleGlobal first, and if that takes it the script is not
    // called, though the log line is already written.
    if (state == -1 && HandleGlobal(event, message)) {
        return true;
    }
    return script ? script(*this, event, message, state, substate) : false;
}

MachineWorld::MachineWorld() : previousClock(behaviour::GameClock::Current()) {
    RegisterProbe();
    world->FillIdPool(1000);
    behaviour::GameClock::SetCurrent(&clock);
    SetClock(0);
}

MachineWorld::~MachineWorld() {
    // The objects go while this world's clock is still current; only then is the earlier clock put
    // back.
    world->RemoveAll();
    behaviour::GameClock::SetCurrent(previousClock);
}

ScriptMachine& MachineWorld::AddMachine(ScriptMachine::Script script, objects::GameObject** objectOut) {
    objects::GameObject* o = world->CreateObject("Probe", objects::KindEnemy);
    behaviour::BlockOf(*o).mover = std::make_unique<behaviour::Mover>(o);
    auto machine = std::make_unique<ScriptMachine>(o);
    // The reference is taken before the pointer is moved away; the machine itself stays where it
    // is on the heap, so the reference remains good.
    ScriptMachine& m = *machine;
    // Set before the push, because pushing starts the machine and its first events must already
    // find the script.
    m.script = std::move(script);
    behaviour::BlockOf(*o).PushMachine(frame, std::move(machine));
    if (objectOut) {
        *objectOut = o;
    }
    return m;
}

void MachineWorld::SetClock(float seconds) {
    clock.TickAt(clock.Start() + static_cast<std::uint32_t>(std::lround(seconds * 1000.0f)));
}

std::vector<std::string> WithoutUpdates(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // rfind from position 0 matches only at the start of the line, so a line with "update"
        // further in is kept.
        if (line.rfind("update", 0) != 0) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace testing_support
