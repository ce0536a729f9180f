// Makes guard clusters: a guard and three rings of orbiters about it, all in the frame's World's enemy
// list, joined in one satellite group and started.
#pragma once

#include "platform/Math.h"

namespace objects {
class PlayFrame;
}

namespace behaviour {

// The count is clamped to 1..30 orbiters per ring; the guard is shielded by all 3 x count.
void SpawnSatelliteCluster(objects::PlayFrame& frame, const platform::Vec3& position, int count);
// count orbiters of one ring, at start angles i x 2 pi / count, all at the centre; each joins
// the open satellite group declaring count x groupFactor members. Nothing for a count below 1.
void SpawnOrbitRing(objects::PlayFrame& frame, const platform::Vec3& centre, int count, int groupFactor,
                    int ring);

} // namespace behaviour
