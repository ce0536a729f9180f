// The codes a state machine is driven by: its four events, the two message names every
// behaviour understands, and the scope rules that make a message lapse when its sender moves on.
#pragma once

namespace behaviour {

// Events; 3 is never raised.
constexpr int EventUpdate = 1;  // twice per play frame for each active machine
constexpr int EventMessage = 2; // a message came due
constexpr int EventEnter = 4;   // the machine started, or a change was just carried out
constexpr int EventExit = 5;    // a change is about to be carried out

// Message names every behaviour's global handler answers; the others belong to each behaviour.
constexpr int MsgChangeState = 1;    // payload: the new state
constexpr int MsgChangeSubstate = 2; // payload: the new substate
constexpr int MsgReplan = 5;         // choose the destination again
constexpr int MsgArrived = 6;        // the destination was reached: ask for a re-plan shortly

// When a message is thrown away because its sending machine has moved on.
constexpr int ScopeNone = 0;     // never
constexpr int ScopeState = 1;    // after any change of state
constexpr int ScopeSubstate = 2; // after any change of state or substate

// The only kind of payload messages carry.
constexpr int PayloadInt = 1;

} // namespace behaviour
