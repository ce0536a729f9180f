/*
 * Drives an orbiter round its group's centre through a loop of messages. OrbitStart makes the
 * weapon and passes on to OrbitCircle; there, an update close to the destination advances the
 * angle and sends MsgArrived, whose handler posts MsgReplan for 0.2 s later, and that gives the
 * mover its next point. Firing is decided on each update, apart from this loop. The centre and the
 * shield count come from the satellite registry.
 */
#include "Orbit.h"

#include "BehaviourBlock.h"
#include "Events.h"
#include "FirstPlayer.h"
#include "SatelliteRegistry.h"

#include "objects/Collision.h"
#include "objects/GameObject.h"
#include "objects/Lasers.h"
#include "objects/PlayFrame.h"
#include "objects/World.h"

#include <cmath>
#include <numbers>

namespace behaviour {

using platform::Vec3;

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

Orbit::Orbit(objects::GameObject* owner) : StateMachine(owner) {}

// Reads the satellite record, so the block must still hold it when the machine is destroyed. With
// an own count of 6, every live member of the closed group is set to 5.
Orbit::~Orbit() {
    const SatelliteMember* self = BlockOf(*owner).satellite.get();
    if (!self) {
        return;
    }
    SatelliteRegistry::Get().SetGroupRemaining(*self, self->remaining - 1);
}

Vec3 Orbit::OrbitPoint() const {
    const SatelliteMember* self = BlockOf(*owner).satellite.get();
    if (!self) {
        return {};
    }
    const Vec3 c = GroupCenter(*self);
    const float r = orbitRadius, s = r * std::sin(angle), k = r * std::cos(angle);
    switch (self->ring) {
    case 0:
        return {c.x + s, c.y + k, c.z};
    case 1:
        return {c.x + s, c.y, c.z + k};
    case 2:
        return {c.x, c.y + k, c.z + s};
    default:
        return {};
    }
}

bool Orbit::PlayerNear(const objects::PlayFrame& frame) const {
    const objects::GameObject* player = FirstPlayer(*frame.world);
    return player && platform::LengthSq(player->position - owner->position) < 100;
}

bool Orbit::PlayerVisible(const objects::PlayFrame& frame) const {
    const objects::GameObject* player = FirstPlayer(*frame.world);
    if (!player) {
        return false;
    }
    const Vec3 toPlayer = player->position - owner->position;
    const objects::BeamTrace trace = objects::TraceBeam(frame.level, toPlayer, owner->position);
    // A hit matters only when it is nearer than the player: with the player at distance 6, a hit
    // at 4 hides them and one at 8 does not.
    return !trace.hit || platform::Length(toPlayer) <= platform::Length(trace.end - owner->position);
}

bool Orbit::HandleEvent(objects::PlayFrame& frame, int event, Message* message, int state, int substate,
                        float dt) {
    if (state == -1) {
        return HandleGlobal(event, message);
    }
    if (substate >= 0) {
        return false;
    }
    Mover* mover = BlockOf(*owner).mover.get();
    if (state == OrbitStart) {
        if (event != EventEnter) {
            return false;
        }
        ChangeState(OrbitCircle);
        weapon = std::make_unique<objects::EnemyLaser>(1.0f, 50);
        return true;
    }
    if (state != OrbitCircle) {
        return false;
    }
    switch (event) {
    case EventEnter:
        // Starting at its own destination makes the first update count as an arrival, which sets
        // the message loop going.
        destination = owner->position;
        if (mover) {
            mover->speed = 0.5f;
            mover->target = destination;
        }
        angle = BlockOf(*owner).orbitAngle;
        orbitRadius = 0.5f;
        return true;
    case EventUpdate: {
        const double now = frame.time;
        if (PlayerNear(frame) && PlayerVisible(frame) && now >= nextFireTime) {
            nextFireTime = now + 1.0;
            weapon->Fire(frame, *owner, AimAtPlayer(frame), owner->position, nullptr);
        }
        if (platform::Length(destination - owner->position) < 0.2f) {
            angle += dt;
            if (angle > TwoPi) {
                angle -= TwoPi;
            }
            // Sent on each update near the point, yet the wait is not restarted: Post ignores a
            // MsgReplan that matches the pending one.
            SendMsg(MsgArrived, ScopeSubstate, 0);
        }
        return true;
    }
    case EventMessage:
        if (!message) {
            return false;
        }
        if (message->name == MsgReplan) {
            destination = OrbitPoint();
            if (mover) {
                mover->target = destination;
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

} // namespace behaviour
