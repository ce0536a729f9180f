// Properties every compiled entity must have, checked against the brushes it was made of. They
// need no known answer, so they run on real maps of any size.
#pragma once

#include "CmfFile.h"
#include "MapEntity.h"

#include <vector>

// The written polygons form a clean hull: each is flat, convex, wound round its stored normal,
// lies on a face of one of the entity's brushes with that face's facing, has no part inside any
// brush, and no two on one plane with one facing overlap. `entities` holds the same map read
// with its brushes kept; `file` is what was written for it.
void ExpectCleanHull(const CmfFile& file, const std::vector<MapEntity>& entities);

// The union loses no surface: every point of a brush face that lies clearly outside all the
// entity's other brushes, or on a face of one that faces the same way, is covered by a united
// polygon with the face's facing. Points are sampled over each face; those too near another
// brush's planes to tell are passed over.
void ExpectOutsideSurfaceKept(const std::vector<MapEntity>& entities);
