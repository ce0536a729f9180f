/*
 * Steers and fires a turret through its state machine. HandleEvent is the entry point: entering
 * the dormant state makes the weapon and schedules the change to the active state, where Replan
 * runs on entry, on each update and on a replan message. Replan stores what ChooseDestination
 * answers in destination and copies it to the object's mover, if there is one. The wander timer is
 * static, so wandering turrets advance it together.
 */
#include "Target.h"

#include "BehaviourBlock.h"
#include "Events.h"
#include "FirstPlayer.h"

#include "objects/GameObject.h"
#include "objects/Lasers.h"
#include "objects/PlayFrame.h"
#include "objects/WallProbe.h"
#include "objects/World.h"
#include "platform/Random.h"

namespace behaviour {

using platform::Vec3;

namespace {

// The player counts as in sight when no wall probe hit lies nearer than the player does.
bool InSight(const objects::LevelView& level, const objects::GameObject& self,
             const objects::GameObject& player) {
    // A wall hit 5 units off leaves a player 3 units off in sight; a hit at 2 units hides them,
    // and equal distances count as in sight.
    const objects::WallHit h =
        objects::WallProbe(level, self.position, player.position - self.position, self);
    return !h.hit ||
           platform::Length(player.position - self.position) <= platform::Length(h.point - self.position);
}

} // namespace

Vec3 RandomPoint() {
    Vec3 p;
    for (float* axis : {&p.x, &p.y, &p.z}) {
        *axis = static_cast<float>(platform::Rand() % 100 - 50);
    }
    return p;
}

Target::Target(objects::GameObject* owner) : StateMachine(owner) {}

// Defined here, where EnemyLaser is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
Target::~Target() = default;

Vec3 Target::WanderPoint(const objects::PlayFrame& frame) {
    wanderTimer += frame.frameElapsed;
    if (wanderTimer < 5) {
        return destination;
    }
    // Taking 5 off keeps the excess: 4.99 plus 0.03 leaves 0.02 rather than 0. Only the turret
    // whose call reaches 5 gets a new point; the others keep their destination.
    wanderTimer -= 5;
    const Vec3 q = RandomPoint();
    const objects::WallHit h = objects::WallProbe(frame.level, owner->position, q - owner->position, *owner);
    return h.hit ? h.point : q;
}

bool Target::PlayerInRange(const objects::PlayFrame& frame) const {
    const objects::GameObject* player = FirstPlayer(*frame.world);
    return player && platform::Length(player->position - owner->position) < 4;
}

bool Target::PlayerInSight(const objects::PlayFrame& frame) const {
    const objects::GameObject* player = FirstPlayer(*frame.world);
    return player && InSight(frame.level, *owner, *player);
}

Vec3 Target::ChooseDestination(const objects::PlayFrame& frame) {
    // A true answer also means a player exists, so the pointer from FirstPlayer can be followed.
    // This path leaves the wander timer alone.
    if (PlayerInSight(frame)) {
        return FirstPlayer(*frame.world)->position;
    }
    return WanderPoint(frame);
}

void Target::Replan(const objects::PlayFrame& frame) {
    destination = ChooseDestination(frame);
    if (Mover* mover = BlockOf(*owner).mover.get()) {
        mover->target = destination;
    }
}

bool Target::HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                         float) {
    if (state == -1) {
        return HandleGlobal(event, message);
    }
    if (substate >= 0) {
        return false;
    }
    if (state == TargetDormant) {
        if (event != EventEnter) {
            return false;
        }
        ChangeStateDelayed(2.0f, TargetActive, ScopeSubstate);
        weapon = std::make_unique<objects::EnemyLaser>(1.0f, 50);
        return true;
    }
    if (state != TargetActive) {
        return false;
    }
    switch (event) {
    case EventEnter:
        if (Mover* mover = BlockOf(*owner).mover.get()) {
            mover->speed = 1.0f;
        }
        Replan(frame);
        return true;
    case EventUpdate:
        Replan(frame);
        if (PlayerInRange(frame) && PlayerInSight(frame)) {
            const double now = frame.time;
            if (now < nextFireTime) {
                return true;
            }
            // Counted from this shot, not from the time it was due: a shot at 11.3 that was
            // possible from 11.0 puts the next at 12.3.
            nextFireTime = now + 1.0;
            weapon->Fire(frame, *owner, AimAtPlayer(frame), owner->position, nullptr);
            return true;
        }
        if (platform::Length(destination - owner->position) < 0.1f) {
            SendMsg(MsgReplan, ScopeSubstate, 0);
        }
        return true;
    case EventMessage:
        if (message && message->name == MsgReplan) {
            Replan(frame);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace behaviour
