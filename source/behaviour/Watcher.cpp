/*
 * Moves watchers by repeated re-planning through messages they send themselves. Entering the
 * roaming state aims at the centroid of the enemies; each update then tests for arrival, lets a
 * leader near the player flag its flock and refreshes the object's goal from the flock. An arrival
 * message starts a short delay that ends in a replan message, and only then are steering terms
 * added to the goal to make the next destination.
 */
#include "Watcher.h"

#include "BehaviourBlock.h"
#include "Events.h"
#include "FlockRegistry.h"

#include "objects/GameObject.h"
#include "objects/PlayFrame.h"
#include "objects/World.h"
#include "platform/Keys.h"
#include "platform/Random.h"

namespace behaviour {

using platform::Vec3;

namespace {

const objects::ObjectList& Enemies(const objects::World& world) {
    return *world.Objects(objects::KindEnemy);
}

float MoverSpeed(const objects::GameObject& o) {
    const Mover* mover = BlockOf(o).mover.get();
    return mover ? mover->speed : 0.0f;
}

} // namespace

Vec3 Watcher::Centroid(const objects::World& world) const {
    const objects::ObjectList& enemies = Enemies(world);
    if (enemies.empty()) {
        return {};
    }
    Vec3 sum;
    for (const auto& o : enemies) {
        sum += o->position;
    }
    return sum / static_cast<float>(enemies.size());
}

bool Watcher::NearPlayer(const objects::World& world) const {
    const objects::ObjectList& players = *world.Objects(objects::KindPlayer);
    return !players.empty() && platform::Length(players.front()->position - owner->position) < 2.5f;
}

// The 2 on x leans the vector toward +x. With lastDt 0.0125, k is 1; a Rand() of 16384 for each
// axis makes r 0.5, and at wanderScale 2 the sum is (3, 1, 1) before it is normalised.
Vec3 Watcher::Wander() const {
    const float lastDt = BlockOf(*owner).lastDt;
    if (!(lastDt > 0)) {
        return {};
    }
    const float k = lastDt * 80;
    float r[3];
    for (float& value : r) {
        value = static_cast<float>(platform::Rand()) * (1.0f / 32768.0f) * k;
    }
    const float s = static_cast<float>(wanderScale);
    return platform::Normalize({2 + s * r[0], s * r[1], s * r[2]});
}

Vec3 Watcher::SpeedAlignment(const objects::World& world) const {
    float sum = 0;
    int others = 0;
    for (const auto& o : Enemies(world)) {
        if (o.get() != owner) {
            sum += MoverSpeed(*o);
            ++others;
        }
    }
    if (others == 0) {
        return {};
    }
    // The one number fills all three axes, so after normalising only its sign counts: others
    // averaging 0.3 against an own speed of 0.1 give about (0.58, 0.58, 0.58), and slower others
    // the opposite.
    const float lead = sum / static_cast<float>(others) - MoverSpeed(*owner);
    return platform::Normalize({lead, lead, lead});
}

Vec3 Watcher::Attraction(const objects::World& world) const {
    Vec3 sum;
    for (const auto& o : Enemies(world)) {
        if (o.get() != owner) {
            sum += o->position - owner->position;
        }
    }
    return platform::Normalize(sum);
}

// Points the same way as Attraction, apart from rounding, since the summed offsets are the mean
// offset times the number of others. With others at x 1 and 3 and the owner at 0, both give (1, 0,
// 0), so full steering counts this pull twice.
Vec3 Watcher::Cohesion(const objects::World& world) const {
    Vec3 sum;
    int others = 0;
    for (const auto& o : Enemies(world)) {
        if (o.get() != owner) {
            sum += o->position;
            ++others;
        }
    }
    if (others == 0) {
        return {};
    }
    return platform::Normalize(sum / static_cast<float>(others) - owner->position);
}

bool Watcher::HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                          float) {
    if (state == -1) {
        return HandleGlobal(event, message);
    }
    if (substate >= 0) {
        return false;
    }
    if (state == WatcherStart) {
        if (event != EventEnter) {
            return false;
        }
        ChangeState(WatcherRoam);
        return true;
    }
    if (state != WatcherRoam) {
        return false;
    }
    BehaviourBlock& block = BlockOf(*owner);
    FlockMember* flock = block.flock.get();
    switch (event) {
    case EventEnter:
        wanderScale = 2.0;
        destination = Centroid(*frame.world);
        if (block.mover) {
            block.mover->speed = 0.1f;
            block.mover->target = destination;
        }
        return true;
    case EventUpdate: {
        if (flock && !flock->alert && platform::Length(destination - owner->position) < 0.2f) {
            SendMsg(MsgArrived, ScopeSubstate, 0);
        }
        if (flock && flock->leader && NearPlayer(*frame.world)) {
            FlockRegistry::Get().SetFlags(*flock, true, true);
        }
        if (flock) {
            // Refreshed on each update so that a later replan starts from the flock's current
            // target; without a flock the goal stays as it was set.
            owner->goal = flock->target;
        }
        // Skips the distance and alert tests above; a count of 2 sends two messages, and each asks
        // for its own delayed replan.
        for (int k = frame.watcherKeysHeld; k > 0; --k) {
            SendMsg(MsgArrived, ScopeSubstate, 0);
        }
        return true;
    }
    case EventMessage:
        if (!message) {
            return false;
        }
        if (message->name == MsgReplan) {
            const Vec3 steer = !flock || flock->fullSteer
                                   ? Wander() + SpeedAlignment(*frame.world) + Attraction(*frame.world) +
                                         Cohesion(*frame.world)
                                   : Wander() + Cohesion(*frame.world);
            destination = owner->goal + steer;
            if (block.mover) {
                block.mover->target = destination;
            }
            return true;
        }
        if (message->name == MsgArrived) {
            SendDelayedMsg(0.2f, MsgReplan, ScopeSubstate, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void SpawnWatcher(objects::PlayFrame& frame) {
    objects::GameObject* watcher = frame.world->CreateObject("WatcherObj", objects::KindEnemy);
    if (!watcher) {
        return;
    }
    watcher->position = {};
    watcher->scale = {0.1f, 0.1f, 0.1f};
    watcher->goal = {-2, 2, 0};
    BehaviourBlock& block = BlockOf(*watcher);
    // The mover must be in place before the machine is pushed, because entering the roaming state
    // sets speed and target only where a mover exists.
    block.mover = std::make_unique<Mover>(watcher);
    block.flock = JoinFlock(watcher);
    block.PushMachine(frame, std::make_unique<Watcher>(watcher));
}

} // namespace behaviour
