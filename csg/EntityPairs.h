// Reading an entity's key/value pairs the way the checks after a compile need them: a value by
// its key, and the place of a point entity.
#pragma once

#include "MapEntity.h"
#include "Vector3.h"

#include <optional>
#include <string>

class EntityPairs {
  public:
    // The value of the entity's first pair with this key; null when it has none.
    static const std::string* Value(const MapEntity& entity, const std::string& key);
    // Where a point entity stands, in map units and map axes: its "origin" when that is three
    // finite numbers, as editors write it, and the entity has no brush. Nothing otherwise: an
    // entity with brushes is placed by them, and an unreadable origin is no place at all.
    static std::optional<Vector3> PointOrigin(const MapEntity& entity);
};
