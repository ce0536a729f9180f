/*
 * Builds a guard with three rings of orbiters and enters them in one satellite group. The guard
 * joins first, so its position is the centre that the orbiters circle; each orbiter then joins
 * declaring the full number of orbiters, which makes the last one close the group.
 */
#include "SatelliteCluster.h"

#include "BehaviourBlock.h"
#include "Orbit.h"
#include "SatelliteRegistry.h"
#include "SatelliteSphere.h"

#include "objects/PlayFrame.h"
#include "objects/World.h"

#include <algorithm>
#include <numbers>

namespace behaviour {

void SpawnSatelliteCluster(objects::PlayFrame& frame, const platform::Vec3& position, int count) {
    // At least 1, since a guard declaring 0 would match an empty open group and close it alone.
    const int n = std::clamp(count, 1, 30);
    objects::GameObject* guard = frame.world->CreateObject("Guard", objects::KindEnemy);
    if (!guard) {
        return; // every id is in use
    }
    guard->position = position;
    guard->scale = {0.0000001f, 0.0000001f, 0.0000001f};
    guard->collisionClass = 1;
    BehaviourBlock& guardBlock = BlockOf(*guard);
    guardBlock.mover = std::make_unique<Mover>(guard);
    guardBlock.satellite = JoinSatelliteGroup(guard, true, n);
    guardBlock.PushMachine(frame, std::make_unique<SatelliteSphere>(guard));
    for (int ring = 0; ring < 3; ++ring) {
        SpawnOrbitRing(frame, position, n, 3, ring);
    }
}

void SpawnOrbitRing(objects::PlayFrame& frame, const platform::Vec3& centre, int count, int groupFactor,
                    int ring) {
    for (int i = 0; i < count; ++i) {
        objects::GameObject* orbiter = frame.world->CreateObject("BlueTarget", objects::KindEnemy);
        if (!orbiter) {
            return;
        }
        BehaviourBlock& block = BlockOf(*orbiter);
        // Set before the machine is pushed, as is the mover, because Orbit's enter handler reads
        // both. With a count of 4 the angles are 0, a quarter, a half and three quarters of a
        // turn.
        block.orbitAngle =
            static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
        orbiter->position = centre;
        orbiter->scale = {0.003f, 0.003f, 0.003f};
        orbiter->collisionClass = 0;
        block.mover = std::make_unique<Mover>(orbiter);
        block.satellite = JoinSatelliteGroup(orbiter, false, count * groupFactor);
        block.PushMachine(frame, std::make_unique<Orbit>(orbiter));
        block.satellite->ring = ring % 3;
    }
}

} // namespace behaviour
