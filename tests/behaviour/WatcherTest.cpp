// Watchers: flocks of 32, the alert of a closed flock, the re-plan keys, and destinations
// that stay numbers when a steering term has no direction.
#include "EnemyLevel.h"
#include "behaviour/BehaviourBlock.h"

#include "behaviour/BehaviourPass.h"
#include "behaviour/FlockMember.h"
#include "behaviour/Watcher.h"
#include "objects/WatcherObj.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::Vec3;
using testing_support::EnemyLevel;

// Valid for an object whose top machine is a Watcher; the cast does not check it.
behaviour::Watcher& WatcherOf(objects::GameObject& o) {
    return static_cast<behaviour::Watcher&>(*behaviour::BlockOf(o).TopMachine());
}

class Watchers : public ::testing::Test {
  protected:
    // The level is empty, so the watchers found in a test are those it released. A failed load is
    // fatal and GoogleTest then skips the test body.
    void SetUp() override { ASSERT_TRUE(e.Load({}, {})); }
    EnemyLevel e;
};

TEST_F(Watchers, LeftControlInPlayReleasesOneWatcherAtTheOrigin) {
    e.AddPlayer({40, 0, 0});
    e.PlayFrames(1);
    e.h.framework().Dispatch({platform::InputEvent::Type::KeyDown, platform::Dik::LControl});
    // The key stays down for three frames, which would give three watchers if the release followed
    // the key's state and not the press.
    e.PlayFrames(3);
    e.h.framework().Dispatch({platform::InputEvent::Type::KeyUp, platform::Dik::LControl});
    e.PlayFrames(1);
    const auto watchers = e.Enemies<objects::WatcherObj>();
    ASSERT_EQ(watchers.size(), 1u) << "one per press, not per frame held";
    const objects::GameObject& w = *watchers[0];
    EXPECT_LT(platform::Length(w.position), 0.01f);
    EXPECT_EQ(w.scale, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(w.goal, (Vec3{}))
        << "its first update takes the flock's gathering point, where it was released";
    ASSERT_NE(behaviour::BlockOf(w).mover, nullptr);
    EXPECT_FLOAT_EQ(behaviour::BlockOf(w).mover->speed, 0.1f);
    EXPECT_TRUE(behaviour::BlockOf(w).flock->leader);
}

// A flock counts as a group once it is closed. The 32nd join closes it, leaving one group and an
// open count of 0; the 33rd watcher then gets group index 1 and slot 0.
TEST_F(Watchers, ThirtyTwoCloseAFlockAndTheThirtyThirdLeadsANewOne) {
    for (int i = 0; i < 32; ++i) {
        behaviour::SpawnWatcher(e.Frame());
        if (i == 0) {
            // Moved after it has joined and before the others do. The leader keeps the origin as
            // its target while the 31 followers take (5, 0, 0), so the target is a copy made at
            // the join.
            e.Enemies<objects::WatcherObj>()[0]->position = {5, 0, 0}; // the leader moves off
        }
    }
    ASSERT_EQ(e.flocks->GroupCount(), 1);
    EXPECT_EQ(e.flocks->OpenCount(), 0);
    const auto first = e.Enemies<objects::WatcherObj>();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(e.flocks->Groups()[0].size(), 32u);
    for (int i = 0; i < 32; ++i) {
        const behaviour::FlockMember& f = *behaviour::BlockOf(*first[i]).flock;
        EXPECT_EQ(f.leader, i == 0);
        EXPECT_EQ(f.slot, i);
        EXPECT_EQ(f.groupIndex, 0);
        EXPECT_EQ(f.target, (i == 0 ? Vec3{} : Vec3{5, 0, 0})) << "where the leader stood at the join";
        EXPECT_EQ(WatcherOf(*first[i]).state, behaviour::Watcher::WatcherRoam);
    }
    behaviour::SpawnWatcher(e.Frame());
    objects::GameObject& next = *e.Enemies<objects::WatcherObj>().back();
    EXPECT_TRUE(behaviour::BlockOf(next).flock->leader);
    EXPECT_EQ(behaviour::BlockOf(next).flock->groupIndex, 1);
    EXPECT_EQ(behaviour::BlockOf(next).flock->slot, 0);
    EXPECT_EQ(behaviour::BlockOf(next).flock->target, next.position);
    EXPECT_EQ(e.flocks->OpenCount(), 1);
}

// The player is 1 unit from the leader all along. With 31 members nothing happens; one more
// watcher closes the flock, and a single pass alerts every member.
TEST_F(Watchers, OnlyAClosedFlockTurnsAlertWhenThePlayerNearsItsLeader) {
    e.AddPlayer({1, 0, 0});
    for (int i = 0; i < 31; ++i) {
        behaviour::SpawnWatcher(e.Frame());
    }
    behaviour::UpdateBehaviours(e.Frame(0.04f));
    for (objects::WatcherObj* w : e.Enemies<objects::WatcherObj>()) {
        EXPECT_FALSE(behaviour::BlockOf(*w).flock->alert);
    }
    behaviour::SpawnWatcher(e.Frame());
    behaviour::UpdateBehaviours(e.Frame(0.04f));
    for (objects::WatcherObj* w : e.Enemies<objects::WatcherObj>()) {
        EXPECT_TRUE(behaviour::BlockOf(*w).flock->alert);
        EXPECT_TRUE(behaviour::BlockOf(*w).flock->fullSteer);
    }
}

// Closing depends on how many have joined, not on how many are left: 3 + 29 makes 32 joins, but
// the removed leader leaves 31 in the closed group.
TEST_F(Watchers, ARemovedWatcherLeavesItsFlockBehind) {
    for (int i = 0; i < 3; ++i) {
        behaviour::SpawnWatcher(e.Frame());
    }
    e.h.world().RemoveAt(objects::KindEnemy, 0);
    EXPECT_EQ(e.flocks->OpenGroup().size(), 2u);
    for (int i = 0; i < 29; ++i) {
        behaviour::SpawnWatcher(e.Frame());
    }
    ASSERT_EQ(e.flocks->GroupCount(), 1);
    EXPECT_EQ(e.flocks->Groups()[0].size(), 31u) << "the removed leader is not in the closed group";
    e.AddPlayer({0.5f, 0, 0});
    e.h.world().RemoveAll();
    // Removing the watchers takes them out of the closed group as well, while the group itself
    // keeps its place in the list.
    EXPECT_TRUE(e.flocks->Groups()[0].empty());
}

TEST_F(Watchers, HoldingKeyOneRePlansEveryFifthOfASecond) {
    e.AddPlayer({40, 0, 0});
    // A far enemy pulls the first destination away, so the watcher is never near it.
    objects::GameObject* far = e.h.world().CreateObject("Probe", objects::KindEnemy);
    far->position = {60, 0, 0};
    behaviour::SpawnWatcher(e.Frame());
    objects::GameObject& w = *e.Enemies<objects::WatcherObj>().at(0);
    behaviour::Watcher& m = WatcherOf(w);
    // Compares once a frame, so two changes within a frame would count as one. It starts from the
    // current destination, so a change made before the call is not counted.
    auto countChanges = [&](int frames) {
        int changes = 0;
        Vec3 last = m.destination;
        for (int i = 0; i < frames; ++i) {
            e.PlayFrames(1);
            EXPECT_TRUE(Finite(m.destination));
            if (!(m.destination == last)) {
                ++changes;
                last = m.destination;
            }
        }
        return changes;
    };
    EXPECT_EQ(countChanges(40), 0) << "far from its destination, it keeps it";
    e.h.framework().Dispatch({platform::InputEvent::Type::KeyDown, platform::Dik::Key1});
    // 2 s of game clock: every 0.2 s, give or take the frame in which the re-plan comes due.
    const int changes = countChanges(40);
    EXPECT_GE(changes, 8);
    EXPECT_LE(changes, 10);
    e.h.framework().Dispatch({platform::InputEvent::Type::KeyUp, platform::Dik::Key1});
    // Lets a few frames pass uncounted after the release, so that a last change caused by the key
    // does not spoil the count.
    e.PlayFrames(5);
    EXPECT_EQ(countChanges(40), 0);
}

TEST_F(Watchers, DestinationsStayNumbersWhenATermHasNoDirection) {
    struct Case {
        const char* name;
        int watchers;
    };
    // Alone: no other enemy, and no frame time yet at the first re-plan. In pairs at one
    // point with equal speeds: attraction, cohesion and speed alignment have no direction.
    for (const Case& c : {Case{"alone", 1}, Case{"a pair at one point", 2}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.watchers; ++i) {
            behaviour::SpawnWatcher(e.Frame());
        }
        for (int pass = 0; pass < 30; ++pass) {
            e.SetClock(0.05f * static_cast<float>(pass));
            // The first pass has a frame time of zero, where a speed worked out as distance over
            // time would not be a finite number.
            behaviour::UpdateBehaviours(e.Frame(pass == 0 ? 0.0f : 0.04f));
            for (objects::WatcherObj* w : e.Enemies<objects::WatcherObj>()) {
                ASSERT_TRUE(Finite(WatcherOf(*w).destination)) << "pass " << pass;
                ASSERT_TRUE(Finite(w->position));
            }
        }
        objects::WatcherObj& first = *e.Enemies<objects::WatcherObj>().at(0);
        const behaviour::Watcher& m = WatcherOf(first);
        EXPECT_FALSE(m.destination == first.goal) << "it did re-plan, with some steering";
        // Each steering term is at most one unit long, so four of them together cannot move the
        // destination further than 4 from the goal.
        EXPECT_LE(platform::Length(m.destination - first.goal), 4.0f) << "at most four unit terms";
        // The next case relies on there being no enemies but its own.
        e.h.world().RemoveAll();
    }
}

} // namespace
