// Where the aim reticle lies: the first level polygon, enemy or bomb that the line of sight
// meets, and which way the surface there faces. Reads only what it is given.
#pragma once

#include "objects/LevelPolygon.h"
#include "objects/ObjectKind.h"

#include "platform/Math.h"

namespace render {

struct ReticlePlacement {
    bool hit = false;
    float distance = 1000000.0f; // in multiples of the aim's length; far away when nothing is hit
    platform::Vec3 position;     // 0.01 in front of the surface
    platform::Vec3 normal;       // unit length, out of the surface towards the eye
};

// The nearest hit along eye + t x aim for t > 0: the level's polygons (either side), then the
// spheres (position, scale.x x body radius) of the enemies and the bombs, near root only, so
// a sphere that holds the eye is not hit. A polygon nearly parallel to the aim is never hit.
ReticlePlacement PlaceReticle(objects::LevelView level, const objects::ObjectList& enemies,
                              const objects::ObjectList& bombs, const platform::Vec3& eye,
                              const platform::Vec3& aim);

// The decal's world matrix: the spin about its own centre, then its front (0, 0, -1) turned
// onto the normal, then the move to the position.
platform::Matrix ReticleMatrix(const ReticlePlacement& placement, float angle);

} // namespace render
