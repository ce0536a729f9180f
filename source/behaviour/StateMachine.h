// The base of every behaviour: a machine of numbered states (and optional substates) driven by
// update, message, enter and exit events. Each event goes to the current substate's handler,
// then the state's, then the global one; changes are requested while an event is handled and
// carried out after it, with exit and enter events of their own. A machine times its work by
// posting messages to its own object through the MessageRouter.
#pragma once

#include "Message.h"

#include "platform/Math.h"

namespace objects {
class GameObject;
class PlayFrame;
} // namespace objects

namespace behaviour {

class StateMachine {
  public:
    // The owner is the object whose behaviour block will hold the machine; not owned. The
    // machine lives no longer than its owner.
    explicit StateMachine(objects::GameObject* owner);
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Runs the handler of (state, substate) within the play frame; state -1 with substate -1 is
    // the global handler, (s, -1) the handler of state s itself. message is null except for
    // EventMessage; dt is the frame time for EventUpdate and 0 otherwise. True when the handler
    // took the event.
    virtual bool HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                             float dt) = 0;

    // State 0, no substate, counters 0, no change pending, changes allowed.
    void Reset();
    // Reset, then the enter event of state 0.
    void Start(objects::PlayFrame& frame);
    // Requests a change; the last request before it is carried out wins. Ignored while exit
    // events are handled. A substate change aims at the current state, so it cancels a state
    // change requested before it.
    void ChangeState(int newState);
    void ChangeSubstate(int newSubstate);
    // A MsgChangeState to the own object after the delay, under the scope rule.
    void ChangeStateDelayed(float delay, int newState, int scopeRule);
    void SendMsg(int name, int scopeRule, int payload);
    // Posts to the own object; the scope value is the counter the rule compares.
    void SendDelayedMsg(float delay, int name, int scopeRule, int payload);
    void Update(objects::PlayFrame& frame, float dt);
    // Nothing at all while the owner is dead; otherwise dispatch, then ApplyStateChanges.
    void ProcessEvent(objects::PlayFrame& frame, int event, Message* message, float dt);
    // Carries out the pending change and any its enter handler requests, at most 20 per call;
    // a change beyond that stays pending until the end of the machine's next event.
    void ApplyStateChanges(objects::PlayFrame& frame);

    // The global handler every behaviour shares: MsgChangeState and MsgChangeSubstate.
    bool HandleGlobal(int event, const Message* message);
    // The vector from the owner to the player, displaced by up to 1.5 per axis at random; not
    // normalised. Zero without a player.
    platform::Vec3 AimAtPlayer(const objects::PlayFrame& frame) const;

    objects::GameObject* owner;
    int stateChangeCount = 0; // changes of state carried out since the reset
    int changeCount = 0;      // changes of state or substate carried out since the reset
    int state = 0;
    int nextState = 0;
    int substate = -1; // -1: none
    int nextSubstate = 0;
    bool changeAllowed = true;
    bool changePending = false;

    static constexpr int ChangeBudget = 20;
};

} // namespace behaviour
