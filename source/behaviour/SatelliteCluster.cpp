#include "SatelliteCluster.h"

#include "BehaviourBlock.h"
#include "Orbit.h"
#include "SatelliteRegistry.h"
#include "SatelliteSphere.h"

#include "objects/World.h"

#include <algorithm>
#include <numbers>

namespace behaviour {

void SpawnSatelliteCluster(const platform::Vec3& position, int count) {
    const int n = std::clamp(count, 1, 30);
    objects::GameObject* guard = objects::World::Get().CreateObject("Guard", objects::KindEnemy);
    if (!guard) {
        return; // every id is in use
    }
    guard->position = position;
    guard->scale = {0.0000001f, 0.0000001f, 0.0000001f};
    guard->collisionClass = 1;
    behaviour::BlockOf(*guard).mover = std::make_unique<Mover>(guard);
    behaviour::BlockOf(*guard).satellite = JoinSatelliteGroup(guard, true, n);
    behaviour::BlockOf(*guard).PushMachine(std::make_unique<SatelliteSphere>(guard));
    for (int ring = 0; ring < 3; ++ring) {
        SpawnOrbitRing(position, n, 3, ring);
    }
}

void SpawnOrbitRing(const platform::Vec3& centre, int count, int groupFactor, int ring) {
    for (int i = 0; i < count; ++i) {
        objects::GameObject* orbiter = objects::World::Get().CreateObject("BlueTarget", objects::KindEnemy);
        if (!orbiter) {
            return;
        }
        behaviour::BlockOf(*orbiter).orbitAngle =
            static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
        orbiter->position = centre;
        orbiter->scale = {0.003f, 0.003f, 0.003f};
        orbiter->collisionClass = 0;
        behaviour::BlockOf(*orbiter).mover = std::make_unique<Mover>(orbiter);
        behaviour::BlockOf(*orbiter).satellite = JoinSatelliteGroup(orbiter, false, count * groupFactor);
        behaviour::BlockOf(*orbiter).PushMachine(std::make_unique<Orbit>(orbiter));
        behaviour::BlockOf(*orbiter).satellite->ring = ring % 3;
    }
}

} // namespace behaviour
