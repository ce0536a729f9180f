// One pending behaviour message. The router creates, owns and deletes it; a handler sees it
// only while it is being delivered.
#pragma once

namespace behaviour {

struct Message {
    int name = 0;        // what it means: MsgChangeState, MsgReplan, ...
    int sender = 0;      // object id
    int receiver = 0;    // object id, looked up again when the message comes due
    int payloadKind = 0; // PayloadInt for every message the game sends
    int payload = 0;
    float deliveryTime = 0;     // game-clock seconds at which it comes due
    int scopeValue = 0;         // the sender's change counter the scope rule compares
    unsigned scopeRule : 2 = 0; // ScopeNone, ScopeState or ScopeSubstate
    unsigned delivered : 1 = 0; // set just before its handler runs
};

} // namespace behaviour
