// The machine and message framework: change requests and their budget, the router's duplicate,
// scope and ordering rules, the behaviour pass, and the mover's step.
#include "MachineFixture.h"
#include "ProbeObject.h"
#include "behaviour/BehaviourBlock.h"

#include "behaviour/BehaviourPass.h"
#include "behaviour/Mover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using behaviour::EventEnter;
using behaviour::EventExit;
using behaviour::EventMessage;
using behaviour::EventUpdate;
using testing_support::ScriptMachine;
using testing_support::WithoutUpdates;
using Lines = std::vector<std::string>;

// Compares whole lines, so the state, substate and payload written in the log must match as well
// as the event.
bool Has(const Lines& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// GoogleTest builds a new fixture for each test, so no machine, clock or queued message passes
// from one test to another. Tests that loop over cases share one world and empty it themselves at
// the end of a case.
class Machines : public ::testing::Test {
  protected:
    testing_support::MachineWorld w;
};

// The handler accepts the enter event of state 0, so the log stops at one line. A machine without
// a script also logs "enter -1/-1", because an event that the current state leaves unhandled is
// offered again with state -1.
TEST_F(Machines, AFreshMachineIsInStateZeroAndHasBeenEntered) {
    ScriptMachine& m = w.AddMachine([](ScriptMachine&, int event, behaviour::Message*, int state, int) {
        return state == 0 && event == EventEnter;
    });
    EXPECT_EQ(m.state, 0);
    EXPECT_EQ(m.substate, -1);
    EXPECT_FALSE(m.changePending);
    EXPECT_EQ(m.log, (Lines{"enter 0/-1"}));
}

// What the update handler of state 0 requests, and what the machine went through.
struct ChangeCase {
    const char* name;
    std::function<void(ScriptMachine&)> onUpdate;
    // Null when the case has nothing to do on exit.
    std::function<void(ScriptMachine&)> onExit; // in every exit handler
    int state, substate, stateChanges;
    Lines log; // without the updates
};

// One update triggers the request, and the log shows which changes were carried out. The count of
// state changes leaves substates out: the substate case ends in 0/1 with a count of 0, while
// re-entering state 0 counts as 1.
TEST_F(Machines, ChangeRequests) {
    const std::vector<ChangeCase> cases = {
        {"the last request wins",
         [](ScriptMachine& m) { m.ChangeState(2), m.ChangeState(3); },
         nullptr,
         3,
         -1,
         1,
         {"enter 0/-1", "exit 0/-1", "enter 3/-1"}},
        {"a substate request cancels the state request before it",
         [](ScriptMachine& m) { m.ChangeState(2), m.ChangeSubstate(1); },
         nullptr,
         0,
         1,
         0,
         {"enter 0/-1", "enter 0/1"}},
        {"an exit handler cannot change state",
         [](ScriptMachine& m) { m.ChangeState(1); },
         [](ScriptMachine& m) {
             // Both requests come while the change to state 1 is under way. Neither may replace
             // it, so the machine must still end in state 1 with nothing pending.
             m.ChangeState(5);
             m.ChangeStateDelayed(0, 6, behaviour::ScopeNone);
         },
         1,
         -1,
         1,
         {"enter 0/-1", "exit 0/-1", "enter 1/-1"}},
        {"a change to the current state exits and enters it",
         [](ScriptMachine& m) { m.ChangeState(0); },
         nullptr,
         0,
         -1,
         1,
         {"enter 0/-1", "exit 0/-1", "enter 0/-1"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Limits the request to the first update in state 0. Two of the cases leave the machine in
        // state 0, where a further update would ask again. The handler holds this flag by
        // reference, so the machine has to be gone before the iteration ends.
        bool once = false;
        ScriptMachine& m =
            w.AddMachine([&](ScriptMachine& self, int event, behaviour::Message*, int state, int) {
                if (event == EventUpdate && state == 0 && !once) {
                    once = true;
                    c.onUpdate(self);
                }
                if (event == EventExit && c.onExit) {
                    c.onExit(self);
                }
                // Claims the events of real states, which keeps the fallback lines for state -1
                // out of the expected logs.
                return state >= 0;
            });
        m.Update(w.frame, 0.01f);
        EXPECT_EQ(m.state, c.state);
        EXPECT_EQ(m.substate, c.substate);
        EXPECT_EQ(m.stateChangeCount, c.stateChanges);
        EXPECT_FALSE(m.changePending);
        EXPECT_EQ(WithoutUpdates(m.log), c.log);
        // A zero-delay message is due at once, so a delayed change to state 6 posted on exit would
        // take effect here and break the next check.
        w.router->DeliverDue(w.frame);
        EXPECT_EQ(m.state, c.state) << "no delayed change was posted from an exit handler";
        // Empties the world before the flag and the case captured by the handler go out of use.
        w.world->RemoveAll();
    }
}

// Each enter handler asks for the next state, a chain that would not end without the budget.
// Creation enters state 0 and carries out 20 changes, up to state 20, with the request for 21 left
// over. The next update starts with a fresh budget and takes the machine from 20 to 40.
TEST_F(Machines, TwentyChangesPerEventAndTheRestStaysPending) {
    ScriptMachine& m = w.AddMachine([](ScriptMachine& self, int event, behaviour::Message*, int state, int) {
        if (event == EventEnter && state >= 0) {
            self.ChangeState(state + 1);
        }
        return state >= 0;
    });
    EXPECT_EQ(m.state, 20);
    EXPECT_EQ(m.stateChangeCount, 20);
    EXPECT_TRUE(m.changePending);
    EXPECT_EQ(m.nextState, 21);
    m.Update(w.frame, 0.01f);
    EXPECT_EQ(m.state, 40);
    // This count runs on across events: 20 changes at creation and 20 in the update.
    EXPECT_EQ(m.changeCount, 40);
    EXPECT_TRUE(m.changePending);
}

// The first message posted keeps its place. The second has the same name but a shorter delay and
// another payload, and it neither joins the queue nor alters the message already there.
TEST_F(Machines, ADuplicateMessageIsDroppedWhateverItsDelayAndPayload) {
    ScriptMachine& m = w.AddMachine(nullptr);
    m.SendDelayedMsg(0.5f, 7, behaviour::ScopeNone, 1);
    m.SendDelayedMsg(0.1f, 7, behaviour::ScopeNone, 2);
    EXPECT_EQ(w.router->PendingCount(), 1u);
    // At 0.3 the second message would have been due, at 0.1, and the first is not, at 0.5. Silence
    // here shows that the second was dropped and did not shorten the delay of the first.
    w.SetClock(0.3f);
    w.router->DeliverDue(w.frame);
    EXPECT_FALSE(Has(m.log, "message 0/-1 name 7 payload 2"));
    EXPECT_FALSE(Has(m.log, "message 0/-1 name 7 payload 1"));
    w.SetClock(0.5f);
    w.router->DeliverDue(w.frame);
    // Without a script nothing handles the message, so it is offered to state 0 and then to state
    // -1, both times with the first payload.
    EXPECT_EQ(WithoutUpdates(m.log), (Lines{"enter 0/-1", "enter -1/-1", "message 0/-1 name 7 payload 1",
                                            "message -1/-1 name 7 payload 1"}));
    m.SendDelayedMsg(0.1f, 7, behaviour::ScopeNone, 3);
    EXPECT_EQ(w.router->PendingCount(), 1u) << "once delivered, the same message can be posted again";
}

// The pass updates the machine twice, and each update sends message 8. The second send duplicates
// the one still queued, so a single message line follows the two updates.
TEST_F(Machines, AZeroDelayMessageFromAnUpdateArrivesAtTheEndOfTheSamePass) {
    objects::GameObject* o = nullptr;
    ScriptMachine& m = w.AddMachine(
        [](ScriptMachine& self, int event, behaviour::Message*, int state, int) {
            if (event == EventUpdate && state == 0) {
                self.SendMsg(8, behaviour::ScopeNone, 4);
            }
            return state >= 0;
        },
        &o);
    w.frame.dt = 0.04f;
    behaviour::UpdateBehaviours(w.frame);
    EXPECT_EQ(m.log, (Lines{"enter 0/-1", "update 0/-1", "update 0/-1", "message 0/-1 name 8 payload 4"}));
    EXPECT_EQ(m.updateDts, (std::vector<float>{0.04f, 0.04f})) << "both updates get the whole frame time";
    EXPECT_FLOAT_EQ(behaviour::BlockOf(*o).lastDt, 0.04f);
    EXPECT_EQ(w.router->PendingCount(), 0u);
}

struct ScopeCase {
    const char* name;
    int rule;
    // Null when the machine stays where it was.
    std::function<void(ScriptMachine&)> change;
    bool delivered;
};

// The message is posted in state 0 with no substate, then the change is made, then the queue is
// delivered. Re-entering state 0 also ends the state scope, so comparing state numbers alone would
// not be enough to decide.
TEST_F(Machines, ScopedMessagesLapseWhenTheMachineMovesOn) {
    const auto toState = [](int s) { return [s](ScriptMachine& m) { m.ChangeState(s); }; };
    const auto toSubstate = [](int s) { return [s](ScriptMachine& m) { m.ChangeSubstate(s); }; };
    const std::vector<ScopeCase> cases = {
        {"state scope, no change", behaviour::ScopeState, nullptr, true},
        {"state scope, another state", behaviour::ScopeState, toState(1), false},
        {"state scope, the same state again", behaviour::ScopeState, toState(0), false},
        {"state scope, a substate", behaviour::ScopeState, toSubstate(2), true},
        {"substate scope, a substate", behaviour::ScopeSubstate, toSubstate(2), false},
        {"substate scope, another state", behaviour::ScopeSubstate, toState(1), false},
        {"no scope, another state", behaviour::ScopeNone, toState(1), true},
        {"an unknown rule", 3, nullptr, false},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptMachine& m =
            w.AddMachine([](ScriptMachine&, int, behaviour::Message*, int state, int) { return state >= 0; });
        m.SendMsg(9, c.rule, 0);
        if (c.change) {
            c.change(m);
            // Carries out the requested change directly, so that it comes after the posting and
            // before the delivery without an update event in between.
            m.ApplyStateChanges(w.frame);
        }
        w.router->DeliverDue(w.frame);
        // Searches for part of a line because the state and substate at delivery differ between
        // cases, for example 0/2 after a substate change.
        const bool got = std::any_of(m.log.begin(), m.log.end(), [](const std::string& l) {
            return l.find("name 9") != std::string::npos;
        });
        EXPECT_EQ(got, c.delivered);
        EXPECT_EQ(w.router->PendingCount(), 0u) << "delivered or dropped, it leaves the queue";
        w.world->RemoveAll();
    }
}

// Both messages are due at 1.0. Name 10 was posted first and comes first, although name 11 fell
// due earlier, at 0.1 against 0.5.
TEST_F(Machines, DueMessagesArriveInPostingOrder) {
    ScriptMachine& m = w.AddMachine(nullptr);
    m.SendDelayedMsg(0.5f, 10, behaviour::ScopeNone, 0);
    m.SendDelayedMsg(0.1f, 11, behaviour::ScopeNone, 0);
    w.SetClock(1.0f);
    w.router->DeliverDue(w.frame);
    EXPECT_EQ(WithoutUpdates(m.log),
              (Lines{"enter 0/-1", "enter -1/-1", "message 0/-1 name 10 payload 0",
                     "message -1/-1 name 10 payload 0", "message 0/-1 name 11 payload 0",
                     "message -1/-1 name 11 payload 0"}));
}

TEST_F(Machines, AMessageToARemovedObjectIsDropped) {
    // The count is shared with the handler and outlives it, so it can still be read after the
    // object and its log have been removed.
    auto delivered = std::make_shared<int>(0);
    ScriptMachine& m = w.AddMachine([delivered](ScriptMachine&, int event, behaviour::Message*, int, int) {
        *delivered += event == EventMessage;
        return true;
    });
    m.SendMsg(12, behaviour::ScopeNone, 0);
    m.SendDelayedMsg(1.0f, 13, behaviour::ScopeNone, 0);
    // From here on the test leaves the machine reference alone, since its owner has been taken out
    // of the world.
    w.world->RemoveAt(objects::KindEnemy, 0);
    w.router->DeliverDue(w.frame);
    EXPECT_EQ(*delivered, 0);
    EXPECT_EQ(w.router->PendingCount(), 1u) << "the message not yet due waits";
    // Past the second message's due time of 1.0, so it is taken up, finds no receiver and leaves
    // the queue.
    w.SetClock(2.0f);
    w.router->DeliverDue(w.frame);
    EXPECT_EQ(w.router->PendingCount(), 0u);
    EXPECT_EQ(*delivered, 0);
}

// The handler would move to state 4 on an update, so staying in state 0 shows that the update did
// not reach it. The pass still clears the zero-delay message posted while the owner was alive.
TEST_F(Machines, ADeadOwnersMachineHearsNothingButItsMessagesLeaveTheQueue) {
    objects::GameObject* o = nullptr;
    ScriptMachine& m = w.AddMachine(
        [](ScriptMachine& self, int event, behaviour::Message*, int state, int) {
            if (event == EventUpdate) {
                self.ChangeState(4);
            }
            return state >= 0;
        },
        &o);
    m.SendMsg(14, behaviour::ScopeNone, 0);
    o->dead = true;
    w.frame.dt = 0.04f;
    behaviour::UpdateBehaviours(w.frame);
    EXPECT_EQ(m.log, (Lines{"enter 0/-1"}));
    EXPECT_EQ(m.state, 0);
    EXPECT_EQ(w.router->PendingCount(), 0u);
}

struct MoverCase {
    float distance;
    float expectedX; // after one step of speed 1 and dt 0.5 toward (distance, 0, 0)
};

// Below a distance of 0.1 the object rests; from 0.1 on it moves by speed times dt, here 1 * 0.5.
// With the target at 0.1 it therefore lands at 0.5, past the target by 0.4.
TEST(Mover, RestsWithinATenthAndOtherwiseStepsUnclamped) {
    const std::vector<MoverCase> cases = {{0.05f, 0.0f}, {0.0999f, 0.0f}, {0.1f, 0.5f}, {2.0f, 0.5f}};
    for (const MoverCase& c : cases) {
        SCOPED_TRACE(c.distance);
        testing_support::ProbeObject o(0);
        behaviour::Mover mover(&o);
        mover.speed = 1;
        mover.target = {c.distance, 0, 0};
        mover.Update(0.5f);
        EXPECT_FLOAT_EQ(o.position.x, c.expectedX);
        EXPECT_EQ(o.position.y, 0);
        EXPECT_EQ(o.position.z, 0);
    }
}

} // namespace
