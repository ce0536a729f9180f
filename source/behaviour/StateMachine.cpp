/*
 * Offers each event to the substate, state and global handlers until one takes it, then carries
 * out requested changes. Handlers only record a change in nextState and nextSubstate;
 * ApplyStateChanges turns it into exit events, new numbers and an enter event. The two change
 * counters are stamped on scoped messages, which lets the router drop those from a state already
 * left.
 */
#include "StateMachine.h"

#include "BehaviourBlock.h"
#include "Events.h"
#include "MessageRouter.h"

#include "objects/GameObject.h"
#include "objects/PlayFrame.h"
#include "objects/World.h"
#include "platform/Random.h"

namespace behaviour {

StateMachine::StateMachine(objects::GameObject* owner) : owner(owner) {
    Reset();
}

void StateMachine::Reset() {
    state = 0;
    nextState = 0;
    substate = -1;
    nextSubstate = 0;
    stateChangeCount = 0;
    changeCount = 0;
    changePending = false;
    changeAllowed = true;
}

void StateMachine::Start(objects::PlayFrame& frame) {
    Reset();
    ProcessEvent(frame, EventEnter, nullptr, 0);
}

void StateMachine::ChangeState(int newState) {
    if (changeAllowed) {
        changePending = true;
        nextState = newState;
        // -1 marks a change of state: ApplyStateChanges then exits the state itself and raises
        // stateChangeCount, even when newState is the current one.
        nextSubstate = -1;
    }
}

void StateMachine::ChangeSubstate(int newSubstate) {
    if (changeAllowed) {
        changePending = true;
        nextState = state;
        nextSubstate = newSubstate;
    }
}

void StateMachine::ChangeStateDelayed(float delay, int newState, int scopeRule) {
    if (changeAllowed) {
        SendDelayedMsg(delay, MsgChangeState, scopeRule, newState);
    }
}

void StateMachine::SendMsg(int name, int scopeRule, int payload) {
    SendDelayedMsg(0, name, scopeRule, payload);
}

void StateMachine::SendDelayedMsg(float delay, int name, int scopeRule, int payload) {
    // Taken at posting, not at delivery. A scoped message posted by a handler that also requests a
    // change of state carries the old count, so it is dropped once that change is carried out.
    const int scopeValue = scopeRule == ScopeState      ? stateChangeCount
                           : scopeRule == ScopeSubstate ? changeCount
                                                        : 0;
    const int self = BlockOf(*owner).ownerId;
    MessageRouter::Get().Post(delay, name, self, self, scopeRule, scopeValue, PayloadInt, payload);
}

void StateMachine::Update(objects::PlayFrame& frame, float dt) {
    ProcessEvent(frame, EventUpdate, nullptr, dt);
}

void StateMachine::ProcessEvent(objects::PlayFrame& frame, int event, Message* message, float dt) {
    if (owner->dead) {
        return;
    }
    const float eventDt = event == EventUpdate ? dt : 0.0f;
    const bool handled = substate >= 0 && HandleEvent(frame, event, message, state, substate, eventDt);
    if (!handled && !HandleEvent(frame, event, message, state, -1, eventDt)) {
        HandleEvent(frame, event, message, -1, -1, eventDt);
    }
    ApplyStateChanges(frame);
}

void StateMachine::ApplyStateChanges(objects::PlayFrame& frame) {
    if (!changePending) {
        return;
    }
    int budget = ChangeBudget;
    while (changePending) {
        // Twenty changes pass; the twenty-first takes the budget to -1 and returns with
        // changePending still set, so enter handlers that keep requesting changes cannot loop here
        // forever.
        if (--budget < 0) {
            return;
        }
        // Exit handlers must not overwrite nextState and nextSubstate, which are read just below.
        changeAllowed = false;
        if (substate >= 0) {
            HandleEvent(frame, EventExit, nullptr, state, substate, 0);
        }
        if (nextSubstate < 0) {
            HandleEvent(frame, EventExit, nullptr, state, -1, 0);
        }
        state = nextState;
        substate = nextSubstate;
        // Raised before the enter event, so that scoped messages posted by the enter handler carry
        // the new count.
        ++changeCount;
        if (nextSubstate < 0) {
            ++stateChangeCount;
        }
        // Cleared before the enter event, or a change requested there would be lost.
        changePending = false;
        changeAllowed = true;
        HandleEvent(frame, EventEnter, nullptr, state, substate, 0);
    }
}

bool StateMachine::HandleGlobal(int event, const Message* message) {
    if (event != EventMessage || !message) {
        return false;
    }
    if (message->name == MsgChangeState) {
        ChangeState(message->payload);
        return true;
    }
    if (message->name == MsgChangeSubstate) {
        ChangeSubstate(message->payload);
        return true;
    }
    return false;
}

platform::Vec3 StateMachine::AimAtPlayer(const objects::PlayFrame& frame) const {
    const objects::ObjectList& players = *frame.world->Objects(objects::KindPlayer);
    if (players.empty()) {
        return {};
    }
    platform::Vec3 spread;
    // Draws of 0 to 29 give -1.5 to 1.4 in steps of 0.1.
    for (float* axis : {&spread.x, &spread.y, &spread.z}) {
        *axis = static_cast<float>(platform::Rand() % 30 - 15) * 0.1f;
    }
    return players.front()->position + spread - owner->position;
}

} // namespace behaviour
