/*
 * Holds behaviour messages in posting order and hands the due ones to their receivers' machines.
 * Post stamps each with a due time and a scope value; DeliverDue walks the list, and Deliver finds
 * the receiver again by id and compares the scope value with the machine's counter before
 * dispatching. A handler may post while the walk runs, because Post only appends to the list.
 */
#include "MessageRouter.h"

#include "BehaviourBlock.h"
#include "Events.h"
#include "StateMachine.h"

#include "behaviour/GameClock.h"
#include "objects/GameObject.h"
#include "objects/PlayFrame.h"
#include "objects/World.h"

namespace behaviour {

namespace {

// Outside the device's lifetime there is no clock; time then stands at 0.
float ClockNow() {
    const behaviour::GameClock* clock = behaviour::GameClock::Current();
    return clock ? clock->Now() : 0.0f;
}

} // namespace

void MessageRouter::Post(float delay, int name, int receiver, int sender, int scopeRule, int scopeValue,
                         int payloadKind, int payload) {
    for (const auto& m : pending) {
        // A message under delivery is still in the list, so the delivered flag is what lets its
        // handler post an identical one.
        if (!m->delivered && m->name == name && m->receiver == receiver && m->sender == sender &&
            static_cast<int>(m->scopeRule) == scopeRule && m->scopeValue == scopeValue) {
            return;
        }
    }
    auto message = std::make_unique<Message>();
    message->name = name;
    message->sender = sender;
    message->receiver = receiver;
    message->payloadKind = payloadKind;
    message->payload = payload;
    message->deliveryTime = ClockNow() + delay;
    message->scopeValue = scopeValue;
    message->scopeRule = static_cast<unsigned>(scopeRule) & 3u;
    pending.push_back(std::move(message));
}

void MessageRouter::DeliverDue(objects::PlayFrame& frame) {
    // Read once for the whole walk: a zero-delay message posted by a handler comes due at this
    // same clock reading and is delivered before the walk ends.
    const float now = ClockNow();
    for (auto it = pending.begin(); it != pending.end();) {
        if ((*it)->deliveryTime <= now) {
            Deliver(frame, **it);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

void MessageRouter::Deliver(objects::PlayFrame& frame, Message& message) {
    objects::GameObject* receiver = frame.world->FindById(message.receiver, objects::KindEnemy);
    if (!receiver) {
        return;
    }
    StateMachine* machine = BlockOf(*receiver).TopMachine();
    if (!machine) {
        return;
    }
    // A scoped message posted at count 3 is dropped once the machine's counter has moved on to 4.
    switch (message.scopeRule) {
    case ScopeNone:
        break;
    case ScopeState:
        if (machine->stateChangeCount != message.scopeValue) {
            return;
        }
        break;
    case ScopeSubstate:
        if (machine->changeCount != message.scopeValue) {
            return;
        }
        break;
    default:
        return;
    }
    message.delivered = 1;
    machine->ProcessEvent(frame, EventMessage, &message, 0);
}

} // namespace behaviour
